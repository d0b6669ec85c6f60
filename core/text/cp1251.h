#pragma once

#include <string>
#include <string_view>

namespace kolvat {

// Code page 1251 bytes -> UTF-8. Every byte has a character except 0x98, which becomes '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 -> code page 1251 bytes. A character with no 1251 byte, or a malformed UTF-8 sequence,
// becomes '?', one per character.
std::string Utf8ToCp1251(std::string_view utf8);

// True when code page 1251 has a byte for the character (0x98 has none).
bool HasCp1251Byte(char32_t c);

// Number of characters (code points) in a UTF-8 text; a malformed byte counts as one character.
std::size_t Utf8Length(std::string_view utf8);

}  // namespace kolvat
