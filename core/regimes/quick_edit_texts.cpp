/*
 * Builds the captions and names that the quick-edit dialogs show for PWM channels, logic outputs,
 * PID regulators and alarm inputs. Nicknames come from the parameter block by slot: PWM channels
 * from slot 16 on, logic outputs from slot 22 on, and other inputs through their control-parameter
 * mapping. The index-taking functions check their index and, when it is out of range, give an
 * empty text, -1 or 0 instead of reading past an array.
 */
#include "core/regimes/quick_edit_texts.h"

#include <array>
#include <string_view>

#include "core/text/cp1251.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr int kPwmNickSlot = 16;
constexpr int kLogOutNickSlot = 22;

}  // namespace

const char* PwmChannelName(int r) {
  static constexpr std::array<const char*, kPwmChannels> kNames = {"ШИМ1-1", "ШИМ1-2", "ШИМ2-1",
                                                                   "ШИМ2-2", "ШИМ2-3", "ШИМ3"};
  // An index outside the channels gives an empty name rather than a null pointer.
  return r >= 0 && r < kPwmChannels ? kNames[static_cast<std::size_t>(r)] : "";
}

std::string PwmChannelNick(const EepParams& params, int r) {
  return r >= 0 && r < kPwmChannels ? NickNameText(params, kPwmNickSlot + r) : std::string();
}

std::string LogOutNick(const EepParams& params, int j) {
  return j >= 0 && j < kLogOutputs ? NickNameText(params, kLogOutNickSlot + j) : std::string();
}

std::string LogOutLevelNameText(const EepParams& params, int j, int level) {
  // Each output has exactly two level names, indexed 0 and 1.
  if (j < 0 || j >= kLogOutputs || level < 0 || level > 1) return {};
  const EepParams::LevelName& name =
      params.LogOutLevelName[static_cast<std::size_t>(j)][static_cast<std::size_t>(level)];
  std::string_view bytes(name.data(), name.size());
  // The stored name is a fixed CP1251 array. It ends at the first NUL, or at the array's end when
  // there is none, because find then returns npos and substr takes everything.
  return Cp1251ToUtf8(bytes.substr(0, bytes.find('\0')));
}

int QuickPidInputNickSlot(int p) {
  // PID inputs 8..11 and 12..15 swap places among the nickname slots. For example, input 9 gives
  // slot 13 and input 13 gives slot 9.
  if (p >= 0 && p <= 7) return p;
  if (p >= 8 && p <= 11) return p + 4;   // analogue channels, slots 12..15
  if (p >= 12 && p <= 15) return p - 4;  // temperature differences, slots 8..11
  return -1;
}

std::string PwmPidCaption(int r, const EepParams& params) {
  return Format("Установка параметров ШИМ и ПИД регулятора %1u \"%2s\"", r, PwmChannelNick(params, r));
}

std::string PidGroupCaption(int r) { return Format("ПИД регулятор %1u", r); }

const char* AlarmInputLetter(int i) {
  // Temperature differences, regime time and unknown kinds have no letter.
  switch (KindOfCtrlParam(i)) {
    case CtrlParamKind::Temperature: return "Т";
    case CtrlParamKind::Analogue: return "А";
    case CtrlParamKind::LogicInput: return "И";
    case CtrlParamKind::TempDifference:
    case CtrlParamKind::RegimeTime:
    case CtrlParamKind::None: break;
  }
  return "";
}

int AlarmInputNumberInKind(int i) {
  switch (KindOfCtrlParam(i)) {
    case CtrlParamKind::Temperature: return i;
    case CtrlParamKind::Analogue: return i - 8;
    // Subtracting the first index of the kind gives the number the caption shows after the letter.
    case CtrlParamKind::LogicInput: return i - 12;
    case CtrlParamKind::TempDifference:
    case CtrlParamKind::RegimeTime:
    case CtrlParamKind::None: break;
  }
  return 0;
}

std::string AlarmSignalCaption(int i, const EepParams& params) {
  // The nickname is looked up only for indices inside kAlarmInputs; letter and number are
  // formatted for any index.
  const bool row = i >= 0 && i < kAlarmInputs;
  return Format("Изменение авар. и сигн. установок параметра %02u (\"%c%1u\" ник \"%2s\")", i, AlarmInputLetter(i),
                AlarmInputNumberInKind(i), row ? NickNameText(params, NickSlotOfCtrlParam(i)) : std::string());
}

}  // namespace kolvat
