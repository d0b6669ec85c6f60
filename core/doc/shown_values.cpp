/*
 * Turns raw controller counts and coefficients into the texts shown in edit boxes and the alarm
 * journal. ScaleOfCtrlParam or ScaleOfQuickPidInput first maps a parameter number to a LevelScale.
 * LevelText then picks the temperature, calibrated or raw text from that scale.
 */
#include "core/doc/shown_values.h"

#include <cmath>
#include <limits>

#include "core/doc/catalogue.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Format receives the float promoted to double; fabs clears a NaN's sign bit, so a NaN never
// prints as "-nan".
std::string ShownSingle(float v) { return Format(kValueFormat, std::isnan(v) ? std::fabs(v) : v); }

}  // namespace

// A double in single precision without leaving the float's range: beyond it lies infinity, and a
// NaN loses its sign so that it always shows as "nan".
float ToShownSingle(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  // Casting a finite double outside the float range is undefined, so such a value becomes a signed
  // infinity first: 1e39 gives inf and -1e39 gives -inf.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

std::string ShownTemperature(std::int16_t raw) { return Format(kValueFormat, TempFromRaw(raw)); }

std::string ShownAnalogue(std::int16_t raw, const AdcCal& cal) {
  float v = ToShownSingle(AnalogFromRaw(raw, cal));
  // Since -0.0f == 0.0f holds, this turns either zero into +0 and leaves every other value as it
  // is.
  if (v == 0.0f) v = 0.0f;  // a zero Mult on a count below Offset gives -0
  return ShownSingle(v);
}

std::string ShownRawValue(std::int16_t raw) { return Format(kValueFormat, static_cast<double>(raw)); }

std::string ShownCoefficient(float k) { return ShownSingle(k); }

std::string ShownPwmManual(std::uint8_t percent) { return Format("%3u", percent); }

std::string ShownPwmSetting(std::uint16_t setting) { return Format("%5u", setting); }

LevelScale ScaleOfCtrlParam(int n, const EepParams& params) {
  switch (KindOfCtrlParam(n)) {
    case CtrlParamKind::Temperature:
    case CtrlParamKind::TempDifference: return {LevelScale::Unit::Sixteenths, {}};
    // n - 8 maps an Analogue number onto the four calibrations; for example n = 9 takes Adc[1].
    case CtrlParamKind::Analogue: return {LevelScale::Unit::Calibrated, params.Adc[static_cast<std::size_t>(n - 8)]};
    case CtrlParamKind::LogicInput:
    case CtrlParamKind::RegimeTime:
    case CtrlParamKind::None: break;
  }
  return {LevelScale::Unit::Raw, {}};
}

LevelScale ScaleOfQuickPidInput(int p, const EepParams& params) {
  // For example p = 10 takes Adc[2], and p = 12 shows in sixteenths.
  if (p >= 8 && p <= 11) return {LevelScale::Unit::Calibrated, params.Adc[static_cast<std::size_t>(p - 8)]};
  return {LevelScale::Unit::Sixteenths, {}};
}

std::string LevelText(std::int16_t raw, const LevelScale& scale) {
  switch (scale.unit) {
    case LevelScale::Unit::Sixteenths: return ShownTemperature(raw);
    case LevelScale::Unit::Calibrated: return ShownAnalogue(raw, scale.cal);
    case LevelScale::Unit::Raw: break;
  }
  return ShownRawValue(raw);
}

}  // namespace kolvat
