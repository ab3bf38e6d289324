// Moving the cursor along the ruler and the text under it.
#include <cstdint>

#include "app/state.h"
#include "editor/keyloop.h"
#include "editor/view.h"
#include "load/lines.h"

constexpr int HorizontalPage = 76;
// One line of the old screen stays in view: the old bottom line becomes the top.
constexpr int VerticalPage = ViewHeight - 1;

// Right may scroll on until the view shows only blanks past the longest line.
static int RightScrollLimit() {
  return LongestLine + ViewWidth;
}

static void ScrollTo(int offset) {
  if (offset == ScrollOffset) return;
  ScrollOffset = int16_t(offset);
  RedrawView(TopLine);
}

static void ShowFrom(LineRec* top) {
  TopLine = top;
  RedrawView(TopLine);
}

void CursorLeft() {
  if (CursorCol > 1) {
    CursorCol--;
  } else if (ScrollOffset > 0) {
    ScrollTo(ScrollOffset - 1);
  }
  PlaceCursor();
}

void CursorRight() {
  if (CursorCol < ViewWidth) {
    CursorCol++;
  } else if (ScrollOffset < RightScrollLimit()) {
    ScrollTo(ScrollOffset + 1);
  }
  PlaceCursor();
}

void CursorHome() {
  CursorCol = 1;
  ScrollTo(0);
  PlaceCursor();
}

void CursorEnd() {
  CursorCol = ViewWidth;
  PlaceCursor();
}

void PageLeft() {
  int offset = ScrollOffset - HorizontalPage;
  ScrollTo(offset > 0 ? offset : 0);
}

// Aims at LongestLine - 76, so from beyond that point Tab moves the view back
// to the left.
void PageRight() {
  int offset = ScrollOffset + HorizontalPage;
  if (offset >= LongestLine) offset = LongestLine - HorizontalPage;
  ScrollTo(offset > 0 ? offset : 0);
}

void LineUp() {
  if (TopLine && TopLine->Prev) ShowFrom(TopLine->Prev);
}

void LineDown() {
  if (TopLine && TopLine->Next) ShowFrom(TopLine->Next);
}

// Stops at the first line when fewer than a page lie above.
void PageUp() {
  if (!TopLine || !TopLine->Prev) return;
  LineRec* line = TopLine;
  for (int step = 0; step < VerticalPage && line->Prev; step++) line = line->Prev;
  ShowFrom(line);
}

// Never moves by less than a page: with fewer than a page below, nothing changes.
void PageDown() {
  if (!TopLine || !TopLine->Next) return;
  LineRec* line = TopLine;
  for (int step = 0; step < VerticalPage; step++) {
    line = line->Next;
    if (!line) return;
  }
  ShowFrom(line);
}
