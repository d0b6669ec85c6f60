#pragma once

#include <string>

#include "core/link/records.h"

// Names, nicknames and captions the panel's quick-edit dialogs show for the working regime.
namespace kolvat {

inline constexpr int kLevelInputs = 12;     // the rows that have a level
inline constexpr int kQuickPidInputs = 16;  // temperatures, analogue channels, differences

// "ШИМ1-1", "ШИМ1-2", "ШИМ2-1", "ШИМ2-2", "ШИМ2-3", "ШИМ3"; "" for a channel outside 0..5.
const char* PwmChannelName(int r);
std::string PwmChannelNick(const EepParams& params, int r);
std::string LogOutNick(const EepParams& params, int j);
// The name of logic output j's level (0 or 1): its five bytes, up to a zero byte.
std::string LogOutLevelNameText(const EepParams& params, int j, int level);

// NickName slot of the quick-edit dialog's PID input p: 0..7 temperatures, 8..11 analogue
// channels, 12..15 temperature differences; -1 outside 0..15.
int QuickPidInputNickSlot(int p);

// "Установка параметров ШИМ и ПИД регулятора 2 "От"" and the regulator's group box.
std::string PwmPidCaption(int r, const EepParams& params);
std::string PidGroupCaption(int r);

// Kind letter of alarm and signal row i ("Т", "А", "И"; "" outside 0..15) and its number within
// the kind.
const char* AlarmInputLetter(int i);
int AlarmInputNumberInKind(int i);
// "Изменение авар. и сигн. установок параметра 13 ("И1" ник "И2")".
std::string AlarmSignalCaption(int i, const EepParams& params);

}  // namespace kolvat
