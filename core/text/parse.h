#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace kolvat {

// Decimal number as typed into an edit box: leading blanks, optional sign, digits with an
// optional fraction (point only) and exponent; the first other character ends it. Text that is
// not a number, and a number that does not fit a double, read as 0.
double ParseDecimal(std::string_view text);

// Decimal integer: leading blanks, optional sign, digits up to the first other character.
// Not a number reads as 0; a value beyond the 64-bit range saturates.
std::int64_t ParseDecimalInt(std::string_view text);

// At most maxChars characters (not bytes) of a UTF-8 text; never splits a character.
std::string LimitText(std::string_view utf8, std::size_t maxChars);

// Edit-box length limits that callers pass to LimitText.
inline constexpr std::size_t kNameTextLimit = 18;
inline constexpr std::size_t kShortTextLimit = 11;
inline constexpr std::size_t kValueTextLimit = 15;

// Truncation toward zero of a floating value into Int. A value that is not finite or whose
// truncation does not fit Int gives fallback.
template <class Int>
Int TruncOr(double value, Int fallback) {
  static_assert(std::numeric_limits<Int>::is_integer);
  if (!std::isfinite(value)) return fallback;
  const double t = std::trunc(value);
  // Compare in double against bounds that are exactly representable: [min, max + 1).
  const double lo = static_cast<double>(std::numeric_limits<Int>::min());
  const double hiExclusive = std::ldexp(1.0, std::numeric_limits<Int>::digits);
  if (t < lo || t >= hiExclusive) return fallback;
  return static_cast<Int>(t);
}

}  // namespace kolvat
