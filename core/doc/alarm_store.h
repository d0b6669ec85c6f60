#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/alarm_states.h"

struct sqlite3;
struct sqlite3_stmt;

// The alarm journal and the alarms' states kept across runs and crashes: an SQLite database in
// the user's data folder. Events are only ever appended (and the oldest pruned past the cap); the
// states are one row per alarm, written in the same transaction as the events that changed them,
// so a kill at any moment leaves both as of the last whole tick. WAL with synchronous NORMAL: a
// killed process loses nothing committed; only a power cut may lose the newest transactions.
namespace kolvat {

class AlarmStore {
public:
  AlarmStore() = default;
  ~AlarmStore();
  AlarmStore(const AlarmStore&) = delete;
  AlarmStore& operator=(const AlarmStore&) = delete;

  // Opens (creating the file and its folder when missing); false with Error() when it cannot.
  bool Open(const std::string& path);
  bool IsOpen() const { return db_ != nullptr; }
  // The newest events (the journal's cap), oldest first, each raised row acknowledged when a later
  // acknowledgement of its alarm follows; and the states. False with Error() on a read error.
  bool Load(AlarmJournal& journal, AlarmStates& states);
  // Appends the events and writes the states of the slots in `slots` (bit per slot) in one
  // transaction. What fails stays pending and goes with the next call: nothing is dropped.
  bool Write(std::span<const AlarmEvent> events, const AlarmStates& states, std::uint64_t slots);
  // Deletes the events older than the newest `keep`, except the ids given.
  bool Prune(std::size_t keep, std::span<const std::uint64_t> pinned);
  // "" while every write succeeded; else what the last failure said.
  const std::string& Error() const { return error_; }
  std::size_t Pending() const { return pending_.size(); }

private:
  bool Exec(const char* sql);
  bool Fail(const char* what);
  bool WritePending(const AlarmStates& states);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertEvent_ = nullptr;
  sqlite3_stmt* writeState_ = nullptr;
  std::vector<AlarmEvent> pending_;
  std::uint64_t pendingSlots_ = 0;
  std::string error_;
};

}  // namespace kolvat
