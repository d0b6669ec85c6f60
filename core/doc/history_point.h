#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kolvat {

// One accumulated point, 72 bytes, fields in this order with no padding.
struct HistoryPoint {
  std::uint32_t Time = 0;              // TimeCounter at the sample
  std::array<float, 8> Temperature{};  // degrees
  std::array<float, 4> Analogue{};     // calibrated values
  std::uint8_t LogInp = 0;
  std::uint8_t LogOut = 0;
  std::uint8_t PwmAuto = 0;
  std::array<std::uint8_t, 6> PwmData{};
  std::uint8_t WorkRegNum = 0;
  std::uint8_t WrkStart = 0;
  std::uint8_t Second = 0;  // local time of the sample
  std::uint8_t Minute = 0;
  std::uint8_t Hour = 0;
  std::uint16_t AvarState = 0;
  std::uint16_t SignalState = 0;
  std::uint16_t RegTime = 0;
};
static_assert(sizeof(HistoryPoint) == 72);
static_assert(offsetof(HistoryPoint, AvarState) == 66);
static_assert(offsetof(HistoryPoint, RegTime) == 70);

}  // namespace kolvat
