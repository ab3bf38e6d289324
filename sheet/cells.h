// Typing one field of a line as a number or a label, and writing its cell.
#pragma once

#include <cstdint>
#include <string_view>

// Writes the one cell of the field (0..255 characters, blanks kept); its
// record's WriteFailed is left in WriteFailed.
void WriteCell(int16_t row, int16_t column, std::string_view field);
