#pragma once

#include <array>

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
// Offsets as decimal integers, low 16 bits; multipliers as decimal numbers in single precision
// (anything else reads as 0). A multiplier text left as shown keeps the stored multiplier,
// which four digits may not carry.
void ReadAdcCalibration(const PageControls& controls, const PageControls& shown, EepParams& params);

}  // namespace kolvat
