#pragma once

#include <string>

#include "core/doc/history_point.h"
#include "core/link/records.h"

// The 30 catalogue parameters that everything shown, recorded or drawn selects by index.
namespace kolvat {

inline constexpr int kParamCount = 30;

enum class ParamKind { Temperature, TempDifference, Analogue, LogicInput, LogicOutput, Pwm };

struct ParamKindInfo {
  ParamKind kind;
  int first;  // first catalogue index of the kind
  int count;
  const char* letter;       // Cyrillic kind letter
  const char* namesFormat;  // kind code format of the parameter names dialog
  int firstNickSlot;        // NickName slot of the kind's first parameter
};

inline bool IsParamIndex(int index) { return index >= 0 && index < kParamCount; }

// The kind of a valid index.
const ParamKindInfo& KindInfoOf(int index);
// Index within its kind (s).
inline int KindSubIndex(int index) { return index - KindInfoOf(index).first; }
// The unit a parameter's value is in: "°C" for temperatures and their differences, "%" for the
// PWM outputs, "" for logic and the analogue channels (their calibration names no unit) and for
// an index out of range.
const char* ParamUnit(int index);
// "Т0".."Ш5" (Cyrillic), UTF-8; empty for an invalid index.
std::string KindCode(int index);
// The code as the parameter names dialog shows it, with the Latin "D" for differences.
std::string KindCodeForNamesDialog(int index);
int NickSlotOfParam(int index);           // -1 for an invalid index
const char* DefaultParamName(int index);  // "" for an invalid index
inline int DefaultParamUse(int index) { return index & 1; }

// Value from a current-data record, without validity tests of the records: the value of the
// point made of the record; -1.0 for an invalid index.
float ParamValueFrom(int index, const CurData& cur, const EepParams& params);
// Value from a history point; -1.0 for an invalid index.
float PointValue(int index, const HistoryPoint& p);
// The measured values (temperatures, analogue channels, logic inputs and outputs, PWM outputs)
// of the point a record makes; the rest of the point is left as it is.
HistoryPoint MeasuredValues(const CurData& cur, const EepParams& params);

// Display formats.
inline constexpr const char* kValueFormat = "%8.4g";
inline constexpr const char* kShownParamFormat = "%s (%2s)";
inline constexpr const char* kColumnIndexFormat = "%02u";
inline constexpr const char* kNamesIndexFormat = "%2d";

}  // namespace kolvat
