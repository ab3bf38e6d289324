// The line store.
#include "load/lines.h"

#include <cstdlib>
#include <new>

#include "app/state.h"

LineRec* FirstLine = nullptr;
LineRec* TopLine = nullptr;
int16_t LongestLine = 0;
int FailLineAllocationAt = 0;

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
