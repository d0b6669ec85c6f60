/*
 * Checks and repairs names the operator types, one code point from NextUtf8 at a time. Forbidden
 * decides each character, ForbiddenNameCharacter finds the first forbidden one, NameCharacterText
 * and NameRefusal turn it into the refusal message, and NameWithSpaces replaces each forbidden
 * character with a space.
 */
#include "core/text/typed_name.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/utf8.h"

namespace kolvat {

namespace {

// '?' itself passes, because HasCp1251Byte counts it; a malformed sequence is caught by kBadUtf8.
bool Forbidden(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kBadUtf8 || !HasCp1251Byte(c); }

}  // namespace

std::optional<char32_t> ForbiddenNameCharacter(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextUtf8(utf8, pos);
    if (Forbidden(c)) return c;
  }
  return std::nullopt;
}

std::string NameCharacterText(char32_t c) {
  switch (c) {
    case U'\t': return "табуляция";
    case U'\n': return "перевод строки (LF)";
    case U'\r': return "возврат каретки (CR)";
    case kBadUtf8: return "неверная последовательность байтов UTF-8";
    default: break;
  }
  // Control characters are shown by code only, with no glyph.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return Format("управляющий символ U+%04X", static_cast<unsigned>(c));
  std::string glyph;
  AppendUtf8(glyph, c);
  return Format("«%s» (U+%04X)", glyph, static_cast<unsigned>(c));
}

std::string NameRefusal(std::string_view field, std::string_view utf8) {
  const std::optional<char32_t> c = ForbiddenNameCharacter(utf8);
  if (!c) return {};
  return Format(
      "Недопустимый символ в поле \"%s\": %s.\nИмя не может содержать табуляцию, перевод строки и другие "
      "управляющие символы, а также символы, которых нет в кодовой странице 1251.",
      field, NameCharacterText(*c));
}

std::string FileNameRefusal(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the part after the last '/' is checked, so the directory part never causes a refusal.
  return NameRefusal("Имя файла", slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string NameWithSpaces(std::string_view utf8, int* replaced) {
  std::string out;
  int count = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t c = NextUtf8(utf8, pos);
    if (Forbidden(c)) {
      out += ' ';
      ++count;
    } else {
      // Allowed characters keep their original UTF-8 bytes.
      out.append(utf8.substr(start, pos - start));
    }
  }
  if (replaced != nullptr) *replaced = count;
  return out;
}

}  // namespace kolvat
