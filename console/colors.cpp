// Colour pairs onto the console.
#include "console/colors.h"

#include "console/screen.h"

void SetColors(const ColorPair& pair) {
  SetForeground(pair.Fg);
  SetBackground(pair.Bg);
}

void SetReverseColors(const ColorPair& pair) {
  SetForeground(pair.Bg);
  SetBackground(pair.Fg);
}
