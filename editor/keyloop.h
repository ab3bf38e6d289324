// The editor's key loop, the movement operations and the border toggle.
#pragma once

// Reads keys and runs what each is bound to until Quit; then restores the
// start-up colours and clears the screen.
void KeyLoop();

// Movement along the ruler and through the text. Each changes CursorCol,
// ScrollOffset or TopLine and redraws the view only when what it shows
// changed; at a bound it does nothing.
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

// Marks or unmarks a field border at the text column under the cursor.
void ToggleBorder();
