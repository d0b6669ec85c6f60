#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvat {

// What NextUtf8 returns for a malformed sequence.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// Decodes the character at pos and moves pos past it. A malformed sequence (stray continuation
// byte, overlong form, surrogate, beyond U+10FFFF, or cut short) gives kBadUtf8 and skips its
// longest valid-looking start, at least one byte, so each bad spot counts as one character.
inline char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byteAt(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t tail = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    tail = 1;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    tail = 2;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    tail = 3;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    ++pos;
    return kBadUtf8;
  }
  std::size_t i = pos + 1;
  for (std::size_t k = 0; k < tail; ++k, ++i) {
    if (i >= s.size()) break;
    const unsigned char b = byteAt(i);
    if (b < lo || b > hi) break;
    c = (c << 6) | (b & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  const bool complete = i == pos + 1 + tail;
  pos = i;
  return complete ? c : kBadUtf8;
}

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Byte length of the first maxChars characters of s (all of s if it has fewer).
inline std::size_t Utf8Prefix(std::string_view s, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < maxChars && pos < s.size(); ++n) NextUtf8(s, pos);
  return pos;
}

}  // namespace kolvat
