// Shown rows the terminal can move into place instead of being sent again:
// rows of a band moved up or down together (the view scrolled by a line), or
// the tail of a row moved left or right (the view scrolled by a column). The
// plans only; the renderer sends them and keeps its picture of the terminal.
#pragma once

#include <cstdint>

#include "console/screen.h"

// A shown cell whose content the terminal chose itself: the blanks a scroll,
// a delete or an insert brings in take a colour that terminals disagree on.
// Such a cell never looks like anything, so it is always sent.
constexpr uint16_t AttrUnknown = 0x8000;

// The colours a reader can see: the foreground bits are dropped under the
// terminal's default foreground, and likewise for the background.
inline uint16_t NormalAttr(uint16_t a) {
  uint16_t fg = (a & AttrDefaultFg) ? AttrDefaultFg : (a & AttrFgMask);
  uint16_t bg = (a & AttrDefaultBg) ? AttrDefaultBg : (a & AttrBgMask);
  return uint16_t(fg | bg | (a & AttrBlink));
}

inline bool IsBlank(uint8_t ch) {
  return ch == ' ' || ch == 0;
}

// The same glyph (any blank for any blank) in the same visible colours. A
// blank's colours count in full: terminals that draw the cursor in the cell's
// colours show its foreground, and the Linux console shows blink as a bright
// background.
inline bool SameLook(const Cell& a, const Cell& b) {
  if ((a.Attr | b.Attr) & AttrUnknown) return false;
  if (a.Ch == b.Ch && a.Attr == b.Attr) return true;
  bool sameGlyph = a.Ch == b.Ch || (IsBlank(a.Ch) && IsBlank(b.Ch));
  return sameGlyph && NormalAttr(a.Attr) == NormalAttr(b.Attr);
}

// Keys that arrive together (a held key, a slow line) move the view by more
// than one step within a single frame.
constexpr int MaxColumnShift = 8;
constexpr int MaxRowShift = 4;

using CellRow = Cell[ScreenCols];
using CellRows = Cell[ScreenRows][ScreenCols];

struct RowShift {
  int Col;    // the first column that moves
  int Count;  // > 0: Count cells deleted at Col; < 0: -Count blanks inserted there; 0: no shift
  int Cost;   // about the bytes the row then needs, the shift included (past limit: not exact)
};

// The cheapest way to bring shown to want: as it is, or with one shift at the
// first column that differs. wide: the terminal has columns past 80, which a
// shift must leave as they are.
RowShift PlanRowShift(const CellRow& want, const CellRow& shown, bool wide, int limit);
// What the row shows after the shift; the cells it brings in are unknown.
void ApplyRowShift(CellRow& shown, RowShift shift);

// Rows top..bottom (from 1) of shown scrolled by up rows (up < 0: down) come
// closest to want; 0 when no scroll pays.
int PlanRegionScroll(const CellRows& want, const CellRows& shown, int top, int bottom, bool wide);
// What the rows show after the scroll; the rows it brings in are unknown.
void ApplyRegionScroll(CellRows& shown, int top, int bottom, int up);
