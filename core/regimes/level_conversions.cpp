#include "core/regimes/level_conversions.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/doc/catalogue.h"
#include "core/text/format.h"
#include "core/text/numeric.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

std::int16_t Low16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// A double in single precision without leaving the float's range: beyond it lies infinity, and a
// NaN loses its sign so that it always shows as "nan".
float ToShownSingle(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

std::string ShownSingle(float v) {
  return Format(kValueFormat, std::isnan(v) ? std::fabs(v) : v);
}

std::int64_t IntegerFromText(std::string_view text) { return ParseDecimalInt(LimitText(text, kEditTextLimit)); }

}  // namespace

float SingleFromText(std::string_view text) {
  const double v = ParseDecimal(LimitText(text, kEditTextLimit));
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return 0.0f;
  return static_cast<float>(v);
}

std::string ShownTemperature(std::int16_t raw) { return Format(kValueFormat, TempFromRaw(raw)); }

std::int16_t TemperatureFromText(std::string_view text) {
  return TempToRaw(static_cast<double>(SingleFromText(text)));
}

std::string ShownAnalogue(std::int16_t raw, const AdcCal& cal) {
  float v = ToShownSingle(AnalogFromRaw(raw, cal));
  if (v == 0.0f) v = 0.0f;  // a zero Mult on a count below Offset gives -0
  return ShownSingle(v);
}

std::int16_t AnalogueFromText(std::string_view text, const AdcCal& cal) {
  return AnalogToRaw(static_cast<double>(SingleFromText(text)), cal);
}

std::string ShownRawValue(std::int16_t raw) { return Format(kValueFormat, static_cast<double>(raw)); }

std::int16_t RawValueFromText(std::string_view text) {
  return Low16(TruncOr<std::int64_t>(static_cast<double>(SingleFromText(text)), 0));
}

std::string ShownCoefficient(float k) { return ShownSingle(k); }

float CoefficientFromText(std::string_view text) { return SingleFromText(text); }

std::uint8_t Low8FromText(std::string_view text) {
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(IntegerFromText(text)) & 0xFFu);
}

std::uint16_t Low16FromText(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(IntegerFromText(text)) & 0xFFFFu);
}

std::string ShownPwmManual(std::uint8_t percent) { return Format("%3u", percent); }

std::string ShownPwmSetting(std::uint16_t setting) { return Format("%5u", setting); }

LevelScale ScaleOfCtrlParam(int n, const EepParams& params) {
  switch (KindOfCtrlParam(n)) {
    case CtrlParamKind::Temperature:
    case CtrlParamKind::TempDifference:
      return {LevelScale::Unit::Sixteenths, {}};
    case CtrlParamKind::Analogue:
      return {LevelScale::Unit::Calibrated, params.Adc[static_cast<std::size_t>(n - 8)]};
    case CtrlParamKind::LogicInput:
    case CtrlParamKind::RegimeTime:
    case CtrlParamKind::None:
      break;
  }
  return {LevelScale::Unit::Raw, {}};
}

LevelScale ScaleOfQuickPidInput(int p, const EepParams& params) {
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

std::int16_t LevelFromText(std::string_view text, const LevelScale& scale) {
  switch (scale.unit) {
    case LevelScale::Unit::Sixteenths: return TemperatureFromText(text);
    case LevelScale::Unit::Calibrated: return AnalogueFromText(text, scale.cal);
    case LevelScale::Unit::Raw: break;
  }
  return RawValueFromText(text);
}

ShownLevel ShowLevel(std::int16_t raw, const LevelScale& scale) { return {LevelText(raw, scale), raw, scale}; }

std::int16_t ReadLevelEdit(std::string_view text, const LevelScale& scale, const ShownLevel& shown) {
  const bool sameScale =
      scale.unit == shown.scale.unit &&
      (scale.unit != LevelScale::Unit::Calibrated ||
       (scale.cal.Offset == shown.scale.cal.Offset &&
        std::bit_cast<std::uint32_t>(scale.cal.Mult) == std::bit_cast<std::uint32_t>(shown.scale.cal.Mult)));
  return sameScale && text == shown.text ? shown.raw : LevelFromText(text, scale);
}

float ReadCoefficientEdit(std::string_view text, std::string_view shownText, float stored) {
  return text == shownText ? stored : CoefficientFromText(text);
}

}  // namespace kolvat
