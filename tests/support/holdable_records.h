#pragma once

#include <bit>
#include <cstdint>

#include "core/link/records.h"

// Random records made into ones the regimes file takes: what an edit box could have typed.
namespace kolvat::test {

// A float of random bits made finite (an all-ones exponent is NaN or infinity), so that every
// finite pattern, denormals and -0 included, can come up.
inline float Finite(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return (bits & 0x7F800000u) == 0x7F800000u ? std::bit_cast<float>(bits & ~0x40000000u) : v;
}

// A percentage for PwmManual, finite coefficients.
inline RegimData Holdable(RegimData r) {
  for (std::uint8_t& percent : r.PwmManual) percent = static_cast<std::uint8_t>(percent % 101);
  for (PidReg& pid : r.Pid) pid.Kp = Finite(pid.Kp), pid.Ki = Finite(pid.Ki), pid.Kd = Finite(pid.Kd);
  return r;
}

// Finite multipliers.
inline EepParams Holdable(EepParams p) {
  for (AdcCal& cal : p.Adc) cal.Mult = Finite(cal.Mult);
  return p;
}

}  // namespace kolvat::test
