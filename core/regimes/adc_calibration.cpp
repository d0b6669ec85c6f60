#include "core/regimes/adc_calibration.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/regimes/level_conversions.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

const std::string* TextOf(const PageControls& c, int id) {
  const auto it = c.find(id);
  return it == c.end() ? nullptr : &it->second.text;
}

float MultFromText(std::string_view text) {
  const double v = ParseDecimal(LimitText(text, kValueTextLimit));
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) return 0.0f;
  return static_cast<float>(v);
}

}  // namespace

const std::array<AdcChannelIds, 4> kAdcChannelIds = {{
    {1211, 1209, 1210},
    {1214, 1212, 1213},
    {1217, 1215, 1216},
    {1220, 1218, 1219},
}};

PageControls ShowAdcCalibration(const EepParams& params) {
  PageControls c;
  for (int k = 0; k < 4; ++k) {
    const AdcChannelIds& ids = kAdcChannelIds[static_cast<std::size_t>(k)];
    const AdcCal& cal = params.Adc[static_cast<std::size_t>(k)];
    c[ids.nick].text = NickNameText(params, NickSlotOfCtrlParam(8 + k));
    c[ids.offset].text = Format("%5d", cal.Offset);
    c[ids.mult].text = ShownCoefficient(cal.Mult);
  }
  return c;
}

void ReadAdcCalibration(const PageControls& controls, const PageControls& shown, EepParams& params) {
  for (int k = 0; k < 4; ++k) {
    const AdcChannelIds& ids = kAdcChannelIds[static_cast<std::size_t>(k)];
    AdcCal& cal = params.Adc[static_cast<std::size_t>(k)];
    if (const std::string* text = TextOf(controls, ids.offset)) {
      const std::int64_t v = ParseDecimalInt(LimitText(*text, kShortTextLimit));
      cal.Offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
    }
    if (const std::string* text = TextOf(controls, ids.mult)) {
      const std::string* before = TextOf(shown, ids.mult);
      if (before == nullptr || *text != *before) cal.Mult = MultFromText(*text);
    }
  }
}

}  // namespace kolvat
