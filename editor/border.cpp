// Marking and unmarking a field border at the cursor's text column.
#include <cstdint>

#include "app/state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "editor/keyloop.h"
#include "editor/view.h"

void ToggleBorder() {
  int col = View.ScrollOffset + View.CursorCol;
  // Past the last BorderRow position there is nothing to mark.
  if (col > BorderCount) return;
  char& position = BorderRow.At[col];
  position = position == ' ' ? char(EditorMark) : ' ';

  // The text column: the mark on every row, or each line's own character.
  int screenCol = View.CursorCol + MarginWidth;
  SetColors(Config.Standard);
  LineRec* line = View.TopLine;
  for (int row = ViewTopRow; row < ViewTopRow + ViewHeight; row++) {
    char shown = position;
    if (shown == ' ' && line && line->Len >= col) shown = LineText(line)[size_t(col - 1)];
    MoveCursor(screenCol, row);
    WriteChar(uint8_t(shown));
    if (line) line = line->Next;
  }
  DrawPreview();

  SetColors(Config.Border);
  PlaceCursor();
  WriteChar(uint8_t(position));
  PlaceCursor();
}
