/*
 * The machine's wall clock, broken down in local time by localtime_r.
 */
#include "core/platform/clock.h"

namespace kolvat {

std::time_t SystemClock::Now() { return std::time(nullptr); }

std::tm SystemClock::Local(std::time_t t) {
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

}  // namespace kolvat
