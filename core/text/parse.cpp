/*
 * Reads numbers typed into edit boxes. ParseDecimal and ParseDecimalInt take the longest number
 * after leading blanks and a sign, and fall back to 0. ParseTypedNumber takes the trimmed text
 * only when all of it is one number, and gives nothing otherwise. Both floating readers find the
 * number's extent by hand with SkipDigits, then hand exactly that range to from_chars, because
 * from_chars accepts neither a plus sign nor a comma. LimitText cuts by characters through
 * Utf8Prefix.
 */
#include "core/text/parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace kolvat {

namespace {

// Skips leading blanks and an optional sign; returns true for a minus.
bool SkipBlanksAndSign(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // Either sign is consumed, but only a minus reports true.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return text[pos++] == '-';
  return false;
}

// Returns pos itself when no digit stands there.
std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

}  // namespace

double ParseDecimal(std::string_view text) {
  std::size_t pos = 0;
  const bool negative = SkipBlanksAndSign(text, pos);
  const std::size_t start = pos;

  std::size_t end = SkipDigits(text, pos);
  // Digits on either side of the point count, so ".5" and "5." are numbers but "." alone reads 0.
  bool anyDigit = end > start;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, end + 1);
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!anyDigit) return 0.0;
  // The exponent belongs to the number only when digits follow the 'e' and its sign.
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    // "2e" or "2e+" leaves end before the 'e', so the text reads as 2.
    if (exponentEnd > exponent) end = exponentEnd;
  }

  double value = 0.0;
  const char* first = text.data() + start;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // The sign was skipped before start, so from_chars sees only digits; an overflow such as "1e999"
  // reads 0.
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

std::int64_t ParseDecimalInt(std::string_view text) {
  std::size_t pos = 0;
  const bool negative = SkipBlanksAndSign(text, pos);
  // Accumulate toward the sign so that the most negative value is reachable.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    const int digit = text[pos] - '0';
    if (negative) {
      // Checked before the multiply: "-9223372036854775808" reaches kMin exactly, and one more
      // digit returns kMin.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      // Likewise "9223372036854775808" exceeds kMax on its last digit and returns kMax.
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

std::optional<double> ParseTypedNumber(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  // A copy, because a comma separator is rewritten to a point in place below.
  std::string number(text.substr(first, last - first));
  std::size_t pos = 0;
  if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) ++pos;
  const std::size_t digits = pos;
  std::size_t end = SkipDigits(number, pos);
  bool anyDigit = end > digits;
  if (end < number.size() && (number[end] == '.' || number[end] == ',')) {
    // For example " -3,5 " becomes "-3.5" and reads -3.5.
    number[end] = '.';
    const std::size_t fractionEnd = SkipDigits(number, end + 1);
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!anyDigit) return std::nullopt;
  if (end < number.size() && (number[end] == 'e' || number[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < number.size() && (number[exponent] == '+' || number[exponent] == '-')) ++exponent;
    end = SkipDigits(number, exponent);
    // Unlike ParseDecimal, a bare "2e" is rejected here rather than cut short.
    if (end == exponent) return std::nullopt;
  }
  if (end != number.size()) return std::nullopt;
  // from_chars takes neither a plus sign nor a separator other than the point.
  const std::size_t start = number[0] == '+' ? 1 : 0;
  double value = 0.0;
  const char* endPtr = number.data() + number.size();
  const auto [ptr, ec] = std::from_chars(number.data() + start, endPtr, value, std::chars_format::general);
  // An overflow such as "1e400" gives nothing instead of an infinity.
  if (ec != std::errc() || ptr != endPtr || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string LimitText(std::string_view utf8, std::size_t maxChars) {
  return std::string(utf8.substr(0, Utf8Prefix(utf8, maxChars)));
}

}  // namespace kolvat
