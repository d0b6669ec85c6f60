#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/catalogue.h"
#include "core/doc/command_log_marks.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/recorded_alarms.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"

// The alarm and signal journal: which bit changes become events, what each event says, and that
// the log, the graph marks and a recorded file's events agree with it.
namespace kolvat {

void PrintTo(const AlarmEvent& e, std::ostream* os) {
  *os << "{t=" << e.time << " point=" << e.point << " counter=" << e.timeCounter << " " << AlarmEventText(e)
      << " ack=" << e.acknowledged << "}";
}

namespace {

using test::LoggedDocFixture;
using Failure = ControllerModel::Failure;

constexpr AlarmKind A = AlarmKind::Alarm;
constexpr AlarmKind S = AlarmKind::Signal;

// Four significant digits without padding, as an operator reads a value; whatever the locale.
std::string G4(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 4).ptr;
  return std::string(buffer, end);
}

// The level an operator sets on the regime page, written down without the program's code:
// sixteenths of a degree for temperatures, the calibration for analogue channels.
std::string ExpectedLevel(const RegimData& regime, const EepParams& params, AlarmEdge edge) {
  if (edge.input >= 12) return "";
  const AvSgStr& block = edge.kind == A ? regime.AvarStr : regime.SignalStr;
  const std::int16_t raw = block.Levels[static_cast<std::size_t>(edge.input)];
  if (edge.input < 8) return G4(raw / 16.0);
  const AdcCal& cal = params.Adc[static_cast<std::size_t>(edge.input - 8)];
  return G4(static_cast<double>(static_cast<float>((raw - cal.Offset) * static_cast<double>(cal.Mult))));
}

// The catalogue index of a controller parameter, written out as the panel's rows name them.
int ExpectedIndex(int input) {
  if (input < 8) return input;       // Т0..Т7
  if (input < 12) return input + 4;  // А0..А3
  return input + 4;                  // И0..И3
}

constexpr AlarmKind L = AlarmKind::Link;

struct Step {
  const char* what;
  std::uint16_t alarms;
  std::uint16_t signals;
  bool linkFails;
  std::vector<AlarmEdge> expected;
  std::string note = "";  // of the bits' edges
};

TEST(AlarmJournal, EventsOfTheModelsBitsWithTheirCircumstancesLogAndMarks) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  // Levels apart from each other, so a level taken from the wrong input or block shows.
  for (std::size_t i = 0; i < 12; ++i) {
    doc.WorkRegim.AvarStr.Levels[i] = static_cast<std::int16_t>(1601 + 37 * i);
    doc.WorkRegim.SignalStr.Levels[i] = static_cast<std::int16_t>(-53 - 11 * i);
  }
  doc.ToggleMonitoring();
  const std::vector<Step> steps = {
      {"standing at the first record", 0x0020, 0x1000, false, {{A, 5, true}, {S, 12, true}}, kFoundAtStart},
      {"nothing changes", 0x0020, 0x1000, false, {}},
      {"one alarm rises", 0x0022, 0x1000, false, {{A, 1, true}}},
      {"one falls", 0x0002, 0x1000, false, {{A, 5, false}}},
      {"several bits in one record",
       0x8300,
       0x0003,
       false,
       {{A, 1, false}, {A, 8, true}, {A, 9, true}, {A, 15, true}, {S, 0, true}, {S, 1, true}, {S, 12, false}}},
      {"link lost while a bit rises and another falls", 0x8209, 0x0003, true, {{L, 0, true}}},
      {"still lost", 0x8209, 0x0003, true, {}},
      {"link back: compared with the words before the loss",
       0x8209,
       0x0003,
       false,
       {{L, 0, false}, {A, 0, true}, {A, 3, true}, {A, 8, false}},
       kDuringLinkLoss},
      {"after it", 0x0009, 0x0003, false, {{A, 9, false}, {A, 15, false}}},
  };

  std::vector<AlarmEvent> expected;
  std::vector<std::string> expectedLog;
  std::vector<CommandMark> expectedMarks;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    f.model.RaiseStates(step.alarms, step.signals);
    f.model.FailOperation(LinkOp::ReadCurData, step.linkFails ? Failure::Always : Failure::None);
    const std::size_t before = doc.Alarms().Size();
    const auto logBefore = f.Entries().size();
    f.Tick();
    ASSERT_EQ(doc.Alarms().Size() - before, step.expected.size());
    for (std::size_t k = 0; k < step.expected.size(); ++k) {
      const AlarmEdge edge = step.expected[k];
      const int index = ExpectedIndex(edge.input);
      AlarmEvent e;
      e.id = before + k + 1;
      e.time = f.clock.now;
      e.timeCounter = doc.TimeCounter;
      e.edge = edge;
      if (edge.kind == L) {
        // The link's row names no input; the link alarm has no point of its own.
        e.regime = f.model.WorkingRegimNumber();
        EXPECT_EQ(doc.Alarms().At(before + k), e) << k;
        expected.push_back(e);
        expectedLog.push_back(AlarmEventText(e));
        continue;
      }
      e.point = static_cast<std::int64_t>(doc.HistorySize()) - 1;
      e.note = step.note;
      e.nickName = NickNameText(doc.Params, NickSlotOfParam(index));
      e.longName = doc.Names.ParamName[static_cast<std::size_t>(index)];
      e.value = doc.ParamValue(index);
      e.valueText = G4(static_cast<double>(e.value));
      e.levelText = ExpectedLevel(doc.WorkRegim, doc.Params, edge);
      e.regime = f.model.WorkingRegimNumber();
      EXPECT_EQ(doc.Alarms().At(before + k), e) << k;
      expected.push_back(e);
      expectedLog.push_back(AlarmEventText(e));
      if (edge.kind == A && edge.raised) expectedMarks.push_back({e.point, AlarmEventText(e)});
    }
    EXPECT_EQ(f.Entries().size() - logBefore, step.expected.size());
  }

  // Each event is one log line of its own, and a raised alarm one mark at its point.
  std::vector<std::string> logged = f.Entries();
  logged.erase(logged.begin());  // "Мониторинг запущен"
  EXPECT_EQ(logged, expectedLog);
  EXPECT_EQ(std::vector<CommandMark>(doc.AlarmMarks().All().begin(), doc.AlarmMarks().All().end()), expectedMarks);
  EXPECT_TRUE(doc.Marks().All().size() == 1) << "events are not command marks";

  // The line says it whole.
  const AlarmEvent& raised = expected[0];
  EXPECT_EQ(AlarmEventText(raised), "Авария: " + raised.nickName + " (" + raised.longName + ") = " + raised.valueText +
                                        ", уровень " + raised.levelText + ", режим " + std::to_string(raised.regime) +
                                        ", активна при запуске");
  std::vector<std::string> linkLines;
  for (const AlarmEvent& e : expected)
    if (e.edge.kind == L) linkLines.push_back(AlarmEventText(e));
  EXPECT_EQ(linkLines, (std::vector<std::string>{"Нет связи с блоком", "Связь восстановлена"}));
  for (const AlarmEvent& e : expected) EXPECT_TRUE(IsAlarmEventText(AlarmEventText(e)));
  EXPECT_FALSE(IsAlarmEventText("Команда сброса состояния аварий"));
}

TEST(AlarmJournal, WithoutMonitoringEventsHaveNoPointAndNoMark) {
  LoggedDocFixture f;
  f.Tick();
  f.model.RaiseStates(0x0001, 0);
  f.Tick();
  ASSERT_EQ(f.doc->Alarms().Size(), 1u);
  EXPECT_EQ(f.doc->Alarms().At(0).point, -1);
  EXPECT_TRUE(f.doc->AlarmMarks().All().empty());
  EXPECT_EQ(f.Entries().size(), 1u) << "still logged";
}

TEST(AlarmJournal, TheCapKeepsTheNewestButNeverAnUnacknowledgedRise) {
  AlarmJournal journal;
  journal.SetLimit(5);
  const auto add = [&](AlarmKind kind, int input, bool raised) {
    AlarmEvent e;
    e.edge = {kind, input, raised};
    return journal.Add(e);
  };
  add(A, 1, true);                 // 1: waits for its acknowledgement
  add(S, 2, true);                 // 2: rises again later, so this row may go
  add(A, 3, false);                // 3
  add(S, 2, false);                // 4
  add(S, 2, true);                 // 5: S2's newest rise
  EXPECT_EQ(add(A, 4, true), 1u);  // 6 pushes out 2, not 1
  EXPECT_EQ(add(A, 5, true), 1u);  // 7 pushes out 3
  std::vector<std::uint64_t> ids;
  for (const AlarmEvent& e : journal.All()) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 4, 5, 6, 7}));
  // Acknowledged, A1's rise is an ordinary row again: the oldest goes first.
  journal.AcknowledgeRowsOf(A, 1);
  EXPECT_TRUE(journal.At(0).acknowledged);
  EXPECT_FALSE(journal.At(2).acknowledged) << "another alarm's row";
  add(A, 6, true);
  EXPECT_EQ(journal.At(0).id, 4u);
  // A journal of nothing but waiting rises grows past the cap rather than lose one.
  AlarmJournal full;
  full.SetLimit(2);
  for (int input = 0; input < 4; ++input) {
    AlarmEvent e;
    e.edge = {A, input, true};
    full.Add(e);
  }
  EXPECT_EQ(full.Size(), 4u);
}

TEST(AlarmJournal, DocumentAnnouncesEventsAfterThePointAndAcknowledgements) {
  test::DocFixture f;
  f.MakeDoc();
  struct Recorder : DocumentListener {
    std::vector<std::string> heard;
    void PointAppended() override { heard.push_back("point"); }
    void AlarmEventsAdded(std::size_t n) override { heard.push_back("alarms " + std::to_string(n)); }
    void StatusChanged() override { heard.push_back("status"); }
  } recorder;
  f.doc->Changes.Listen(recorder);
  f.doc->ToggleMonitoring();
  f.Tick();
  f.model.RaiseStates(0x0003, 0x0004);
  f.Tick();
  // A0 named three times is acknowledged once; S2 too; A1 not named waits.
  const int slots[] = {0, 0, AlarmSlot(S, 2), 0};
  EXPECT_EQ(f.doc->AcknowledgeAlarms(slots), 2);
  EXPECT_EQ(recorder.heard,
            (std::vector<std::string>{"point", "status", "point", "alarms 3", "status", "alarms 2", "status"}));
  EXPECT_EQ(f.doc->AlarmStateTable().UnacknowledgedAlarms(), 1);
  EXPECT_EQ(f.doc->AcknowledgeAllAlarms(), 1);
  EXPECT_EQ(f.doc->AlarmStateTable().UnacknowledgedAlarms(), 0);
  EXPECT_EQ(f.doc->ActiveAlarms(), 2);
  f.doc->Changes.Forget(recorder);
}

TEST(AlarmJournal, RecordedFileGivesTheLiveEvents) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  const std::string dataPath = f.dir.File("data.txt");
  doc.ExtendedRecording = 1;
  doc.Columns.ParamUse.fill(1);  // every value the events name is in the file
  doc.ToggleMonitoring();
  f.ui.fileChoices.push_back(dataPath);
  ASSERT_TRUE(doc.SwitchRecording(true));
  const std::uint16_t words[][2] = {{0x0010, 0},      {0x0010, 0},      {0x0310, 0x0001}, {0x0300, 0x8001},
                                    {0x0000, 0x8000}, {0xFFFF, 0xFFFF}, {0x0000, 0x0000}};
  for (const auto& w : words) {
    f.model.RaiseStates(w[0], w[1]);
    f.Tick();
  }
  doc.SwitchRecording(false);
  ASSERT_GT(doc.Alarms().Size(), 40u);

  DataFileLoad load = LoadDataFile(dataPath, doc.Names, {});
  ASSERT_TRUE(load.data) << load.error;
  const RecordedAlarms recorded = AlarmsOfRecording(*load.data, doc.CurrentAlarmSources());
  // A file carries no clock, and its values to four digits: the texts agree, the floats need not.
  std::vector<AlarmEvent> live(doc.Alarms().All().begin(), doc.Alarms().All().end());
  for (AlarmEvent& e : live) e.time = 0, e.value = 0;
  std::vector<AlarmEvent> rebuilt(recorded.journal.All().begin(), recorded.journal.All().end());
  // The file's "Start:" line and the time counter give the time of day, a whole second at most
  // from the live one.
  ASSERT_FALSE(rebuilt.empty());
  for (std::size_t i = 0; i < rebuilt.size(); ++i)
    EXPECT_LE(std::abs(rebuilt[i].time - doc.Alarms().At(i).time), 1) << i;
  for (AlarmEvent& e : rebuilt) e.value = 0, e.time = 0;
  EXPECT_EQ(rebuilt, live);
  EXPECT_EQ(recorded.marks.All(), doc.AlarmMarks().All());

  // The event lines of the log beside the file are not taken for commands.
  const CommandMarks fromLog = LoadMarksBeside(dataPath, *load.data);
  for (const CommandMark& m : fromLog.All()) EXPECT_FALSE(IsAlarmEventText(m.text)) << m.text;
}

TEST(AlarmJournal, HostileAlarmColumnsAreGapsComparedAcross) {
  // Rows 2 and 4 hold no word (a number beyond a word, a fraction): each row after them is
  // compared with the last word before; an unknown regime gives no level and no crash.
  const std::string file =
      "Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\tТбака\n"
      "     1\t9\t00001\t1\t01\t00\t   20.5\n"
      "     2\t9\t00002\t1\t1ffff\t00\t   20.5\n"
      "     3\t9\t00003\t1\t03\t00\t   20.5\n"
      "     4\t9\t00004\t1\t1.5\t00\t   20.5\n"
      "     5\t9\t00005\t1\t07\t00\t   20.5\n"
      "     6\t9\t00006\t1\t05\t00\t   20.5\n";
  ParamNameSettings names;
  names.ParamName[0] = "Тбака";
  DataFileLoad load = LoadDataBytes(Utf8ToCp1251(file), "hostile.txt", names);
  ASSERT_TRUE(load.data) << load.error;
  const RecordedAlarms recorded = AlarmsOfRecording(*load.data, AlarmSources{});
  std::vector<std::string> lines;
  for (const AlarmEvent& r : recorded.journal.All()) lines.push_back(AlarmEventText(r));
  EXPECT_EQ(lines, (std::vector<std::string>{"Авария: вход 0 = 20.5, режим 9, активна при запуске",
                                             "Авария: вход 1, режим 9, после записи без столбцов аварий",
                                             "Авария: вход 2, режим 9, после записи без столбцов аварий",
                                             "Авария снята: вход 1, режим 9"}));
  ASSERT_EQ(recorded.journal.Size(), 4u);
  const AlarmEvent& e = recorded.journal.At(3);
  EXPECT_EQ(e.edge, (AlarmEdge{A, 1, false}));
  EXPECT_EQ(e.point, 5);
  EXPECT_EQ(e.regime, 9);
  EXPECT_EQ(e.levelText, "");
  EXPECT_EQ(e.longName, "");   // input 1 is Т1, not named here
  EXPECT_EQ(e.valueText, "");  // nor recorded
  EXPECT_EQ(AlarmEventText(e), "Авария снята: вход 1, режим 9");
}

}  // namespace
}  // namespace kolvat
