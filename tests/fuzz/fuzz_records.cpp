// Controller records of any bytes, decoded and shown the way the program shows them without Qt:
// the catalogue, the panel, the regime sub-pages, the ADC calibration and the quick-edit texts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/panel_state.h"
#include "core/link/records.h"
#include "core/regimes/adc_calibration.h"
#include "core/regimes/level_conversions.h"
#include "core/regimes/quick_edit_texts.h"
#include "core/regimes/regime_pages.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kolvat;

namespace {

template <class Bytes>
Bytes TakeRecord(FuzzedDataProvider& in) {
  Bytes b{};
  const std::vector<std::uint8_t> got = in.ConsumeBytes<std::uint8_t>(b.size());
  std::copy(got.begin(), got.end(), b.begin());
  return b;
}

void CheckTexts(const PageControls& controls) {
  for (const auto& [id, c] : controls) {
    FUZZ_CHECK(fuzz::IsUtf8(c.text));
    for (const std::string& item : c.items) FUZZ_CHECK(fuzz::IsUtf8(item));
    FUZZ_CHECK(c.index >= -1 && c.index < static_cast<int>(c.items.size()));
  }
}

// Two reads change a record on purpose. The transition page reads a combo box with no entry
// selected as parameter 0xFF, so a stored number the box cannot select (21..254) does not come
// back as it was. The PID page stores the selected entry's index as the input number, which
// clears bit 7 (the channel's automatic flag) of an input it offers.
bool PageReadsBackWhole(SubPageKind kind, const RegimData& r) {
  if (kind == SubPageKind::Pid) {
    return std::none_of(r.Pid.begin(), r.Pid.end(),
                        [](const PidReg& p) { return (p.InpParNum & 0x80) != 0 && (p.InpParNum & 0x7F) < kPidInputs; });
  }
  if (kind != SubPageKind::Transitions) return true;
  const auto selectable = [](int p) { return p < kConditionParams || p == 0xFF; };
  return selectable(r.NextReg0_ParNum) && selectable(r.NextReg1_ParNum);
}

void CheckSubPages(FuzzedDataProvider& in, const RegimData& regim, const EepParams& params) {
  const RegimDataBytes original = Encode(regim);
  for (const SubPageKind kind : kSubPageOrder) {
    SubPage page(kind, params, in.ConsumeIntegralInRange<int>(0, 7));
    FUZZ_CHECK(fuzz::IsUtf8(page.Question()));
    page.Load(regim);
    FUZZ_CHECK(page.SameAs(regim));
    PageControls shown = page.Show();
    CheckTexts(shown);
    // Controls read back as they were shown are taken, and leave the page copy as loaded.
    FUZZ_CHECK(!page.Read(shown));
    if (PageReadsBackWhole(kind, regim)) {
      FUZZ_CHECK(page.SameAs(regim));
      RegimData stored = regim;
      page.Store(stored);
      FUZZ_CHECK(Encode(stored) == original);
    }
    // Then whatever the user may type, tick and select.
    for (auto& [id, c] : shown) {
      if (!in.ConsumeBool()) continue;
      c.text = in.ConsumeRandomLengthString(24);
      c.checked = in.ConsumeBool();
      c.index = in.ConsumeIntegralInRange<int>(-2, 40);
    }
    page.Read(shown);
    CheckTexts(page.ToggleOutput(in.ConsumeIntegralInRange<int>(-1, 4)));
    CheckTexts(page.Show());
    RegimData stored = regim;
    page.Store(stored);
    CheckTexts(SubPage(kind, params, 0).Show());
  }
}

void CheckAdc(FuzzedDataProvider& in, const EepParams& params) {
  PageControls shown = ShowAdcCalibration(params);
  CheckTexts(shown);
  EepParams read = params;
  FUZZ_CHECK(!ReadAdcCalibration(shown, shown, read));
  FUZZ_CHECK(Encode(read) == Encode(params));
  PageControls typed = shown;
  for (auto& [id, c] : typed)
    if (in.ConsumeBool()) c.text = in.ConsumeRandomLengthString(24);
  ReadAdcCalibration(typed, shown, read);
  CheckTexts(ShowAdcCalibration(read));
}

void CheckTextsOfParams(const EepParams& params) {
  for (int r = -1; r <= 6; ++r) FUZZ_CHECK(fuzz::IsUtf8(PwmChannelName(r)));
  for (int r = 0; r < kPwmChannels; ++r) {
    FUZZ_CHECK(fuzz::IsUtf8(PwmChannelNick(params, r)));
    FUZZ_CHECK(fuzz::IsUtf8(PwmPidCaption(r, params)));
    FUZZ_CHECK(fuzz::IsUtf8(PidGroupCaption(r)));
  }
  for (int j = 0; j < kLogOutputs; ++j) {
    FUZZ_CHECK(fuzz::IsUtf8(LogOutNick(params, j)));
    for (int level = 0; level < 2; ++level) FUZZ_CHECK(fuzz::IsUtf8(LogOutLevelNameText(params, j, level)));
  }
  for (int i = -1; i <= kAlarmInputs; ++i) FUZZ_CHECK(fuzz::IsUtf8(AlarmInputLetter(i)));
  for (int i = 0; i < kAlarmInputs; ++i) FUZZ_CHECK(fuzz::IsUtf8(AlarmSignalCaption(i, params)));
  for (int p = -1; p <= kQuickPidInputs; ++p) {
    const int slot = QuickPidInputNickSlot(p);
    FUZZ_CHECK(slot >= -1 && slot < static_cast<int>(EepParams::kNickSlots));
    if (p >= 0) FUZZ_CHECK(fuzz::IsUtf8(LevelText(0, ScaleOfQuickPidInput(p, params))));
  }
  for (const std::string& e : PidInputEntries(params)) FUZZ_CHECK(fuzz::IsUtf8(e));
  for (const std::string& e : ConditionParamEntries(params)) FUZZ_CHECK(fuzz::IsUtf8(e));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const CurDataBytes curBytes = TakeRecord<CurDataBytes>(in);
  const RegimDataBytes regimBytes = TakeRecord<RegimDataBytes>(in);
  const EepParamsBytes paramBytes = TakeRecord<EepParamsBytes>(in);
  const CurData cur = DecodeCurData(curBytes);
  const RegimData regim = DecodeRegimData(regimBytes);
  const EepParams params = DecodeEepParams(paramBytes);
  FUZZ_CHECK(Encode(cur) == curBytes);
  FUZZ_CHECK(Encode(regim) == regimBytes);
  FUZZ_CHECK(Encode(params) == paramBytes);

  // Catalogue: every index, and the ones beyond it.
  const HistoryPoint measured = MeasuredValues(cur, params);
  for (int i = -2; i <= kParamCount + 1; ++i) {
    const float v = ParamValueFrom(i, cur, params);
    (void)PointValue(i, measured);
    FUZZ_CHECK(fuzz::IsUtf8(KindCode(i)) && fuzz::IsUtf8(KindCodeForNamesDialog(i)));
    FUZZ_CHECK(fuzz::IsUtf8(DefaultParamName(i)));
    if (!IsParamIndex(i)) {
      FUZZ_CHECK(v == -1.0f && KindCode(i).empty() && NickSlotOfParam(i) == -1);
    } else {
      FUZZ_CHECK(NickSlotOfParam(i) >= -1 && NickSlotOfParam(i) < static_cast<int>(EepParams::kNickSlots));
    }
  }

  // The panel, with field parameters and lamp pictures of any value.
  PanelFieldSettings fields;
  for (int& f : fields.ViewParamsNum) f = in.ConsumeIntegralInRange<int>(-3, 40);
  LogInpColourSettings lamps;
  for (auto& row : lamps.LogInpStateBmp)
    for (std::int8_t& p : row) p = in.ConsumeIntegral<std::int8_t>();
  PanelState panel;
  ComputePanelState(cur, params, fields, lamps, panel);
  for (std::size_t k = 0; k < panel.values.size(); ++k) {
    FUZZ_CHECK(panel.values[k].size <= panel.values[k].chars.size() && fuzz::IsUtf8(panel.values[k].View()));
    if (!IsPanelFieldParam(fields.ViewParamsNum[k])) FUZZ_CHECK(panel.values[k].size == 0);
  }
  for (const PanelText& t : panel.pwm) FUZZ_CHECK(t.size <= t.chars.size() && fuzz::IsUtf8(t.View()));
  FUZZ_CHECK(panel.regTime.size <= panel.regTime.chars.size());
  FUZZ_CHECK(panel.regime >= -1 && panel.regime < 8);
  for (const int p : panel.logInp) FUZZ_CHECK(p >= 0 && p < kPanelPictureCount);

  // Levels of the records' parameter numbers, as the pages and quick edits scale them.
  for (const int n : {int{regim.NextReg0_ParNum}, int{regim.NextReg1_ParNum}, regim.Pid[0].InpParNum & 0x7F}) {
    const LevelScale scale = ScaleOfCtrlParam(n, params);
    const ShownLevel shown = ShowLevel(regim.NextRegim0_ParVal, scale);
    FUZZ_CHECK(fuzz::IsUtf8(shown.text));
    FUZZ_CHECK(ReadLevelEdit(shown.text, scale, shown, "f").value == regim.NextRegim0_ParVal);
  }

  CheckTextsOfParams(params);
  CheckSubPages(in, regim, params);
  CheckAdc(in, params);
  return 0;
}
