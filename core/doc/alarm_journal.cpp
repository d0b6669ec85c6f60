#include "core/doc/alarm_journal.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/doc/catalogue.h"
#include "core/doc/shown_values.h"
#include "core/text/format.h"

namespace kolvat {

std::vector<AlarmEdge> AlarmEdges(std::uint16_t oldAlarms, std::uint16_t oldSignals, std::uint16_t alarmBits,
                                  std::uint16_t signalBits) {
  std::vector<AlarmEdge> edges;
  const struct {
    AlarmKind kind;
    unsigned before, now;
  } words[] = {{AlarmKind::Alarm, oldAlarms, alarmBits}, {AlarmKind::Signal, oldSignals, signalBits}};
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

namespace {

// [kind][raised]
constexpr std::array<std::array<const char*, 2>, 2> kEdgeNames{{
    {"Авария снята", "Авария"},
    {"Сигнал снят", "Сигнал"},
}};

std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

const RegimData* AlarmSources::LevelsOf(int regime) const {
  if (workRegim && regime == workRegimNumber) return &*workRegim;
  if (regims && regime >= 0 && regime < static_cast<int>(regims->size()))
    return &(*regims)[static_cast<std::size_t>(regime)];
  return nullptr;
}

AlarmEvent AlarmSources::Describe(AlarmEdge edge, int regime, std::optional<float> value) const {
  AlarmEvent e;
  e.edge = edge;
  e.regime = regime;
  if (value && std::isfinite(*value)) {
    e.value = *value;
    e.valueText = Trimmed(Format(kValueFormat, static_cast<double>(*value)));
  }
  const int index = CatalogueIndexOfInput(edge.input);
  if (IsParamIndex(index)) e.longName = names.ParamName[static_cast<std::size_t>(index)];
  if (params) e.nickName = Trimmed(NickNameText(*params, NickSlotOfParam(index)));
  const RegimData* levels = LevelsOf(regime);
  // Logic inputs (12..15) have no level: the regime's level table stops at 11.
  if (levels != nullptr && params && edge.input >= 0 && edge.input < 12) {
    const AvSgStr& block = edge.kind == AlarmKind::Alarm ? levels->AvarStr : levels->SignalStr;
    e.levelText =
        Trimmed(LevelText(block.Levels[static_cast<std::size_t>(edge.input)], ScaleOfCtrlParam(edge.input, *params)));
  }
  return e;
}

const char* AlarmEdgeName(const AlarmEdge& edge) {
  return kEdgeNames[edge.kind == AlarmKind::Alarm ? 0 : 1][edge.raised ? 1 : 0];
}

std::string AlarmEventText(const AlarmEvent& event) {
  std::string text = std::string(AlarmEdgeName(event.edge)) + ": ";
  text += event.nickName.empty() ? Format("вход %d", event.edge.input) : event.nickName;
  if (!event.longName.empty()) text += " (" + event.longName + ")";
  if (!event.valueText.empty()) text += " = " + event.valueText;
  if (!event.levelText.empty()) text += ", уровень " + event.levelText;
  text += Format(", режим %d", event.regime);
  return text;
}

bool IsAlarmEventText(std::string_view text) {
  for (const auto& names : kEdgeNames)
    for (std::string_view name : names)
      if (text.starts_with(name) && text.substr(name.size()).starts_with(": ")) return true;
  return false;
}

std::vector<AlarmEdge> AlarmWatch::Next(std::uint16_t alarmBits, std::uint16_t signalBits) {
  std::vector<AlarmEdge> edges;
  if (known_) edges = AlarmEdges(alarms_, signals_, alarmBits, signalBits);
  known_ = true;
  alarms_ = alarmBits;
  signals_ = signalBits;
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
