/*
 * Persists the alarm journal and the per-slot alarm states in an SQLite database and restores them
 * at start. Open creates the file and its tables and prepares the two reused write statements.
 * Load fills an AlarmJournal and AlarmStates from them. Write queues events and changed slots and
 * flushes the whole queue in one transaction, keeping it for the next call on failure. Prune
 * bounds the events table. Each failing call leaves a message in error_.
 */
#include "core/doc/alarm_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kolvat {

namespace {

// The acknowledged flag has no column, because Load rebuilds it from Acknowledge rows. A state row
// keeps the last edge's circumstances but not its kind or direction, which follow from the slot
// and the state.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY, time INTEGER, point INTEGER, counter INTEGER, kind INTEGER, input INTEGER,
  raised INTEGER, action INTEGER, nick TEXT, name TEXT, value REAL, value_text TEXT, level TEXT,
  regime INTEGER, note TEXT, user TEXT);
CREATE TABLE IF NOT EXISTS states (
  slot INTEGER PRIMARY KEY, state INTEGER, since INTEGER, since_counter INTEGER, rises INTEGER,
  rise0 INTEGER, rise1 INTEGER, rise2 INTEGER, rise3 INTEGER, shelved_until INTEGER, reason TEXT,
  last_id INTEGER, last_time INTEGER, last_counter INTEGER, nick TEXT, name TEXT, value REAL,
  value_text TEXT, level TEXT, regime INTEGER);
)";

constexpr const char* kInsertEvent =
    "INSERT INTO events (id, time, point, counter, kind, input, raised, action, nick, name, value, value_text, level, "
    "regime, note, user) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";
// INSERT OR REPLACE keyed by slot keeps one row per slot, and each write overwrites the previous
// one.
constexpr const char* kWriteState =
    "INSERT OR REPLACE INTO states (slot, state, since, since_counter, rises, rise0, rise1, rise2, rise3, "
    "shelved_until, reason, last_id, last_time, last_counter, nick, name, value, value_text, level, regime) VALUES "
    "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may change or go away after binding.
void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column reads as an empty string. The byte count is used so that embedded zero bytes are
// kept.
std::string ColumnText(sqlite3_stmt* s, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Values read back are outside input: an enum out of range becomes the nearest safe value.
template <typename E>
E EnumColumn(sqlite3_stmt* s, int i, E last) {
  // For example, a stored kind of 7 reads back as E{}, the first enumerator (AlarmKind::Alarm).
  const sqlite3_int64 v = sqlite3_column_int64(s, i);
  return v < 0 || v > static_cast<sqlite3_int64>(last) ? E{} : static_cast<E>(v);
}

// Finalizes the query on every return path of Load and Prune; SQLite treats finalizing a null
// statement as a no-op.
struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

// SQLite accepts null for both finalize and close, so this also holds after a failed Open.
AlarmStore::~AlarmStore() {
  sqlite3_finalize(insertEvent_);
  sqlite3_finalize(writeState_);
  sqlite3_close(db_);
}

bool AlarmStore::Fail(const char* what) {
  // Always returns false, so callers can write return Fail(...).
  error_ = std::string(what) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "нет базы");
  return false;
}

bool AlarmStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error_ = message != nullptr ? message : "ошибка SQLite";
  sqlite3_free(message);
  return false;
}

// An error creating the directories is ignored; the open itself then reports the failure.
bool AlarmStore::Open(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 may leave a handle even on failure, so it is closed and db_ is reset to
    // null, which every later call checks.
    Fail("Журнал аварий не открыт");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Only another copy of the program would hold the file: the tick waits for it briefly at most.
  sqlite3_busy_timeout(db_, 100);
  // A failure anywhere in setup releases what was prepared, so the object returns to its unopened
  // state.
  if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !Exec(kSchema) ||
      sqlite3_prepare_v2(db_, kInsertEvent, -1, &insertEvent_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kWriteState, -1, &writeState_, nullptr) != SQLITE_OK) {
    // Exec has already recorded SQLite's own message when it failed; only a prepare failure needs
    // the generic one.
    if (error_.empty()) Fail("Журнал аварий не открыт");
    sqlite3_finalize(insertEvent_);
    sqlite3_finalize(writeState_);
    insertEvent_ = writeState_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool AlarmStore::Load(AlarmJournal& journal, AlarmStates& states) {
  if (db_ == nullptr) return false;
  {
    Statement q;
    // The inner query takes the newest kLimit rows, and the outer one puts them back oldest first,
    // the order Add expects for its cap and for latestRise_.
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, time, point, counter, kind, input, raised, action, nick, name, value, "
                           "value_text, level, regime, note, user FROM (SELECT * FROM events ORDER BY id DESC "
                           "LIMIT ?1) ORDER BY id",
                           -1, &q.s, nullptr) != SQLITE_OK)
      return Fail("Журнал аварий не прочитан");
    sqlite3_bind_int64(q.s, 1, static_cast<sqlite3_int64>(AlarmJournal::kLimit));
    std::vector<AlarmEvent> events;
    // Raised rows still waiting for an acknowledgement, by slot.
    std::array<std::vector<std::size_t>, kAlarmSlots> waiting;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
      AlarmEvent e;
      e.id = static_cast<std::uint64_t>(sqlite3_column_int64(q.s, 0));
      e.time = static_cast<std::time_t>(sqlite3_column_int64(q.s, 1));
      e.point = sqlite3_column_int64(q.s, 2);
      e.timeCounter = static_cast<std::uint32_t>(sqlite3_column_int64(q.s, 3));
      e.edge.kind = EnumColumn(q.s, 4, AlarmKind::Link);
      // Clamping keeps AlarmSlot from returning -1, so the slot always indexes the waiting array.
      e.edge.input = std::clamp(sqlite3_column_int(q.s, 5), 0, kAlarmInputs - 1);
      e.edge.raised = sqlite3_column_int(q.s, 6) != 0;
      e.action = EnumColumn(q.s, 7, AlarmAction::Unshelve);
      e.nickName = ColumnText(q.s, 8);
      e.longName = ColumnText(q.s, 9);
      e.value = static_cast<float>(sqlite3_column_double(q.s, 10));
      e.valueText = ColumnText(q.s, 11);
      e.levelText = ColumnText(q.s, 12);
      e.regime = sqlite3_column_int(q.s, 13);
      e.note = ColumnText(q.s, 14);
      e.user = ColumnText(q.s, 15);
      const auto slot = static_cast<std::size_t>(AlarmSlot(e.edge.kind, e.edge.input));
      if (e.action == AlarmAction::Edge && e.edge.raised) waiting[slot].push_back(events.size());
      // An Acknowledge row marks every earlier raised row of its slot since the previous
      // acknowledgement, as AcknowledgeRowsOf did when it was recorded.
      if (e.action == AlarmAction::Acknowledge) {
        for (std::size_t i : waiting[slot]) events[i].acknowledged = true;
        waiting[slot].clear();
      }
      events.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) return Fail("Журнал аварий не прочитан");
    // Add keeps the stored ids, advances NextId past them and rebuilds latestRise_, so pinning
    // carries over a restart.
    for (AlarmEvent& e : events) journal.Add(std::move(e));
  }
  Statement q;
  if (sqlite3_prepare_v2(db_,
                         "SELECT slot, state, since, since_counter, rises, rise0, rise1, rise2, rise3, shelved_until, "
                         "reason, last_id, last_time, last_counter, nick, name, value, value_text, level, regime "
                         "FROM states",
                         -1, &q.s, nullptr) != SQLITE_OK)
    return Fail("Состояния аварий не прочитаны");
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    // Rows with a slot outside the table are skipped, and slots with no row keep what states
    // already held.
    const int slot = sqlite3_column_int(q.s, 0);
    if (slot < 0 || slot >= kAlarmSlots) continue;
    AlarmStatus& s = states.At(slot);
    s.state = EnumColumn(q.s, 1, AlarmState::ClearedUnacknowledged);
    s.since = static_cast<std::time_t>(sqlite3_column_int64(q.s, 2));
    s.sinceCounter = static_cast<std::uint32_t>(sqlite3_column_int64(q.s, 3));
    s.rises = static_cast<std::uint32_t>(sqlite3_column_int64(q.s, 4));
    for (int i = 0; i < 4; ++i) s.lastRises[static_cast<std::size_t>(i)] = sqlite3_column_int64(q.s, 5 + i);
    s.shelvedUntil = static_cast<std::time_t>(sqlite3_column_int64(q.s, 9));
    s.shelveReason = ColumnText(q.s, 10);
    s.last.id = static_cast<std::uint64_t>(sqlite3_column_int64(q.s, 11));
    s.last.time = static_cast<std::time_t>(sqlite3_column_int64(q.s, 12));
    s.last.timeCounter = static_cast<std::uint32_t>(sqlite3_column_int64(q.s, 13));
    // The edge is not stored: its kind comes from the slot, and raised comes from whether the
    // state is active.
    s.last.edge = EdgeOfSlot(slot, Active(s.state));
    s.last.nickName = ColumnText(q.s, 14);
    s.last.longName = ColumnText(q.s, 15);
    s.last.value = static_cast<float>(sqlite3_column_double(q.s, 16));
    s.last.valueText = ColumnText(q.s, 17);
    s.last.levelText = ColumnText(q.s, 18);
    s.last.regime = sqlite3_column_int(q.s, 19);
  }
  if (rc != SQLITE_DONE) return Fail("Состояния аварий не прочитаны");
  return true;
}

// slots is a bit mask in which bit n means slot n, so kAlarmSlots must stay within 64. The queue
// grows before the database is checked, so nothing is lost while the database is unavailable; a
// later successful Write flushes all of it.
bool AlarmStore::Write(std::span<const AlarmEvent> events, const AlarmStates& states, std::uint64_t slots) {
  pending_.insert(pending_.end(), events.begin(), events.end());
  pendingSlots_ |= slots;
  if (db_ == nullptr) return Fail("Журнал аварий не записан");
  if (WritePending(states)) {
    pending_.clear();
    pendingSlots_ = 0;
    error_.clear();
    return true;
  }
  return false;
}

bool AlarmStore::WritePending(const AlarmStates& states) {
  // BEGIN IMMEDIATE takes the write lock at once, so a lock held elsewhere fails this call after
  // the busy timeout instead of partway through the inserts.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail("Журнал аварий не записан");
  const auto rollback = [this](const char* what) {
    Fail(what);
    // Rolling back leaves the file unchanged, so the same pending rows can be inserted again next
    // time without clashing ids.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  for (const AlarmEvent& e : pending_) {
    sqlite3_stmt* s = insertEvent_;
    // The prepared statement is reused for every row and must be reset before it is bound again.
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(e.id));
    sqlite3_bind_int64(s, 2, e.time);
    sqlite3_bind_int64(s, 3, e.point);
    sqlite3_bind_int64(s, 4, e.timeCounter);
    sqlite3_bind_int(s, 5, static_cast<int>(e.edge.kind));
    sqlite3_bind_int(s, 6, e.edge.input);
    sqlite3_bind_int(s, 7, e.edge.raised ? 1 : 0);
    sqlite3_bind_int(s, 8, static_cast<int>(e.action));
    BindText(s, 9, e.nickName);
    BindText(s, 10, e.longName);
    sqlite3_bind_double(s, 11, static_cast<double>(e.value));
    BindText(s, 12, e.valueText);
    BindText(s, 13, e.levelText);
    sqlite3_bind_int(s, 14, e.regime);
    BindText(s, 15, e.note);
    BindText(s, 16, e.user);
    if (sqlite3_step(s) != SQLITE_DONE) return rollback("Журнал аварий не записан");
  }
  // Only slots flagged since the last successful write are written, using the states as they are
  // now.
  for (int slot = 0; slot < kAlarmSlots; ++slot) {
    if ((pendingSlots_ >> slot & 1u) == 0) continue;
    const AlarmStatus& st = states.At(slot);
    sqlite3_stmt* s = writeState_;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, slot);
    sqlite3_bind_int(s, 2, static_cast<int>(st.state));
    sqlite3_bind_int64(s, 3, st.since);
    sqlite3_bind_int64(s, 4, st.sinceCounter);
    sqlite3_bind_int64(s, 5, st.rises);
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(s, 6 + i, st.lastRises[static_cast<std::size_t>(i)]);
    sqlite3_bind_int64(s, 10, st.shelvedUntil);
    BindText(s, 11, st.shelveReason);
    sqlite3_bind_int64(s, 12, static_cast<sqlite3_int64>(st.last.id));
    sqlite3_bind_int64(s, 13, st.last.time);
    sqlite3_bind_int64(s, 14, st.last.timeCounter);
    BindText(s, 15, st.last.nickName);
    BindText(s, 16, st.last.longName);
    sqlite3_bind_double(s, 17, static_cast<double>(st.last.value));
    BindText(s, 18, st.last.valueText);
    BindText(s, 19, st.last.levelText);
    sqlite3_bind_int(s, 20, st.last.regime);
    if (sqlite3_step(s) != SQLITE_DONE) return rollback("Состояния аварий не записаны");
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return rollback("Журнал аварий не записан");
  return true;
}

bool AlarmStore::Prune(std::size_t keep, std::span<const std::uint64_t> pinned) {
  if (db_ == nullptr) return false;
  Statement q;
  // Keeps the newest keep ids by number plus the pinned ones: with MAX(id) 1000 and keep 100, it
  // deletes ids up to 900. On an empty table MAX is NULL, so nothing is deleted.
  std::string sql = "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1";
  if (!pinned.empty()) {
    sql += " AND id NOT IN (";
    // Pinned ids take parameters ?2, ?3 and so on, after keep at ?1.
    for (std::size_t i = 0; i < pinned.size(); ++i) sql += (i ? ",?" : "?") + std::to_string(i + 2);
    sql += ")";
  }
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &q.s, nullptr) != SQLITE_OK) return Fail("Журнал аварий не сокращён");
  sqlite3_bind_int64(q.s, 1, static_cast<sqlite3_int64>(keep));
  for (std::size_t i = 0; i < pinned.size(); ++i)
    sqlite3_bind_int64(q.s, static_cast<int>(i + 2), static_cast<sqlite3_int64>(pinned[i]));
  if (sqlite3_step(q.s) != SQLITE_DONE) return Fail("Журнал аварий не сокращён");
  return true;
}

}  // namespace kolvat
