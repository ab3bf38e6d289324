// The line store: the loaded print file as a doubly linked list of records,
// one per line, each with room for 255 characters whatever its length.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/strings.h"

constexpr int MaxLineLen = 255;

struct LineRec {
  LineRec* Prev;                 // the line before; none for the first
  LineRec* Next;                 // the line after; none for the last
  int16_t LineNo;                // 1 for the first line of the file
  ShortString<MaxLineLen> Text;  // the line as read, without its line end
};

extern LineRec* FirstLine;   // first line of the loaded file; none before a load
extern LineRec* TopLine;     // line on the first row of the view
extern int16_t LongestLine;  // greatest length of a line read by the last load, 0..255

// Appends a record after `before` (none for the first line of a load).
// Returns none when the allocation fails (OutOfMemory is then set); the list
// is unchanged.
LineRec* AppendLine(std::string_view text, int16_t lineNo, LineRec* before);
// Releases every record from FirstLine on. The list is then empty.
void FreeLines();

// The first rule of the list that does not hold (links both ways, line
// numbers 1, 2, 3 ..., TopLine one of the records, LongestLine 0..255), or
// none. For checks in tests and the fuzz target; walks the whole list.
const char* LineListFault();

// Test seam: when above 0, the allocation that many calls from now fails.
extern int FailLineAllocationAt;
