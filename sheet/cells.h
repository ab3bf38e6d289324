// Typing one field of a line as a number or a label, and writing its cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/strings.h"
#include "sheet/worksheet.h"

// What the scan of one field has found; fresh for each field.
struct ScanState {
  ShortString<255> Digits;  // the digits and full stops of the field, in order
  bool Negative;            // a minus sign, an opening parenthesis or a CR suffix
  bool GapSeen;             // a blank after at least one collected character
  bool IsText;              // the field is text; the scan has stopped
};

// 1.0E-7 cut to 40 bits (about 9.99999999999482E-8): figures of smaller
// magnitude are written as the integer 0.
inline constexpr Float48 ZeroLimit = {{0x69, 0xE5, 0xD5, 0x94, 0xBF, 0x56}};

void ScanField(std::string_view field, ScanState& scan);

// Writes the one cell of the field (0..255 characters, blanks kept); its
// record's WriteFailed is left in WriteFailed.
void WriteCell(int16_t row, int16_t column, std::string_view field);
