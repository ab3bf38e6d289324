// Cell typing: a field that reads as a printed amount becomes a number cell,
// anything else a label cell of the field.
#include "sheet/cells.h"

#include <array>
#include <cstring>


struct AlignPrefix {
  char Align;  // TextAlign in the Settings
  char Prefix;
};

// Any other TextAlign (only a damaged configuration file has one) is left.
static const AlignPrefix LabelPrefixes[] = {{'L', '\''}, {'C', '^'}, {'R', '"'}};
constexpr char DefaultPrefix = '\'';

constexpr uint8_t CommaDisplay = 0x40;  // thousands separators
constexpr uint8_t FixedDisplay = 0x00;

CellStyle StyleOfSettings(char textAlign, char comma) {
  CellStyle style{DefaultPrefix, comma == 'Y' ? CommaDisplay : FixedDisplay};
  for (const AlignPrefix& row : LabelPrefixes)
    if (row.Align == textAlign) style.Prefix = row.Prefix;
  return style;
}

// What the scan of one field has found.
struct ScanState {
  char* Digits;  // the digits and full stops of the field, in order
  int Count;
  bool Negative;  // a minus sign, an opening parenthesis or a CR suffix
  bool GapSeen;   // a blank after at least one collected character
  bool IsText;    // the field is text; the scan has stopped
};

// What each character does to the scan.
enum CharClass : uint8_t { IgnoredChar, FigureChar, SignChar, BlankChar, LetterChar };

// Digits and the full stop are collected; a minus sign or an opening
// parenthesis makes the figure negative; everything not listed (commas,
// currency and percent signs, tabs, control characters, 128..255) is ignored.
static constexpr std::array<CharClass, 256> CharClasses() {
  std::array<CharClass, 256> of{};
  for (int c = '0'; c <= '9'; c++) of[c] = FigureChar;
  of['.'] = FigureChar;
  of['-'] = SignChar;
  of['('] = SignChar;
  of[' '] = BlankChar;
  for (int c = 'A'; c <= 'Z'; c++) of[c] = of[c + 32] = LetterChar;
  return of;
}
static constexpr std::array<CharClass, 256> ClassOf = CharClasses();

// The character at i, in either case, is the upper-case letter; a position
// past the end matches nothing.
static bool LetterAt(std::string_view field, size_t i, char upper) {
  return i < field.size() && (uint8_t(field[i]) & 0xDF) == uint8_t(upper);
}

static void ScanField(std::string_view field, ScanState& scan) {
  for (size_t i = 0; i < field.size() && !scan.IsText; i++) {
    char c = field[i];
    switch (ClassOf[uint8_t(c)]) {
      case FigureChar:
        if (scan.GapSeen)
          scan.IsText = true;
        else
          scan.Digits[scan.Count++] = c;
        break;
      case SignChar:
        scan.Negative = true;
        break;
      case BlankChar:
        if (scan.Count) scan.GapSeen = true;
        break;
      case LetterChar:
        // Only the accounting suffixes CR and DR let the scan go on; each
        // step over the R leaves i on it, so the loop moves past it.
        scan.IsText = true;
        if (LetterAt(field, i, 'C') && LetterAt(field, i + 1, 'R')) {
          scan.Negative = true;
          scan.IsText = false;
          i++;
        }
        if (LetterAt(field, i, 'D') && LetterAt(field, i + 1, 'R')) {
          scan.IsText = false;
          i++;
        }
        break;
      case IgnoredChar:
        break;
    }
  }
}

// digits[0..n) is one or more digits, optionally one full stop and one or
// more digits; point is then the full stop's index, or n without one.
static bool IsFigure(const char* digits, int n, int& point) {
  point = n;
  for (int i = 0; i < n; i++) {
    if (digits[i] != '.') continue;
    if (point != n) return false;
    point = i;
  }
  return point > 0 && point != n - 1;
}

void TypeField(std::string_view field, FieldValue& value) {
  char collected[MaxLineLen];
  ScanState scan{collected, 0, false, false, false};
  ScanField(field, scan);
  int point;
  value.IsNumber = !scan.IsText && IsFigure(collected, scan.Count, point);
  if (!value.IsNumber) return;
  // Digits is every digit with the full stop taken out; Places the digits
  // after it.
  int whole = point;
  value.Places = point < scan.Count ? scan.Count - point - 1 : 0;
  value.DigitCount = whole + value.Places;
  value.Negative = scan.Negative;
  std::memcpy(value.Digits, collected, size_t(whole));
  std::memcpy(value.Digits + whole, collected + point + 1, size_t(value.Places));
  value.Fit = DecimalToFloat48(std::string_view(value.Digits, size_t(value.DigitCount)),
                               value.Places, value.Negative, value.Value);
  // No Float48 holds it: the text is kept.
  if (value.Fit == DecimalAboveRange) value.IsNumber = false;
}

void WriteCell(SheetOut& out, int16_t row, int16_t column, std::string_view field,
               const CellStyle& style) {
  FieldValue value;
  TypeField(field, value);
  if (!value.IsNumber)
    WriteLabelCell(out, row, column, field, style.Prefix);
  else if (value.Fit == DecimalBelowRange || MagnitudeBelow(value.Value, ZeroLimit))
    WriteIntegerCell(out, row, column, 0, style.Display);
  else
    WriteNumberCell(out, row, column, value.Value, uint8_t(value.Places), style.Display);
}
