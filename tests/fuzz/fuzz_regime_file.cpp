// The regimes file reader over files near a valid one: records from the input bytes, written out,
// then a few bytes of the text changed, inserted or cut. Whatever it reads it must write out again
// the same; whatever it refuses names a line of the file.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/link/records.h"
#include "core/regimes/regime_file.h"
#include "core/text/format.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/holdable_records.h"

using namespace kolvat;

namespace {

template <class Image>
Image ConsumeImage(FuzzedDataProvider& in) {
  Image image{};
  for (Byte& b : image) b = in.ConsumeIntegral<Byte>();
  return image;
}

bool SameContents(const RegimeFileContents& a, const RegimeFileContents& b) {
  for (std::size_t n = 0; n < a.stored.size(); ++n)
    if (!SameBytes(a.stored[n], b.stored[n])) return false;
  return SameBytes(a.working, b.working) && SameBytes(a.params, b.params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  RegimeFileContents contents;
  // Records as an edit box could have typed them, which the file takes.
  for (RegimData& r : contents.stored) r = test::Holdable(DecodeRegimData(ConsumeImage<RegimDataBytes>(in)));
  contents.working = test::Holdable(DecodeRegimData(ConsumeImage<RegimDataBytes>(in)));
  contents.params = test::Holdable(DecodeEepParams(ConsumeImage<EepParamsBytes>(in)));
  std::string text = RegimeFileText(contents);

  const RegimeFileRead whole = ParseRegimeFile(text);
  FUZZ_CHECK(whole.ok);
  FUZZ_CHECK(SameContents(whole.contents, contents));

  const int edits = in.ConsumeIntegralInRange(1, 4);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
    const char c = in.ConsumeIntegral<char>();
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0: text[at] = c; break;
      case 1: text.insert(at, 1, c); break;
      default: text.erase(at, 1); break;
    }
  }
  const RegimeFileRead read = ParseRegimeFile(text);
  if (read.ok) {
    const RegimeFileRead again = ParseRegimeFile(RegimeFileText(read.contents));
    FUZZ_CHECK(again.ok && SameContents(again.contents, read.contents));
  } else {
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(read.line >= 1 && read.line <= lines + 1);
    FUZZ_CHECK(read.error.starts_with(Format("Строка %d: ", read.line)));
  }
  return 0;
}
