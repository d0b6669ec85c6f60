// The decimal and integer parsers and the edit-box conversions built on them, over any bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/link/records.h"
#include "core/regimes/field_rules.h"
#include "core/regimes/level_conversions.h"
#include "core/text/parse.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kolvat;

namespace {

// ParseDecimalInt worked out in 128 bits and clamped once at the end, to check its early
// saturation against.
std::int64_t ReferenceInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  __int128 v = 0;
  constexpr __int128 kCap = static_cast<__int128>(1) << 70;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v < kCap) v = v * 10 + (s[i] - '0');
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

void CheckLimitText(std::string_view text, std::size_t maxChars) {
  const std::string cut = LimitText(text, maxChars);
  FUZZ_CHECK(text.substr(0, cut.size()) == cut);
  FUZZ_CHECK(cut.size() <= text.size());
  if (fuzz::IsUtf8(text)) {
    FUZZ_CHECK(fuzz::IsUtf8(cut));
    const std::size_t all = fuzz::Utf8Chars(text);
    FUZZ_CHECK(fuzz::Utf8Chars(cut) == (all < maxChars ? all : maxChars));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto maxChars = in.ConsumeIntegralInRange<std::size_t>(0, 24);
  const auto raw = in.ConsumeIntegral<std::int16_t>();
  const auto unit = in.ConsumeIntegralInRange<int>(0, 2);
  AdcCal cal;
  cal.Offset = in.ConsumeIntegral<std::int16_t>();
  cal.Mult = std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
  const std::string text = in.ConsumeRemainingBytesAsString();

  // Parsers: a double that is always finite, integers that saturate exactly.
  FUZZ_CHECK(std::isfinite(ParseDecimal(text)));
  FUZZ_CHECK(ParseDecimalInt(text) == ReferenceInt(text));
  CheckLimitText(text, maxChars);
  for (const std::size_t limit : {kNameTextLimit, kShortTextLimit, kValueTextLimit, kEditTextLimit})
    CheckLimitText(text, limit);

  // A typed number is finite, and every edit box either takes it within its field's rule or
  // refuses it with a message; nothing in between.
  if (const std::optional<double> typed = ParseTypedNumber(text)) FUZZ_CHECK(std::isfinite(*typed));
  for (int k = 0; k <= static_cast<int>(FieldKind::GraphPoints); ++k) {
    const auto kind = static_cast<FieldKind>(k);
    const FieldRule& rule = RuleOf(kind);
    if (rule.integer) {
      const Typed<long long> t = IntegerFromText(text, kind, "f");
      FUZZ_CHECK(t.value.has_value() == t.refusal.empty());
      if (t.value) FUZZ_CHECK(static_cast<double>(*t.value) >= rule.min && static_cast<double>(*t.value) <= rule.max);
    } else {
      const Typed<double> t = DoubleFromText(text, kind, "f");
      FUZZ_CHECK(t.value.has_value() == t.refusal.empty());
      if (t.value) FUZZ_CHECK(std::isfinite(*t.value));
    }
  }
  const Typed<float> single = SingleFromText(text, FieldKind::Coefficient, "f");
  FUZZ_CHECK(!single.value || std::isfinite(*single.value));

  // Levels in any unit and calibration, zero, NaN and infinite multipliers included: what is
  // shown is ASCII text, and a text left as shown reads back as the raw value it came from.
  LevelScale scale;
  scale.unit = static_cast<LevelScale::Unit>(unit);
  scale.cal = cal;
  const Typed<std::int16_t> level = LevelFromText(text, scale, "f");
  FUZZ_CHECK(level.value.has_value() == level.refusal.empty());
  const ShownLevel shown = ShowLevel(raw, scale);
  FUZZ_CHECK(!shown.text.empty() && fuzz::IsUtf8(shown.text) && fuzz::Utf8Chars(shown.text) == shown.text.size());
  FUZZ_CHECK(ReadLevelEdit(shown.text, scale, shown, "f").value == raw);
  (void)LevelFromText(shown.text, scale, "f");
  const std::string coefficient = ShownCoefficient(cal.Mult);
  const Typed<float> kept = ReadCoefficientEdit(coefficient, coefficient, cal.Mult, "f");
  FUZZ_CHECK(kept.value && std::bit_cast<std::uint32_t>(*kept.value) == std::bit_cast<std::uint32_t>(cal.Mult));
  return 0;
}
