// Placeholder until cell typing lands.
#include "sheet/cells.h"

void WriteCell(int16_t, int16_t, std::string_view) {}
