#include "core/regimes/level_conversions.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/doc/catalogue.h"
#include "core/text/format.h"
#include "core/text/numeric.h"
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

Typed<std::int16_t> SixteenthsFromText(std::string_view text, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  const double lo = word.min / 16.0, hi = word.max / 16.0;
  const std::optional<float> typed = AsSingle(ParseTypedNumber(text));
  const double v = typed ? static_cast<double>(*typed) : 0.0;
  if (!typed || v < lo || v > hi) return Refused(field, lo, hi);
  return Stored(TempToRaw(v));
}

Typed<std::int16_t> CalibratedFromText(std::string_view text, const AdcCal& cal, std::string_view field) {
  const FieldRule& word = RuleOf(FieldKind::Level);
  if (!std::isfinite(cal.Mult)) return Refused(field, 1, 0);
  // The word's two ends as the edit would show them.
  double lo = ShortestSingle(ToShownSingle(AnalogFromRaw(static_cast<int>(word.min), cal)));
  double hi = ShortestSingle(ToShownSingle(AnalogFromRaw(static_cast<int>(word.max), cal)));
  if (lo > hi) std::swap(lo, hi);
  lo += 0.0, hi += 0.0;  // no "-0" in the message
  const std::optional<float> typed = AsSingle(ParseTypedNumber(text));
  const float v = typed ? *typed : 0.0f;
  if (!typed || v < static_cast<float>(lo) || v > static_cast<float>(hi)) return Refused(field, lo, hi);
  // A zero Mult takes only 0, whose quotient 0 / 0 counts as 0: the level is the offset itself.
  const long long counts = cal.Mult == 0.0f ? 0
                                            : TruncOr<long long>(static_cast<double>(v) / static_cast<double>(cal.Mult),
                                                                 std::numeric_limits<long long>::max());
  if (counts == std::numeric_limits<long long>::max()) return Refused(field, lo, hi);
  const long long raw = counts + cal.Offset;
  if (raw < static_cast<long long>(word.min) || raw > static_cast<long long>(word.max)) return Refused(field, lo, hi);
  return Stored(Word(raw));
}

}  // namespace

Typed<std::int16_t> LevelFromText(std::string_view text, const LevelScale& scale, std::string_view field) {
  switch (scale.unit) {
    case LevelScale::Unit::Sixteenths: return SixteenthsFromText(text, field);
    case LevelScale::Unit::Calibrated: return CalibratedFromText(text, scale.cal, field);
    case LevelScale::Unit::Raw: break;
  }
  const Typed<long long> whole = IntegerFromText(text, FieldKind::Level, field);
  return {whole.value ? std::optional<std::int16_t>(Word(*whole.value)) : std::nullopt, whole.refusal};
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
