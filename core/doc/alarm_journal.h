#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "core/link/records.h"

// The alarm and signal journal: every rise and fall of a bit of the controller's alarm and
// signal words, with what the operator needs to know about it at that moment. A lamp that turned
// red and back while nobody looked still leaves its two rows here.
namespace kolvat {

enum class AlarmKind { Alarm, Signal };

// One bit that changed between two current-data records.
struct AlarmEdge {
  AlarmKind kind = AlarmKind::Alarm;
  int input = 0;  // controller parameter 0..15: the bit's number
  bool raised = false;
  bool operator==(const AlarmEdge&) const = default;
};

// The bits that rose or fell from (oldAlarms, oldSignals) to (alarms, signalWord): alarms first,
// then signals, each in increasing bit number.
std::vector<AlarmEdge> AlarmEdges(std::uint16_t oldAlarms, std::uint16_t oldSignals, std::uint16_t alarms,
                                  std::uint16_t signalWord);

// The catalogue index of controller parameter n (0..15): temperatures 0..7, analogue channels
// 12..15, logic inputs 16..19; -1 outside 0..15.
int CatalogueIndexOfInput(int n);

// An edge with its circumstances, as the journal, the log, the marks and the network show it.
struct AlarmEvent {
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
  bool operator==(const AlarmEvent&) const = default;
};

// Turns a stream of records into events. The first record after start, and the first after
// Forget (the link was lost), is a baseline: its raised bits are not events.
class AlarmWatch {
public:
  // The edges of this record against the previous one; none for a baseline.
  std::vector<AlarmEdge> Next(std::uint16_t alarms, std::uint16_t signalWord);
  void Forget() { known_ = false; }

private:
  bool known_ = false;
  std::uint16_t alarms_ = 0;
  std::uint16_t signals_ = 0;
};

// The newest kLimit events, oldest first, with their acknowledgement.
class AlarmJournal {
public:
  static constexpr std::size_t kLimit = 10000;

  void Add(AlarmEvent event);
  void Clear() { events_.clear(); }
  const std::deque<AlarmEvent>& All() const { return events_; }
  std::size_t Size() const { return events_.size(); }
  const AlarmEvent& At(std::size_t i) const { return events_[i]; }

  // Acknowledges the raised events among the given indices (out of range ones are ignored).
  void Acknowledge(std::span<const std::size_t> indices);
  void AcknowledgeAll();

  // Raised alarm events not yet acknowledged.
  int UnacknowledgedAlarms() const;

private:
  std::deque<AlarmEvent> events_;
};

}  // namespace kolvat
