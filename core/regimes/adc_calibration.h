#pragma once

#include <array>
#include <optional>

#include "core/link/records.h"
#include "core/regimes/regime_pages.h"

// The calibration of the four analogue channels (offset and multiplier in the parameter block)
// as dialog 142 shows and reads it.
namespace kolvat {

struct AdcChannelIds {
  int nick, offset, mult;
};
extern const std::array<AdcChannelIds, 4> kAdcChannelIds;

// Nicknames, offsets ("%5d") and multipliers ("%8.4g").
PageControls ShowAdcCalibration(const EepParams& params);
// Offsets as whole numbers of the signed word, multipliers as any finite single-precision
// number (0 included). A text left as shown keeps the stored value, which four digits may not
// carry. A text its field does not take is refused, and params is left as it was.
std::optional<Refusal> ReadAdcCalibration(const PageControls& controls, const PageControls& shown, EepParams& params);

}  // namespace kolvat
