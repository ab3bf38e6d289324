// Exact decimal figures for the .xlsx and .csv forms: the amount as printed,
// with none of the 40-bit cut of the Lotus forms. A figure comes as N, the
// integer spelt by its digits ('0'..'9' only, leading zeros allowed, any
// number of them), its places k and its sign: (-1)^negative * N / 10^k.
#pragma once

#include <cstddef>
#include <string_view>

// The text of the figure into out, which has room for
// max(digits.size(), places + 1) + 2 bytes (digits.size() + 2 when the
// digits hold at least one before the full stop); returns its length. A minus
// sign only for a value other than zero, the integer digits without leading
// zeros (at least one), and for places > 0 the full stop and places
// decimals: "-1204.10", "0.00", "0.00000009".
size_t PutDecimalText(char* out, std::string_view digits, int places, bool negative);

// The double nearest to the figure (ties to even); a zero is +0 whatever its
// sign. With up to 15 significant digits it reads back as the same text.
double DecimalToDouble(std::string_view digits, int places, bool negative);
