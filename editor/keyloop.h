// The editor's key loop, the movement operations and the border toggle.
#pragma once

constexpr int HorizontalPage = 76;  // columns Tab and Shift-Tab scroll
// One line of the old screen stays in view: the old bottom line becomes the top.
constexpr int VerticalPage = 20;

// Reads keys and runs what each is bound to until Quit; then restores the
// start-up colours and clears the screen.
void KeyLoop();

// Movement along the ruler and through the text. Each changes the view's
// CursorCol, ScrollOffset or TopLine and redraws the view only when what it
// shows changed; at a bound it does nothing.
void StepColumn(int step);      // -1 left, 1 right; scrolls at the view's edges
void ScrollColumns(int columns);  // the view, by so many text columns
void StepLines(int lines);      // the view, by so many lines (negative: up)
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
