#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/doc/alarm_journal.h"

// The state of each alarm, signal and of the link alarm, as alarm management knows it: a rise
// waits for the operator's acknowledgement even when it has cleared meanwhile.
namespace kolvat {

enum class AlarmState { Normal, ActiveUnacknowledged, ActiveAcknowledged, ClearedUnacknowledged };
enum class AlarmInput { Rise, Clear, Acknowledge };

// The transition table: rise, clear and acknowledge in every state.
AlarmState NextAlarmState(AlarmState state, AlarmInput input);
// "норма", "активна, не квитирована", "активна, квитирована", "снята, не квитирована".
const char* AlarmStateName(AlarmState state);
inline bool Unacknowledged(AlarmState s) {
  return s == AlarmState::ActiveUnacknowledged || s == AlarmState::ClearedUnacknowledged;
}
inline bool Active(AlarmState s) {
  return s == AlarmState::ActiveUnacknowledged || s == AlarmState::ActiveAcknowledged;
}

// An alarm that rises more than kChatterRises times within kChatterSeconds chatters.
inline constexpr int kChatterRises = 3;
inline constexpr std::time_t kChatterSeconds = 60;
// The longest shelving.
inline constexpr std::time_t kMaxShelveSeconds = 8 * 60 * 60;

// One alarm's state with what its summary row shows.
struct AlarmStatus {
  AlarmState state = AlarmState::Normal;
  std::time_t since = 0;  // when the state began
  std::uint32_t sinceCounter = 0;
  std::uint32_t rises = 0;                                 // rises since it was last normal
  std::array<std::time_t, kChatterRises + 1> lastRises{};  // the newest rises, newest first
  std::time_t shelvedUntil = 0;                            // 0: not shelved
  std::string shelveReason;
  AlarmEvent last;  // its last edge, with the value and level then
  bool operator==(const AlarmStatus&) const = default;
};

// A row of the alarm summary: an alarm not in normal state.
struct AlarmSummaryRow {
  int slot = 0;
  AlarmStatus status;
  bool chattering = false;
};

class AlarmStates {
public:
  const AlarmStatus& At(int slot) const { return status_[static_cast<std::size_t>(slot)]; }
  AlarmStatus& At(int slot) { return status_[static_cast<std::size_t>(slot)]; }
  // Applies an edge or an acknowledgement at time `now`; returns whether the state changed.
  bool Apply(int slot, AlarmInput input, std::time_t now, std::uint32_t counter);
  bool Shelved(int slot, std::time_t now) const { return At(slot).shelvedUntil > now; }
  bool Chattering(int slot, std::time_t now) const;

  // Alarms (the link alarm with them) and signals waiting for acknowledgement.
  int UnacknowledgedAlarms() const;
  int UnacknowledgedSignals() const;
  // Whether an alarm (or the link alarm) not shelved waits for acknowledgement: the sound repeats.
  bool AnyUnacknowledgedAlarmSounding(std::time_t now) const;

private:
  std::array<AlarmStatus, kAlarmSlots> status_{};
};

// The alarm summary: every alarm not in normal state and not shelved, alarms first, then signals,
// in slot order; and the shelved ones, listed on their own.
std::vector<AlarmSummaryRow> AlarmSummary(const AlarmStates& states, std::time_t now);
std::vector<AlarmSummaryRow> ShelvedAlarms(const AlarmStates& states, std::time_t now);

// "Квитировать все неквитированные: аварий — 2, сигналов — 1?"
std::string AcknowledgeAllQuestion(int alarms, int signalCount);

// The login name of the desktop user, for the acknowledgement's row.
std::string DesktopLoginName();

}  // namespace kolvat
