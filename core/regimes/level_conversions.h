#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/link/records.h"

// Shown values and raw values of levels, set points, thresholds and coefficients, as the regime
// pages and the panel's quick-edit dialogs show them in edit boxes and read them back.
namespace kolvat {

// Edit boxes are read up to this many characters.
inline constexpr std::size_t kEditTextLimit = 18;

// A typed decimal number in single precision, as the controller's floats and the level arithmetic
// take it. A number beyond the single-precision range reads as 0, as one beyond a double does.
float SingleFromText(std::string_view text);

// Temperatures and temperature differences, 1/16 degree: shown as raw x 0.0625, read as value x 16
// truncated toward zero, low 16 bits.
std::string ShownTemperature(std::int16_t raw);
std::int16_t TemperatureFromText(std::string_view text);

// Analogue channels through their calibration: shown as (raw - Offset) x Mult in single precision;
// read as trunc(value / Mult, in double) + Offset, low 16 bits, a non-finite or unfitting quotient
// counting as 0. A zero Mult shows 0 (never "-0"); a non-finite one shows "nan" or "inf".
std::string ShownAnalogue(std::int16_t raw, const AdcCal& cal);
std::int16_t AnalogueFromText(std::string_view text, const AdcCal& cal);

// Quantities kept as they are (logic inputs, regime time): read as the value truncated toward zero.
std::string ShownRawValue(std::int16_t raw);
std::int16_t RawValueFromText(std::string_view text);

// PID coefficients: "%8.4g" of the float; read as a single-precision float.
std::string ShownCoefficient(float k);
float CoefficientFromText(std::string_view text);

// Integer fields: decimal integers keeping their low 8 or 16 bits (300 reads as 44, -1 as 255).
std::uint8_t Low8FromText(std::string_view text);
std::uint16_t Low16FromText(std::string_view text);
std::string ShownPwmManual(std::uint8_t percent);     // "%3u"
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
std::int16_t LevelFromText(std::string_view text, const LevelScale& scale);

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
// text is read as typed.
std::int16_t ReadLevelEdit(std::string_view text, const LevelScale& scale, const ShownLevel& shown);
float ReadCoefficientEdit(std::string_view text, std::string_view shownText, float stored);

}  // namespace kolvat
