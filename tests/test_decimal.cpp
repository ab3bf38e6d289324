// Exact decimal figures: the text the .csv form shows, and the nearest
// double the .xlsx form stores, checked against the C library's strtod.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "sheet/decimal.h"
#include "support/support.h"

namespace {

struct TextCase {
  std::string Digits;
  int Places;
  bool Negative;
  std::string Text;
};

std::string Many(char c, size_t n) {
  return std::string(n, c);
}

const TextCase TextCases[] = {
    {"120410", 2, true, "-1204.10"},
    {"120410", 2, false, "1204.10"},
    {"000", 2, false, "0.00"},
    {"000", 2, true, "0.00"},  // a zero never carries a minus sign
    {"000000009", 8, false, "0.00000009"},
    {"000000009", 8, true, "-0.00000009"},
    {"0", 0, true, "0"},
    {"007", 0, false, "7"},
    {"00700", 2, false, "7.00"},
    {"12", 0, true, "-12"},
    {"05", 1, false, "0.5"},
    {"9", 3, false, "0.009"},  // fewer digits than places
    {"", 0, false, "0"},
    {"1000000", 0, true, "-1000000"},
    {Many('9', 255), 0, false, Many('9', 255)},
    {"0" + Many('1', 254), 254, true, "-0." + Many('1', 254)},
    {Many('0', 255), 254, false, "0." + Many('0', 254)},
};

// The room the header promises: max(digits, places + 1) + 2.
size_t Room(const TextCase& c) {
  size_t need = c.Digits.size() > size_t(c.Places) + 1 ? c.Digits.size() : size_t(c.Places) + 1;
  return need + 2;
}

TEST(DecimalText, Table) {
  for (const TextCase& c : TextCases) {
    SCOPED_TRACE(c.Digits + " places " + std::to_string(c.Places));
    std::string out(Room(c) + 16, '#');
    size_t n = PutDecimalText(out.data(), c.Digits, c.Places, c.Negative);
    EXPECT_EQ(out.substr(0, n), c.Text);
    EXPECT_LE(n, Room(c));
    EXPECT_EQ(out.substr(Room(c)), std::string(16, '#')) << "written past the room";
  }
}

std::string Text(const std::string& digits, int places, bool negative) {
  std::string out(digits.size() + size_t(places) + 3, '\0');
  out.resize(PutDecimalText(out.data(), digits, places, negative));
  return out;
}

// The C library's reading of the decimal text: an independent conversion.
double Strtod(const std::string& digits, int places, bool negative) {
  return std::strtod(Text(digits, places, negative).c_str(), nullptr);
}

struct DoubleCase {
  std::string Digits;
  int Places;
  bool Negative;
  double Value;
};

const DoubleCase DoubleCases[] = {
    {"01", 1, false, 0.1},
    {"120410", 2, false, 1204.1},
    {"120410", 2, true, -1204.1},
    {"1250", 2, true, -12.5},
    {"000000009", 8, false, 0.00000009},
    {"314159", 5, false, 3.14159},
    {"1234567890123", 3, false, 1234567890.123},
    {"999999999999999", 2, false, 9999999999999.99},
    {"9007199254740993", 0, false, 9007199254740992.0},  // a tie: to the even neighbour
    {"9007199254740995", 0, false, 9007199254740996.0},
    {Many('9', 255), 0, false, 1e255},
    {"1" + Many('0', 254), 255, false, 0.1},
};

TEST(DecimalDouble, Table) {
  for (const DoubleCase& c : DoubleCases) {
    SCOPED_TRACE(c.Digits + " places " + std::to_string(c.Places));
    EXPECT_EQ(DecimalToDouble(c.Digits, c.Places, c.Negative), c.Value);
    EXPECT_EQ(DecimalToDouble(c.Digits, c.Places, c.Negative),
              Strtod(c.Digits, c.Places, c.Negative));
  }
}

TEST(DecimalDouble, ZeroIsPositive) {
  for (bool negative : {false, true}) {
    double v = DecimalToDouble("0000", 2, negative);
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(std::signbit(v));
  }
}

// Past 768 significant digits only "exactly a tie" or "just above" can still
// matter: a tie with trailing zeros stays a tie, a last 1 tips it up.
TEST(DecimalDouble, LongTailDecidesTies) {
  std::string tie = "9007199254740993" + Many('0', 800);
  EXPECT_EQ(DecimalToDouble(tie, 800, false), 9007199254740992.0);
  EXPECT_EQ(DecimalToDouble(tie + "1", 801, false), 9007199254740994.0);
  EXPECT_EQ(DecimalToDouble(tie + "1", 801, true), -9007199254740994.0);
}

// Random figures of up to 255 digits: the same double as strtod, and those of
// up to 15 significant digits print back as their own text.
TEST(DecimalDouble, AgreesWithStrtod) {
  std::mt19937 random(20240601);
  for (int i = 0; i < 20000; i++) {
    size_t length = 1 + random() % (i % 10 == 0 ? 255 : 20);
    std::string digits;
    for (size_t d = 0; d < length; d++) digits += char('0' + random() % 10);
    if (random() % 4 == 0) digits.replace(0, random() % length, random() % length, '0');
    int places = int(random() % digits.size());
    bool negative = random() % 2;
    ASSERT_EQ(DecimalToDouble(digits, places, negative), Strtod(digits, places, negative))
        << Text(digits, places, negative);
  }
  for (int i = 0; i < 20000; i++) {
    std::string digits;
    size_t length = 1 + random() % 15;
    for (size_t d = 0; d < length; d++) digits += char('0' + random() % 10);
    int places = int(random() % digits.size());
    bool negative = random() % 2;
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", places, DecimalToDouble(digits, places, negative));
    ASSERT_EQ(shown, Text(digits, places, negative));
  }
}

}  // namespace
