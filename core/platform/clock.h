#pragma once

#include <ctime>

namespace kolvat {

// Wall-clock time in whole seconds and its local broken-down form.
class Clock {
public:
  virtual ~Clock() = default;
  virtual std::time_t Now() = 0;
  virtual std::tm Local(std::time_t t) = 0;
};

// The machine's clock and time zone.
class SystemClock : public Clock {
public:
  std::time_t Now() override;
  std::tm Local(std::time_t t) override;
};

}  // namespace kolvat
