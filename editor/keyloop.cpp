// Placeholder until the key loop lands.
#include "editor/keyloop.h"

void KeyLoop() {}
void CursorLeft() {}
void CursorRight() {}
void CursorHome() {}
void CursorEnd() {}
void PageLeft() {}
void PageRight() {}
void LineUp() {}
void LineDown() {}
void PageUp() {}
void PageDown() {}
void ToggleBorder() {}
