#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/doc/display_settings.h"
#include "core/link/records.h"

// What the control panel shows for a current-data record: its texts and its pictures, worked
// out once a second without allocating, so the panel changes only what changed.
namespace kolvat {

// Panel pictures: four lamps, then the four phases of the link indicator.
enum PanelPictureIndex : int {
  kLampGrey = 0,
  kLampYellow = 1,
  kLampGreen = 2,
  kLampRed = 3,
  kLinkPhase0 = 4,  // phases 4..7: the black quarter turns clockwise
};
inline constexpr int kPanelPictureCount = 8;

// A short text held in place.
struct PanelText {
  std::array<char, 24> chars{};
  std::size_t size = 0;
  std::string_view View() const { return {chars.data(), size}; }
  bool operator==(const PanelText& other) const { return View() == other.View(); }
};

struct PanelState {
  std::array<PanelText, kPanelFields> values;  // "%8.4g"; empty for a parameter outside 0..15
  std::array<PanelText, kPwmChannels> pwm;     // "%03d"
  std::array<int, kAlarmInputs> alarm{};
  std::array<int, kAlarmInputs> signal{};
  std::array<int, kLogInputs> logInp{};
  std::array<int, kLogOutputs> logOut{};
  std::array<bool, kPwmChannels> pwmAuto{};
  PanelText regTime;          // "%5u"
  int regime = -1;            // selector index; -1 selects none (a regime number above 7)
  int startLamp = kLampGrey;  // above "ПУСК"
  int stopLamp = kLampGrey;   // above "СТОП"
};

// The panel's display of record c. Picture numbers from the settings outside 0..7 show the grey
// lamp.
void ComputePanelState(const CurData& c, const EepParams& params, const PanelFieldSettings& fields,
                       const LogInpColourSettings& lamps, PanelState& out);

// A picture number as the panel may use it.
inline int ValidPicture(int picture) { return picture >= 0 && picture < kPanelPictureCount ? picture : kLampGrey; }

// Nickname slots of the panel's labels.
inline int AlarmRowNickSlot(int n) { return n < 8 ? n : n < 12 ? n + 4 : n + 14; }
inline int PwmRowNickSlot(int r) { return 16 + r; }
inline int LogOutRowNickSlot(int j) { return 22 + j; }
inline int LogInpRowNickSlot(int j) { return 26 + j; }
// The value field's parameter, when it is one the panel shows (0..15).
inline bool IsPanelFieldParam(int a) { return a >= 0 && a < 16; }

}  // namespace kolvat
