// Program-wide state and its first values.
#include "app/state.h"

#include <cstring>

#include "load/lines.h"

ShortString<FileNameMax> FileName;
BorderRowRec BorderRow;
int16_t CursorCol = 1;
int16_t CursorRow = 2;
int16_t ScrollOffset = 0;
bool BatchMode = false;
bool OutOfMemory = false;
int ArgCount = 0;
char** ArgValues = nullptr;

void ClearBorderRow() {
  ClearBorders(BorderRow);
}

void InitState(int argc, char** argv) {
  ArgCount = argc;
  ArgValues = argv;
  FileName.Len = 0;
  if (argc >= 2) Assign(FileName, argv[1]);
  ClearBorderRow();
  LongestLine = 0;
  CursorCol = 1;
  CursorRow = 2;
  ScrollOffset = 0;
  FirstLine = nullptr;
  TopLine = nullptr;
  BatchMode = false;
  OutOfMemory = false;
}

void HeapFailHandler(size_t) {
  OutOfMemory = true;
}
