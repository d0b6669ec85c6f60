/*
 * Drives each alarm slot through a four-state acknowledgement machine and derives the counts,
 * summary lists and chatter flags shown for them. Apply takes the next state from a fixed table,
 * counts rises and keeps the newest rise times that Chattering reads; the summary functions only
 * read AlarmStates. DesktopLoginName supplies the name written on acknowledgement rows.
 */
#include "core/doc/alarm_states.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/text/format.h"

namespace kolvat {

namespace {

using enum AlarmState;

// [state][input]: Rise, Clear, Acknowledge.
constexpr AlarmState kNext[4][3] = {
    /* Normal */ {ActiveUnacknowledged, Normal, Normal},
    /* ActiveUnacknowledged */ {ActiveUnacknowledged, ClearedUnacknowledged, ActiveAcknowledged},
    /* ActiveAcknowledged */ {ActiveAcknowledged, Normal, ActiveAcknowledged},
    /* ClearedUnacknowledged */ {ActiveUnacknowledged, ClearedUnacknowledged, Normal},
};

// Ordered as the AlarmState enum, which AlarmStateName indexes directly.
constexpr const char* kStateNames[] = {"норма", "активна, не квитирована", "активна, квитирована",
                                       "снята, не квитирована"};

}  // namespace

// Indexes by the enum values, so AlarmState and AlarmInput must keep their declared order. For
// example, a clear in ActiveUnacknowledged goes to ClearedUnacknowledged, and an acknowledge there
// then goes to Normal.
AlarmState NextAlarmState(AlarmState state, AlarmInput input) {
  return kNext[static_cast<int>(state)][static_cast<int>(input)];
}

const char* AlarmStateName(AlarmState state) { return kStateNames[static_cast<int>(state)]; }

// A rise from a non-active state is counted: coming from Normal restarts the count, while coming
// from ClearedUnacknowledged adds to it. The rise times shift right, dropping the oldest. The call
// returns false for a slot out of range or an unchanged state, and since is then left untouched.
bool AlarmStates::Apply(int slot, AlarmInput input, std::time_t now, std::uint32_t counter) {
  if (slot < 0 || slot >= kAlarmSlots) return false;
  AlarmStatus& s = At(slot);
  const AlarmState next = NextAlarmState(s.state, input);
  if (input == AlarmInput::Rise && !Active(s.state)) {
    if (s.state == Normal) s.rises = 0;
    ++s.rises;
    std::shift_right(s.lastRises.begin(), s.lastRises.end(), 1);
    s.lastRises[0] = now;
  }
  if (next == s.state) return false;
  s.state = next;
  s.since = now;
  s.sinceCounter = counter;
  return true;
}

// lastRises holds kChatterRises + 1 times, so a nonzero last entry within kChatterSeconds means
// more than kChatterRises rises in that window. For example, rises at 100, 110, 120 and 130 with
// now at 150 give 150 - 100 = 50 < 60, so the alarm is chattering.
bool AlarmStates::Chattering(int slot, std::time_t now) const {
  const AlarmStatus& s = At(slot);
  const std::time_t oldest = s.lastRises.back();
  return oldest != 0 && now - oldest < kChatterSeconds;
}

int AlarmStates::UnacknowledgedAlarms() const {
  int n = 0;
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (EdgeOfSlot(slot, true).kind != AlarmKind::Signal && Unacknowledged(At(slot).state)) ++n;
  return n;
}

int AlarmStates::UnacknowledgedSignals() const {
  int n = 0;
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (EdgeOfSlot(slot, true).kind == AlarmKind::Signal && Unacknowledged(At(slot).state)) ++n;
  return n;
}

bool AlarmStates::AnyUnacknowledgedAlarmSounding(std::time_t now) const {
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (EdgeOfSlot(slot, true).kind != AlarmKind::Signal && Unacknowledged(At(slot).state) && !Shelved(slot, now))
      return true;
  return false;
}

std::vector<AlarmSummaryRow> AlarmSummary(const AlarmStates& states, std::time_t now) {
  std::vector<AlarmSummaryRow> rows;
  // The link first: without it nothing else is current.
  const auto add = [&](int slot) {
    // Normal and shelved slots are left out; ShelvedAlarms lists the shelved ones whatever their
    // state.
    if (states.At(slot).state != Normal && !states.Shelved(slot, now))
      rows.push_back({slot, states.At(slot), states.Chattering(slot, now)});
  };
  add(kAlarmSlots - 1);
  for (int slot = 0; slot < kAlarmSlots - 1; ++slot) add(slot);
  return rows;
}

std::vector<AlarmSummaryRow> ShelvedAlarms(const AlarmStates& states, std::time_t now) {
  std::vector<AlarmSummaryRow> rows;
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (states.Shelved(slot, now)) rows.push_back({slot, states.At(slot), states.Chattering(slot, now)});
  return rows;
}

std::string AcknowledgeAllQuestion(int alarms, int signalCount) {
  return Format("Квитировать все неквитированные: аварий — %d, сигналов — %d?", alarms, signalCount);
}

std::string DesktopLoginName() {
  // The password database names the user the program runs as; the environment only when it has none.
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user != nullptr) return user;
  // Falls back to "?" when neither source names the user.
  return "?";
}

}  // namespace kolvat
