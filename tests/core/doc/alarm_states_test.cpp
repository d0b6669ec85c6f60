/*
 * Tests each alarm's state and what the document does with it. The transition table is checked
 * against cases written out by hand. AlarmRig drives a document through the controller model: each
 * TickWith sets the alarm and signal words, makes ReadCurData fail or succeed, and ticks, while
 * Lines renders journal rows as the log shows them. The tests cover alarms standing at start, link
 * loss, acknowledgement, chattering and shelving. They then check AlarmStore across a restart,
 * while another connection locks the database, and when pruning.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/doc/alarm_states.h"
#include "core/doc/alarm_store.h"
#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fixture.h"

// Each alarm's state: the transition table, what the document does with it at start, across a
// link loss, on acknowledgement, chattering and shelving, and the store that keeps it.
namespace kolvat {
namespace {

using enum AlarmState;
using enum AlarmInput;
using Failure = ControllerModel::Failure;

// The twelve cases are every pairing of the four states with the three inputs.
TEST(AlarmStates, TransitionTable) {
  // Alarm management's states, written out from the rules rather than from the code's table.
  const struct {
    AlarmState from;
    AlarmInput input;
    AlarmState to;
  } cases[] = {
      {Normal, Rise, ActiveUnacknowledged},
      {Normal, Clear, Normal},
      {Normal, Acknowledge, Normal},
      {ActiveUnacknowledged, Rise, ActiveUnacknowledged},
      {ActiveUnacknowledged, Clear, ClearedUnacknowledged},
      {ActiveUnacknowledged, Acknowledge, ActiveAcknowledged},
      {ActiveAcknowledged, Rise, ActiveAcknowledged},
      {ActiveAcknowledged, Clear, Normal},
      {ActiveAcknowledged, Acknowledge, ActiveAcknowledged},
      {ClearedUnacknowledged, Rise, ActiveUnacknowledged},
      {ClearedUnacknowledged, Clear, ClearedUnacknowledged},
      {ClearedUnacknowledged, Acknowledge, Normal},
  };
  // A failure names the starting state and the input's numeric value.
  for (const auto& c : cases)
    EXPECT_EQ(NextAlarmState(c.from, c.input), c.to) << AlarmStateName(c.from) << " + " << static_cast<int>(c.input);
}

// A document over the built-in controller whose ticks are driven with the model's words.
struct AlarmRig : test::DocFixture {
  AlarmRig() { MakeDoc(); }
  void TickWith(std::uint16_t alarms, std::uint16_t signals, bool linkFails = false) {
    model.RaiseStates(alarms, signals);
    // The failure mode is set on every call, so a tick with linkFails false also restores a link
    // that an earlier tick broke.
    model.FailOperation(LinkOp::ReadCurData, linkFails ? Failure::Always : Failure::None);
    Tick();
  }
  AlarmState StateOf(AlarmKind kind, int input) const {
    return doc->AlarmStateTable().At(AlarmSlot(kind, input)).state;
  }
  // The journal's rows after `from`, as the log says them.
  std::vector<std::string> Lines(std::size_t from = 0) const {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < doc->Alarms().Size(); ++i) lines.push_back(AlarmEventText(doc->Alarms().At(i)));
    return lines;
  }
};

constexpr AlarmKind A = AlarmKind::Alarm;
constexpr AlarmKind S = AlarmKind::Signal;
constexpr AlarmKind L = AlarmKind::Link;

TEST(AlarmStates, DocumentWalksTheStatesWithRowsForEachStep) {
  AlarmRig r;
  r.doc->OperatorLogin = "ivanov";
  // The first tick finds A0 already set, which counts as a rise.
  r.TickWith(0x0001, 0);  // standing at start
  EXPECT_EQ(r.StateOf(A, 0), ActiveUnacknowledged);
  r.TickWith(0x0000, 0);
  EXPECT_EQ(r.StateOf(A, 0), ClearedUnacknowledged) << "cleared, still waiting";
  // A cleared but unacknowledged alarm still has its summary row.
  EXPECT_EQ(r.doc->AlarmSummaryRows().size(), 1u);
  r.TickWith(0x0001, 0);
  EXPECT_EQ(r.StateOf(A, 0), ActiveUnacknowledged);
  const int a0[] = {AlarmSlot(A, 0)};
  const std::size_t before = r.doc->Alarms().Size();
  EXPECT_EQ(r.doc->AcknowledgeAlarms(a0), 1);
  // The second acknowledgement returns 0 because A0 is already acknowledged, and it adds no
  // further row.
  EXPECT_EQ(r.doc->AcknowledgeAlarms(a0), 0) << "acknowledged once";
  EXPECT_EQ(r.StateOf(A, 0), ActiveAcknowledged);
  r.TickWith(0x0000, 0);
  EXPECT_EQ(r.StateOf(A, 0), Normal);
  EXPECT_TRUE(r.doc->AlarmSummaryRows().empty());
  const std::string nick = r.doc->Alarms().At(0).nickName;
  // The second expected element is the actual last line, so this checks that there are exactly two
  // rows and the text of the acknowledgement; the next line checks the fall's prefix.
  EXPECT_EQ(r.Lines(before),
            (std::vector<std::string>{
                "Квитирование: авария " + nick + " (" + r.doc->Names.ParamName[0] + "), пользователь ivanov",
                r.Lines(before).back(),
            }));
  EXPECT_TRUE(r.Lines(before).back().starts_with("Авария снята: " + nick));
  // Every raised row of the alarm reads acknowledged.
  for (const AlarmEvent& e : r.doc->Alarms().All())
    if (e.edge.raised && e.action == AlarmAction::Edge) {
      EXPECT_TRUE(e.acknowledged) << e.id;
    }
}

TEST(AlarmStates, LinkLossIsAnAlarmAndTheStatesAreKept) {
  AlarmRig r;
  // Alarm word 0x0003 sets A0 and A1, and signal word 0x0001 sets S0; all three are then
  // acknowledged.
  r.TickWith(0x0003, 0x0001);
  const int all[] = {AlarmSlot(A, 0), AlarmSlot(A, 1), AlarmSlot(S, 0)};
  r.doc->AcknowledgeAlarms(all);
  const std::size_t before = r.doc->Alarms().Size();
  // The word becomes 0x0006 (A1 and A2) while the link is down, and only the link's own row is
  // added.
  r.TickWith(0x0006, 0x0001, true);
  EXPECT_EQ(r.StateOf(L, 0), ActiveUnacknowledged);
  // Only the link alarm waits, because the three others were acknowledged before the loss.
  EXPECT_EQ(r.doc->AlarmStateTable().UnacknowledgedAlarms(), 1);
  EXPECT_TRUE(r.doc->AlarmStateTable().AnyUnacknowledgedAlarmSounding(r.clock.now));
  r.TickWith(0x0006, 0x0001, true);
  EXPECT_EQ(r.StateOf(A, 0), ActiveAcknowledged) << "kept while the link is down";
  // With the link back, 0x0006 is compared with 0x0003 from before the loss. A0 fell and A2 rose,
  // each with a row ending in the link-loss note; A1 is unchanged and gets no row.
  r.TickWith(0x0006, 0x0001);
  EXPECT_EQ(r.StateOf(L, 0), ClearedUnacknowledged);
  EXPECT_EQ(r.StateOf(A, 0), Normal) << "fell meanwhile";
  EXPECT_EQ(r.StateOf(A, 1), ActiveAcknowledged) << "unchanged: no row";
  EXPECT_EQ(r.StateOf(A, 2), ActiveUnacknowledged) << "rose meanwhile";
  EXPECT_EQ(r.StateOf(S, 0), ActiveAcknowledged);
  const std::vector<std::string> lines = r.Lines(before);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Нет связи с блоком");
  EXPECT_EQ(lines[1], "Связь восстановлена");
  EXPECT_TRUE(lines[2].starts_with("Авария снята: ") && lines[2].ends_with(", во время потери связи")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("Авария: ") && lines[3].ends_with(", во время потери связи")) << lines[3];
}

TEST(AlarmStates, ChatteringCountsRisesAndShelvingSilencesUntilExpiry) {
  AlarmRig r;
  // A first quiet tick, so that the later rises are ordinary edges rather than alarms standing at
  // start.
  r.TickWith(0, 0);
  for (int i = 0; i < 5; ++i) {
    // 0x0004 is A2; five rises and five falls give the 10 journal rows checked below.
    r.TickWith(0x0004, 0);
    r.TickWith(0x0000, 0);
  }
  const std::vector<AlarmSummaryRow> summary = r.doc->AlarmSummaryRows();
  ASSERT_EQ(summary.size(), 1u) << "one row however often it rose";
  EXPECT_EQ(summary[0].slot, AlarmSlot(A, 2));
  EXPECT_EQ(summary[0].status.rises, 5u);
  EXPECT_TRUE(summary[0].chattering);
  EXPECT_EQ(r.doc->Alarms().Size(), 10u) << "every edge still in the journal";
  // Once kChatterSeconds have passed since the rises, A2 no longer counts as chattering.
  r.clock.now += kChatterSeconds;
  EXPECT_FALSE(r.doc->AlarmStateTable().Chattering(AlarmSlot(A, 2), r.clock.now));

  // Shelved: out of the summary and silent, in the shelved list, back by itself after the time.
  EXPECT_FALSE(r.doc->ShelveAlarm(AlarmSlot(A, 2), kMaxShelveSeconds + 1, "ремонт"));
  EXPECT_FALSE(r.doc->ShelveAlarm(AlarmSlot(A, 2), 600, "  "));
  r.doc->OperatorLogin = "petrov";
  // 600 seconds appear in the row as "10 мин", followed by the reason and the login.
  ASSERT_TRUE(r.doc->ShelveAlarm(AlarmSlot(A, 2), 600, "датчик в ремонте"));
  EXPECT_TRUE(r.doc->AlarmSummaryRows().empty());
  EXPECT_FALSE(r.doc->AlarmStateTable().AnyUnacknowledgedAlarmSounding(r.clock.now));
  ASSERT_EQ(r.doc->ShelvedAlarmRows().size(), 1u);
  EXPECT_TRUE(r.Lines().back().starts_with("Отложена: авария "));
  EXPECT_TRUE(r.Lines().back().ends_with(", на 10 мин: датчик в ремонте, пользователь petrov")) << r.Lines().back();
  // After the 598 seconds the first tick still leaves the alarm shelved, and the second returns
  // it. It comes back unacknowledged, so it sounds again.
  r.clock.now += 598;
  r.TickWith(0, 0);
  EXPECT_EQ(r.doc->ShelvedAlarmRows().size(), 1u);
  r.TickWith(0, 0);
  EXPECT_TRUE(r.doc->ShelvedAlarmRows().empty());
  EXPECT_TRUE(r.Lines().back().starts_with("Возвращена: авария ")) << r.Lines().back();
  EXPECT_EQ(r.doc->AlarmSummaryRows().size(), 1u);
  EXPECT_TRUE(r.doc->AlarmStateTable().AnyUnacknowledgedAlarmSounding(r.clock.now));
}

TEST(AlarmStore, StatesAndJournalComeBackAndStandingBitsHold) {
  test::TempDir dir;
  const std::string path = dir.File("data/alarms.sqlite");
  std::vector<AlarmEvent> first;
  {
    AlarmRig r;
    ASSERT_TRUE(r.doc->OpenAlarmStore(path)) << r.doc->StatusText();
    r.TickWith(0x0003, 0x0001);
    const int a0[] = {AlarmSlot(A, 0)};
    r.doc->AcknowledgeAlarms(a0);
    r.TickWith(0x0003, 0x0001, true);  // and the program ends with the link down
    first.assign(r.doc->Alarms().All().begin(), r.doc->Alarms().All().end());
  }
  AlarmRig r;
  ASSERT_TRUE(r.doc->OpenAlarmStore(path));
  EXPECT_EQ(std::vector<AlarmEvent>(r.doc->Alarms().All().begin(), r.doc->Alarms().All().end()), first);
  // The states come back as they were left, including the link alarm that was still active.
  EXPECT_EQ(r.StateOf(A, 0), ActiveAcknowledged);
  EXPECT_EQ(r.StateOf(A, 1), ActiveUnacknowledged);
  EXPECT_EQ(r.StateOf(L, 0), ActiveUnacknowledged);
  // A0 still stands (acknowledged: no row), A1 fell while the program was off, A2 stands new.
  r.TickWith(0x0005, 0x0001);
  const std::vector<std::string> lines = r.Lines(first.size());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Связь восстановлена");
  EXPECT_TRUE(lines[1].starts_with("Авария: ") && lines[1].ends_with(", активна при запуске")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("Авария снята: ") && lines[2].ends_with(", снята до запуска")) << lines[2];
  EXPECT_EQ(r.doc->Alarms().At(first.size()).id, first.back().id + 1) << "ids go on";
  EXPECT_EQ(r.StateOf(A, 0), ActiveAcknowledged);
}

TEST(AlarmStore, AFailedWriteIsShownAndKeptForTheNext) {
  test::TempDir dir;
  const std::string path = dir.File("alarms.sqlite");
  AlarmRig r;
  ASSERT_TRUE(r.doc->OpenAlarmStore(path));
  r.TickWith(0, 0);
  // Another program holds the database locked: the tick's write fails and says so.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // An exclusive transaction on a second connection locks the file, so the document's write on the
  // next tick fails.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  r.TickWith(0x0001, 0);
  EXPECT_NE(r.doc->StatusText().find("Журнал аварий не записан"), std::string::npos) << r.doc->StatusText();
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // After the commit, the next tick writes the rise that failed together with the fall, and the
  // status message is cleared.
  r.TickWith(0x0000, 0);
  EXPECT_EQ(r.doc->StatusText(), "");
  AlarmJournal journal;
  AlarmStates states;
  AlarmStore store;
  // A separate store reads the file back, showing what was actually written.
  ASSERT_TRUE(store.Open(path) && store.Load(journal, states));
  EXPECT_EQ(journal.Size(), 2u) << "the rise written late, with the fall";
  EXPECT_EQ(states.At(AlarmSlot(A, 0)).state, ClearedUnacknowledged);
}

TEST(AlarmStore, PruneKeepsTheNewestAndThePinned) {
  test::TempDir dir;
  AlarmStore store;
  ASSERT_TRUE(store.Open(dir.File("alarms.sqlite")));
  AlarmStates states;
  std::vector<AlarmEvent> events(10);
  for (std::size_t i = 0; i < events.size(); ++i) {
    events[i].id = i + 1;
    events[i].edge = {A, static_cast<int>(i), true};
  }
  ASSERT_TRUE(store.Write(events, states, 0));
  const std::uint64_t pinned[] = {2};
  // Keeps the newest three (ids 8 to 10) plus the pinned id 2; ids 1 and 3 to 7 go.
  ASSERT_TRUE(store.Prune(3, pinned));
  AlarmJournal journal;
  ASSERT_TRUE(store.Load(journal, states));
  std::vector<std::uint64_t> ids;
  for (const AlarmEvent& e : journal.All()) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 8, 9, 10}));
}

}  // namespace
}  // namespace kolvat
