#include "core/text/cp1251.h"

#include <array>
#include <cstdint>

#include "core/text/utf8.h"

namespace kolvat {

namespace {

// Code points of the bytes 0x80..0xBF. 0x98 has no character in code page 1251 (0 here).
// 0xC0..0xFF are А..я in order and need no table.
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88 € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 ђ ‘ ’ “ ” • – —
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98 ? ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0 nbsp Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8 Ё © Є « ¬ shy ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0 ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8 ё № є » ј Ѕ ѕ ї
};

constexpr char32_t kFirstCyrillic = 0x0410;  // А, byte 0xC0
constexpr char32_t kLastCyrillic = 0x044F;   // я, byte 0xFF

char ToCp1251Byte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (c >= kFirstCyrillic && c <= kLastCyrillic) {
    return static_cast<char>(0xC0 + (c - kFirstCyrillic));
  }
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] != 0 && kHighHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

bool HasCp1251Byte(char32_t c) { return c == '?' || ToCp1251Byte(c) != '?'; }

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (const char ch : cp1251) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t c = b;
    if (b >= 0xC0) {
      c = kFirstCyrillic + (b - 0xC0);
    } else if (b >= 0x80) {
      c = kHighHalf[b - 0x80];
      if (c == 0) c = '?';
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = NextUtf8(utf8, pos);
    out.push_back(c == kBadUtf8 ? '?' : ToCp1251Byte(c));
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    NextUtf8(utf8, pos);
    ++count;
  }
  return count;
}

}  // namespace kolvat
