// Cell typing: a field that reads as a printed amount becomes a number cell,
// anything else a label cell of the field.
#include "sheet/cells.h"

#include <array>
#include <cstring>

#include "config/settings.h"
#include "load/lines.h"
#include "sheet/float48.h"

struct AlignPrefix {
  char Align;  // TextAlign in the Settings
  char Prefix;
};

// Any other TextAlign (only a damaged configuration file has one) is left.
static const AlignPrefix LabelPrefixes[] = {{'L', '\''}, {'C', '^'}, {'R', '"'}};
constexpr char DefaultPrefix = '\'';

constexpr uint8_t CommaDisplay = 0x40;  // thousands separators
constexpr uint8_t FixedDisplay = 0x00;

static char LabelPrefix() {
  for (const AlignPrefix& row : LabelPrefixes)
    if (row.Align == Config.TextAlign) return row.Prefix;
  return DefaultPrefix;
}

// What the scan of one field has found; fresh for each field. A field is a
// piece of one line, so it never holds more than a line's characters.
struct ScanState {
  ShortString<MaxLineLen> Digits;  // the digits and full stops of the field, in order
  bool Negative;                   // a minus sign, an opening parenthesis or a CR suffix
  bool GapSeen;                    // a blank after at least one collected character
  bool IsText;                     // the field is text; the scan has stopped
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
          AppendChar(scan.Digits, c);
        break;
      case SignChar:
        scan.Negative = true;
        break;
      case BlankChar:
        if (scan.Digits.Len) scan.GapSeen = true;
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

// Digits is one or more digits, optionally one full stop and one or more
// digits; point is then the full stop's index, or Digits.Len without one.
static bool IsFigure(const ShortString<MaxLineLen>& digits, int& point) {
  int n = digits.Len;
  point = n;
  for (int i = 0; i < n; i++) {
    if (digits.Chars[i] != '.') continue;
    if (point != n) return false;
    point = i;
  }
  return point > 0 && point != n - 1;
}

// Kept between calls only to spare clearing 255 characters per field; every
// field starts it afresh.
static ScanState Scan;

void WriteCell(int16_t row, int16_t column, std::string_view field) {
  ScanState& scan = Scan;
  scan.Digits.Len = 0;
  scan.Negative = scan.GapSeen = scan.IsText = false;
  ScanField(field, scan);

  int point;
  if (scan.IsText || !IsFigure(scan.Digits, point)) {
    WriteLabelCell(row, column, field, LabelPrefix());
    return;
  }

  // number is every digit with the full stop taken out; places the digits
  // after it.
  char number[MaxLineLen];
  int whole = point, places = point < scan.Digits.Len ? scan.Digits.Len - point - 1 : 0;
  std::memcpy(number, scan.Digits.Chars, size_t(whole));
  std::memcpy(number + whole, scan.Digits.Chars + point + 1, size_t(places));

  Float48 value;
  DecimalFit fit = DecimalToFloat48(std::string_view(number, size_t(whole + places)), places,
                                    scan.Negative, value);
  if (fit == DecimalAboveRange) {
    WriteLabelCell(row, column, field, LabelPrefix());  // no Float48 holds it: keep the text
    return;
  }
  uint8_t display = Config.Comma == 'Y' ? CommaDisplay : FixedDisplay;
  if (fit == DecimalBelowRange || MagnitudeBelow(value, ZeroLimit))
    WriteIntegerCell(row, column, 0, display);
  else
    WriteNumberCell(row, column, value, uint8_t(places), display);
}
