// The least the .xlsx form can cost through libxlsxwriter, as a yardstick
// for the program: the library calls the program makes for a print file,
// with every cell already typed, then the same save (fsync, rename).
//
//   xlsxfloor prepare CSV COLUMNS CELLS   the cells of the program's own .csv
//                                         of the file, typed, into CELLS
//   xlsxfloor write CELLS TARGET          the workbook of CELLS at TARGET
//
// Only `write` is timed. `prepare` reads the .csv the program wrote of the
// same print file: a field that is a plain decimal ("-1234.50") was a number
// cell with that many places, any other non-empty field a label cell, an
// empty one no cell. COLUMNS is the list of /c= ("1,9,41"), for the widths.
// The settings are the defaults: labels aligned left, thousands separators.
//
// CELLS: "XFLOOR1\n", a byte of the count of widths, the widths a byte
// each, then one record after another:
//   RowTag                             the next row begins
//   places (0..15), column, double     a number cell, the double as in memory
//   LabelTag, column, u16 length, the bytes and a NUL     a label cell
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char Magic[] = "XFLOOR1\n";
constexpr size_t MagicLen = sizeof Magic - 1;
constexpr uint8_t RowTag = 0xFF, LabelTag = 0xFE;
constexpr int MaxPlaces = 15;
constexpr int BorderCount = 255;  // borders stand at columns 2..254

bool ReadWhole(const char* path, std::vector<char>& bytes) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  if (ok) bytes.resize(size_t(info.st_size));
  size_t have = 0;
  while (ok && have < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += size_t(n);
  }
  close(fd);
  return ok && have == bytes.size();
}

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "xlsxfloor: %s %s: %s\n", what, path, errno ? std::strerror(errno) : "");
  return 1;
}

/* ------------------------------------------------------------- prepare -- */

// The widths the program gives the columns: each field ending at a border
// gets its characters and a blank; column 1 and 255 are never borders.
bool WidthsOfColumns(const char* list, std::vector<uint8_t>& widths) {
  bool border[BorderCount + 1] = {};
  for (const char* p = list; *p;) {
    char* end;
    long column = std::strtol(p, &end, 10);
    if (end == p || column < 1 || column > BorderCount) return false;
    if (column >= 2 && column < BorderCount) border[column] = true;
    p = *end == ',' ? end + 1 : end;
    if (*end && *end != ',') return false;
  }
  int start = 1;
  for (int i = 2; i < BorderCount; i++) {
    if (!border[i]) continue;
    int width = i - start + 1;
    if (width < 6) width = width + 1 + width / 3;  // room for separators
    widths.push_back(uint8_t(width));
    start = i;
  }
  return true;
}

// Digits with at most one full stop between digits, and perhaps a minus.
bool IsPlainDecimal(std::string_view s, int& places) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0, digits = 0, point = 0;
  for (size_t j = i; j < s.size(); j++) {
    if (s[j] >= '0' && s[j] <= '9') {
      digits++;
    } else if (s[j] == '.' && point == 0 && j > i && j + 1 < s.size()) {
      point = j;
    } else {
      return false;
    }
  }
  places = point ? int(s.size() - point - 1) : 0;
  return digits > 0;
}

void PutCell(std::string& cells, uint8_t column, std::string_view field) {
  if (field.empty()) return;
  int places = 0;
  if (IsPlainDecimal(field, places)) {
    double value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    cells += char(places > MaxPlaces ? MaxPlaces : places);
    cells += char(column);
    cells.append(bytes, sizeof bytes);
    return;
  }
  uint16_t length = uint16_t(field.size());
  cells += char(LabelTag);
  cells += char(column);
  cells.append(reinterpret_cast<const char*>(&length), sizeof length);
  cells.append(field);
  cells += '\0';
}

// One record of the csv from at; at is left after its CR LF. Quoted fields
// are taken out of their quotes.
void PutRecord(std::string_view csv, size_t& at, std::string& cells) {
  std::string field;
  uint8_t column = 0;
  cells += char(RowTag);
  for (;;) {
    field.clear();
    if (at < csv.size() && csv[at] == '"') {
      for (at++; at < csv.size(); at++) {
        if (csv[at] == '"' && at + 1 < csv.size() && csv[at + 1] == '"') {
          field += '"';
          at++;
        } else if (csv[at] == '"') {
          at++;
          break;
        } else {
          field += csv[at];
        }
      }
    }
    while (at < csv.size() && csv[at] != ',' && csv[at] != '\r' && csv[at] != '\n')
      field += csv[at++];
    PutCell(cells, column++, field);
    if (at >= csv.size() || csv[at] != ',') break;
    at++;
  }
  if (at < csv.size() && csv[at] == '\r') at++;
  if (at < csv.size() && csv[at] == '\n') at++;
}

int Prepare(const char* csvPath, const char* columns, const char* cellsPath) {
  std::vector<uint8_t> widths;
  if (!WidthsOfColumns(columns, widths)) {
    std::fprintf(stderr, "xlsxfloor: not a column list: %s\n", columns);
    return 2;
  }
  std::vector<char> bytes;
  if (!ReadWhole(csvPath, bytes)) return Fail("cannot read", csvPath);
  std::string cells(Magic, MagicLen);
  cells += char(widths.size());
  for (uint8_t w : widths) cells += char(w);
  std::string_view csv(bytes.data(), bytes.size());
  for (size_t at = 0; at < csv.size();) PutRecord(csv, at, cells);
  FILE* out = std::fopen(cellsPath, "wb");
  if (!out) return Fail("cannot create", cellsPath);
  bool ok = std::fwrite(cells.data(), 1, cells.size(), out) == cells.size();
  if (std::fclose(out) != 0 || !ok) return Fail("cannot write", cellsPath);
  return 0;
}

/* --------------------------------------------------------------- write -- */

// "#,##0" and places zeros after the stop, made on first use as the program
// makes them, so the styles come out in the same order.
lxw_format* NumberFormat(lxw_workbook* book, lxw_format* (&formats)[MaxPlaces + 1], int places) {
  if (formats[places]) return formats[places];
  std::string text = "#,##0";
  if (places > 0) text += '.' + std::string(size_t(places), '0');
  formats[places] = workbook_add_format(book);
  format_set_num_format(formats[places], text.c_str());
  return formats[places];
}

// The cells after the widths, from p to end, into the sheet.
bool WriteCells(lxw_workbook* book, lxw_worksheet* sheet, lxw_format* label, const char* p,
                const char* end) {
  lxw_format* formats[MaxPlaces + 1] = {};
  uint32_t row = 0;
  bool started = false;
  while (p < end) {
    uint8_t tag = uint8_t(*p++);
    if (tag == RowTag) {
      row += started;
      started = true;
      continue;
    }
    if (p >= end) return false;
    lxw_col_t column = lxw_col_t(uint8_t(*p++));
    if (tag == LabelTag) {
      uint16_t length;
      if (end - p < 2) return false;
      std::memcpy(&length, p, sizeof length);
      p += sizeof length;
      if (end - p < length + 1) return false;
      worksheet_write_string(sheet, row, column, p, label);
      p += length + 1;
    } else if (tag <= MaxPlaces) {
      double value;
      if (end - p < 8) return false;
      std::memcpy(&value, p, sizeof value);
      p += sizeof value;
      worksheet_write_number(sheet, row, column, value, NumberFormat(book, formats, tag));
    } else {
      return false;
    }
  }
  return true;
}

int Write(const char* cellsPath, const char* target) {
  std::vector<char> bytes;
  if (!ReadWhole(cellsPath, bytes)) return Fail("cannot read", cellsPath);
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  if (bytes.size() < MagicLen + 1 || std::memcmp(p, Magic, MagicLen) != 0 ||
      bytes.size() < MagicLen + 1 + uint8_t(p[MagicLen])) {
    std::fprintf(stderr, "xlsxfloor: not a cells file: %s\n", cellsPath);
    return 2;
  }
  p += MagicLen;
  size_t widthCount = uint8_t(*p++);
  const char* widths = p;
  p += widthCount;

  // The workbook in a temporary file beside the target, its own temporary
  // files in the target's directory, as the program has them.
  std::string temporary = std::string(target) + "." + std::to_string(getpid()) + ".tmp";
  std::string directory = target;
  size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
  lxw_workbook_options options = {LXW_TRUE, directory.data(), LXW_FALSE};
  lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
  if (!sheet) return Fail("cannot create", temporary.c_str());
  lxw_format* label = workbook_add_format(book);
  format_set_align(label, LXW_ALIGN_LEFT);
  for (size_t k = 0; k < widthCount; k++)
    worksheet_set_column(sheet, lxw_col_t(k), lxw_col_t(k), uint8_t(widths[k]), nullptr);
  bool whole = WriteCells(book, sheet, label, p, end);
  if (workbook_close(book) != LXW_NO_ERROR || !whole) {
    unlink(temporary.c_str());
    return Fail(whole ? "cannot write" : "damaged cells file", temporary.c_str());
  }
  int fd = open(temporary.c_str(), O_RDONLY);
  bool synced = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  if (!synced || rename(temporary.c_str(), target) != 0) {
    unlink(temporary.c_str());
    return Fail("cannot save", target);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "prepare") == 0) return Prepare(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: xlsxfloor prepare CSV COLUMNS CELLS\n"
               "       xlsxfloor write CELLS TARGET\n");
  return 2;
}
