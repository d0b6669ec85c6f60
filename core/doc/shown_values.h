#pragma once

#include <cstdint>
#include <string>

#include "core/link/records.h"

// Levels, set points, thresholds and coefficients as they are shown: in the regime pages' and the
// quick-edit dialogs' edit boxes, and beside an alarm in the alarm journal.
namespace kolvat {

// A double in single precision without leaving the float's range: beyond it lies infinity, and a
// NaN loses its sign so that it always shows as "nan".
float ToShownSingle(double v);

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

}  // namespace kolvat
