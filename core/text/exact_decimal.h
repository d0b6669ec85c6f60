#pragma once

#include <cstdint>
#include <string_view>

namespace kolvat {

// A number of a recorded data file as its text gives it: value = mantissa * 10^power exactly, or
// one of the other kinds. Kept exact so a column can store it as a small offset in a common power
// of ten and give back the very double strtod would have read.
struct ExactDecimal {
  enum class Kind : std::uint8_t { Number, Missing, NaN, NegNaN, Inf, NegInf, NegZero, Other };
  std::int64_t mantissa = 0;  // Other: the bits of the double itself
  std::int32_t power = 0;
  Kind kind = Kind::Missing;
  bool operator==(const ExactDecimal&) const = default;
};

// Powers of ten a double holds exactly, and the mantissas below 2^53: their product or quotient
// rounds once, as strtod does.
inline constexpr int kMaxExactPower = 22;
inline constexpr std::int64_t kMaxExactMantissa = std::int64_t{1} << 53;

// mantissa * 10^power, correctly rounded for |mantissa| < kMaxExactMantissa and |power| at most
// kMaxExactPower; a power beyond that gives NaN.
double ExactValue(std::int64_t mantissa, int power);
// The double of any kind; NaN for Missing.
double DecimalValue(const ExactDecimal& d);

// The decimal the recorder's "%8.4g" text stands for; a comma serves as the decimal point.
// Blanks around it are allowed; anything else is Kind::Missing. A number of more digits or a
// wider exponent than the recorder writes is read correctly rounded, as Kind::Other.
ExactDecimal ParseFileNumber(std::string_view text);

// A signed decimal ("%1d", "%05d") or a hexadecimal ("%02x") integer of a field, blanks around it
// allowed; Missing when it is no such number or beyond 32 bits.
ExactDecimal ParseFileInteger(std::string_view text, bool hex);

}  // namespace kolvat
