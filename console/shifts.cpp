// Shift plans, priced in about the bytes a frame would send: a cell that
// still differs after the shift costs its glyph and, where it is not next to
// the one before, a cursor move; each kind of shift adds what its sequences
// and the extra moves around them cost.
#include "console/shifts.h"

#include <climits>

// A move to a cell that is not the next one; up to this many unchanged cells
// in between are cheaper rewritten than moved over.
constexpr int MoveBytes = 5;
constexpr int RewriteGap = 4;
// A move to the first column that moves, CSI P there, then a move out to the
// cells it brings in at the row's end.
constexpr int DeleteBytes = MoveBytes + 3 + MoveBytes;
// A move there and CSI @, which brings its blanks in under the cursor.
constexpr int InsertBytes = MoveBytes + 3;
// On a wider terminal an insert would push column 80 out past it; a delete at
// the end of the 80 columns first keeps those columns where they are.
constexpr int WideInsertBytes = 3 + MoveBytes;
// CSI top;bottom r, a move to the edge row, CSI r, and a move afterwards
// (both region changes home the cursor); then ESC D or ESC M a row, and the
// row it brings in sent whole.
constexpr int ScrollBytes = 21;
constexpr int ScrollBytesPerRow = 2 + MoveBytes + ScreenCols;
constexpr int NoCell = -RewriteGap - 2;

// The bytes for columns from..to of want over shown's columns offset further
// on, after a cell at column last was sent; the count stops once it passes
// limit.
static int DiffBytes(const CellRow& want, const CellRow& shown, int from, int to, int offset,
                     int last, int limit) {
  int bytes = 0;
  for (int c = from; c <= to && bytes <= limit; c++) {
    if (SameLook(want[c - 1], shown[c - 1 + offset])) continue;
    int gap = c - last - 1;
    bytes += 1 + (gap <= RewriteGap ? gap : MoveBytes);
    last = c;
  }
  return bytes;
}

RowShift PlanRowShift(const CellRow& want, const CellRow& shown, bool wide, int limit) {
  int first = 1;
  while (first <= ScreenCols && SameLook(want[first - 1], shown[first - 1])) first++;
  if (first > ScreenCols) return RowShift{first, 0, 0};
  RowShift best{first, 0, DiffBytes(want, shown, first, ScreenCols, 0, NoCell, limit)};
  int insertBytes = InsertBytes + (wide ? WideInsertBytes : 0);
  for (int n = 1; n <= MaxColumnShift && first + n <= ScreenCols; n++) {
    // After deleting n at first, column c shows what column c + n showed.
    int cost = DeleteBytes + n;
    if (cost < best.Cost) {
      cost += DiffBytes(want, shown, first, ScreenCols - n, n, NoCell, best.Cost - cost);
      if (cost < best.Cost) best = RowShift{first, n, cost};
    }
    // After inserting n at first, column c shows what column c - n showed.
    cost = insertBytes + n;
    if (cost < best.Cost) {
      cost += DiffBytes(want, shown, first + n, ScreenCols, -n, first + n - 1, best.Cost - cost);
      if (cost < best.Cost) best = RowShift{first, -n, cost};
    }
  }
  return best;
}

void ApplyRowShift(CellRow& shown, RowShift shift) {
  const Cell unknown{' ', AttrUnknown};
  if (shift.Count > 0) {
    for (int c = shift.Col; c <= ScreenCols; c++)
      shown[c - 1] = c + shift.Count <= ScreenCols ? shown[c - 1 + shift.Count] : unknown;
  } else if (shift.Count < 0) {
    int n = -shift.Count;
    for (int c = ScreenCols; c >= shift.Col; c--)
      shown[c - 1] = c - n >= shift.Col ? shown[c - 1 - n] : unknown;
  }
}

// The rows of the band, with shown moved by up rows. Stops counting once it
// passes limit.
static int ScrollCost(const CellRows& want, const CellRows& shown, int top, int bottom, bool wide,
                      int up, int limit) {
  int rows = up > 0 ? up : -up;
  int cost = up == 0 ? 0 : ScrollBytes + ScrollBytesPerRow * rows;
  for (int r = top; r <= bottom && cost <= limit; r++) {
    int from = r + up;
    if (from < top || from > bottom) continue;
    cost += PlanRowShift(want[r - 1], shown[from - 1], wide, limit - cost).Cost;
  }
  return cost;
}

int PlanRegionScroll(const CellRows& want, const CellRows& shown, int top, int bottom, bool wide) {
  int best = 0;
  int bestCost = ScrollCost(want, shown, top, bottom, wide, 0, INT_MAX / 2);
  for (int rows = 1; rows <= MaxRowShift && rows < bottom - top; rows++) {
    for (int up : {rows, -rows}) {
      int cost = ScrollCost(want, shown, top, bottom, wide, up, bestCost - 1);
      if (cost < bestCost) {
        best = up;
        bestCost = cost;
      }
    }
  }
  return best;
}

void ApplyRegionScroll(CellRows& shown, int top, int bottom, int up) {
  const Cell unknown{' ', AttrUnknown};
  if (up > 0) {
    for (int r = top; r <= bottom; r++)
      for (int c = 1; c <= ScreenCols; c++)
        shown[r - 1][c - 1] = r + up <= bottom ? shown[r - 1 + up][c - 1] : unknown;
  } else if (up < 0) {
    int n = -up;
    for (int r = bottom; r >= top; r--)
      for (int c = 1; c <= ScreenCols; c++)
        shown[r - 1][c - 1] = r - n >= top ? shown[r - 1 - n][c - 1] : unknown;
  }
}
