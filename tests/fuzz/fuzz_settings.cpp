// The document's settings loaded from a store in which every key holds whatever the fuzzer chose:
// nothing, an integer at or near its extremes, a text, or a blob of any length. The document must
// load without faults, keep its Y bounds finite, show and tabulate what it loaded without reading
// out of bounds, and save what it loaded so that loading it again changes nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_state.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/graph/graph_scroll.h"
#include "core/graph/graph_selector.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"

using namespace kolvat;
using kolvat::test::MemorySettings;

namespace {

std::int32_t SomeInt(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return std::numeric_limits<std::int32_t>::min();
    case 1: return std::numeric_limits<std::int32_t>::max();
    case 2: return -1;
    case 3: return in.ConsumeIntegralInRange<std::int32_t>(-2, 40);
    default: return in.ConsumeIntegral<std::int32_t>();
  }
}

std::string SomeText(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return std::to_string(in.ConsumeIntegral<std::int64_t>());
    case 1: {
      static const char* const kNumbers[] = {
          "1e308",  "-1.7976931348623157e308", "1.8e308", "nan", "inf", "4.9e-324", " 12", "-0",
          "1e-400", "99999999999999999999"};
      return kNumbers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNumbers) - 1)];
    }
    default: return in.ConsumeRandomLengthString(40);
  }
}

std::vector<std::uint8_t> SomeBlob(FuzzedDataProvider& in) {
  std::size_t size = in.ConsumeIntegralInRange<std::size_t>(0, 40);
  if (in.ConsumeBool()) size = in.ConsumeBool() ? 28 : 8;  // the lengths the store takes
  std::vector<std::uint8_t> blob = in.ConsumeBytes<std::uint8_t>(size);
  blob.resize(size, 0xFF);
  return blob;
}

// Everything the load sets, compared as a whole.
struct Loaded {
  ParamNameSettings names;
  ColumnSettings columns;
  PanelFieldSettings panel;
  LogInpColourSettings lamps;
  GraphSettings graphs;
  bool operator==(const Loaded&) const = default;
};
Loaded LoadedOf(const CKolvatDoc& doc) { return {doc.Names, doc.Columns, doc.Panel, doc.LogInpColours, doc.Graphs}; }

// What the views do first with the loaded settings.
void Use(CKolvatDoc& doc) {
  for (int g = 0; g < kGraphCount; ++g) {
    const auto at = static_cast<std::size_t>(g);
    FUZZ_CHECK(std::isfinite(doc.Graphs.YMin[at]) && std::isfinite(doc.Graphs.YMax[at]));
    const ScrollInfo& v = doc.Graphs.VScrollInfo[at];
    const YInterval y = VisibleInterval(v, doc.Graphs.YMin[at], doc.Graphs.YMax[at]);
    (void)YScale(400, y);
    (void)Scrolled(v, ScrollRequest::LineDown, 0, doc.Graphs.VScrollLineSizeDiv[at]);
    (void)ZoomY(v, Zoom::In);
    (void)ZoomY(v, Zoom::Out);
    FUZZ_CHECK(PenWidthFor(doc.Graphs.PenWidth[at]) >= 1);
  }
  const ScrollInfo& h = doc.Graphs.HScrollInfo;
  (void)HorizontalWindow(h, doc.Graphs.MaxNumPnt);
  (void)PassGeometryFor(h, doc.Graphs.MaxNumPnt, static_cast<std::int64_t>(doc.HistorySize()), 640, 60);
  (void)Scrolled(h, ScrollRequest::PageDown, 0, doc.Graphs.HScrollLineSizeDiv);
  (void)ZoomX(h, Zoom::Out);
  for (const GraphSelectorItem& item : GraphSelectorItems(doc.Names, doc.Graphs)) (void)item;

  PanelState panel;
  ComputePanelState(doc.Current, doc.Params, doc.Panel, doc.LogInpColours, panel);
  for (const int picture : panel.logInp) FUZZ_CHECK(picture >= 0 && picture < kPanelPictureCount);

  for (const int param : TableColumnParams(doc.Columns)) {
    FUZZ_CHECK(IsParamIndex(param));
    (void)TableValueText(param, doc.NewPoint);
  }
  (void)doc.DataHeaderLine();
  (void)doc.DataLine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  MemorySettings settings;
  for (const std::string& key : SettingKeyNames(kSaveAllSettings)) {
    const std::string path = std::string(kSettingsSection) + "/" + key;
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: break;  // absent
      case 1: settings.values[path] = SomeInt(in); break;
      case 2: settings.values[path] = SomeText(in); break;
      default: settings.values[path] = SomeBlob(in); break;
    }
  }

  test::DocRig rig;
  std::unique_ptr<CKolvatDoc> doc = rig.MakeDoc(settings);
  Use(*doc);
  for (int i = 0; i < 3; ++i) {
    ++rig.clock.now;
    (void)doc->Tick();
  }
  Use(*doc);

  // Saving what was loaded and loading it again gives the document what it had, and the same
  // store. Y bounds keep four digits in the store, so they come back as their saved text reads:
  // a bound next to the double's limit rounds beyond it and reads as 0.
  const Loaded first = LoadedOf(*doc);
  FUZZ_CHECK(doc->SaveSettings(kSaveAllSettings) == 1);
  const auto firstStore = settings.values;
  std::unique_ptr<CKolvatDoc> reloaded = rig.MakeDoc(settings);
  FUZZ_CHECK(reloaded->LoadSettings() == 1);  // every key is there now
  Loaded second = LoadedOf(*reloaded);
  const auto asSaved = [](double bound) { return Format(kValueFormat, ParseDecimal(Format(kValueFormat, bound))); };
  for (std::size_t g = 0; g < kGraphCount; ++g) {
    FUZZ_CHECK(Format(kValueFormat, second.graphs.YMin[g]) == asSaved(first.graphs.YMin[g]));
    FUZZ_CHECK(Format(kValueFormat, second.graphs.YMax[g]) == asSaved(first.graphs.YMax[g]));
    second.graphs.YMin[g] = first.graphs.YMin[g];
    second.graphs.YMax[g] = first.graphs.YMax[g];
  }
  FUZZ_CHECK(second == first);
  FUZZ_CHECK(reloaded->SaveSettings(kSaveAllSettings) == 1);
  for (const auto& [key, value] : firstStore) {
    const bool yBound = key.find("/YMin[") != std::string::npos || key.find("/YMax[") != std::string::npos;
    if (!yBound) {
      FUZZ_CHECK(settings.values.at(key) == value);
    } else {
      const std::string& text = std::get<std::string>(value);
      FUZZ_CHECK(std::get<std::string>(settings.values.at(key)) == Format(kValueFormat, ParseDecimal(text)));
    }
  }
  FUZZ_CHECK(settings.values.size() == firstStore.size());
  return 0;
}
