// Decimal figures to the 40-bit number type of cell values, exactly: the value
// is worked out in wide integers and cut, never rounded through a double.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/worksheet.h"

enum DecimalFit : uint8_t {
  DecimalBelowRange,  // zero, or below 2^-128: value is the Float48 zero
  DecimalInRange,
  DecimalAboveRange,  // 2^127 or more: no Float48 holds it
};

// value = (-1)^negative * N / 10^places cut toward zero to 40 significant
// bits, where N is the integer spelt by digits (characters '0'..'9' only, any
// number of them, leading zeros allowed) and places is 0..255.
DecimalFit DecimalToFloat48(std::string_view digits, int places, bool negative, Float48& value);

// The same for N given as an integer below 2^64 and places 0..19.
DecimalFit IntegerToFloat48(uint64_t n, int places, bool negative, Float48& value);

// |a| < |b|, on the full 40 bits of both.
bool MagnitudeBelow(const Float48& a, const Float48& b);
