#pragma once

#include <cstdint>
#include <optional>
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

// A number typed into an edit box, taken only when the whole text is one number: blanks around
// it, an optional sign, digits with an optional fraction after a point or a comma (the decimal
// separator of a Russian desktop), an optional exponent. Nothing when anything else stands in the
// text or the number does not fit a double.
std::optional<double> ParseTypedNumber(std::string_view text);

// Text without the spaces around it; tabs, which part the fields of a data file, stay.
inline std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// At most maxChars characters (not bytes) of a UTF-8 text; never splits a character.
std::string LimitText(std::string_view utf8, std::size_t maxChars);

// Edit-box length limits that callers pass to LimitText.
inline constexpr std::size_t kNameTextLimit = 18;
inline constexpr std::size_t kShortTextLimit = 11;
inline constexpr std::size_t kValueTextLimit = 15;

}  // namespace kolvat
