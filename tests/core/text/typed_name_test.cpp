#include "core/text/typed_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvat {
namespace {

const std::string kRule =
    "\nИмя не может содержать табуляцию, перевод строки и другие управляющие символы, а также символы, которых нет "
    "в кодовой странице 1251.";

// A name reaches tab-separated lines in code page 1251: control characters and characters the
// code page lacks are refused, naming the first; everything 1251 holds is taken.
TEST(TypedName, RefusesControlCharactersAndThoseCodePage1251Lacks) {
  struct Case {
    std::string name;
    std::string refused;  // how the message names the character; "" when taken
  };
  const Case cases[] = {
      {"Тбака", ""},
      {"T-верх №2 «куб» €", ""},  // №, «», € have 1251 bytes
      {"", ""},
      {"Бак\tКуб", "табуляция"},
      {"Бак\rКуб", "возврат каретки (CR)"},
      {"Бак\nКуб", "перевод строки (LF)"},
      {std::string("Бак\0Куб", 10), "управляющий символ U+0000"},
      {"Бак\x7f", "управляющий символ U+007F"},
      {"Бак\u0085", "управляющий символ U+0085"},
      {"Температура ✓", "«✓» (U+2713)"},
      {"Ḁ\tБак", "«Ḁ» (U+1E00)"},  // the first one is named
      {"Бак\xff", "неверная последовательность байтов UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal = NameRefusal("Длинное имя", c.name);
    EXPECT_EQ(refusal,
              c.refused.empty() ? "" : "Недопустимый символ в поле \"Длинное имя\": " + c.refused + "." + kRule);
  }
  EXPECT_EQ(FileNameRefusal("/home/оператор/данные\tновые.txt"),
            "Недопустимый символ в поле \"Имя файла\": табуляция." + kRule);
  EXPECT_EQ(FileNameRefusal("/tmp/✓/данные.txt"), "");  // only the name: the folder is the system's
}

TEST(TypedName, StoredNamesGetASpaceForEachForbiddenCharacter) {
  int replaced = -1;
  EXPECT_EQ(NameWithSpaces("Бак\tКуб\r\n✓", &replaced), "Бак Куб   ");
  EXPECT_EQ(replaced, 4);
  EXPECT_EQ(NameWithSpaces("Тбака", &replaced), "Тбака");
  EXPECT_EQ(replaced, 0);
}

}  // namespace
}  // namespace kolvat
