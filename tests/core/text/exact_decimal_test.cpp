/*
 * Checks the readers of numbers in the recorder's files. ParseFileNumber turns text into an
 * ExactDecimal made of a mantissa, a power of ten and a kind, DecimalValue turns that into a
 * double, and ParseFileInteger reads whole decimal or hex fields. Each double is compared with
 * Reference, the C strtod reading of the same text, through SameDouble, which compares bits.
 */
#include "core/text/exact_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "core/text/format.h"
#include "tests/support/c_strtod.h"

namespace kolvat {

// Found by argument lookup, so it lives beside ExactDecimal.
void PrintTo(const ExactDecimal& d, std::ostream* os) {
  *os << "{" << d.mantissa << ", " << d.power << ", kind " << static_cast<int>(d.kind) << "}";
}

namespace {

using test::Strtod;
using Kind = ExactDecimal::Kind;

// The double strtod reads from text, with a comma taken for the point.
double Reference(std::string text) {
  // strtod in the C locale reads only a point, so commas are swapped first. "12,5" then reads as
  // 12.5, matching {125, -1}.
  for (char& c : text) c = c == ',' ? '.' : c;
  return Strtod(text);
}

// Equal as doubles are stored: the same bits, or NaNs of the same sign.
::testing::AssertionResult SameDouble(double got, double expected) {
  // Comparing bits rather than using == tells 0.0 from -0.0, so "-0" must give negative zero; for
  // NaN only the sign is compared.
  if (std::isnan(expected) ? std::isnan(got) && std::signbit(got) == std::signbit(expected)
                           : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Format("%.17g", got) << " instead of " << Format("%.17g", expected);
}

TEST(ExactDecimal, TheRecordersNumbersAreExactDecimalsInLowestTerms) {
  struct Case {
    const char* text;
    ExactDecimal expected;
  };
  // In lowest terms, trailing zeros move into the power: "0.0100" is 100·10^-4, reduced to
  // 1·10^-2, and "-1.234e+04" is -1234·10^(4-3).
  const Case cases[] = {
      {"   78.25", {7825, -2, Kind::Number}}, {"     100", {1, 2, Kind::Number}},
      {"0.0100", {1, -2, Kind::Number}},      {"-1.234e+04", {-1234, 1, Kind::Number}},
      {"12,5", {125, -1, Kind::Number}},      {"+3", {3, 0, Kind::Number}},
      {"       0", {0, 0, Kind::Number}},     {"      -0", {0, 0, Kind::NegZero}},
      {"     nan", {0, 0, Kind::NaN}},        {"    -NaN", {0, 0, Kind::NegNaN}},
      {"     inf", {0, 0, Kind::Inf}},        {"-Infinity", {0, 0, Kind::NegInf}},
      {"1e22", {1, 22, Kind::Number}},        {"1e-22", {1, -22, Kind::Number}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFileNumber(c.text), c.expected);
    EXPECT_TRUE(SameDouble(DecimalValue(ParseFileNumber(c.text)), Reference(c.text)));
  }
}

TEST(ExactDecimal, BeyondTheExactRangeTheDoubleIsReadAsStrtodReadsIt) {
  // Each text is past the exact range: 9007199254740993 is 2^53+1, more than a double's 53-bit
  // mantissa holds, and 1e23 is above 10^22, the largest power of ten a double holds exactly.
  // These give kind Other but must still match strtod to the bit.
  for (const char* text : {"9007199254740993", "12345678901234567890123", "1e23", "1.234e+30", "4.9e-324", "1e-400",
                           "-1e400", "1e400", "0.1e-22", "123456789012345678.5"}) {
    SCOPED_TRACE(text);
    const ExactDecimal d = ParseFileNumber(text);
    EXPECT_EQ(d.kind, Kind::Other);
    EXPECT_TRUE(SameDouble(DecimalValue(d), Reference(text)));
  }
}

TEST(ExactDecimal, AnythingButOneNumberIsMissing) {
  // Blanks may surround the number but tabs may not. A lone sign, point or exponent, a second
  // number, hex or trailing letters give Missing, whose double is NaN.
  for (const char* text : {"", "    ", "abc", "1e", "1e+", ".", "+", "-", "1.2.3", "--1", "1 2", "0x10", "1,2,3",
                           "nan1", "infinit", "12a", "\t5", "5\t", "e5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseFileNumber(text).kind, Kind::Missing);
    EXPECT_TRUE(std::isnan(DecimalValue(ParseFileNumber(text))));
  }
}

// Whatever "%8.4g" or "%.17g" writes reads back as the very double strtod gives.
TEST(ExactDecimal, PrintedDoublesReadBackAsStrtodReadsThem) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, exponent(random));
    // k/999, with k from 0 to 999, spans zero up to the full magnitude; under %.6f tiny negatives
    // print as "-0.000000".
    const double v = (random() % 2 ? -magnitude : magnitude) * static_cast<double>(random() % 1000) / 999.0;
    for (const char* format : {"%8.4g", "%.17g", "%.6f"}) {
      const std::string text = Format(format, v);
      ASSERT_TRUE(SameDouble(DecimalValue(ParseFileNumber(text)), Reference(text))) << text;
    }
  }
}

TEST(ExactDecimal, IntegerFieldsReadWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    bool hex;
    ExactDecimal expected;
  };
  const ExactDecimal missing{};
  // A decimal field must fit int32, so 2147483648 is refused. A hex field takes no sign and may
  // reach 0xFFFFFFFF.
  const Case cases[] = {
      {"2", false, {2, 0, Kind::Number}},
      {"00042", false, {42, 0, Kind::Number}},
      {" -12 ", false, {-12, 0, Kind::Number}},
      {"+7", false, {7, 0, Kind::Number}},
      {"2147483647", false, {2147483647, 0, Kind::Number}},
      {"-2147483648", false, {-2147483648LL, 0, Kind::Number}},
      {"2147483648", false, missing},
      {"12345678901", false, missing},
      {"1a", false, missing},
      {"", false, missing},
      {"-", false, missing},
      {"0f", true, {15, 0, Kind::Number}},
      {"FF", true, {255, 0, Kind::Number}},
      {"ffffffff", true, {0xFFFFFFFFLL, 0, Kind::Number}},
      {"100000000", true, missing},
      {"-1", true, missing},
      {"1g", true, missing},
      {"  ", true, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.hex ? " hex" : " decimal"));
    EXPECT_EQ(ParseFileInteger(c.text, c.hex), c.expected);
  }
}

}  // namespace
}  // namespace kolvat
