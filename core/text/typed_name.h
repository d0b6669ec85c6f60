#pragma once

#include <optional>
#include <string>
#include <string_view>

// Names the operator gives (long names, file names) end up in tab-separated lines of code page
// 1251: the data file's header, the command log. A tab, a line end or another control character
// would split or shift those lines, and a character without a 1251 byte would become '?'. So a
// typed name holding one is refused, and a stored one has each replaced by a space.
namespace kolvat {

// The first character of a UTF-8 name that no name may hold: a control character (C0, DEL, C1)
// or one code page 1251 has no byte for (a malformed UTF-8 sequence counts as one). Nothing when
// every character may stand in a name.
std::optional<char32_t> ForbiddenNameCharacter(std::string_view utf8);

// How a refusal names the character: "табуляция", "перевод строки (LF)", "«✓» (U+2713)".
std::string NameCharacterText(char32_t c);

// The message that refuses name for field, or "" when the name is taken:
// "Недопустимый символ в поле "Длинное имя": табуляция.\n..."
std::string NameRefusal(std::string_view field, std::string_view utf8);

// The refusal of a chosen file's name (the part after the last '/') for the field "Имя файла", or
// "": the name reaches the command log and a picture's legend.
std::string FileNameRefusal(std::string_view path);

// The name with every forbidden character replaced by a space; replaced counts them.
std::string NameWithSpaces(std::string_view utf8, int* replaced = nullptr);

}  // namespace kolvat
