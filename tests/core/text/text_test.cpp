/*
 * Checks the text helpers: code page 1251 to and from UTF-8, the printf-like FormatArgs over typed
 * FormatArg values with its variadic Format, FormatTime, the readers ParseDecimal, ParseDecimalInt
 * and ParseTypedNumber, LimitText, and TruncOr's checked conversion of a double to an integer
 * type. Most groups are table-driven: an array of inputs and expected outputs walked by one loop
 * or helper, with the input added to each failure message. The locale test switches the process
 * locale and restores it once its results are taken.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/numeric.h"
#include "core/text/parse.h"

namespace kolvat {
namespace {

// ---- code page 1251 ----

TEST(Cp1251, EveryDefinedByteSurvivesTheRoundTrip) {
  // Every byte except 0x98, which has no character and decodes to '?' in the next test. Each of
  // the other 255 bytes must become one UTF-8 character and convert back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x98) all.push_back(static_cast<char>(b));
  }
  const std::string utf8 = Cp1251ToUtf8(all);
  EXPECT_EQ(Utf8Length(utf8), all.size());
  EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(Cp1251, UndefinedByteDecodesAsQuestionMark) { EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a?z"); }

TEST(Cp1251, BytesDecodeToTheirCharacters) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, "A"},      {0x80, "Ђ"}, {0x88, "€"}, {0x96, "–"}, {0x97, "—"}, {0x99, "™"},
      {0xA0, "\u00A0"}, {0xA8, "Ё"}, {0xAB, "«"}, {0xB8, "ё"}, {0xB9, "№"}, {0xBB, "»"},
      {0xBF, "ї"},      {0xC0, "А"}, {0xDF, "Я"}, {0xE0, "а"}, {0xFF, "я"},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(Cp1251ToUtf8(byte), c.utf8) << std::hex << int(c.byte);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), byte) << std::hex << int(c.byte);
  }
}

// Each of these six capital letters encodes to a single byte.
TEST(Cp1251, KindLettersEncode) { EXPECT_EQ(Utf8ToCp1251("ТДАИОШ"), "\xD2\xC4\xC0\xC8\xCE\xD8"); }

// A character outside the code page gives exactly one '?', whether its UTF-8 form takes two, three
// or four bytes.
TEST(Cp1251, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
  EXPECT_EQ(Utf8ToCp1251("a日本b"), "a??b");
  EXPECT_EQ(Utf8ToCp1251("é Ω 😀 \u2212"), "? ? ? ?");
}

TEST(Cp1251, MalformedUtf8BecomesOneQuestionMarkPerBadSpot) {
  struct Case {
    std::string utf8;
    std::string cp1251;
  };
  // A sequence cut short is one bad spot however many bytes it had. An overlong form, a surrogate
  // or a code point past U+10FFFF gives one '?' per byte. Utf8Length must count the same spots, so
  // the output size is checked against it.
  const Case cases[] = {
      {"\x80", "?"},      // stray continuation byte
      {"a\xC3", "a?"},    // cut short at the end
      {"\xE2\x82", "?"},  // three-byte sequence cut short at the end
      {"\xE2\x82"
       "A",
       "?A"},                 // cut short by an ASCII character
      {"\xF0\x9F\x98", "?"},  // four-byte sequence cut short
      {"\xD0"
       "\xD0\x90",
       "?\xC0"},                     // broken lead, then a good А
      {"\xC0\xAF", "??"},            // overlong '/'
      {"\xE0\x80\xAF", "???"},       // overlong three-byte form
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFF\xFE", "??"},
      {std::string("\0x", 2), std::string("\0x", 2)},  // NUL is a character like any other
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << testing::PrintToString(c.utf8);
    EXPECT_EQ(Utf8Length(c.utf8), c.cp1251.size()) << testing::PrintToString(c.utf8);
  }
}

// ---- Format ----

struct FormatCase {
  const char* fmt;
  std::vector<FormatArg> args;
  std::string expected;
};

void CheckFormatCases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatArgs(c.fmt, c.args), c.expected) << "format: " << c.fmt;
  }
}

// Widths are minimums and never cut: "%02x" of 0x1A3 stays "1a3". As in C, "%.0d" of zero prints
// nothing, and "%5.3d" of 7 pads the digits to "  007".
TEST(Format, NumbersAsCPrintfWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  CheckFormatCases({
      {"%8.4g", {1234.5678}, "    1235"},
      {"%8.4g", {0.0625}, "  0.0625"},
      {"%8.4g", {12345.0}, "1.234e+04"},
      {"%8.4g", {78.25f}, "   78.25"},
      {"%8.4g", {-0.001234567}, "-0.001235"},
      {"%8.4g", {0.0}, "       0"},
      {"%8.4g", {std::nan("")}, "     nan"},
      {"%8.4g", {-inf}, "    -inf"},
      {"%-6u", {12}, "12    "},
      {"%02x", {0x1A3}, "1a3"},
      {"%05d", {42}, "00042"},
      {"%05d ", {std::int16_t{-123}}, "-0123 "},
      {"%03d", {std::uint8_t{7}}, "007"},
      {"%6u\t", {std::uint32_t{3}}, "     3\t"},
      {"%5u", {std::uint16_t{65535}}, "65535"},
      {"%02u", {7}, "07"},
      {"%2d", {5}, " 5"},
      {"%2d", {123}, "123"},
      {"%1d\t%05d\t%1d\t%02x\t%02x\t",
       {std::uint8_t{3}, std::uint16_t{125}, std::uint8_t{1}, std::uint8_t{0x05}, std::uint8_t{0xA0}},
       "3\t00125\t1\t05\ta0\t"},
      {"%f", {0.0625}, "0.062500"},
      {"%e", {0.0625}, "6.250000e-02"},
      {"%+.1f|% d|%#x|%X|%o", {2.0, 5, 255, 255, 8}, "+2.0| 5|0xff|FF|10"},
      {"%08.3f", {-3.14159}, "-003.142"},
      {"%-8d|", {-42}, "-42     |"},
      {"%.0d|%5.3d", {0, 7}, "|  007"},
  });
}

// The conversion sets the signedness and the argument's type sets the width. Int -1 under %u is
// 4294967295 (32 bits), int64 -1 is 18446744073709551615, and 4294967295u under %d is -1.
TEST(Format, IntegersKeepTheWidthAndSignednessOfTheirType) {
  CheckFormatCases({
      {"%u", {-1}, "4294967295"},
      {"%x", {-1}, "ffffffff"},
      {"%u", {std::int64_t{-1}}, "18446744073709551615"},
      {"%d", {4294967295u}, "-1"},
      {"%d", {std::numeric_limits<std::uint64_t>::max()}, "-1"},
      {"%u", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      // Types narrower than int are promoted first, as a C call would do.
      {"%x", {std::int16_t{-1}}, "ffffffff"},
      {"%d", {std::uint16_t{65535}}, "65535"},
      {"%d", {std::uint8_t{200}}, "200"},
      {"%d", {std::int8_t{-5}}, "-5"},
      {"%d", {true}, "1"},
      // Length modifiers are accepted; the argument's own type decides.
      {"%ld %lld %hu %hhx %zu %lu", {1, 2, 3, 255, 5, -1}, "1 2 3 ff 5 4294967295"},
  });
}

// A double under %d truncates toward zero, and NaN or a value out of range gives 0. An integer
// under %g becomes a double. A number under %s, or a string under a numeric conversion, prints
// nothing, so "12" is not parsed.
TEST(Format, MismatchedKindsConvertSensibly) {
  CheckFormatCases({
      {"%d", {3.9}, "3"},
      {"%d", {-3.9}, "-3"},
      {"%05d", {std::nan("")}, "00000"},
      {"%d", {1e300}, "0"},
      {"%d", {-std::numeric_limits<double>::infinity()}, "0"},
      {"%g", {5}, "5"},
      {"%8.4g", {std::numeric_limits<std::uint64_t>::max()}, "1.845e+19"},
      {"%.1f", {std::int16_t{-3}}, "-3.0"},
      {"[%s]", {5}, "[]"},
      {"[%5s]", {2.5}, "[]"},
      {"[%g]", {"text"}, "[]"},
      {"[%d]", {"12"}, "[]"},
  });
}

// Width and precision count UTF-8 characters. "Тб" is four bytes but two characters, so "%6s" adds
// four spaces. The 0 flag never pads text with zeros. %c takes a string's first character and
// reads an integer as a code point, and -1 prints '?'.
TEST(Format, TextWidthAndPrecisionCountCharacters) {
  CheckFormatCases({
      {"%s (%2s)", {"Температура куба", "Тб"}, "Температура куба (Тб)"},
      {"%s (%2s)", {"x", "y"}, "x ( y)"},
      {"%-6s|", {"Тб"}, "Тб    |"},
      {"%6s|", {"Тб"}, "    Тб|"},
      {"%.2s", {"Привет"}, "Пр"},
      {"%5.1s|", {"Жук"}, "    Ж|"},
      {"%05s", {"ab"}, "   ab"},
      {"%s", {std::string_view("a\0b", 3)}, std::string("a\0b", 3)},
      {"Счетчик времени=%-6u; ", {12}, "Счетчик времени=12    ; "},
      {"Счетчик времени=%-6u; ", {1234567}, "Счетчик времени=1234567; "},
      {"NextRegim0_Cond=\"%c\"", {'<'}, "NextRegim0_Cond=\"<\""},
      {"%3c|%-3c|", {'x', "Жук"}, "  x|Ж  |"},
      {"%c", {0x416}, "Ж"},
      {"%c", {-1}, "?"},
  });
}

// A trailing '%' or an unfinished spec such as "%-5" stays as written. A conversion with no
// argument left prints nothing, and surplus arguments are ignored.
TEST(Format, PercentSignsAndMissingArguments) {
  CheckFormatCases({
      {"%%", {}, "%"},
      {"100%% done", {}, "100% done"},
      {"100%", {}, "100%"},
      {"abc%-5", {1}, "abc%-5"},
      {"%d and %d", {1}, "1 and "},
      {"[%8.4g][%s]", {}, "[][]"},
      {"%y%d%k", {3}, "%y3%k"},  // unknown conversions stay as written and take no argument
      {"no conversions", {1, 2}, "no conversions"},
      {"", {1}, ""},
  });
}

// The variadic front end wraps each argument as a FormatArg, a std::string as text.
TEST(Format, VariadicFrontEnd) {
  const std::string name = "Куб";
  EXPECT_EQ(Format("%s=%8.4g %02u%c", name, 1.5, 3u, '!'), "Куб=     1.5 03!");
  EXPECT_EQ(Format("plain"), "plain");
}

TEST(Format, NumbersIgnoreTheProcessLocale) {
  // The string setlocale returns may be overwritten by the next call, so it is copied before
  // switching.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
    GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
  }
  // The C library's own snprintf is the control: under ru_RU.UTF-8 it writes "78,25" with a comma,
  // while Format and ParseDecimal are expected to keep the point.
  char plain[32];
  std::snprintf(plain, sizeof plain, "%g", 78.25);
  const std::string plainText = plain;
  const std::string formatted = Format("%8.4g|%f", 78.25, 0.5);
  const double parsed = ParseDecimal("0.5");
  // Restored as soon as the three results are taken, so nothing else runs under the switched
  // locale.
  std::setlocale(LC_ALL, saved.c_str());

  EXPECT_EQ(plainText, "78,25");  // without this the test would prove nothing
  EXPECT_EQ(formatted, "   78.25|0.500000");
  EXPECT_EQ(parsed, 0.5);
}

// tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 prints as "01".
TEST(FormatTime, FieldsAreZeroPadded) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 5;
  EXPECT_EQ(FormatTime("Start: %d.%m.%Y %H:%M:%S\n", t), "Start: 03.01.2024 09:07:05\n");
  // %y gives the last two digits of the year. The unknown %j and a lone trailing % stay as
  // written.
  EXPECT_EQ(FormatTime("%y|%%|%j|%", t), "24|%|%j|%");
}

// Fields are widened before offsets are added: INT_MAX + 1900 prints as 2147485547 and INT_MAX + 1
// as 2147483648, neither wrapping. A year of 5 is padded to "0005".
TEST(FormatTime, OutOfRangeFieldsPrintWithoutOverflow) {
  std::tm t{};
  t.tm_year = std::numeric_limits<int>::max();
  t.tm_mon = std::numeric_limits<int>::max();
  t.tm_mday = -1;
  EXPECT_EQ(FormatTime("%Y %m %d", t), "2147485547 2147483648 -1");
  t.tm_year = 5 - 1900;
  EXPECT_EQ(FormatTime("%Y %y", t), "0005 05");
}

// ---- parsing ----

TEST(ParseDecimal, ReadsTheValidPrefix) {
  // ParseDecimal reads the longest leading decimal: "1e" and "1e-x" drop the unfinished exponent
  // and give 1. Spaces and tabs may lead but a newline may not. A comma, hex, inf and nan are not
  // read, and no digits at all, or an exponent past double range either way, gives 0.
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"78.25", 78.25},
      {"0.1", 0.1},
      {"\t 42", 42},
      {" +3.5e2x", 350},
      {"1.5E3", 1500},
      {"2.5e-3", 0.0025},
      {"-.5", -0.5},
      {"5.", 5},
      {"00012.50", 12.5},
      {"12abc", 12},
      {"1.2.3", 1.2},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"1e5e3", 1e5},
      {"0,5", 0},
      {"0x10", 0},
      // Not a number at all.
      {"", 0},
      {"   -", 0},
      {".", 0},
      {"-.e5", 0},
      {"e5", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"\n5", 0},
      {"inf", 0},
      {"-infinity", 0},
      {"nan", 0},
      // Beyond double.
      {"1e999", 0},
      {"-1e999", 0},
      {"1e-999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text), c.expected) << "text: \"" << c.text << '"';
  }
}

// Reading stops at the first non-digit, so "12.9" is 12 and "1e5" is 1. Values clamp to the int64
// limits instead of wrapping.
TEST(ParseDecimalInt, ReadsDigitsAndSaturates) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"  -17x", -17},
      {"\t+5", 5},
      {"12.9", 12},
      {"1e5", 1},
      {"0x1F", 0},
      {"", 0},
      {"-", 0},
      {"abc", 0},
      {"- 3", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
      {"99999999999999999999999999", kMax},
      {"-99999999999999999999999999", kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimalInt(c.text), c.expected) << "text: \"" << c.text << '"';
  }
}

// An edit box's text is a number only as a whole: the grammar of ParseDecimal with a comma as
// well as a point, blanks around, and nothing else.
TEST(ParseTypedNumber, TakesOnlyOneWholeNumber) {
  // Unlike ParseDecimal, any leftover text refuses the whole string, and a trailing newline counts
  // as leftover. A value past double range is refused rather than read as 0.
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"78.25", 78.25},
      {"1,5", 1.5},
      {" \t-0,5 ", -0.5},
      {"+3.5e2", 350},
      {"2,5E-3", 0.0025},
      {"-.5", -0.5},
      {"5.", 5},
      {",5", 0.5},
      {"00012.50", 12.5},
      {"0", 0},
      {"12abc", std::nullopt},
      {"abc12x", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1 000", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"5\n", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
      {"-1e999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTypedNumber(c.text), c.expected) << "text: \"" << c.text << '"';
  }
}

// The limit counts characters, so five Cyrillic letters keep ten bytes. A broken sequence counts
// as one character, as in Utf8Length.
TEST(LimitText, CutsAtCharacterBoundaries) {
  EXPECT_EQ(LimitText("Температура", 5), "Темпе");
  EXPECT_EQ(LimitText("abc", 10), "abc");
  EXPECT_EQ(LimitText("Тб", 0), "");
  EXPECT_EQ(LimitText("", 3), "");
  EXPECT_EQ(LimitText("a\xE2\x82"
                      "bc",
                      2),
            "a\xE2\x82");  // a broken sequence is one character
}

// ---- float to integer ----

template <class Int>
struct TruncCase {
  double value;
  Int expected;
};

// One fallback serves a whole table, so each case shows plainly whether TruncOr took the value or
// refused it.
template <class Int>
void CheckTrunc(Int fallback, const std::vector<TruncCase<Int>>& cases) {
  for (const TruncCase<Int>& c : cases) {
    EXPECT_EQ(TruncOr<Int>(c.value, fallback), c.expected) << "value: " << c.value;
  }
}

TEST(TruncOr, OutOfRangeAndNonFiniteGiveTheFallback) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // 2^63 is one past INT64_MAX and takes the fallback. The double just below it is 2^63 - 1024,
  // the next value at that scale, and -2^63 is exactly INT64_MIN.
  const double two63 = std::ldexp(1.0, 63);
  constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

  CheckTrunc<std::int64_t>(-7, {
                                   {3.99, 3},
                                   {-3.99, -3},
                                   {-0.5, 0},
                                   {nan, -7},
                                   {inf, -7},
                                   {-inf, -7},
                                   {1e300, -7},
                                   {-1e300, -7},
                                   {two63, -7},
                                   {std::nextafter(two63, 0.0), 9223372036854774784},
                                   {-two63, kMin64},
                                   {std::nextafter(-two63, -inf), -7},
                               });
  CheckTrunc<std::int32_t>(-7, {
                                   {2147483647.9, 2147483647},
                                   {2147483648.0, -7},
                                   {-2147483648.9, -2147483647 - 1},
                                   {-2147483649.0, -7},
                               });
  CheckTrunc<std::int16_t>(-7, {
                                   {32767.9, 32767},
                                   {32768.0, -7},
                                   {-32768.5, -32768},
                                   {-32769.0, -7},
                                   {nan, -7},
                               });
  CheckTrunc<std::uint16_t>(7, {
                                   {65535.5, 65535},
                                   {65536.0, 7},
                                   {-0.9, 0},
                                   {-1.0, 7},
                               });
  CheckTrunc<std::uint8_t>(7, {
                                  {255.0, 255},
                                  {256.0, 7},
                              });
  // In the same way, 2^64 is refused for uint64, while the double just below it, 2^64 - 2048,
  // converts exactly.
  CheckTrunc<std::uint64_t>(7, {
                                   {std::ldexp(1.0, 64), 7},
                                   {std::nextafter(std::ldexp(1.0, 64), 0.0), 18446744073709549568u},
                                   {-1.0, 7},
                                   {inf, 7},
                               });
}

}  // namespace
}  // namespace kolvat
