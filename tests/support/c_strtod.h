#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace kolvat::test {

// strtod in the C locale (the tests run under a comma-decimal one), blanks before the number
// allowed; beyond the double range an infinity or zero, as strtod gives. The reference the
// recorded numbers are held against.
inline double Strtod(const std::string& text) {
  const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  const double v = strtod_l(text.c_str(), nullptr, c);
  freelocale(c);
  return v;
}

}  // namespace kolvat::test
