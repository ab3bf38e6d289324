// The line store.
#include "load/lines.h"

#include <cstdlib>
#include <new>

#include "app/state.h"

LineRec* FirstLine = nullptr;
LineRec* TopLine = nullptr;
int16_t LongestLine = 0;
int FailLineAllocationAt = 0;

// Every record has the full size, so a record is never resized or moved and a
// link to it stays valid until FreeLines.
static void* AllocateLineRec() {
  if (FailLineAllocationAt > 0 && --FailLineAllocationAt == 0) {
    HeapFailHandler(sizeof(LineRec));
    return nullptr;
  }
  void* p = std::malloc(sizeof(LineRec));
  if (!p) HeapFailHandler(sizeof(LineRec));
  return p;
}

LineRec* AppendLine(std::string_view text, int16_t lineNo, LineRec* before) {
  void* memory = AllocateLineRec();
  if (!memory) return nullptr;
  LineRec* line = new (memory) LineRec;
  line->LineNo = lineNo;
  Assign(line->Text, text);
  line->Next = nullptr;
  line->Prev = before;
  if (before) {
    before->Next = line;
  } else {
    FirstLine = line;
  }
  return line;
}

void FreeLines() {
  LineRec* line = FirstLine;
  while (line) {
    LineRec* next = line->Next;
    std::free(line);
    line = next;
  }
  FirstLine = nullptr;
  TopLine = nullptr;
}

const char* LineListFault() {
  if (LongestLine < 0 || LongestLine > MaxLineLen) return "LongestLine outside 0..255";
  if (FirstLine && FirstLine->Prev) return "the first line has a previous line";
  bool topSeen = TopLine == nullptr;
  int16_t expected = 1;
  for (LineRec* line = FirstLine; line; line = line->Next) {
    if (line->LineNo != expected) return "line numbers do not run 1, 2, 3 ...";
    if (line->Next && line->Next->Prev != line) return "a Next link has no matching Prev";
    if (line == TopLine) topSeen = true;
    if (expected == INT16_MAX && line->Next) return "more lines than a line number can count";
    expected = int16_t(expected + 1);
  }
  if (!topSeen) return "TopLine is not one of the lines";
  return nullptr;
}
