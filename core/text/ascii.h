#pragma once

namespace kolvat {

// Character classes of the texts we read and write, by byte value: unlike <cctype>, neither the
// locale nor the signedness of char can change the answer.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace kolvat
