// A printed ledger for the benchmarks: LINES lines of 132 characters, CR LF
// ends, the same bytes on every run and machine. Ten fields of the widths
// 8 32 10 7 12 14 6 8 16 19, so the borders are at columns
// 1,9,41,51,58,70,84,90,98,114; every fiftieth line is a rule and the next a
// heading, as a report printer pages them.
//
//   genreport LINES OUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int LineLength = 132;
constexpr int FieldCount = 10;
constexpr int FieldWidths[FieldCount] = {8, 32, 10, 7, 12, 14, 6, 8, 16, 19};
// Amounts and counts stand at the right of their field, words at the left.
constexpr bool RightAligned[FieldCount] = {false, false, true,  true, true,
                                           true,  true,  false, true, false};

const char* const Words[] = {"North",   "South",    "East",    "West",     "Widgets", "Gadgets",
                             "Freight", "Discount", "Returns", "Services", "Rent",    "Interest",
                             "Balance", "forward",  "Total",   "Sub-total"};
const char* const Flags[] = {"Yes", "open", "", "paid", "No", ""};
const char HeadingText[] =
    "  Date  Account / description                Amount    Qty    Net sales"
    "      Adjustment  Rate  Status       Balance  Remarks";

uint32_t Seed = 12345;
uint32_t Next() {
  Seed = Seed * 1103515245u + 12345u;
  return (Seed >> 8) & 0xFFFFFF;
}

// Whole units with a comma every three digits (when asked), then the cents.
void PutAmount(char* out, size_t room, uint32_t cents, bool separators) {
  char whole[16];
  std::snprintf(whole, sizeof whole, "%u", cents / 100);
  char grouped[24];
  size_t n = 0, length = std::strlen(whole);
  for (size_t i = 0; i < length; i++) {
    if (separators && i > 0 && (length - i) % 3 == 0) grouped[n++] = ',';
    grouped[n++] = whole[i];
  }
  grouped[n] = '\0';
  std::snprintf(out, room, "%s.%02u", grouped, cents % 100);
}

// The field texts of one ordinary line into fields[f] (each room 32).
void MakeFields(char fields[FieldCount][32]) {
  char amount[24];
  std::snprintf(fields[0], 32, "%02u/%02u/89", Next() % 12 + 1, Next() % 28 + 1);
  std::snprintf(fields[1], 32, " AC-%05u %s %s", Next() % 100000, Words[Next() % 16],
                Words[Next() % 16]);
  PutAmount(fields[2], 32, Next() % 1000000, true);
  std::snprintf(fields[3], 32, "%u", Next() % 10000);
  PutAmount(fields[4], 32, Next() % 100000000, true);
  PutAmount(amount, sizeof amount, Next() % 10000000, true);
  switch (Next() % 3) {
    case 0:
      std::snprintf(fields[5], 32, "(%s)", amount);
      break;
    case 1:
      std::snprintf(fields[5], 32, "%s CR", amount);
      break;
    default:
      std::snprintf(fields[5], 32, "%s-", amount);
  }
  std::snprintf(fields[6], 32, "%u.%u%%", Next() % 100, Next() % 10);
  std::snprintf(fields[7], 32, " %s", Flags[Next() % 6]);
  PutAmount(amount, sizeof amount, Next() % 1000000000, true);
  std::snprintf(fields[8], 32, "$%s", amount);
  std::snprintf(fields[9], 32, " %s %s", Words[Next() % 16], Words[Next() % 16]);
}

// Line n (from 0) into line, LineLength characters and CR LF.
void MakeLine(int n, char* line) {
  std::memset(line, ' ', LineLength);
  if (n % 50 == 0) {
    std::memset(line, '-', LineLength);
  } else if (n % 50 == 1) {
    std::memcpy(line, HeadingText, sizeof HeadingText - 1);
  } else {
    char fields[FieldCount][32];
    MakeFields(fields);
    int at = 0;
    for (int f = 0; f < FieldCount; f++) {
      size_t length = std::strlen(fields[f]);
      size_t width = size_t(FieldWidths[f]);
      if (length > width) length = width;
      std::memcpy(line + at + (RightAligned[f] ? width - length : 0), fields[f], length);
      at += FieldWidths[f];
    }
  }
  line[LineLength] = '\r';
  line[LineLength + 1] = '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: genreport LINES OUT\n");
    return 2;
  }
  long count = std::strtol(argv[1], nullptr, 10);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (count < 0 || !out) {
    std::perror(argv[2]);
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  char line[LineLength + 2];
  for (long n = 0; n < count; n++) {
    MakeLine(int(n % 1000000000), line);
    std::fwrite(line, 1, sizeof line, out);
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
