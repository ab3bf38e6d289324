// Placeholder until the menu lands.
#include "editor/menu.h"

void HighlightMenu(int, int) {}
void MenuLoop(bool&) {}
void ShowHelp() {}
