// The decimal and integer parsers and the edit-box conversions built on them, over any bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/link/records.h"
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

  // Edit-box conversions: single precision stays finite, and the narrow integers are the low bits
  // of the same number.
  FUZZ_CHECK(std::isfinite(SingleFromText(text)));
  FUZZ_CHECK(std::isfinite(CoefficientFromText(text)));
  FUZZ_CHECK(Low8FromText(text) == (Low16FromText(text) & 0xFFu));
  FUZZ_CHECK(Low16FromText(text) ==
             static_cast<std::uint16_t>(static_cast<std::uint64_t>(ParseDecimalInt(LimitText(text, kEditTextLimit)))));
  (void)TemperatureFromText(text);
  (void)RawValueFromText(text);

  // Levels in any unit and calibration, zero, NaN and infinite multipliers included: what is
  // shown is ASCII text, and a text left as shown reads back as the raw value it came from.
  LevelScale scale;
  scale.unit = static_cast<LevelScale::Unit>(unit);
  scale.cal = cal;
  (void)LevelFromText(text, scale);
  const ShownLevel shown = ShowLevel(raw, scale);
  FUZZ_CHECK(!shown.text.empty() && fuzz::IsUtf8(shown.text) && fuzz::Utf8Chars(shown.text) == shown.text.size());
  FUZZ_CHECK(ReadLevelEdit(shown.text, scale, shown) == raw);
  (void)LevelFromText(shown.text, scale);
  const std::string coefficient = ShownCoefficient(cal.Mult);
  FUZZ_CHECK(std::bit_cast<std::uint32_t>(ReadCoefficientEdit(coefficient, coefficient, cal.Mult)) ==
             std::bit_cast<std::uint32_t>(cal.Mult));
  FUZZ_CHECK(std::isfinite(CoefficientFromText(coefficient)));
  return 0;
}
