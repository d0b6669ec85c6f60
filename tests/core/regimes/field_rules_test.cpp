/*
 * Pins IntegerFromText, SingleFromText and DoubleFromText. Each returns a Typed with either a
 * value or a refusal message, which the checks require to be mutually exclusive. Integer kinds
 * accept only whole numbers within their range; float kinds accept any finite value of their type;
 * the refusal text names the field and the accepted range.
 */
#include "core/regimes/field_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kolvat {
namespace {

// Each whole-number field takes its stored type's range, a percentage 0..100, and refuses a
// fraction, a stray character and anything beyond, where the text used to be cut or wrapped
// (300 stored as 44, -5 as 65531, 99999999999 as -6145, 17 as 1, "abc12x" as 0).
TEST(FieldRules, WholeNumberFieldsTakeTheirRangeOrNothing) {
  struct Case {
    FieldKind kind;
    const char* typed;
    std::optional<long long> value;
  };
  const std::optional<long long> refused = std::nullopt;
  // "50,0" and "1e4" are accepted because they are whole numbers once read (a comma works as the
  // decimal point), while "50.5" is refused. The ranges shown are 0..100, 0..65535, up to at least
  // 15 with 17 refused, signed 16-bit, and 1..2147483647.
  const Case cases[] = {
      {FieldKind::PwmManual, "0", 0},
      {FieldKind::PwmManual, "100", 100},
      {FieldKind::PwmManual, " 55 ", 55},
      {FieldKind::PwmManual, "101", refused},
      {FieldKind::PwmManual, "300", refused},
      {FieldKind::PwmManual, "-1", refused},
      {FieldKind::PwmManual, "50.5", refused},
      {FieldKind::PwmManual, "50,0", 50},
      {FieldKind::PwmSetting, "65535", 65535},
      {FieldKind::PwmSetting, "65536", refused},
      {FieldKind::PwmSetting, "70000", refused},
      {FieldKind::PwmSetting, "1e4", 10000},
      {FieldKind::PwmPeriod, "-5", refused},
      {FieldKind::PwmPeriod, "12.7", refused},
      {FieldKind::PwmPeriod, "0", 0},
      {FieldKind::PwmPeriod, "abc12x", refused},
      {FieldKind::NextRegime, "7", 7},
      {FieldKind::NextRegime, "15", 15},
      {FieldKind::NextRegime, "17", refused},
      {FieldKind::NextRegime, "", refused},
      {FieldKind::AdcOffset, "-32768", -32768},
      {FieldKind::AdcOffset, "32767", 32767},
      {FieldKind::AdcOffset, "99999999999", refused},
      {FieldKind::AdcOffset, "70000", refused},
      {FieldKind::AdcOffset, "12abc", refused},
      {FieldKind::Level, "-32768", -32768},
      {FieldKind::Level, "32768", refused},
      {FieldKind::GraphPoints, "5000", 5000},
      {FieldKind::GraphPoints, "2147483647", 2147483647},
      {FieldKind::GraphPoints, "0", refused},
      {FieldKind::GraphPoints, "2147483648", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " kind " + std::to_string(static_cast<int>(c.kind)));
    const Typed<long long> t = IntegerFromText(c.typed, c.kind, "Поле");
    EXPECT_EQ(t.value, c.value);
    // A refusal always carries a message and an accepted value never does.
    EXPECT_EQ(t.refusal.empty(), c.value.has_value());
  }
}

TEST(FieldRules, FloatingFieldsTakeAnyFiniteValueOfTheirType) {
  const float fmax = std::numeric_limits<float>::max();
  struct Case {
    const char* typed;
    std::optional<float> value;
  };
  // 3.4e38 fits a float and 3.5e38 does not, so it is refused rather than becoming infinity; a
  // trailing character or empty text is refused too.
  const Case cases[] = {
      {"1,5", 1.5f},          {"1.5", 1.5f},          {"0", 0.0f},
      {"-2.5e-1", -0.25f},    {"3.4e38", 3.4e38f},    {"3.5e38", std::nullopt},
      {"1e39", std::nullopt}, {"0,5x", std::nullopt}, {"", std::nullopt},
  };
  for (FieldKind kind : {FieldKind::Coefficient, FieldKind::AdcMultiplier}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      const Typed<float> t = SingleFromText(c.typed, kind, "Множитель (АЦП 0)");
      ASSERT_EQ(t.value.has_value(), c.value.has_value());
      if (c.value) {
        // Comparing bit patterns requires the exact float, not one that merely compares equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*t.value), std::bit_cast<std::uint32_t>(*c.value));
      }
    }
  }
  // The largest finite float, written out in full, is still accepted.
  EXPECT_EQ(SingleFromText("3.4028234663852886e38", FieldKind::Coefficient, "Кпроп").value, fmax);
  EXPECT_EQ(DoubleFromText("1e300", FieldKind::GraphLimit, "Нижн.предел (Граф1)").value, 1e300);
  EXPECT_EQ(DoubleFromText("-0,25", FieldKind::GraphLimit, "Нижн.предел (Граф1)").value, -0.25);
  // A double field takes 1e300, but 1e999 overflows and is refused.
  EXPECT_EQ(DoubleFromText("1e999", FieldKind::GraphLimit, "Нижн.предел (Граф1)").value, std::nullopt);
}

// One message per refusal, naming the field and what it takes.
TEST(FieldRules, TheRefusalNamesTheFieldAndItsRange) {
  EXPECT_EQ(IntegerFromText("300", FieldKind::PwmManual, "Ручн.Уст").refusal,
            "Неверное значение в поле \"Ручн.Уст\".\nВведите целое число от 0 до 100.");
  EXPECT_EQ(IntegerFromText("-5", FieldKind::PwmPeriod, "Период (ШИМ1)").refusal,
            "Неверное значение в поле \"Период (ШИМ1)\".\nВведите целое число от 0 до 65535.");
  EXPECT_EQ(IntegerFromText("99999999999", FieldKind::AdcOffset, "Смещение (АЦП 2)").refusal,
            "Неверное значение в поле \"Смещение (АЦП 2)\".\nВведите целое число от -32768 до 32767.");
  // The float range in the message is rounded to ±3.4e+38, and it says "число" where the integer
  // messages say "целое число".
  EXPECT_EQ(SingleFromText("x", FieldKind::Coefficient, "Кинт").refusal,
            "Неверное значение в поле \"Кинт\".\nВведите число от -3.4e+38 до 3.4e+38.");
  EXPECT_EQ(IntegerFromText("0", FieldKind::GraphPoints, "Макс X").refusal,
            "Неверное значение в поле \"Макс X\".\nВведите целое число от 1 до 2147483647.");
}

}  // namespace
}  // namespace kolvat
