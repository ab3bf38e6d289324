// The program-wide state, and the start-up that gives it its first values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/strings.h"
#include "sheet/borders.h"
#include "load/lines.h"  // InitState gives the line list its first values too

constexpr int FileNameMax = 60;

extern ShortString<FileNameMax> FileName;  // the print file's name
extern BorderRowRec BorderRow;
extern int16_t CursorCol;     // 1..77, view column under the cursor (screen column + 3)
extern int16_t CursorRow;     // always 2: the cursor lives on the ruler row
extern int16_t ScrollOffset;  // text columns scrolled off to the left
extern bool BatchMode;        // true from the start of a batch conversion
extern bool OutOfMemory;      // set when a line record could not be allocated

// Process arguments, as given (the first is the program's own name).
extern int ArgCount;
extern char** ArgValues;

void ClearBorderRow();
void InitState(int argc, char** argv);
// Called when an allocation of a line record cannot be met: marks it and
// lets the allocation return nothing.
void HeapFailHandler(size_t size);
