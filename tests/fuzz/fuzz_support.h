#pragma once

// What the fuzz targets share: a hard stop that libFuzzer reports as a crash with its input, and
// a UTF-8 check written apart from the core's decoder so that it does not share its faults.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kolvat::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(cond)                                          \
  do {                                                            \
    if (!(cond)) ::kolvat::fuzz::Fail(#cond, __FILE__, __LINE__); \
  } while (0)

// Well-formed UTF-8 (RFC 3629: shortest forms, no surrogates, at most U+10FFFF).
inline bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      n = 1;
      c = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2;
      c = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3;
      c = b & 0x07u;
    } else
      return false;
    if (i + n >= s.size()) return false;  // cut short
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3Fu);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Characters of a well-formed UTF-8 text: the bytes that do not continue a character.
inline std::size_t Utf8Chars(std::string_view s) {
  std::size_t n = 0;
  for (const char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

}  // namespace kolvat::fuzz
