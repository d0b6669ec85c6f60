#include "core/regimes/level_conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kolvat {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

constexpr std::optional<std::int16_t> kRefused = std::nullopt;

// A text typed into a level edit: the raw value it stores, or nothing when it is refused.
struct LevelCase {
  const char* typed;
  std::optional<std::int16_t> raw;
};

std::optional<std::int16_t> Read(const char* typed, const LevelScale& scale) {
  const Typed<std::int16_t> t = LevelFromText(typed, scale, "Уровень (T0)");
  EXPECT_EQ(t.value.has_value(), t.refusal.empty()) << typed;
  return t.value;
}

// A temperature takes the shown values of the whole signed word, -2048 .. 2047.9375 degrees, when
// a sixteenth stands for the number typed (or the page shows one as it); nothing is wrapped or cut
// at a stray character.
TEST(LevelConversions, TemperaturesInSixteenths) {
  const LevelScale sixteenths{LevelScale::Unit::Sixteenths, {}};
  const LevelCase cases[] = {
      {"85.5", 1368},        {"85.55", kRefused},  // between 85.5 and 85.5625
      {"-10", -160},         {"-10.03", kRefused},
      {"78", 1248},          {"20.0625", 321},
      {"20.06", 321},                        // as the page shows 20.0625
      {"20.07", kRefused},   {"  +5 ", 80},  // blanks around and a sign
      {"85,5", 1368},                        // the decimal comma of a Russian desktop
      {"1e1", 160},          {"-0.0625", -1},
      {"2047.9375", 32767},  {"-2048", -32768},
      {"3000", kRefused},  // 48000 does not fit the word
      {"2047.99", kRefused}, {"-2048.0625", kRefused},
      {"1e5", kRefused},     {"1e39", kRefused},  // beyond single precision
      {"1e400", kRefused},   {"5x", kRefused},
      {"abc12x", kRefused},  {"abc", kRefused},
      {"", kRefused},        {"-", kRefused},
      {"1.5.2", kRefused},   {"1,5,", kRefused},
      {"1 5", kRefused},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Read(c.typed, sixteenths), c.raw);
  }
  EXPECT_EQ(LevelFromText("25.99", sixteenths, "Уровень (T2)").refusal,
            "Неверное значение в поле \"Уровень (T2)\".\nБлижайшие допустимые значения: 25.9375 и 26.");
  EXPECT_EQ(LevelFromText("-0.03", sixteenths, "Уровень (T2)").refusal,
            "Неверное значение в поле \"Уровень (T2)\".\nБлижайшие допустимые значения: -0.0625 и 0.");
  EXPECT_EQ(ShownTemperature(1368), "    85.5");
  EXPECT_EQ(ShownTemperature(-160), "     -10");
  EXPECT_EQ(ShownTemperature(321), "   20.06");
  EXPECT_EQ(LevelFromText("3000", sixteenths, "Уровень (T2)").refusal,
            "Неверное значение в поле \"Уровень (T2)\".\nВведите число от -2048 до 2047.9375.");
}

TEST(LevelConversions, AnalogueChannelsThroughTheirCalibration) {
  struct Case {
    AdcCal cal;
    LevelCase level;
  };
  const Case cases[] = {
      {{100, 0.5f}, {"10", 120}},
      {{0, 2.0f}, {"6", 3}},
      {{0, 2.0f}, {"7", kRefused}},  // between 6 and 8
      {{0, 0.25f}, {"5", 20}},
      {{512, 0.25f}, {"20", 592}},
      {{512, 0.1f}, {"20", 712}},  // 199.99999702 words of single 0.1: the nearest is 200
      {{512, 0.1f}, {"19.9", 711}},
      {{512, 0.1f}, {"19.95", kRefused}},
      {{0, 0.1f}, {"0.1", 1}},
      {{0, 0.1f}, {"0.3", 3}},  // the float 0.3 x 1 reads as 0.3
      {{0, 10.0f}, {"110", 11}},
      {{0, 10.0f}, {"109", kRefused}},
      {{0, 1.0f}, {"100.7", kRefused}},
      {{0, 1.0f}, {"100.0", 100}},
      {{0, 3.0f}, {"4", kRefused}},
      {{0, 1.0f / 3.0f}, {"0.3333", 1}},  // the page's "%8.4g" of 0.33333334
      {{0, 1.0f / 3.0f}, {"0.33333334", 1}},
      {{0, 1.0f / 3.0f}, {"0.33", kRefused}},
      {{100, 0.5f}, {"-60", -20}},        // below Offset
      {{100, 0.5f}, {"16333.5", 32767}},  // (32767 - 100) x 0.5, the word's top
      {{100, 0.5f}, {"-16434", -32768}},  // (-32768 - 100) x 0.5, its bottom
      {{100, 0.5f}, {"16334", kRefused}},
      {{100, 0.5f}, {"-16434.5", kRefused}},
      {{0, -2.0f}, {"10", -5}},  // a negative Mult turns the range round
      {{0, -2.0f}, {"9", kRefused}},
      {{0, -2.0f}, {"-65534", 32767}},
      {{0, -2.0f}, {"65536", -32768}},
      {{0, -2.0f}, {"-65536", kRefused}},
      {{0, 1.0f}, {"40000", kRefused}},
      {{-32768, 1.0f}, {"0", -32768}},
      {{-32768, 1.0f}, {"-1", kRefused}},
      {{7, 1.0f}, {"1e39", kRefused}},
      {{7, 1.0f}, {"12abc", kRefused}},
      // A zero Mult shows every level as 0 and takes only 0, which stores Offset.
      {{7, 0.0f}, {"0", 7}},
      {{7, 0.0f}, {"55", kRefused}},
      {{7, -0.0f}, {"0", 7}},
      // A calibration that is not a number takes nothing.
      {{7, kNan}, {"0", kRefused}},
      {{7, kInf}, {"0", kRefused}},
      {{7, -kInf}, {"5", kRefused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level.typed) + " offset " + std::to_string(c.cal.Offset) + " mult " +
                 std::to_string(c.cal.Mult));
    EXPECT_EQ(Read(c.level.typed, LevelScale{LevelScale::Unit::Calibrated, c.cal}), c.level.raw);
  }
  const auto refusal = [](AdcCal cal) {
    return LevelFromText("x", LevelScale{LevelScale::Unit::Calibrated, cal}, "Значение (ПИД регулятор 1)").refusal;
  };
  const std::string head = "Неверное значение в поле \"Значение (ПИД регулятор 1)\".\n";
  EXPECT_EQ(refusal({100, 0.5f}), head + "Введите число от -16434 до 16333.5.");
  EXPECT_EQ(refusal({0, 0.1f}), head + "Введите число от -3276.8 до 3276.7.");
  EXPECT_EQ(refusal({7, 0.0f}), head + "Поле принимает только 0.");
  EXPECT_EQ(refusal({7, kNan}), head + "Калибровка канала не позволяет задать значение.");
  const auto between = [](const char* typed, AdcCal cal) {
    return LevelFromText(typed, LevelScale{LevelScale::Unit::Calibrated, cal}, "Значение (ПИД регулятор 1)").refusal;
  };
  EXPECT_EQ(between("109", {0, 10.0f}), head + "Ближайшие допустимые значения: 100 и 110.");
  EXPECT_EQ(between("100.7", {0, 1.0f}), head + "Ближайшие допустимые значения: 100 и 101.");
  EXPECT_EQ(between("9", {0, -2.0f}), head + "Ближайшие допустимые значения: 8 и 10.");
  EXPECT_EQ(between("0.35", {0, 0.1f}), head + "Ближайшие допустимые значения: 0.3 и 0.4.");
  EXPECT_EQ(between("0.33", {0, 1.0f / 3.0f}), head + "Ближайшие допустимые значения: 0 и 0.33333334.");
}

// Shown values say what the arithmetic gives, without a sign on zero or NaN.
TEST(LevelConversions, ShownAnalogueValues) {
  struct Case {
    AdcCal cal;
    std::int16_t raw;
    const char* shown;
  };
  const float negNan = -kNan;
  const Case shown[] = {
      {{100, 0.5f}, 120, "      10"},       {{0, 2.0f}, 3, "       6"}, {{512, 0.1f}, 711, "    19.9"},
      {{0, 1.0f}, -25536, "-2.554e+04"},  // wider than eight
      {{7, 0.0f}, 3, "       0"},         // -4 x 0 is -0
      {{7, -0.0f}, 9, "       0"},          {{7, 0.0f}, 7, "       0"}, {{7, kNan}, 3, "     nan"},
      {{7, negNan}, 3, "     nan"},         {{7, kInf}, 9, "     inf"}, {{7, kInf}, 3, "    -inf"},
      {{7, kInf}, 7, "     nan"},            // 0 x inf
      {{-32768, 3e38f}, 32767, "     inf"},  // beyond the float range
      {{32767, 3e38f}, -32768, "    -inf"},
  };
  for (const Case& c : shown) {
    SCOPED_TRACE(std::to_string(c.raw) + " mult " + std::to_string(c.cal.Mult));
    EXPECT_EQ(ShownAnalogue(c.raw, c.cal), c.shown);
  }
}

// Raw levels (logic inputs, regime time) are whole numbers of the word; coefficients any finite
// single-precision number; the integer fields their own ranges.
TEST(LevelConversions, RawValuesCoefficientsAndIntegerFields) {
  const LevelScale raw{LevelScale::Unit::Raw, {}};
  const LevelCase raws[] = {
      {"1", 1},           {"300", 300},       {"-1", -1},         {"32767", 32767},
      {"-32768", -32768}, {"3e4", 30000},     {"-2.9", kRefused}, {"70000", kRefused},
      {"abc", kRefused},  {"1e39", kRefused}, {"5.0", 5},         {"100.7", kRefused},
  };
  for (const LevelCase& c : raws) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Read(c.typed, raw), c.raw);
  }
  EXPECT_EQ(LevelFromText("-2.9", raw, "Значение (Условие 1)").refusal,
            "Неверное значение в поле \"Значение (Условие 1)\".\nБлижайшие допустимые значения: -3 и -2.");
  EXPECT_EQ(LevelFromText("70000", raw, "Значение (Условие 1)").refusal,
            "Неверное значение в поле \"Значение (Условие 1)\".\nВведите целое число от -32768 до 32767.");
  EXPECT_EQ(ShownRawValue(300), "     300");
  EXPECT_EQ(ShownRawValue(-1), "      -1");

  struct Coefficient {
    const char* typed;
    std::optional<float> value;
  };
  const Coefficient coefficients[] = {
      {"1e-3", 0.001f},       {"0.123456", 0.123456f}, {"-2.5e2", -250.0f},
      {"3.4e38", 3.4e38f},    {"1,5", 1.5f},           {" 0 ", 0.0f},
      {"1e39", std::nullopt}, {"abc", std::nullopt},   {"-2.5e2x", std::nullopt},
      {"nan", std::nullopt},  {"inf", std::nullopt},
  };
  for (const Coefficient& c : coefficients) {
    SCOPED_TRACE(c.typed);
    const Typed<float> t = SingleFromText(c.typed, FieldKind::Coefficient, "Кпроп");
    ASSERT_EQ(t.value.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(*t.value), std::bit_cast<std::uint32_t>(*c.value));
    }
  }
  EXPECT_EQ(ShownCoefficient(0.001f), "   0.001");
  EXPECT_EQ(ShownCoefficient(0.123456f), "  0.1235");
  EXPECT_EQ(ShownCoefficient(3.4e38f), " 3.4e+38");
  EXPECT_EQ(ShownCoefficient(kNan), "     nan");
  EXPECT_EQ(ShownCoefficient(-kNan), "     nan");
  EXPECT_EQ(ShownCoefficient(-kInf), "    -inf");

  EXPECT_EQ(ShownPwmManual(5), "  5");
  EXPECT_EQ(ShownPwmManual(255), "255");
  EXPECT_EQ(ShownPwmSetting(7), "    7");
  EXPECT_EQ(ShownPwmSetting(65535), "65535");
}

TEST(LevelConversions, TheScaleOfAParameterNumber) {
  EepParams params = FactoryEepParams();
  for (std::size_t k = 0; k < 4; ++k) params.Adc[k] = AdcCal{static_cast<std::int16_t>(10 * (k + 1)), 0.5f};
  // Scales without a calibration carry an empty one.
  const auto OffsetOf = [&params](int adc) {
    return adc < 0 ? std::int16_t{0} : params.Adc[static_cast<std::size_t>(adc)].Offset;
  };
  using U = LevelScale::Unit;
  struct Case {
    int n;
    U ctrlUnit;
    int ctrlAdc;  // calibration entry, or -1
    U pidUnit;
    int pidAdc;
  };
  const Case cases[] = {
      {0, U::Sixteenths, -1, U::Sixteenths, -1},  {7, U::Sixteenths, -1, U::Sixteenths, -1},
      {8, U::Calibrated, 0, U::Calibrated, 0},    {11, U::Calibrated, 3, U::Calibrated, 3},
      {12, U::Raw, -1, U::Sixteenths, -1},        {15, U::Raw, -1, U::Sixteenths, -1},
      {16, U::Sixteenths, -1, U::Sixteenths, -1}, {19, U::Sixteenths, -1, U::Sixteenths, -1},
      {20, U::Raw, -1, U::Sixteenths, -1},        {21, U::Raw, -1, U::Sixteenths, -1},
      {0x7F, U::Raw, -1, U::Sixteenths, -1},      {0xFF, U::Raw, -1, U::Sixteenths, -1},
      {-1, U::Raw, -1, U::Sixteenths, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const LevelScale ctrl = ScaleOfCtrlParam(c.n, params);
    EXPECT_EQ(ctrl.unit, c.ctrlUnit);
    EXPECT_EQ(ctrl.cal.Offset, OffsetOf(c.ctrlAdc));
    const LevelScale pid = ScaleOfQuickPidInput(c.n, params);
    EXPECT_EQ(pid.unit, c.pidUnit);
    EXPECT_EQ(pid.cal.Offset, OffsetOf(c.pidAdc));
  }

  // Each unit reads and shows through its own conversion.
  const LevelScale sixteenths{U::Sixteenths, {}};
  const LevelScale calibrated{U::Calibrated, {100, 0.5f}};
  const LevelScale raw{U::Raw, {}};
  EXPECT_EQ(Read("10", sixteenths), 160);
  EXPECT_EQ(Read("10", calibrated), 120);
  EXPECT_EQ(Read("10", raw), 10);
  EXPECT_EQ(LevelText(160, sixteenths), "      10");
  EXPECT_EQ(LevelText(120, calibrated), "      10");
  EXPECT_EQ(LevelText(300, raw), "     300");
}

// An edit box left as it was shown keeps the stored value, which "%8.4g" cannot always bring
// back; any other text is read as typed, or refused.
TEST(LevelConversions, AnEditLeftAsShownKeepsTheStoredValue) {
  const auto level = [](std::string_view text, const LevelScale& scale, const ShownLevel& shown) {
    return ReadLevelEdit(text, scale, shown, "Уровень (T0)").value;
  };
  const LevelScale sixteenths{LevelScale::Unit::Sixteenths, {}};
  const ShownLevel shown = ShowLevel(1602, sixteenths);  // 100.125 degrees
  ASSERT_EQ(shown.text, "   100.1");
  EXPECT_EQ(Read(shown.text.c_str(), sixteenths), 1602);  // the nearest sixteenth shows as 100.1
  EXPECT_EQ(level(shown.text, sixteenths, shown), 1602);
  EXPECT_EQ(level("100.0625", sixteenths, shown), 1601);
  EXPECT_EQ(level("100.11", sixteenths, shown), kRefused);
  EXPECT_EQ(level("85.5", sixteenths, shown), 1368);
  EXPECT_EQ(level("3000", sixteenths, shown), kRefused);

  // In another scale the same text means another raw value.
  const LevelScale adc{LevelScale::Unit::Calibrated, {0, 0.5f}};
  const LevelScale otherAdc{LevelScale::Unit::Calibrated, {0, 0.25f}};
  EXPECT_EQ(level(shown.text, adc, shown), kRefused);  // between 100 and 100.5 there
  EXPECT_EQ(level("   100.5", adc, shown), 201);
  const ShownLevel shownAdc = ShowLevel(3, adc);
  ASSERT_EQ(shownAdc.text, "     1.5");
  EXPECT_EQ(level(shownAdc.text, adc, shownAdc), 3);
  EXPECT_EQ(level(shownAdc.text, otherAdc, shownAdc), 6);
  EXPECT_EQ(level(shownAdc.text, LevelScale{LevelScale::Unit::Calibrated, {1, 0.5f}}, shownAdc), 4);

  // A broken calibration cannot show the level; left alone, it is kept rather than set to Offset.
  const LevelScale brokenAdc{LevelScale::Unit::Calibrated, {7, 0.0f}};
  const ShownLevel shownBroken = ShowLevel(300, brokenAdc);
  EXPECT_EQ(level("       0", brokenAdc, shownBroken), 300);
  EXPECT_EQ(level("0", brokenAdc, shownBroken), 7);
  const LevelScale nanAdc{LevelScale::Unit::Calibrated, {7, kNan}};
  const ShownLevel shownNan = ShowLevel(300, nanAdc);
  EXPECT_EQ(level("     nan", nanAdc, shownNan), 300);
  EXPECT_EQ(level("0", nanAdc, shownNan), kRefused);

  const auto coefficient = [](std::string_view text, std::string_view shownText, float stored) {
    return ReadCoefficientEdit(text, shownText, stored, "Кпроп").value;
  };
  const float k = 0.123456f;
  const std::string kShown = ShownCoefficient(k);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*coefficient(kShown, kShown, k)), std::bit_cast<std::uint32_t>(k));
  EXPECT_EQ(coefficient("0.1235", kShown, k), 0.1235f);
  const float nan = std::bit_cast<float>(0xFFC01234u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*coefficient("     nan", "     nan", nan)), 0xFFC01234u);
  EXPECT_EQ(coefficient("nan", "     nan", nan), std::nullopt);

  // A percentage the controller holds beyond 100 stays while its text is left alone.
  EXPECT_EQ(ReadIntegerEdit("200", "200", 200, FieldKind::PwmManual, "Ручн.Уст").value, 200);
  EXPECT_EQ(ReadIntegerEdit("201", "200", 200, FieldKind::PwmManual, "Ручн.Уст").value, std::nullopt);
  EXPECT_EQ(ReadIntegerEdit("100", "200", 200, FieldKind::PwmManual, "Ручн.Уст").value, 100);
}

}  // namespace
}  // namespace kolvat
