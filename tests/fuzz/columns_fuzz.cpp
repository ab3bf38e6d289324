// Fuzz target for the column list: any argument either marks exactly the
// listed columns or names the entry that failed, and nothing is written
// outside positions 1 to 255 of the BorderRow.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch.h"
#include "app/state.h"
#include "console/screen.h"

// Index 0 of the BorderRow is not a position; it must keep this.
constexpr char Sentinel = '#';

// The list read another way: split at every comma first, then read each
// entry with the standard number parser.
static bool ReadModelEntry(std::string_view entry, int& value) {
  bool negative = false;
  if (!entry.empty() && (entry[0] == '+' || entry[0] == '-')) {
    negative = entry[0] == '-';
    entry.remove_prefix(1);
  }
  int base = 10;
  if (!entry.empty() && entry[0] == '$') {
    base = 16;
    entry.remove_prefix(1);
  }
  if (entry.empty() || entry[0] == '+' || entry[0] == '-') return false;
  int magnitude = 0;
  auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), magnitude, base);
  if (error != std::errc() || end != entry.data() + entry.size()) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    StartConsole(ConsolePlain);
    CapturePlainOutput(true);
    started = true;
  }
  std::string_view argument(reinterpret_cast<const char*>(data), size);

  // "/c=" or "-c=", the c in either case, then the whole list.
  bool prefixed = argument.size() >= 3 && (argument[0] == '/' || argument[0] == '-') &&
                  (argument[1] == 'c' || argument[1] == 'C') && argument[2] == '=';
  std::string_view list = prefixed ? argument.substr(3) : std::string_view();
  std::vector<std::string_view> entries;
  size_t from = 0;
  for (;;) {
    size_t comma = list.find(',', from);
    if (comma == std::string_view::npos) {
      if (from < list.size() || entries.empty()) entries.push_back(list.substr(from));
      break;
    }
    entries.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  bool expectMarked[256] = {};
  std::string expectOutput;
  if (!prefixed) {
    entries.clear();
    expectOutput = "Error found in Command Line : " + std::string(argument) + "\n";
  }
  for (std::string_view entry : entries) {
    entry = entry.substr(0, 4);
    int column = 0;
    if (!ReadModelEntry(entry, column) || column < 1 || column > 255) {
      expectOutput = "Error found in Command Line : " + std::string(entry) + "\n";
      break;
    }
    expectMarked[column] = true;
  }

  ClearBorders(BorderRow);
  BorderRow.At[0] = Sentinel;
  PlainOutput().clear();
  int result = ParseColumnList(argument);

  if (BorderRow.At[0] != Sentinel) std::abort();
  for (int i = 1; i <= BorderCount; i++) {
    char expected = expectMarked[i] ? '|' : ' ';
    if (BorderRow.At[i] != expected) std::abort();
  }
  if ((result != 0) != !expectOutput.empty()) std::abort();
  if (PlainOutput() != expectOutput) std::abort();
  return 0;
}
