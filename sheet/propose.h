// Proposing the field borders of a report from its lines, for the editor's
// Alt-A and the command line's guess.
#pragma once

#include <cstddef>
#include <string_view>

#include "sheet/borders.h"

// Proposes the field borders of a report from all its lines (each at most 255 bytes, form feeds
// already dropped by the loader). Fills row (blanks and marks; the mark character is '|').
void ProposeBorders(const std::string_view* lines, size_t count, BorderRowRec& row);
