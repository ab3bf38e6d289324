// libFuzzer target: ReadPrintFile on arbitrary bytes. The list it builds must
// keep every rule of the line store, hold no line end in any text, and match
// the lines a plain reading of the byte rules gives. A first byte below 32
// also makes that allocation of the load fail (0: none), so partial lists
// are checked too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "load/lines.h"
#include "load/loader.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "loader fuzz: %s\n", why);
  std::abort();
}

// The byte rules, read the simple way: Ctrl-Z or the physical end ends the
// file; CR, CR LF and LF end a line; a line keeps 255 characters; the first
// line always exists and a line end at the very end begins none.
std::vector<std::string> ExpectedLines(const uint8_t* data, size_t size) {
  size_t end = 0;
  while (end < size && data[end] != 26) end++;
  std::vector<std::string> lines;
  std::string line;
  bool open = true;
  size_t i = 0;
  while (i < end) {
    uint8_t b = data[i++];
    if (b == 13 || b == 10) {
      if (b == 13 && i < end && data[i] == 10) i++;
      lines.push_back(line);
      line.clear();
      open = i < end;
    } else if (line.size() < 255) {
      line += char(b);
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    StartConsole(ConsoleVirtual);
    DefaultSettings(Config);
    started = true;
  }
  if (Lines.First) FreeLines(Lines);
  BatchMode = false;
  ClearBorders(BorderRow);
  BorderRow.At[7] = '|';
  int failAt = size > 0 && data[0] < 32 ? data[0] : 0;
  FailLineAllocationAt = failAt;

  int fd = memfd_create("print-file", MFD_CLOEXEC);
  if (fd < 0) Fail("memfd_create");
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) Fail("write");
    done += size_t(n);
  }
  lseek(fd, 0, SEEK_SET);
  PrintFile.Fd = fd;
  PrintFile.Pos = PrintFile.Count = 0;
  ScriptKeys("\r");  // closes the message box of a load that stops early
  ReadPrintFile();
  CloseTextFile(PrintFile);
  while (KeysLeft()) ReadKey();
  FailLineAllocationAt = 0;
  View.TopLine = Lines.First;

  if (const char* fault = LineListFault()) Fail(fault);
  std::vector<std::string> expected = ExpectedLines(data, size);
  size_t kept = expected.size();
  bool stopped = false;
  if (kept > size_t(MaxLines)) {
    kept = size_t(MaxLines);
    stopped = true;
  }
  size_t measured = kept;
  if (failAt > 0 && size_t(failAt) <= kept) {
    kept = size_t(failAt) - 1;
    measured = size_t(failAt);
    stopped = true;
  }
  size_t longest = 0;
  for (size_t i = 0; i < measured; i++)
    if (expected[i].size() > longest) longest = expected[i].size();

  size_t count = 0;
  for (LineRec* line = Lines.First; line; line = line->Next, count++) {
    if (line->Text.Len > MaxLineLen) Fail("a text longer than 255 characters");
    for (int i = 0; i < line->Text.Len; i++)
      if (line->Text.Chars[i] == 13 || line->Text.Chars[i] == 10) Fail("a line end in a text");
    if (count >= kept || std::string(LineText(line)) != expected[count]) Fail("wrong line");
  }
  if (count != kept) Fail("wrong number of lines");
  if (size_t(Lines.Longest) != longest) Fail("wrong Lines.Longest");
  if (IsBorder(BorderRow, 7) != stopped) Fail("BorderRow blanked when it should not be, or kept");
  if (OutOfMemory !=
      (failAt > 0 && size_t(failAt) <= expected.size() && size_t(failAt) <= size_t(MaxLines)))
    Fail("OutOfMemory wrong");
  return 0;
}
