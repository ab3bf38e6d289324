// N / 10^k cut toward zero to 40 significant bits. With q = floor(N * 2^t /
// 10^k) chosen to have exactly 40 bits, the value is q * 2^-t and the Float48
// exponent is 168 - t (q / 2^39 is the 1.F of the type, 2^(e - 129) the rest).
// Because q is a floor of the exact quotient, nothing can round it up.
#include "sheet/float48.h"

#include <array>
#include <bit>

constexpr uint64_t Bit39 = uint64_t(1) << 39;
constexpr uint64_t Bit40 = uint64_t(1) << 40;
constexpr int ExponentBias = 168;
constexpr int ExponentMax = 255;

// Enough for 255 decimal digits (848 bits) shifted left by up to 64 more.
constexpr int LimbMax = 32;

// Unsigned integer in base 2^32, least significant limb first; Count limbs in
// use, the top one non-zero (Count 0 is zero).
struct WideNumber {
  uint32_t Limb[LimbMax];
  int Count;
};

static int BitLength64(uint64_t n) {
  return int(std::bit_width(n));
}

static int BitLength(const WideNumber& n) {
  if (n.Count == 0) return 0;
  return (n.Count - 1) * 32 + BitLength64(n.Limb[n.Count - 1]);
}

static void SetSmall(WideNumber& n, uint32_t v) {
  n.Limb[0] = v;
  n.Count = v ? 1 : 0;
}

static void MultiplyAdd(WideNumber& n, uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (int i = 0; i < n.Count; i++) {
    uint64_t x = uint64_t(n.Limb[i]) * factor + carry;
    n.Limb[i] = uint32_t(x);
    carry = x >> 32;
  }
  if (carry) n.Limb[n.Count++] = uint32_t(carry);
}

static void ShiftLeft(WideNumber& n, int bits) {
  if (n.Count == 0 || bits == 0) return;
  int limbs = bits / 32, rest = bits % 32;
  int top = n.Count + limbs;
  n.Limb[top] = 0;
  for (int i = n.Count - 1; i >= 0; i--) {
    uint64_t x = uint64_t(n.Limb[i]) << rest;
    n.Limb[i + limbs + 1] |= uint32_t(x >> 32);
    n.Limb[i + limbs] = uint32_t(x);
  }
  for (int i = 0; i < limbs; i++) n.Limb[i] = 0;
  n.Count = top + 1;
  while (n.Count && n.Limb[n.Count - 1] == 0) n.Count--;
}

static void ShiftRightOne(WideNumber& n) {
  for (int i = 0; i < n.Count; i++) {
    uint32_t next = i + 1 < n.Count ? n.Limb[i + 1] : 0;
    n.Limb[i] = (n.Limb[i] >> 1) | (next << 31);
  }
  while (n.Count && n.Limb[n.Count - 1] == 0) n.Count--;
}

static bool NotBelow(const WideNumber& a, const WideNumber& b) {
  if (a.Count != b.Count) return a.Count > b.Count;
  for (int i = a.Count - 1; i >= 0; i--)
    if (a.Limb[i] != b.Limb[i]) return a.Limb[i] > b.Limb[i];
  return true;
}

// a -= b, with a >= b.
static void Subtract(WideNumber& a, const WideNumber& b) {
  int64_t borrow = 0;
  for (int i = 0; i < a.Count; i++) {
    int64_t x = int64_t(a.Limb[i]) - (i < b.Count ? b.Limb[i] : 0) - borrow;
    borrow = x < 0;
    a.Limb[i] = uint32_t(x + (borrow << 32));
  }
  while (a.Count && a.Limb[a.Count - 1] == 0) a.Count--;
}

// floor(a / b) when that is known to be below 2^41: one restoring step per
// quotient bit, so the cost does not grow with the size of a.
static uint64_t SmallQuotient(WideNumber& a, WideNumber b) {
  ShiftLeft(b, 40);
  uint64_t q = 0;
  for (int bit = 40; bit >= 0; bit--) {
    if (NotBelow(a, b)) {
      Subtract(a, b);
      q |= uint64_t(1) << bit;
    }
    ShiftRightOne(b);
  }
  return q;
}

// 10^0 .. 10^19, every power of ten a 64-bit word holds; those up to 10^9
// fit one limb.
static constexpr std::array<uint64_t, 20> LongPowers() {
  std::array<uint64_t, 20> of{};
  of[0] = 1;
  for (size_t i = 1; i < of.size(); i++) of[i] = of[i - 1] * 10;
  return of;
}
static constexpr std::array<uint64_t, 20> PowersOfTen = LongPowers();

// Significant digits (no leading zeros) into a wide number, nine at a time.
static void ReadDigits(std::string_view digits, WideNumber& n) {
  SetSmall(n, 0);
  size_t i = 0;
  while (i < digits.size()) {
    size_t take = digits.size() - i < 9 ? digits.size() - i : 9;
    uint32_t chunk = 0;
    for (size_t j = 0; j < take; j++) chunk = chunk * 10 + uint32_t(digits[i + j] - '0');
    if (n.Count == 0)
      SetSmall(n, chunk);
    else
      MultiplyAdd(n, uint32_t(PowersOfTen[take]), chunk);
    i += take;
  }
}

static void PowerOfTen(int places, WideNumber& p) {
  SetSmall(p, 1);
  for (; places >= 9; places -= 9) MultiplyAdd(p, uint32_t(PowersOfTen[9]), 0);
  if (places) MultiplyAdd(p, uint32_t(PowersOfTen[places]), 0);
}

// q = floor(N * 2^t / 10^places) in [2^39, 2^41) for any N and places.
static uint64_t WideQuotient(std::string_view significant, int places, int& t) {
  WideNumber n, p;
  ReadDigits(significant, n);
  PowerOfTen(places, p);
  t = 40 - BitLength(n) + BitLength(p);
  if (t >= 0)
    ShiftLeft(n, t);
  else
    ShiftLeft(p, -t);
  return SmallQuotient(n, p);
}

// A 128-bit product holds N * 2^t for every N below 2^64 and 10^places up to
// 10^19: t is then at most 40 + 64.
__extension__ typedef unsigned __int128 Unsigned128;

// q = floor(N * 2^t / 10^places) in [2^39, 2^41) for N of 1 to 64 bits: the
// path of every ordinary amount.
static uint64_t NarrowQuotient(uint64_t n, int places, int& t) {
  uint64_t p = PowersOfTen[size_t(places)];
  int bn = BitLength64(n);
  t = 40 - bn + BitLength64(p);
  if (t < 0) return (n >> -t) / p;  // floor(floor(n / 2^m) / p) = floor(n / (2^m p))
  if (bn + t <= 64) return (n << t) / p;
  return uint64_t((Unsigned128(n) << t) / p);
}

static DecimalFit PackFloat48(uint64_t q, int t, bool negative, Float48& value) {
  if (q >= Bit40) {
    q >>= 1;  // floor(floor(x) / 2) = floor(x / 2): still a cut
    t--;
  }
  int e = ExponentBias - t;
  if (e > ExponentMax) return DecimalAboveRange;
  if (e < 1) return DecimalBelowRange;
  uint64_t fraction = q - Bit39;
  value.Bytes[0] = uint8_t(e);
  for (int i = 0; i < 5; i++) value.Bytes[1 + i] = uint8_t(fraction >> (8 * i));
  if (negative) value.Bytes[5] |= 0x80;
  return DecimalInRange;
}

DecimalFit IntegerToFloat48(uint64_t n, int places, bool negative, Float48& value) {
  value = Float48{};
  if (n == 0) return DecimalBelowRange;
  int t;
  uint64_t q = NarrowQuotient(n, places, t);
  return PackFloat48(q, t, negative, value);
}

DecimalFit DecimalToFloat48(std::string_view digits, int places, bool negative, Float48& value) {
  value = Float48{};
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') lead++;
  std::string_view significant = digits.substr(lead);
  if (significant.empty()) return DecimalBelowRange;
  if (significant.size() <= 19 && places <= 19) {
    uint64_t n = 0;
    for (char c : significant) n = n * 10 + uint64_t(c - '0');
    return IntegerToFloat48(n, places, negative, value);
  }
  int t;
  uint64_t q = WideQuotient(significant, places, t);
  return PackFloat48(q, t, negative, value);
}

bool MagnitudeBelow(const Float48& a, const Float48& b) {
  if (a.Bytes[0] != b.Bytes[0]) return a.Bytes[0] < b.Bytes[0];
  for (int i = 5; i >= 1; i--) {
    uint8_t x = i == 5 ? a.Bytes[i] & 0x7F : a.Bytes[i];
    uint8_t y = i == 5 ? b.Bytes[i] & 0x7F : b.Bytes[i];
    if (x != y) return x < y;
  }
  return false;
}
