// Program-wide state and its first values.
#include "app/state.h"

ShortString<FileNameMax> FileName;
LineList Lines;
BorderRowRec BorderRow;
ViewState View = {1, 2, 0, nullptr};
bool BatchMode = false;

void ResetView() {
  View.CursorCol = 1;
  View.CursorRow = 2;
  View.ScrollOffset = 0;
}

void InitState(int argc, char** argv) {
  FileName.Len = 0;
  if (argc >= 2) Assign(FileName, argv[1]);
  ClearBorders(BorderRow);
  Lines = LineList{};
  ResetView();
  View.TopLine = nullptr;
  BatchMode = false;
}
