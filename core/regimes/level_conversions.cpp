#include "core/regimes/level_conversions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "core/doc/catalogue.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

// A float bound as its shortest text reads back, so that a message shows "-3276.8", not the
// double that the float 0.1 makes of it.
double ShortestSingle(float v) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  double back = v;
  if (ec == std::errc()) std::from_chars(buffer.data(), end, back);
  return back;
}

// A typed value in single precision, as the controller's arithmetic takes it; nothing beyond
// the float's range.
std::optional<float> AsSingle(std::optional<double> typed) {
  if (!typed || std::fabs(*typed) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*typed);
}

std::int16_t Word(long long v) { return static_cast<std::int16_t>(v); }

Typed<std::int16_t> Stored(std::int16_t raw) { return {raw, {}}; }
Typed<std::int16_t> Refused(std::string_view field, double lo, double hi) {
  return {std::nullopt, RefusalText(field, false, lo, hi)};
}

// How a level's stored words read in the page's unit: the number each word stands for, and the
// text the page shows for it.
struct LevelGrid {
  std::function<double(long long)> value;
  std::function<std::string(long long)> shown;
};

// A typed number within the field's range, at raw position `position` (typed in raw units, a
// fraction between two words). It is taken when the nearest word stands for it, or is shown by
// the page as it (25.94 for 25.9375); otherwise refused with the two words around it.
Typed<std::int16_t> OnTheGrid(double typed, double position, const LevelGrid& grid, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  const double at = std::clamp(position, word.min - 2, word.max + 2);
  const auto first = static_cast<long long>(std::floor(at)) - 1;
  std::optional<long long> nearest, below, above;
  for (long long r = first; r <= first + 3; ++r) {
    if (r < static_cast<long long>(word.min) || r > static_cast<long long>(word.max)) continue;
    const double v = grid.value(r);
    if (!nearest || std::fabs(v - typed) < std::fabs(grid.value(*nearest) - typed)) nearest = r;
    if (v <= typed && (!below || v > grid.value(*below))) below = r;
    if (v >= typed && (!above || v < grid.value(*above))) above = r;
  }
  if (!nearest) return Refused(field, 1, 0);
  const std::optional<double> shown = ParseTypedNumber(grid.shown(*nearest));
  if (grid.value(*nearest) == typed || (shown && *shown == typed)) return Stored(Word(*nearest));
  const double lo = grid.value(below.value_or(*nearest)), hi = grid.value(above.value_or(*nearest));
  return {std::nullopt, BetweenStepsText(field, lo, hi)};
}

Typed<std::int16_t> SixteenthsFromText(std::string_view text, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  const double lo = word.min / 16.0, hi = word.max / 16.0;
  const std::optional<double> typed = ParseTypedNumber(text);
  if (!typed || !AsSingle(typed) || *typed < lo || *typed > hi) return Refused(field, lo, hi);
  const LevelGrid grid{[](long long r) { return static_cast<double>(r) / 16.0; },
                       [](long long r) { return ShownTemperature(Word(r)); }};
  return OnTheGrid(*typed, *typed * 16.0, grid, field);
}

Typed<std::int16_t> CalibratedFromText(std::string_view text, const AdcCal& cal, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  if (!std::isfinite(cal.Mult)) return Refused(field, 1, 0);
  // A word as the edit shows it: the float (raw - Offset) x Mult, read back from its shortest text.
  const auto value = [cal](long long r) {
    return ShortestSingle(ToShownSingle(AnalogFromRaw(static_cast<int>(r), cal))) + 0.0;  // no "-0"
  };
  double lo = value(static_cast<long long>(word.min));
  double hi = value(static_cast<long long>(word.max));
  if (lo > hi) std::swap(lo, hi);
  const std::optional<double> typed = ParseTypedNumber(text);
  if (!typed || !AsSingle(typed) || *typed < lo || *typed > hi) return Refused(field, lo, hi);
  // A zero Mult takes only 0 (the range above holds nothing else): the level is the offset itself.
  if (cal.Mult == 0.0f) return Stored(cal.Offset);
  const double position = *typed / static_cast<double>(cal.Mult) + cal.Offset;
  const LevelGrid grid{value, [cal](long long r) { return ShownAnalogue(Word(r), cal); }};
  return OnTheGrid(*typed, position, grid, field);
}

Typed<std::int16_t> RawFromText(std::string_view text, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  const std::optional<double> typed = ParseTypedNumber(text);
  if (!typed || !std::isfinite(*typed) || *typed < word.min || *typed > word.max)
    return {std::nullopt, RefusalText(field, true, word.min, word.max)};
  const LevelGrid grid{[](long long r) { return static_cast<double>(r); },
                       [](long long r) { return ShownRawValue(Word(r)); }};
  return OnTheGrid(*typed, *typed, grid, field);
}

}  // namespace

Typed<std::int16_t> LevelFromText(std::string_view text, const LevelScale& scale, std::string_view field) {
  switch (scale.unit) {
    case LevelScale::Unit::Sixteenths: return SixteenthsFromText(text, field);
    case LevelScale::Unit::Calibrated: return CalibratedFromText(text, scale.cal, field);
    case LevelScale::Unit::Raw: break;
  }
  return RawFromText(text, field);
}

ShownLevel ShowLevel(std::int16_t raw, const LevelScale& scale) { return {LevelText(raw, scale), raw, scale}; }

Typed<std::int16_t> ReadLevelEdit(std::string_view text, const LevelScale& scale, const ShownLevel& shown,
                                  std::string_view field) {
  const bool sameScale =
      scale.unit == shown.scale.unit &&
      (scale.unit != LevelScale::Unit::Calibrated ||
       (scale.cal.Offset == shown.scale.cal.Offset &&
        std::bit_cast<std::uint32_t>(scale.cal.Mult) == std::bit_cast<std::uint32_t>(shown.scale.cal.Mult)));
  return sameScale && text == shown.text ? Stored(shown.raw) : LevelFromText(text, scale, field);
}

Typed<float> ReadCoefficientEdit(std::string_view text, std::string_view shownText, float stored,
                                 std::string_view field) {
  if (text == shownText) return {stored, {}};
  return SingleFromText(text, FieldKind::Coefficient, field);
}

Typed<long long> ReadIntegerEdit(std::string_view text, std::string_view shownText, long long stored, FieldKind kind,
                                 std::string_view field) {
  if (text == shownText) return {stored, {}};
  return IntegerFromText(text, kind, field);
}

}  // namespace kolvat
