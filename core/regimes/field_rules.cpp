/*
 * Holds the range table for every FieldKind and turns typed texts into checked numbers. Take is
 * the common path: it parses the text and tests it against the kind's rule with Holds. On failure
 * it builds the refusal, naming the two neighbouring whole numbers when an integer field gets a
 * fraction inside its range. The typed entry points convert Take's double into the field's type.
 * RefusalText and BetweenStepsText format the messages, using BoundText for the numbers.
 */
#include "core/regimes/field_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

// Float's limit is kept as a double so that the single-precision rules refuse values beyond
// float's range before anything is cast.
constexpr double kFloatMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

// In the order of FieldKind.
constexpr std::array<FieldRule, 12> kRules = {{
    {true, -32768, 32767},                       // Level
    {true, 0, 100},                              // PwmManual
    {true, 0, 65535},                            // PwmSetting
    {true, 0, 65535},                            // PwmPeriod
    {true, 0, 15},                               // NextRegime
    {false, -kFloatMax, kFloatMax},              // Coefficient
    {true, -32768, 32767},                       // AdcOffset
    {false, -kFloatMax, kFloatMax},              // AdcMultiplier
    {false, -kDoubleMax, kDoubleMax},            // GraphLimit
    {true, 1, 2147483647},                       // GraphPoints
    {true, kMinPictureSide, kMaxPictureWidth},   // PictureWidth
    {true, kMinPictureSide, kMaxPictureHeight},  // PictureHeight
}};

// A bound as a person reads it: the shortest text that gives the number back, or three digits
// for the far ends of the floating types.
std::string BoundText(double v) {
  // Large bounds would otherwise print many digits: the float limit gives "3.4e+38" here.
  if (std::fabs(v) >= 1e15) return Format("%.3g", v);
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  // If to_chars fails, the text falls back to printf's "%g".
  return ec == std::errc() ? std::string(buffer.data(), end) : Format("%g", v);
}

Typed<double> Refused(std::string_view field, const FieldRule& rule) {
  // A refusal always names the rule's full range.
  return {std::nullopt, RefusalText(field, rule.integer, rule.min, rule.max)};
}

// The number of the text when the field's rule holds it.
Typed<double> Take(std::string_view text, FieldKind kind, std::string_view field) {
  const FieldRule& rule = RuleOf(kind);
  const std::optional<double> v = ParseTypedNumber(text);
  if (!v || !Holds(rule, *v)) {
    // This case applies only to integer rules and to values strictly inside the range. For
    // PwmManual, 50.5 gives the neighbours 50 and 51, while 150 or "abc" give the range message.
    const bool between = v && rule.integer && std::isfinite(*v) && *v > rule.min && *v < rule.max;
    if (between) return {std::nullopt, BetweenStepsText(field, std::floor(*v), std::ceil(*v))};
    return Refused(field, rule);
  }
  return {*v, {}};
}

}  // namespace

const FieldRule& RuleOf(FieldKind kind) {
  const auto k = static_cast<std::size_t>(kind);
  // A kind beyond the table falls back to the Level rule instead of reading past the array.
  return kRules[k < kRules.size() ? k : 0];
}

bool Holds(const FieldRule& rule, double value) {
  if (!std::isfinite(value) || value < rule.min || value > rule.max) return false;
  // NaN and infinities fail the first test, and a fraction fails an integer rule.
  return !rule.integer || value == std::trunc(value);
}

std::string RefusalText(std::string_view field, bool integer, double lo, double hi) {
  std::string text = Format("Неверное значение в поле \"%s\".\n", field);
  // The negated test also catches a NaN bound, since every comparison with NaN is false.
  if (!(lo <= hi)) return text + "Калибровка канала не позволяет задать значение.";
  // Equal bounds name the one value the field takes.
  if (lo == hi) return text + Format("Поле принимает только %s.", BoundText(lo));
  return text + Format("Введите %s от %s до %s.", integer ? "целое число" : "число", BoundText(lo), BoundText(hi));
}

std::string BetweenStepsText(std::string_view field, double lo, double hi) {
  // Adding 0.0 turns -0.0 into 0.0, so ceil(-0.5), which is -0.0, prints as "0".
  return Format("Неверное значение в поле \"%s\".\nБлижайшие допустимые значения: %s и %s.", field, BoundText(lo + 0.0),
                BoundText(hi + 0.0));
}

Typed<long long> IntegerFromText(std::string_view text, FieldKind kind, std::string_view field) {
  // Only integer rules, whose ranges fit a long long, make the conversion safe.
  const Typed<double> t = RuleOf(kind).integer ? Take(text, kind, field) : Typed<double>{};
  if (!t.value) return {std::nullopt, t.refusal};
  // The cast is exact here, because Holds has already required a whole number inside a range that
  // fits.
  return {static_cast<long long>(*t.value), {}};
}

Typed<float> SingleFromText(std::string_view text, FieldKind kind, std::string_view field) {
  const Typed<double> t = Take(text, kind, field);
  if (!t.value) return {std::nullopt, t.refusal};
  // For the kinds bounded by float's limit, the cast only rounds to the nearest float.
  return {static_cast<float>(*t.value), {}};
}

Typed<double> DoubleFromText(std::string_view text, FieldKind kind, std::string_view field) {
  return Take(text, kind, field);
}

}  // namespace kolvat
