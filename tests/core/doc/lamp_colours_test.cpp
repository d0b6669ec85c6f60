/*
 * Checks that NextLampColour steps 0, 1, 2, 3 round to 0 and sends any other value, negative ones
 * included, to 0.
 */
#include "core/doc/lamp_colours.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kolvat {
namespace {

TEST(LampColours, AClickStepsThroughTheFourColoursAndAnyOtherNumberTurnsGrey) {
  const struct {
    std::int8_t from, to;
  } steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {7, 0}, {8, 0}, {127, 0}, {-1, 0}, {-128, 0}};
  for (const auto& s : steps) EXPECT_EQ(NextLampColour(s.from), s.to) << int{s.from};
}

}  // namespace
}  // namespace kolvat
