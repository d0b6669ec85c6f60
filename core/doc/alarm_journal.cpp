/*
 * Turns changes in the controller's alarm and signal words into edges, describes each edge with
 * names, value and regime level, formats it as a log line, and keeps the capped journal of such
 * rows. AlarmWatch::Next feeds AlarmEdges with the previous words, AlarmSources::Describe turns
 * each edge into an AlarmEvent, and AlarmJournal::Add numbers it and stores it. AlarmSlot ties an
 * edge to one alarm, and the journal remembers, for each slot, the id of its newest rise so that
 * an unacknowledged newest rise is never dropped by the cap.
 */
#include "core/doc/alarm_journal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/doc/catalogue.h"
#include "core/doc/shown_values.h"
#include "core/text/format.h"

namespace kolvat {

// Compares each of the kAlarmInputs low bits of the old and new word. For example, oldAlarms
// 0b0101 to alarmBits 0b0110 gives {Alarm, 0, fell} and then {Alarm, 1, rose}. Unchanged words
// give an empty vector.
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

// Alarms take slots 0..kAlarmInputs-1, signals take the next kAlarmInputs, and the link takes the
// last slot whatever its input. For example, Signal input 3 gives kAlarmInputs + 3. EdgeOfSlot
// reverses this for valid slots.
int AlarmSlot(AlarmKind kind, int input) {
  if (kind == AlarmKind::Link) return 2 * kAlarmInputs;
  if (input < 0 || input >= kAlarmInputs) return -1;
  return kind == AlarmKind::Alarm ? input : kAlarmInputs + input;
}

// Any slot at or past 2 * kAlarmInputs is read as the link, with input 0.
AlarmEdge EdgeOfSlot(int slot, bool raised) {
  if (slot >= 2 * kAlarmInputs) return {AlarmKind::Link, 0, raised};
  if (slot >= kAlarmInputs) return {AlarmKind::Signal, slot - kAlarmInputs, raised};
  return {AlarmKind::Alarm, slot, raised};
}

// Inputs 8 and up skip catalogue indices 8..11, so input 9 maps to 13 and input 13 maps to 17.
int CatalogueIndexOfInput(int n) {
  if (n < 0 || n >= kAlarmInputs) return -1;
  if (n < 8) return n;       // temperatures
  if (n < 12) return n + 4;  // analogue channels 12..15
  return n + 4;              // logic inputs 16..19
}

namespace {

// [kind][raised]
constexpr std::array<std::array<const char*, 2>, 3> kEdgeNames{{
    {"Авария снята", "Авария"},
    {"Сигнал снят", "Сигнал"},
    {"Связь восстановлена", "Нет связи с блоком"},
}};
// By AlarmAction, after Edge.
constexpr std::array<const char*, 3> kActionNames{"Квитирование", "Отложена", "Возвращена"};

// Strips only leading and trailing spaces, as fixed-width formats leave them, and keeps inner
// ones. An empty or all-space string becomes empty. For example, "  95.56 " gives "95.56".
std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The working copy wins only when its number matches. Otherwise the stored table is indexed
// directly, and a negative regime or one past the table gives null, which callers must check.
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
  // Without a finite value, both value and valueText keep their defaults, so AlarmEventText later
  // leaves out the " = ..." part.
  if (value && std::isfinite(*value)) {
    e.value = *value;
    e.valueText = Trimmed(Format(kValueFormat, static_cast<double>(*value)));
  }
  const int index = CatalogueIndexOfInput(edge.input);
  // longName needs a catalogue index that IsParamIndex accepts; CatalogueIndexOfInput gives -1 for
  // an input outside the range.
  if (IsParamIndex(index)) e.longName = names.ParamName[static_cast<std::size_t>(index)];
  if (params) e.nickName = Trimmed(NickNameText(*params, NickSlotOfParam(index)));
  const RegimData* levels = LevelsOf(regime);
  // Logic inputs (12..15) have no level: the regime's level table stops at 11.
  if (levels != nullptr && params && edge.input >= 0 && edge.input < 12) {
    // Alarm edges read the alarm level block; every other kind reads the signal block.
    const AvSgStr& block = edge.kind == AlarmKind::Alarm ? levels->AvarStr : levels->SignalStr;
    e.levelText =
        Trimmed(LevelText(block.Levels[static_cast<std::size_t>(edge.input)], ScaleOfCtrlParam(edge.input, *params)));
  }
  return e;
}

const char* AlarmEdgeName(const AlarmEdge& edge) {
  // Indexes kEdgeNames by the enum's value, so AlarmKind must keep the order Alarm, Signal, Link
  // to match the table's rows.
  return kEdgeNames[static_cast<std::size_t>(edge.kind)][edge.raised ? 1 : 0];
}

const char* AlarmEventName(const AlarmEvent& event) {
  if (event.action == AlarmAction::Edge) return AlarmEdgeName(event.edge);
  // Action values start at 1, after Edge, hence the minus one: Acknowledge picks the first name.
  return kActionNames[static_cast<std::size_t>(event.action) - 1];
}

std::string AlarmSubject(const AlarmEvent& event) {
  // The link has no input of its own, so its subject is the link alarm's own name.
  if (event.edge.kind == AlarmKind::Link) return kEdgeNames[2][1];
  return event.nickName.empty() ? Format("вход %d", event.edge.input) : event.nickName;
}

// For example, a raised alarm gives "Авария: T1 (Тбака) = 95.56, уровень 90, режим 3", an
// acknowledgement gives "Квитирование: сигнал T1, пользователь u", and a link edge with a note
// gives "Нет связи с блоком, во время потери связи". Value, level and regime appear only on bit
// edges.
std::string AlarmEventText(const AlarmEvent& event) {
  std::string text = std::string(AlarmEventName(event)) + ": ";
  if (event.action == AlarmAction::Edge && event.edge.kind == AlarmKind::Link) {
    // The link's edge names itself; what follows is only its circumstance.
    text.resize(text.size() - 2);
  } else {
    if (event.action != AlarmAction::Edge)
      text += event.edge.kind == AlarmKind::Signal ? "сигнал " : event.edge.kind == AlarmKind::Alarm ? "авария " : "";
    text += AlarmSubject(event);
    if (!event.longName.empty()) text += " (" + event.longName + ")";
  }
  if (event.action == AlarmAction::Edge && event.edge.kind != AlarmKind::Link) {
    if (!event.valueText.empty()) text += " = " + event.valueText;
    if (!event.levelText.empty()) text += ", уровень " + event.levelText;
    text += Format(", режим %d", event.regime);
  }
  if (!event.note.empty()) text += ", " + event.note;
  if (!event.user.empty()) text += ", пользователь " + event.user;
  return text;
}

// Accepts a text that starts with an edge or action name followed by nothing, ": " or ", ". This
// covers each shape AlarmEventText produces, including link lines that go straight on to a note.
bool IsAlarmEventText(std::string_view text) {
  const auto begins = [text](std::string_view name) {
    if (!text.starts_with(name)) return false;
    const std::string_view rest = text.substr(name.size());
    return rest.empty() || rest.starts_with(": ") || rest.starts_with(", ");
  };
  for (const auto& names : kEdgeNames)
    for (std::string_view name : names)
      if (begins(name)) return true;
  for (std::string_view name : kActionNames)
    if (begins(name)) return true;
  return false;
}

// Before the first record, or after Forget, the words are compared against zero, so every set bit
// comes out as raised and no falls are reported. The words are stored afterwards for the next
// call.
std::vector<AlarmEdge> AlarmWatch::Next(std::uint16_t alarmBits, std::uint16_t signalBits) {
  std::vector<AlarmEdge> edges =
      known_ ? AlarmEdges(alarms_, signals_, alarmBits, signalBits) : AlarmEdges(0, 0, alarmBits, signalBits);
  known_ = true;
  alarms_ = alarmBits;
  signals_ = signalBits;
  return edges;
}

// A row is pinned while it is an unacknowledged rise that is still the newest rise of its slot. An
// older rise of the same alarm is not pinned even while unacknowledged.
bool AlarmJournal::Pinned(const AlarmEvent& e) const {
  if (e.action != AlarmAction::Edge || !e.edge.raised || e.acknowledged) return false;
  const int slot = AlarmSlot(e.edge.kind, e.edge.input);
  return slot >= 0 && latestRise_[static_cast<std::size_t>(slot)] == e.id;
}

std::size_t AlarmJournal::Add(AlarmEvent event) {
  // Ids the caller already set, as when reloading, are kept, and nextId_ moves past the largest
  // one seen so that new rows never reuse an id.
  if (event.id == 0) event.id = nextId_;
  nextId_ = std::max(nextId_, event.id + 1);
  std::size_t dropped = 0;
  // When every row is pinned, nothing is dropped and the deque grows past the limit.
  if (events_.size() >= limit_ && !events_.empty()) {
    // Only the newest rise of each alarm can be pinned, so at most kAlarmSlots rows are passed.
    auto oldest = events_.begin();
    while (oldest != events_.end() && Pinned(*oldest)) ++oldest;
    if (oldest != events_.end()) {
      events_.erase(oldest);
      dropped = 1;
    }
  }
  // This is recorded after the drop, so the drop judges pins as they stood before this row. A
  // newer rise unpins the previous rise of the same slot.
  const int slot = AlarmSlot(event.edge.kind, event.edge.input);
  if (event.action == AlarmAction::Edge && event.edge.raised && slot >= 0)
    latestRise_[static_cast<std::size_t>(slot)] = event.id;
  events_.push_back(std::move(event));
  return dropped;
}

// Marks every raised edge row of the slot, not only the newest, which also unpins them for the
// cap.
void AlarmJournal::AcknowledgeRowsOf(AlarmKind kind, int input) {
  const int slot = AlarmSlot(kind, input);
  for (AlarmEvent& e : events_)
    if (e.action == AlarmAction::Edge && e.edge.raised && AlarmSlot(e.edge.kind, e.edge.input) == slot)
      e.acknowledged = true;
}

}  // namespace kolvat
