#pragma once

#include <cstdint>

namespace kolvat {

// A logic input's lamp colour is one of the panel's first four pictures: 0 grey, 1 yellow,
// 2 green, 3 red.
inline constexpr int kLampColours = 4;

// The colour a click steps a lamp to: grey, yellow, green, red, grey again. A stored number that
// is no lamp colour (a link phase or anything else from edited settings) becomes grey.
inline std::int8_t NextLampColour(std::int8_t picture) {
  const int next = picture + 1;
  return static_cast<std::int8_t>(next > 0 && next < kLampColours ? next : 0);
}

}  // namespace kolvat
