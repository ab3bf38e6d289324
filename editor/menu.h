// The menu bar on row 1 and the Help window.
#pragma once

void HighlightMenu(int selected, int previous);
void MenuLoop(bool& quit);
void ShowHelp();
