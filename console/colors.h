// A pair of colours as the program stores them, and making one current.
#pragma once

#include <cstdint>

struct ColorPair {
  uint8_t Fg;  // foreground, 0..15 (above 15: low four bits, blinking)
  uint8_t Bg;  // background; only the low three bits are shown
};

void SetColors(const ColorPair& pair);
// The pair with foreground and background exchanged.
void SetReverseColors(const ColorPair& pair);
