// The editor's key loop and the movement operations.
#pragma once

void KeyLoop();
void CursorLeft();
void CursorRight();
void CursorHome();
void CursorEnd();
void PageLeft();
void PageRight();
void LineUp();
void LineDown();
void PageUp();
void PageDown();
void ToggleBorder();
