// A small worksheet written by the writer and read back by an independent
// reader of the format, Gnumeric's ssconvert: raw values and the values as
// its formats show them. It reads labels as code page 850, so the texts here
// are plain ASCII; it drops the label prefix and ignores column widths.
#include <cstdlib>
#include <string>
#include <vector>

#include "config/settings.h"
#include "sheet/cells.h"
#include "sheet/worksheet.h"
#include "support/support.h"

namespace {

const std::string Minus = "\xE2\x88\x92";  // ssconvert shows negatives with U+2212

struct InteropCell {
  int Row, Column;
  std::string Field;
  char TextAlign, Comma;
  bool IsNumber;
  double Value;           // the number, exactly as stored (the 40-bit cut)
  std::string Raw;        // a label's text
  std::string Formatted;  // as the cell's format shows it
};

std::string LongLabel() {
  std::string s;
  while (s.size() < 255) s += "Quarterly total of all regions ";
  return s.substr(0, 255);
}

const std::vector<InteropCell>& Cells() {
  static const std::vector<InteropCell> cells = {
      {0, 0, "  Item  ", 'L', 'Y', false, 0, "Item", "Item"},
      {0, 1, "Amount", 'C', 'Y', false, 0, "Amount", "Amount"},
      {0, 2, "  Note", 'R', 'Y', false, 0, "Note", "Note"},
      {1, 0, "1,234.5", 'L', 'Y', true, 1234.5, "", "1,234.5"},
      {1, 1, "1,234.567", 'L', 'N', true, 0x1.34a449ba5e000p+10, "", "1234.567"},
      {1, 2, "12.50 CR", 'L', 'Y', true, -12.5, "", Minus + "12.50"},
      {2, 0, "0.00", 'L', 'Y', true, 0, "", "0"},
      {2, 1, "0", 'L', 'N', true, 0, "", "0"},
      {2, 2, "0.00000009", 'L', 'Y', true, 0, "", "0"},
      {3, 0, "0.1", 'L', 'N', true, 0x1.9999999998000p-4, "", "0.1"},
      {3, 1, "(1,000,000)", 'L', 'Y', true, -1000000, "", Minus + "1,000,000"},
      {3, 2, "$12,345.678", 'L', 'Y', true, 0x1.81cd6c8b42000p+13, "", "12,345.678"},
      {4, 0, "3.14159", 'L', 'N', true, 0x1.921f9f01b8000p+1, "", "3.14159"},
      {4, 1, "  .05-", 'L', 'Y', false, 0, ".05-", ".05-"},
      {4, 2, "0.05-", 'L', 'Y', true, -0x1.9999999998000p-5, "", Minus + "0.05"},
      {5, 0, LongLabel(), 'L', 'Y', false, 0, LongLabel(), LongLabel()},
      {6, 0, "Net  sales", 'R', 'Y', false, 0, "Net  sales", "Net  sales"},
      {6, 1, "Total 12", 'C', 'N', false, 0, "Total 12", "Total 12"},
  };
  return cells;
}

// Rows of fields, for the comma-separated text ssconvert writes: fields with
// a comma or a quote in double quotes, a quote inside doubled.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i++;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string At(const std::vector<std::vector<std::string>>& rows, int r, int c) {
  if (r >= int(rows.size()) || c >= int(rows[r].size())) return "<missing>";
  return rows[r][c];
}

bool Shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

TEST(Interop, SsconvertReadsValuesAndFormats) {
  if (!Shell("which ssconvert >/dev/null")) GTEST_SKIP() << "ssconvert is not installed";
  for (const char* name : {"book.wk1", "book.wks"}) {
    SCOPED_TRACE(name);
    ResetProgram();
    std::string dir = MakeTempDir(), path = dir + "/" + name;
    static SheetOut out;
    ASSERT_EQ(OpenWorksheet(out, path, std::string(name) == "book.wks" ? FormWks : FormWk1), 0);
    WriteColumnWidth(out, 0, 12);
    WriteColumnWidth(out, 1, 14);
    for (const InteropCell& c : Cells())
      WriteCell(out, int16_t(c.Row), int16_t(c.Column), c.Field,
                StyleOfSettings(c.TextAlign, c.Comma));
    CloseWorksheet(out);
    ASSERT_FALSE(SheetFailed(out));

    std::string in = "ssconvert -I Gnumeric_lotus:lotus -T Gnumeric_stf:";
    ASSERT_TRUE(Shell(in + "stf_csv '" + path + "' '" + dir + "/raw.csv'"));
    ASSERT_TRUE(Shell(in + "stf_assistant -O 'separator=, format=preserve' '" + path + "' '" + dir +
                      "/shown.csv'"));
    auto raw = ParseCsv(ReadFileBytes(dir + "/raw.csv"));
    auto shown = ParseCsv(ReadFileBytes(dir + "/shown.csv"));
    for (const InteropCell& c : Cells()) {
      SCOPED_TRACE("row " + std::to_string(c.Row) + ", column " + std::to_string(c.Column) +
                   ", field [" + c.Field + "]");
      std::string value = At(raw, c.Row, c.Column);
      if (c.IsNumber) {
        char* end = nullptr;
        double read = std::strtod(value.c_str(), &end);
        EXPECT_TRUE(!value.empty() && *end == '\0') << "not a number: " << value;
        EXPECT_EQ(read, c.Value) << value;
      } else {
        EXPECT_EQ(value, c.Raw);
      }
      EXPECT_EQ(At(shown, c.Row, c.Column), c.Formatted);
    }
  }
}

}  // namespace
