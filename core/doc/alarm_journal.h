#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/display_settings.h"
#include "core/link/records.h"

// The alarm and signal journal: every rise and fall of a bit of the controller's alarm and
// signal words, with what the operator needs to know about it at that moment. A lamp that turned
// red and back while nobody looked still leaves its two rows here.
namespace kolvat {

// Link is the alarm "Нет связи с блоком": the controller did not answer a read of its current data.
enum class AlarmKind { Alarm, Signal, Link };

// What a journal row records: a bit's (or the link's) edge, or what the operator did to an alarm.
enum class AlarmAction { Edge, Acknowledge, Shelve, Unshelve };

// One bit that changed between two current-data records.
struct AlarmEdge {
  AlarmKind kind = AlarmKind::Alarm;
  int input = 0;  // controller parameter 0..15: the bit's number
  bool raised = false;
  bool operator==(const AlarmEdge&) const = default;
};

// The bits that rose or fell from (oldAlarms, oldSignals) to (alarmBits, signalBits): alarms first,
// then signals, each in increasing bit number.
std::vector<AlarmEdge> AlarmEdges(std::uint16_t oldAlarms, std::uint16_t oldSignals, std::uint16_t alarmBits,
                                  std::uint16_t signalBits);

// The catalogue index of controller parameter n (0..15): temperatures 0..7, analogue channels
// 12..15, logic inputs 16..19; -1 outside 0..15.
int CatalogueIndexOfInput(int n);

// Every alarm has a slot of its own: the 16 alarm bits, the 16 signal bits, then the link.
inline constexpr int kAlarmSlots = 2 * kAlarmInputs + 1;
// The slot of (kind, input); -1 for an input outside 0..15 (the link has input 0).
int AlarmSlot(AlarmKind kind, int input);
AlarmEdge EdgeOfSlot(int slot, bool raised);

// An edge with its circumstances, as the journal, the log, the marks and the network show it.
struct AlarmEvent {
  std::uint64_t id = 0;     // the journal's row number, counting from 1 over every run; 0 until added
  std::time_t time = 0;     // wall clock; 0 when unknown (a recorded file carries no clock)
  std::int64_t point = -1;  // the history point (row) of the record, -1 when not accumulating
  std::uint32_t timeCounter = 0;
  AlarmEdge edge;
  std::string nickName;   // the input's nickname, as the panel shows it
  std::string longName;   // the parameter's long name
  float value = 0.0f;     // the parameter's value in that record
  std::string valueText;  // "%8.4g" of value, trimmed
  std::string levelText;  // the regime's level for the input as the regime pages show it; "" for logic inputs
  int regime = 0;         // the working regime number
  bool acknowledged = false;
  AlarmAction action = AlarmAction::Edge;
  // Why the edge was seen when it was ("активна при запуске", "во время потери связи"), or the
  // shelving's time and reason.
  std::string note;
  std::string user;  // the desktop login of who acknowledged or shelved
  bool operator==(const AlarmEvent&) const = default;
};

// What an event is described with: the parameter names and the controller's records as the
// document holds them when the event is seen (or, for a recorded file, when it is opened).
struct AlarmSources {
  ParamNameSettings names;
  std::optional<EepParams> params;
  std::optional<RegimData> workRegim;  // the controller's working regime
  int workRegimNumber = -1;            // its number, -1 unknown
  std::optional<std::array<RegimData, 8>> regims;

  // The regime whose levels apply in regime `regime`: the working copy when it is that regime,
  // else the stored regime; null when neither is known.
  const RegimData* LevelsOf(int regime) const;
  // The edge of a record with its circumstances; time, point and time counter are the caller's.
  // A value not known (a column not recorded) or not finite is shown as none.
  AlarmEvent Describe(AlarmEdge edge, int regime, std::optional<float> value) const;
};

// What happened, as the journal's "Событие" column and the event line say it: "Авария",
// "Авария снята", "Сигнал" or "Сигнал снят"; "Нет связи с блоком" or "Связь восстановлена".
const char* AlarmEdgeName(const AlarmEdge& edge);
// The edge's name, or the operator's action: "Квитирование", "Отложена", "Возвращена".
const char* AlarmEventName(const AlarmEvent& event);
// What the alarm is called in a line: the nickname, "вход n", or "Нет связи с блоком".
std::string AlarmSubject(const AlarmEvent& event);

// The notes an edge may carry.
inline constexpr const char* kFoundAtStart = "активна при запуске";
inline constexpr const char* kClearedBeforeStart = "снята до запуска";
inline constexpr const char* kDuringLinkLoss = "во время потери связи";

// One line for the command log and the graph marks: "Авария: T1 (Тбака) = 95.56, уровень 90,
// режим 3"; a cleared one begins "Авария снята:", signals "Сигнал:" and "Сигнал снят:". Logic
// inputs have no level.
std::string AlarmEventText(const AlarmEvent& event);
// Whether a command log entry's text is an event's line rather than a command.
bool IsAlarmEventText(std::string_view text);

// Turns a stream of records into edges against the last known words. Before the first record
// nothing is known: Next returns every set bit as raised and Known() says it was the first. A
// recorded file's gaps (Forget) begin again the same way.
class AlarmWatch {
public:
  // The edges of this record against the last known one; the set bits when none is known.
  std::vector<AlarmEdge> Next(std::uint16_t alarmBits, std::uint16_t signalBits);
  bool Known() const { return known_; }
  void Forget() { known_ = false; }

private:
  bool known_ = false;
  std::uint16_t alarms_ = 0;
  std::uint16_t signals_ = 0;
};

// The newest kLimit events, oldest first, with their acknowledgement. The cap never pushes out
// a rise that is still waiting for its acknowledgement: the oldest row that is not one goes.
class AlarmJournal {
public:
  static constexpr std::size_t kLimit = 100000;

  // Gives the event the next id (when it has none) and returns the number of rows dropped to stay
  // within the cap (0 or 1).
  std::size_t Add(AlarmEvent event);
  std::uint64_t NextId() const { return nextId_; }
  // The id of the alarm's newest rise; 0 when none was added.
  std::uint64_t LatestRise(int slot) const { return latestRise_[static_cast<std::size_t>(slot)]; }
  void Clear() { events_.clear(); }
  const std::deque<AlarmEvent>& All() const { return events_; }
  std::size_t Size() const { return events_.size(); }
  const AlarmEvent& At(std::size_t i) const { return events_[i]; }

  // Marks every raised row of the alarm (kind, input) acknowledged.
  void AcknowledgeRowsOf(AlarmKind kind, int input);
  void SetLimit(std::size_t limit) { limit_ = limit; }

private:
  bool Pinned(const AlarmEvent& e) const;

  std::deque<AlarmEvent> events_;
  std::size_t limit_ = kLimit;
  std::uint64_t nextId_ = 1;
  std::array<std::uint64_t, kAlarmSlots> latestRise_{};  // the id of each alarm's newest rise
};

}  // namespace kolvat
