// Moving the cursor along the ruler and the text under it.
#include <cstdint>

#include "app/state.h"
#include "editor/keyloop.h"
#include "editor/view.h"

static_assert(VerticalPage == ViewHeight - 1, "a page keeps one line of the old view");

// Right may scroll on until the view shows only blanks past the longest line.
static int RightScrollLimit() {
  return Lines.Longest + ViewWidth;
}

static void ScrollTo(int offset) {
  if (offset == View.ScrollOffset) return;
  View.ScrollOffset = int16_t(offset);
  RedrawView(View.TopLine);
}

void StepColumn(int step) {
  if (step < 0) {
    if (View.CursorCol > 1) {
      View.CursorCol--;
    } else if (View.ScrollOffset > 0) {
      ScrollTo(View.ScrollOffset - 1);
    }
  } else {
    if (View.CursorCol < ViewWidth) {
      View.CursorCol++;
    } else if (View.ScrollOffset < RightScrollLimit()) {
      ScrollTo(View.ScrollOffset + 1);
    }
  }
  PlaceCursor();
}

void CursorHome() {
  View.CursorCol = 1;
  ScrollTo(0);
  PlaceCursor();
}

void CursorEnd() {
  View.CursorCol = ViewWidth;
  PlaceCursor();
}

// Right aims at Longest - 76, so from beyond that point Tab moves the view
// back to the left.
void ScrollColumns(int columns) {
  int offset = View.ScrollOffset + columns;
  if (columns > 0 && offset >= Lines.Longest) offset = Lines.Longest - columns;
  ScrollTo(offset > 0 ? offset : 0);
}

// Up stops at the first line when fewer lines lie above; down never moves by
// less than asked: with fewer lines below, nothing changes.
void StepLines(int lines) {
  LineRec* line = View.TopLine;
  if (!line || !(lines < 0 ? line->Prev : line->Next)) return;
  for (int step = 0; step < lines; step++) {
    line = line->Next;
    if (!line) return;
  }
  for (int step = 0; step > lines && line->Prev; step--) line = line->Prev;
  View.TopLine = line;
  RedrawView(View.TopLine);
}

void CursorLeft() {
  StepColumn(-1);
}
void CursorRight() {
  StepColumn(1);
}
void PageLeft() {
  ScrollColumns(-HorizontalPage);
}
void PageRight() {
  ScrollColumns(HorizontalPage);
}
void LineUp() {
  StepLines(-1);
}
void LineDown() {
  StepLines(1);
}
void PageUp() {
  StepLines(-VerticalPage);
}
void PageDown() {
  StepLines(VerticalPage);
}
