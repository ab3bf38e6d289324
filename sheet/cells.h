// Typing one field of a line as a number or a label, and writing its cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/worksheet.h"

// 1.0E-7 cut to 40 bits (about 9.99999999999482E-8): figures of smaller
// magnitude are written as the integer 0.
inline constexpr Float48 ZeroLimit = {{0x69, 0xE5, 0xD5, 0x94, 0xBF, 0x56}};

// Writes the one cell of the field (0..255 characters, blanks kept); its
// record's WriteFailed is left in WriteFailed.
void WriteCell(int16_t row, int16_t column, std::string_view field);
