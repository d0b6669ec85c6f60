#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/doc/shown_values.h"
#include "core/link/records.h"
#include "core/regimes/field_rules.h"

// Levels, set points, thresholds and coefficients as the regime pages and the panel's quick-edit
// dialogs read them back from their edit boxes (core/doc/shown_values shows them).
namespace kolvat {

// Edit boxes take at most this many characters; what they hold is read whole.
inline constexpr std::size_t kEditTextLimit = 18;

// A typed level, taken only when a word the field can store stands for it: in sixteenths
// raw / 16, through a calibration the float (raw - Offset) x Mult as its shortest text reads, raw
// the whole number itself. The nearest word is stored when it is the number typed, or when the
// page shows it as that number ("%8.4g": 25.94 stores 25.9375); a number between two words is
// refused with both ("Ближайшие допустимые значения: 25.9375 и 26."). Outside what the signed
// word holds in the scale's unit (-2048 .. 2047.9375 degrees; for a calibration the shown values
// of the word's two ends; -32768 .. 32767 raw) it is refused with the range. A zero Mult takes
// only 0, which stores Offset; a non-finite Mult takes nothing.
Typed<std::int16_t> LevelFromText(std::string_view text, const LevelScale& scale, std::string_view field);

// An edit box's level as shown, remembered with the raw value and scale it was shown from.
struct ShownLevel {
  std::string text;
  std::int16_t raw = 0;
  LevelScale scale;
};
ShownLevel ShowLevel(std::int16_t raw, const LevelScale& scale);

// Reading back an edit box that showed a stored value. "%8.4g" does not always lead back to the
// raw value it came from (100.125 degrees shows as 100.1, a coefficient keeps four digits), so a
// text the user left as it was shown, read in the same scale, keeps the stored value; any other
// text is read as typed, or refused.
Typed<std::int16_t> ReadLevelEdit(std::string_view text, const LevelScale& scale, const ShownLevel& shown,
                                  std::string_view field);
Typed<float> ReadCoefficientEdit(std::string_view text, std::string_view shownText, float stored,
                                 std::string_view field);
// An integer edit that showed stored as shownText: kept as shown, else read for kind.
Typed<long long> ReadIntegerEdit(std::string_view text, std::string_view shownText, long long stored, FieldKind kind,
                                 std::string_view field);

}  // namespace kolvat
