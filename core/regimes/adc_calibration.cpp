/*
 * Maps the four ADC calibrations of the parameter block to the dialog's controls and back.
 * ShowAdcCalibration fills each channel's nickname, offset and multiplier texts at the ids in
 * kAdcChannelIds. ReadAdcCalibration compares each control with the text that was shown, and works
 * on a copy so that a refusal leaves params untouched.
 */
#include "core/regimes/adc_calibration.h"

#include <string>

#include "core/regimes/field_rules.h"
#include "core/regimes/level_conversions.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

const std::string* TextOf(const PageControls& c, int id) {
  const auto it = c.find(id);
  // Returns null when the control is absent, so callers can tell a missing control from an empty
  // text.
  return it == c.end() ? nullptr : &it->second.text;
}

}  // namespace

// There is one row per channel, indexed by channel number, with the ids in the order nick, offset,
// mult.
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
    // Channel k takes the nickname of control parameter 8 + k.
    c[ids.nick].text = NickNameText(params, NickSlotOfCtrlParam(8 + k));
    c[ids.offset].text = Format("%5d", cal.Offset);
    c[ids.mult].text = ShownCoefficient(cal.Mult);
  }
  return c;
}

std::optional<Refusal> ReadAdcCalibration(const PageControls& controls, const PageControls& shown, EepParams& params) {
  std::array<AdcCal, 4> read = params.Adc;
  for (int k = 0; k < 4; ++k) {
    const AdcChannelIds& ids = kAdcChannelIds[static_cast<std::size_t>(k)];
    AdcCal& cal = read[static_cast<std::size_t>(k)];
    if (const std::string* text = TextOf(controls, ids.offset)) {
      const std::string* before = TextOf(shown, ids.offset);
      // With no shown text there is nothing to keep, so the text is read as typed. With one, a
      // text left unchanged keeps cal.Offset.
      const Typed<long long> offset =
          before == nullptr
              ? IntegerFromText(*text, FieldKind::AdcOffset, Format("Смещение (АЦП %d)", k))
              : ReadIntegerEdit(*text, *before, cal.Offset, FieldKind::AdcOffset, Format("Смещение (АЦП %d)", k));
      if (!offset.value) return Refusal{ids.offset, offset.refusal};
      cal.Offset = static_cast<std::int16_t>(*offset.value);  // the rule keeps it within the word
    }
    if (const std::string* text = TextOf(controls, ids.mult)) {
      const std::string* before = TextOf(shown, ids.mult);
      // Here continue skips only the rest of this channel, which is its last step, so later
      // channels are still read.
      if (before != nullptr && *text == *before) continue;
      const Typed<float> mult = SingleFromText(*text, FieldKind::AdcMultiplier, Format("Множитель (АЦП %d)", k));
      if (!mult.value) return Refusal{ids.mult, mult.refusal};
      cal.Mult = *mult.value;
    }
  }
  // Values are written back only after all four channels pass. A refusal on channel 3 therefore
  // leaves channels 0 to 2 unchanged in params as well.
  params.Adc = read;
  return std::nullopt;
}

}  // namespace kolvat
