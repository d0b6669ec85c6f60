#pragma once

#include <cmath>
#include <limits>

namespace kolvat {

// Truncation toward zero of a floating value into Int. A value that is not finite or whose
// truncation does not fit Int gives fallback, never undefined behaviour.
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
