#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/link/records.h"
#include "core/regimes/level_conversions.h"

// The six sub-pages of a regime tab: which block of the regime record each edits, the id of
// every control, and how a page copy of the block is shown in the controls and read back.
namespace kolvat {

// What one control shows: a check box's state, an edit's, static's or group box's text, a
// combo box's entries and selected entry (-1: none).
struct ControlState {
  std::string text;
  bool checked = false;
  int index = -1;
  std::vector<std::string> items;
};
// A page's controls by control id.
using PageControls = std::map<int, ControlState>;

// A typed text that its field does not take: the edit box that holds it and the message that
// names the field and what it takes.
struct Refusal {
  int id = 0;
  std::string message;
};

enum class SubPageKind { Alarms, Signals, Pwm, Pid, Transitions, LogicOutputs };
inline constexpr int kSubPageCount = 6;
inline constexpr std::array<SubPageKind, kSubPageCount> kSubPageOrder = {
    SubPageKind::Alarms, SubPageKind::Signals,     SubPageKind::Pwm,
    SubPageKind::Pid,    SubPageKind::Transitions, SubPageKind::LogicOutputs};

// The block a sub-page edits: bytes offset .. offset + size - 1 of the 201-byte regime record.
struct RegimBlock {
  std::size_t offset;
  std::size_t size;
};

struct SubPageInfo {
  RegimBlock block;
  int dialogId;
  const char* tabCaption;
  const char* question;  // asked on leaving with changes, "%d" the regime number
  int applyId;           // the "Применить" button
};
const SubPageInfo& InfoOf(SubPageKind kind);

// --- Control ids.
// Alarm and signal page, one row per input: T0..T7, АЦП0..АЦП3, ЛогВход0..ЛогВход3.
inline constexpr int kAvSgRows = 16;
struct AvSgRowIds {
  const char* label;
  int nick, enable, inverse, fix, sound;
  int level;  // 0: the row has no level
};
extern const std::array<AvSgRowIds, kAvSgRows> kAvSgRowIds;

// PWM page, channel k.
struct PwmChannelIds {
  int group, automatic, inverse, manual, set0, set100;
};
extern const std::array<PwmChannelIds, 6> kPwmChannelIds;
// "Период" of the groups ШИМ1, ШИМ2, ШИМ3.
extern const std::array<int, 3> kPwmPeriodIds;

// PID page, regulator r.
struct PidRegulatorIds {
  int nick, input, setValue, kp, ki, kd;
};
extern const std::array<PidRegulatorIds, 6> kPidRegulatorIds;
inline constexpr int kPidInputs = 12;  // temperatures 0..7, analogue channels 8..11
const char* PidGroupTitle(int r);      // "ПИД регулятор 0 (ШИМ1-1)" ...

// Transition page, condition c.
struct ConditionIds {
  int nextRegime, parameter, comparison, threshold;
};
extern const std::array<ConditionIds, 2> kConditionIds;
inline constexpr int kConditionParams = 21;  // controller parameters 0..20

// Logic-output page, output i.
struct LogOutIds {
  int nick, level, upDown, levelName;
};
extern const std::array<LogOutIds, 4> kLogOutIds;

// The entries of the PID page's and the transition page's parameter combo boxes.
std::vector<std::string> PidInputEntries(const EepParams& params);
std::vector<std::string> ConditionParamEntries(const EepParams& params);

// One sub-page's page copy of its block. The copy is held as a whole record of which only the
// block counts. Show remembers what each value edit showed, so a text left as shown reads back
// as the value it came from: "%8.4g" does not always lead back to it (100.125 degrees shows as
// 100.1), and a page left untouched must not count as changed.
class SubPage {
public:
  SubPage(SubPageKind kind, const EepParams& params, int regime);

  const SubPageInfo& Info() const { return InfoOf(kind_); }
  std::string Question() const;

  // Page copy <- the block of working.
  void Load(const RegimData& working);
  // The block of working <- page copy.
  void Store(RegimData& working) const;
  // The page copy's block and working's, byte for byte.
  bool SameAs(const RegimData& working) const;

  // Page copy -> controls (every control the page fills, group captions included).
  PageControls Show();
  // Controls -> page copy. Controls missing from the map leave their fields as they are. A text
  // its field does not take is refused, and the page copy is left as it was.
  std::optional<Refusal> Read(const PageControls& controls);
  // A click on logic output i's up-down control: toggles its level in the page copy and gives
  // the level and level-name statics to show.
  PageControls ToggleOutput(int i);

private:
  PageControls ShowAvSg();
  PageControls ShowPwm();
  PageControls ShowPid();
  PageControls ShowTransitions();
  PageControls ShowLogicOutputs() const;
  class Reader;
  void ReadAvSg(Reader& in, RegimData& r) const;
  void ReadPwm(Reader& in, RegimData& r) const;
  void ReadPid(Reader& in, RegimData& r) const;
  void ReadTransitions(Reader& in, RegimData& r) const;
  AvSgStr& Block(RegimData& r) const;
  PageControls LogOutLevel(int i) const;
  std::string LevelShown(int id, std::int16_t raw, const LevelScale& scale);
  std::string CoefficientShown(int id, float k);
  std::string IntegerShown(int id, std::string text);

  SubPageKind kind_;
  const EepParams& params_;
  int regime_;
  RegimData copy_;
  std::map<int, ShownLevel> shownLevels_;
  std::map<int, std::pair<std::string, float>> shownCoefficients_;
  std::map<int, std::string> shownIntegers_;
};

}  // namespace kolvat
