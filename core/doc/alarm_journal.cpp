#include "core/doc/alarm_journal.h"

#include <utility>

namespace kolvat {

std::vector<AlarmEdge> AlarmEdges(std::uint16_t oldAlarms, std::uint16_t oldSignals, std::uint16_t alarms,
                                  std::uint16_t signals) {
  std::vector<AlarmEdge> edges;
  const struct {
    AlarmKind kind;
    unsigned before, now;
  } words[] = {{AlarmKind::Alarm, oldAlarms, alarms}, {AlarmKind::Signal, oldSignals, signals}};
  for (const auto& w : words)
    for (int n = 0; n < kAlarmInputs; ++n) {
      const bool was = ((w.before >> n) & 1u) != 0, is = ((w.now >> n) & 1u) != 0;
      if (was != is) edges.push_back(AlarmEdge{w.kind, n, is});
    }
  return edges;
}

int CatalogueIndexOfInput(int n) {
  if (n < 0 || n >= kAlarmInputs) return -1;
  if (n < 8) return n;       // temperatures
  if (n < 12) return n + 4;  // analogue channels 12..15
  return n + 4;              // logic inputs 16..19
}

std::vector<AlarmEdge> AlarmWatch::Next(std::uint16_t alarms, std::uint16_t signals) {
  std::vector<AlarmEdge> edges;
  if (known_) edges = AlarmEdges(alarms_, signals_, alarms, signals);
  known_ = true;
  alarms_ = alarms;
  signals_ = signals;
  return edges;
}

void AlarmJournal::Add(AlarmEvent event) {
  if (events_.size() == kLimit) events_.pop_front();
  events_.push_back(std::move(event));
}

void AlarmJournal::Acknowledge(std::span<const std::size_t> indices) {
  for (std::size_t i : indices)
    if (i < events_.size() && events_[i].edge.raised) events_[i].acknowledged = true;
}

void AlarmJournal::AcknowledgeAll() {
  for (AlarmEvent& e : events_)
    if (e.edge.raised) e.acknowledged = true;
}

int AlarmJournal::UnacknowledgedAlarms() const {
  int n = 0;
  for (const AlarmEvent& e : events_)
    if (e.edge.kind == AlarmKind::Alarm && e.edge.raised && !e.acknowledged) ++n;
  return n;
}

}  // namespace kolvat
