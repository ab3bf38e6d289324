#include "sheet/decimal.h"

#include <charconv>
#include <cstring>
#include <limits>

size_t PutDecimalText(char* out, std::string_view digits, int places, bool negative) {
  if (places < 0) places = 0;
  size_t decimals = size_t(places);
  size_t whole = digits.size() > decimals ? digits.size() - decimals : 0;
  size_t first = 0;  // the first integer digit shown
  while (first + 1 < whole && digits[first] == '0') first++;

  bool zero = digits.find_first_not_of('0') == std::string_view::npos;
  size_t n = 0;
  if (negative && !zero) out[n++] = '-';
  if (whole == 0) {
    out[n++] = '0';
  } else {
    std::memcpy(out + n, digits.data() + first, whole - first);
    n += whole - first;
  }
  if (decimals == 0) return n;
  out[n++] = '.';
  // Fewer digits than places: the missing ones are zeros after the stop.
  size_t given = digits.size() - whole;
  std::memset(out + n, '0', decimals - given);
  n += decimals - given;
  std::memcpy(out + n, digits.data() + whole, given);
  return n + given;
}

// Beyond this many significant digits a decimal cannot change which of two
// neighbouring doubles is nearer, apart from telling a tie from just above
// it: the rest count as one more non-zero digit.
constexpr size_t SignificantMax = 768;

double DecimalToDouble(std::string_view digits, int places, bool negative) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0;
  std::string_view significant = digits.substr(first);
  long exponent = -long(places < 0 ? 0 : places);

  // "-" digits [sticky] "e" exponent
  char text[1 + SignificantMax + 1 + 1 + std::numeric_limits<long>::digits10 + 2];
  size_t n = 0;
  if (negative) text[n++] = '-';
  size_t kept = significant.size() < SignificantMax ? significant.size() : SignificantMax;
  std::memcpy(text + n, significant.data(), kept);
  n += kept;
  if (kept < significant.size()) {
    exponent += long(significant.size() - kept);
    if (significant.find_first_not_of('0', kept) != std::string_view::npos) {
      text[n++] = '1';
      exponent--;
    }
  }
  text[n++] = 'e';
  std::to_chars_result put = std::to_chars(text + n, text + sizeof text, exponent);
  n = size_t(put.ptr - text);

  // from_chars, unlike strtod, reads a full stop whatever the locale.
  double value = 0;
  std::from_chars_result got = std::from_chars(text, text + n, value);
  if (got.ec == std::errc::result_out_of_range) {
    double magnitude = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -magnitude : magnitude;
  }
  return value;
}
