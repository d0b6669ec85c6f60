/*
 * Fills a caller-owned PanelState from one current-data record, the stored parameters, and the
 * panel and lamp settings. Value texts are written into each PanelText's fixed buffer, and the
 * record's bit words are unpacked into lamp picture numbers.
 */
#include "core/doc/panel_state.h"

#include <algorithm>
#include <cstdio>

#include "core/doc/catalogue.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

template <class... Args>
void Print(PanelText& t, const char* format, Args... args) {
  // snprintf keeps at most 23 characters plus the terminator, and size is clamped to match. A
  // 30-character result gives size 23; an encoding error gives 0.
  const int n = std::snprintf(t.chars.data(), t.chars.size(), format, args...);
  t.size = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), t.chars.size() - 1);
}

bool Bit(unsigned value, int i) { return ((value >> i) & 1u) != 0; }

}  // namespace

void ComputePanelState(const CurData& c, const EepParams& params, const PanelFieldSettings& fields,
                       const LogInpColourSettings& lamps, PanelState& out) {
  for (std::size_t k = 0; k < out.values.size(); ++k) {
    const int a = fields.ViewParamsNum[k];
    PanelText& t = out.values[k];
    // A field whose parameter is outside 0..15 gets empty text.
    t.size = IsPanelFieldParam(a) ? FormatValueInto(t.chars, ParamValueFrom(a, c, params)) : 0;
  }
  for (std::size_t r = 0; r < out.pwm.size(); ++r) Print(out.pwm[r], "%03d", static_cast<int>(c.PwmData[r]));
  for (int n = 0; n < kAlarmInputs; ++n) {
    // Bit n set shows red, and clear shows green.
    out.signal[static_cast<std::size_t>(n)] = Bit(c.SignalState, n) ? kLampRed : kLampGreen;
    out.alarm[static_cast<std::size_t>(n)] = Bit(c.AvarState, n) ? kLampRed : kLampGreen;
  }
  for (int j = 0; j < kLogInputs; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    // The picture comes from the settings table, row 1 for a set bit and row 0 for a clear one.
    // ValidPicture turns an out-of-range number such as 9 into grey.
    out.logInp[jj] = ValidPicture(lamps.LogInpStateBmp[Bit(c.LogInp, j) ? 1 : 0][jj]);
    out.logOut[jj] = Bit(c.LogOut, j) ? kLampRed : kLampGreen;
  }
  for (int r = 0; r < kPwmChannels; ++r) out.pwmAuto[static_cast<std::size_t>(r)] = Bit(c.PwmAuto, r);
  Print(out.regTime, "%5u", static_cast<unsigned>(c.RegTime));
  out.regime = c.WorkRegNum <= 7 ? c.WorkRegNum : -1;
  // Running shows red over start and grey over stop; stopped shows grey over start and green over
  // stop.
  out.startLamp = c.WrkStart ? kLampRed : kLampGrey;
  out.stopLamp = c.WrkStart ? kLampGrey : kLampGreen;
}

}  // namespace kolvat
