/*
 * Parses the numbers of recorded data-file fields into ExactDecimal and turns an ExactDecimal back
 * into a double. ParseFileNumber scans a sign, the words nan or inf, up to 18 significant digits,
 * a fraction and an exponent into an integer mantissa and a power of ten. When that cannot stay
 * exact (more nonzero digits, a mantissa at or above 2^53, a power beyond ±22), it passes the
 * trimmed text to SlowNumber, which keeps the correctly rounded double's bits as Kind::Other.
 * DecimalValue undoes each kind, and ExactValue needs one multiply or divide by an exact kPow10
 * entry. ParseFileInteger reads short decimal or hexadecimal integers.
 */
#include "core/text/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/text/ascii.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

using Kind = ExactDecimal::Kind;

// Entry k is 10^k for k 0..22, each exactly representable, indexed by the absolute power.
constexpr std::array<double, kMaxExactPower + 1> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// lowerB must already be lower case; only a is lowered, character by character.
bool EqualsNoCase(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLower(a[i]) != lowerB[i]) return false;
  return true;
}

// A number of more digits or a wider exponent than the recorder writes: read correctly rounded,
// like strtod would, through from_chars (which ignores the locale).
ExactDecimal SlowNumber(std::string_view t) {
  // from_chars takes only a point and no leading plus, so the copy rewrites commas and drops a
  // plus.
  std::string text;
  text.reserve(t.size());
  for (char c : t) text.push_back(c == ',' ? '.' : c);
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v as it was; strtod gives an infinity or a zero.
    const bool negative = text.front() == '-';
    const std::size_t e = text.find_first_of("eE");
    // Only an exponent without a minus overflows upward: "1e999" gives HUGE_VAL, "1e-999" gives
    // 0.0, then the sign is applied.
    const bool huge = e != std::string::npos && text.find('-', e) == std::string::npos;
    v = huge ? HUGE_VAL : 0.0;
    if (negative) v = -v;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return ExactDecimal{};
  }
  // The double's bits travel in mantissa, which DecimalValue bit-casts back.
  return ExactDecimal{std::bit_cast<std::int64_t>(v), 0, Kind::Other};
}

}  // namespace

// For example (125, -2) gives 125 / 100 = 1.25, a single rounding.
double ExactValue(std::int64_t mantissa, int power) {
  if (power < -kMaxExactPower || power > kMaxExactPower) return std::numeric_limits<double>::quiet_NaN();
  const double m = static_cast<double>(mantissa);
  return power >= 0 ? m * kPow10[static_cast<std::size_t>(power)] : m / kPow10[static_cast<std::size_t>(-power)];
}

double DecimalValue(const ExactDecimal& d) {
  switch (d.kind) {
    case Kind::Number: return ExactValue(d.mantissa, d.power);
    case Kind::Other: return std::bit_cast<double>(d.mantissa);
    case Kind::NaN: return std::numeric_limits<double>::quiet_NaN();
    case Kind::NegNaN: return -std::numeric_limits<double>::quiet_NaN();
    case Kind::Inf: return std::numeric_limits<double>::infinity();
    case Kind::NegInf: return -std::numeric_limits<double>::infinity();
    case Kind::NegZero: return -0.0;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

ExactDecimal ParseFileNumber(std::string_view text) {
  const std::string_view t = TrimSpaces(text);
  std::size_t i = 0;
  const std::size_t n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::string_view word = t.substr(i);
  if (EqualsNoCase(word, "nan")) return ExactDecimal{0, 0, negative ? Kind::NegNaN : Kind::NaN};
  if (EqualsNoCase(word, "inf") || EqualsNoCase(word, "infinity"))
    return ExactDecimal{0, 0, negative ? Kind::NegInf : Kind::Inf};

  // Up to 18 significant digits go into the mantissa; a number with more is read the slow way.
  std::uint64_t m = 0;
  int significant = 0;
  std::int64_t power = 0;
  bool anyDigit = false;
  bool tooLong = false;
  // Leading zeros are skipped. After 18 significant digits each further digit only raises the
  // power, and a nonzero one marks tooLong: "1234567890123456789" holds m = 123456789012345678,
  // power 1, tooLong.
  for (; i < n && IsDigit(t[i]); ++i) {
    anyDigit = true;
    if (m == 0 && t[i] == '0') continue;
    if (significant < 18) {
      m = m * 10 + static_cast<std::uint64_t>(t[i] - '0');
      ++significant;
    } else {
      tooLong |= t[i] != '0';
      ++power;
    }
  }
  if (i < n && (t[i] == '.' || t[i] == ',')) {
    for (++i; i < n && IsDigit(t[i]); ++i) {
      anyDigit = true;
      // Leading fraction zeros only lower the power: "0.05" gives m = 5, power -2.
      if (m == 0 && t[i] == '0') {
        --power;
      } else if (significant < 18) {
        m = m * 10 + static_cast<std::uint64_t>(t[i] - '0');
        ++significant;
        --power;
      } else {
        tooLong |= t[i] != '0';
      }
    }
  }
  // A sign or a separator alone, such as "-" or ".", is Missing.
  if (!anyDigit) return ExactDecimal{};
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExp = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negativeExp = t[i++] == '-';
    if (i == n || !IsDigit(t[i])) return ExactDecimal{};
    std::int64_t e = 0;
    // The clamp keeps e from overflowing, and any clamped exponent is still far beyond ±22, so it
    // falls to SlowNumber.
    for (; i < n && IsDigit(t[i]); ++i) e = std::min<std::int64_t>(e * 10 + (t[i] - '0'), 1'000'000);
    power += negativeExp ? -e : e;
  }
  if (i != n) return ExactDecimal{};
  // "-0.000" becomes NegZero, while "0" and "+0" are Number with mantissa 0 and power 0.
  if (m == 0) return negative ? ExactDecimal{0, 0, Kind::NegZero} : ExactDecimal{0, 0, Kind::Number};
  // Trailing zeros move into the power, so equal texts compare equal: "1200" gives 12, power 2,
  // and "1.50" gives 15, power -1.
  while (m % 10 == 0) {
    m /= 10;
    ++power;
  }
  if (tooLong || m >= static_cast<std::uint64_t>(kMaxExactMantissa) || power < -kMaxExactPower ||
      power > kMaxExactPower)
    return SlowNumber(t);
  const auto mantissa = static_cast<std::int64_t>(m);
  return ExactDecimal{negative ? -mantissa : mantissa, static_cast<std::int32_t>(power), Kind::Number};
}

ExactDecimal ParseFileInteger(std::string_view text, bool hex) {
  const std::string_view t = TrimSpaces(text);
  std::size_t i = 0;
  bool negative = false;
  if (!hex && i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  // At most 10 digits after the sign keeps v far inside int64 (16^10 = 2^40), so the loop cannot
  // overflow.
  if (i == t.size() || t.size() - i > 10) return ExactDecimal{};
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    const int d = hex ? HexDigitValue(t[i]) : (IsDigit(t[i]) ? t[i] - '0' : -1);
    if (d < 0) return ExactDecimal{};
    v = v * (hex ? 16 : 10) + d;
  }
  if (negative) v = -v;
  // Hexadecimal may reach 0xFFFFFFFF, decimal must fit int32: "ffffffff" gives 4294967295,
  // "-2147483648" is taken.
  const bool fits =
      hex ? v <= 0xFFFF'FFFFll
          : v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  if (!fits) return ExactDecimal{};
  return ExactDecimal{v, 0, Kind::Number};
}

}  // namespace kolvat
