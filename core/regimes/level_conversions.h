#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/link/records.h"
#include "core/regimes/field_rules.h"

// Shown values and raw values of levels, set points, thresholds and coefficients, as the regime
// pages and the panel's quick-edit dialogs show them in edit boxes and read them back.
namespace kolvat {

// Edit boxes take at most this many characters; what they hold is read whole.
inline constexpr std::size_t kEditTextLimit = 18;

// Temperatures and temperature differences, 1/16 degree: shown as raw x 0.0625.
std::string ShownTemperature(std::int16_t raw);

// Analogue channels through their calibration: shown as (raw - Offset) x Mult in single precision.
// A zero Mult shows 0 (never "-0"); a non-finite one shows "nan" or "inf".
std::string ShownAnalogue(std::int16_t raw, const AdcCal& cal);

// Quantities kept as they are (logic inputs, regime time).
std::string ShownRawValue(std::int16_t raw);

// PID coefficients and multipliers: "%8.4g" of the float.
std::string ShownCoefficient(float k);

std::string ShownPwmManual(std::uint8_t percent);    // "%3u"
std::string ShownPwmSetting(std::uint16_t setting);  // "%5u"

// The unit a level, set point or threshold is kept in.
struct LevelScale {
  enum class Unit { Sixteenths, Calibrated, Raw };
  Unit unit = Unit::Raw;
  AdcCal cal{};  // for Calibrated
};

// Controller parameter numbers 0..20: temperatures and their differences in sixteenths, analogue
// channels through their AdcCal entry, the rest raw. Numbers beyond 20 (0xFF included) are raw.
LevelScale ScaleOfCtrlParam(int n, const EepParams& params);
// The quick-edit dialog's sixteen PID inputs: 8..11 analogue channels 0..3, 12..15 the
// temperature differences. Every number outside 8..11 is in sixteenths, so no number reaches
// past the four calibrations.
LevelScale ScaleOfQuickPidInput(int p, const EepParams& params);

std::string LevelText(std::int16_t raw, const LevelScale& scale);
// A typed level, taken in single precision as the controller's arithmetic takes it: in
// sixteenths value x 16, through a calibration trunc(value / Mult, in double) + Offset, raw the
// whole number itself; each truncated toward zero. Taken only when the value lies within what
// the signed word holds in the scale's unit (-2048 .. 2047.9375 degrees; for a calibration the
// shown values of the word's two ends; a whole number -32768 .. 32767 raw); otherwise refused
// with a message naming field. A zero Mult takes only 0, which stores Offset; a non-finite Mult
// takes nothing.
Typed<std::int16_t> LevelFromText(std::string_view text, const LevelScale& scale, std::string_view field);

// An edit box's level as shown, remembered with the raw value and scale it was shown from.
struct ShownLevel {
  std::string text;
  std::int16_t raw = 0;
  LevelScale scale;
};
ShownLevel ShowLevel(std::int16_t raw, const LevelScale& scale);

// Reading back an edit box that showed a stored value. "%8.4g" does not always lead back to the
// raw value it came from (100.125 degrees shows as 100.1, a coefficient keeps four digits), so a
// text the user left as it was shown, read in the same scale, keeps the stored value; any other
// text is read as typed, or refused.
Typed<std::int16_t> ReadLevelEdit(std::string_view text, const LevelScale& scale, const ShownLevel& shown,
                                  std::string_view field);
Typed<float> ReadCoefficientEdit(std::string_view text, std::string_view shownText, float stored,
                                 std::string_view field);
// An integer edit that showed stored as shownText: kept as shown, else read for kind.
Typed<long long> ReadIntegerEdit(std::string_view text, std::string_view shownText, long long stored, FieldKind kind,
                                 std::string_view field);

}  // namespace kolvat
