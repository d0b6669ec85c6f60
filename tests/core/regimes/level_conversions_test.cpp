#include "core/regimes/level_conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace kolvat {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A text typed into an edit box, the raw value it stores and the text that raw value shows.
struct LevelCase {
  const char* typed;
  std::int16_t raw;
  const char* shown;
};

TEST(LevelConversions, TemperaturesInSixteenths) {
  const LevelCase cases[] = {
      {"85.55", 1368, "    85.5"},      // truncated, not rounded
      {"-10.03", -160, "     -10"},
      {"78", 1248, "      78"},
      {"20.07", 321, "   20.06"},
      {"3000", -17536, "   -1096"},     // 48000 keeps its low 16 bits
      {"1e5", 27136, "    1696"},       // 1600000 likewise
      {"  +5x", 80, "       5"},        // blanks, sign, trailing characters
      {"abc", 0, "       0"},
      {"", 0, "       0"},
      {"-", 0, "       0"},
      {"1e39", 0, "       0"},          // beyond single precision
      {"1e400", 0, "       0"},         // beyond a double
      {"0000000000000000005", 0, "       0"},  // the 19th character is not read
      {"000000000000000005", 80, "       5"},
      // Read in single precision: 2047.99999 becomes 2048, whose 32768 wraps.
      {"2047.99999", -32768, "   -2048"},
      {"-0.0625", -1, " -0.0625"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TemperatureFromText(c.typed), c.raw);
    EXPECT_EQ(ShownTemperature(c.raw), c.shown);
  }
}

TEST(LevelConversions, AnalogueChannelsThroughTheirCalibration) {
  struct Case {
    AdcCal cal;
    LevelCase level;
  };
  const Case cases[] = {
      {{100, 0.5f}, {"10", 120, "      10"}},
      {{0, 2.0f}, {"7", 3, "       6"}},           // 3.5 truncated; shown again as 6
      {{0, 0.25f}, {"5", 20, "       5"}},
      {{512, 0.25f}, {"20", 592, "      20"}},
      {{512, 0.1f}, {"20", 711, "    19.9"}},      // 199.99999702 in double truncates to 199
      {{0, 0.1f}, {"0.1", 1, "     0.1"}},         // single 0.1 over single 0.1 is exactly 1
      {{100, 0.5f}, {"-60", -20, "     -60"}},     // below Offset
      {{0, 1.0f}, {"40000", -25536, "-2.554e+04"}},  // low 16 bits; wider than eight
      {{-32768, 1.0f}, {"0", -32768, "       0"}},
      {{7, 1e-30f}, {"10", 7, "       0"}},       // a quotient beyond 64 bits counts as 0
      {{7, 1.0f}, {"1e39", 7, "       0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level.typed) + " offset " + std::to_string(c.cal.Offset) + " mult " +
                 std::to_string(c.cal.Mult));
    EXPECT_EQ(AnalogueFromText(c.level.typed, c.cal), c.level.raw);
    EXPECT_EQ(ShownAnalogue(c.level.raw, c.cal), c.level.shown);
  }
}

// A calibration from an edited parameter block: typed values store Offset, and what is shown
// says what the arithmetic gives, without a sign on zero or NaN.
TEST(LevelConversions, BrokenCalibrations) {
  struct Case {
    AdcCal cal;
    std::int16_t raw;
    const char* shown;
  };
  const float negNan = -kNan;
  const Case shown[] = {
      {{7, 0.0f}, 3, "       0"},   // -4 x 0 is -0
      {{7, -0.0f}, 9, "       0"},
      {{7, 0.0f}, 7, "       0"},
      {{7, kNan}, 3, "     nan"},
      {{7, negNan}, 3, "     nan"},
      {{7, kInf}, 9, "     inf"},
      {{7, kInf}, 3, "    -inf"},
      {{7, kInf}, 7, "     nan"},   // 0 x inf
      {{-32768, 3e38f}, 32767, "     inf"},  // beyond the float range
      {{32767, 3e38f}, -32768, "    -inf"},
  };
  for (const Case& c : shown) {
    SCOPED_TRACE(std::to_string(c.raw) + " mult " + std::to_string(c.cal.Mult));
    EXPECT_EQ(ShownAnalogue(c.raw, c.cal), c.shown);
  }
  for (const AdcCal& cal : {AdcCal{7, 0.0f}, AdcCal{7, kNan}, AdcCal{7, negNan}, AdcCal{7, kInf}, AdcCal{7, -kInf}}) {
    for (const char* typed : {"55", "-3", "0", "abc"}) {
      EXPECT_EQ(AnalogueFromText(typed, cal), 7) << typed << " mult " << cal.Mult;
    }
  }
}

TEST(LevelConversions, RawValuesCoefficientsAndIntegerFields) {
  const LevelCase raw[] = {
      {"1", 1, "       1"},    {"300", 300, "     300"}, {"-2.9", -2, "      -2"},
      {"70000", 4464, "    4464"}, {"abc", 0, "       0"}, {"1e39", 0, "       0"},
      {"-1", -1, "      -1"},
  };
  for (const LevelCase& c : raw) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(RawValueFromText(c.typed), c.raw);
    EXPECT_EQ(ShownRawValue(c.raw), c.shown);
  }

  struct Coefficient {
    const char* typed;
    float value;
    const char* shown;
  };
  const Coefficient coefficients[] = {
      {"1e-3", 0.001f, "   0.001"},     {"0.123456", 0.123456f, "  0.1235"},
      {"-2.5e2x", -250.0f, "    -250"}, {"3.4e38", 3.4e38f, " 3.4e+38"},
      {"1e39", 0.0f, "       0"},       {"abc", 0.0f, "       0"},
      {"1", 1.0f, "       1"},
  };
  for (const Coefficient& c : coefficients) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(CoefficientFromText(c.typed)), std::bit_cast<std::uint32_t>(c.value));
    EXPECT_EQ(ShownCoefficient(c.value), c.shown);
  }
  EXPECT_EQ(ShownCoefficient(kNan), "     nan");
  EXPECT_EQ(ShownCoefficient(-kNan), "     nan");
  EXPECT_EQ(ShownCoefficient(-kInf), "    -inf");

  struct Integer {
    const char* typed;
    std::uint8_t low8;
    std::uint16_t low16;
  };
  const Integer integers[] = {
      {"300", 44, 300},       {"-1", 255, 65535},  {"70000", 0x70, 4464}, {"12.7", 12, 12},
      {" +9x", 9, 9},         {"abc", 0, 0},       {"", 0, 0},
      {"99999999999999999999", 0xFF, 0xFFFF},     // saturates at the 64-bit maximum
      {"0000000000000000001", 0, 0},               // the 19th character is not read
  };
  for (const Integer& c : integers) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Low8FromText(c.typed), c.low8);
    EXPECT_EQ(Low16FromText(c.typed), c.low16);
  }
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
  EXPECT_EQ(LevelFromText("10", sixteenths), 160);
  EXPECT_EQ(LevelFromText("10", calibrated), 120);
  EXPECT_EQ(LevelFromText("10", raw), 10);
  EXPECT_EQ(LevelText(160, sixteenths), "      10");
  EXPECT_EQ(LevelText(120, calibrated), "      10");
  EXPECT_EQ(LevelText(300, raw), "     300");
}

// An edit box left as it was shown keeps the stored value, which "%8.4g" cannot always bring back.
TEST(LevelConversions, AnEditLeftAsShownKeepsTheStoredValue) {
  const LevelScale sixteenths{LevelScale::Unit::Sixteenths, {}};
  const ShownLevel shown = ShowLevel(1602, sixteenths);  // 100.125 degrees
  ASSERT_EQ(shown.text, "   100.1");
  EXPECT_EQ(LevelFromText(shown.text, sixteenths), 1601);
  EXPECT_EQ(ReadLevelEdit(shown.text, sixteenths, shown), 1602);
  EXPECT_EQ(ReadLevelEdit("100.1", sixteenths, shown), 1601);
  EXPECT_EQ(ReadLevelEdit("85.5", sixteenths, shown), 1368);

  // In another scale the same text means another raw value.
  const LevelScale adc{LevelScale::Unit::Calibrated, {0, 0.5f}};
  const LevelScale otherAdc{LevelScale::Unit::Calibrated, {0, 0.25f}};
  EXPECT_EQ(ReadLevelEdit(shown.text, adc, shown), 200);
  const ShownLevel shownAdc = ShowLevel(3, adc);
  ASSERT_EQ(shownAdc.text, "     1.5");
  EXPECT_EQ(ReadLevelEdit(shownAdc.text, adc, shownAdc), 3);
  EXPECT_EQ(ReadLevelEdit(shownAdc.text, otherAdc, shownAdc), 6);
  EXPECT_EQ(ReadLevelEdit(shownAdc.text, LevelScale{LevelScale::Unit::Calibrated, {1, 0.5f}}, shownAdc), 4);

  // A broken calibration cannot show the level; left alone, it is kept rather than set to Offset.
  const LevelScale brokenAdc{LevelScale::Unit::Calibrated, {7, 0.0f}};
  const ShownLevel shownBroken = ShowLevel(300, brokenAdc);
  EXPECT_EQ(ReadLevelEdit("       0", brokenAdc, shownBroken), 300);
  EXPECT_EQ(ReadLevelEdit("0", brokenAdc, shownBroken), 7);
  const LevelScale nanAdc{LevelScale::Unit::Calibrated, {7, kNan}};
  const ShownLevel shownNan = ShowLevel(300, nanAdc);
  EXPECT_EQ(ReadLevelEdit("     nan", nanAdc, shownNan), 300);

  const float k = 0.123456f;
  const std::string kShown = ShownCoefficient(k);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadCoefficientEdit(kShown, kShown, k)), std::bit_cast<std::uint32_t>(k));
  EXPECT_EQ(ReadCoefficientEdit("0.1235", kShown, k), 0.1235f);
  const float nan = std::bit_cast<float>(0xFFC01234u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadCoefficientEdit("     nan", "     nan", nan)), 0xFFC01234u);
  EXPECT_EQ(ReadCoefficientEdit("nan", "     nan", nan), 0.0f);
}

}  // namespace
}  // namespace kolvat
