/*
 * Tests CKolvatDoc through DocFixture, which provides a controller model, a clock and a user
 * interface with queued answers. Construction reads the working regime and parameter block and
 * reports each failed read. Ticks read the current record and, with monitoring on, append
 * HistoryPoints timed by TimeCounter; the tests also cover the history reset and its confirmation
 * question. Further tests cover how a point is scaled from a raw record, PointHistory's fixed
 * blocks, running out of history memory, ticks re-entered from inside a message box, and the
 * separate status texts of the history and the data recording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::DocFixture;
using Failure = ControllerModel::Failure;

// Collects every point's Time in history order, so a whole timeline can be compared in one
// expectation.
std::vector<std::uint32_t> Times(const CKolvatDoc& doc) {
  std::vector<std::uint32_t> t;
  for (std::size_t i = 0; i < doc.HistorySize(); ++i) t.push_back(doc.PointAt(i).Time);
  return t;
}

TEST(DocumentConstruction, ReadsTheWorkingRegimeAndTheParameterBlock) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  EXPECT_TRUE(f.ui.messages.empty());
  // After construction only the working regime and the parameter block are marked valid; current
  // data and the regime table wait for later reads.
  EXPECT_EQ(doc.WorkRegimValid, 1);
  EXPECT_EQ(doc.ParamsValid, 1);
  EXPECT_EQ(doc.CurDataValid, 0);
  EXPECT_EQ(doc.RegimsValid, 0);
  EXPECT_TRUE(SameBytes(doc.WorkRegim, FactoryRegim(1)));
  EXPECT_TRUE(SameBytes(doc.Params, FactoryEepParams()));
  EXPECT_EQ(doc.DataFileName, "Данные.txt");
  EXPECT_EQ(doc.LogFileName, "ЛогКоманд.txt");
  EXPECT_EQ(doc.TimeCounter, 0u);
  EXPECT_EQ(doc.StartTime, f.clock.now);
  EXPECT_EQ(doc.MonitoringOn, 0);
  EXPECT_EQ(doc.KeepEndVisible, 1);
  EXPECT_EQ(doc.HistorySize(), 0u);
}

TEST(DocumentConstruction, ReportsEachFailedReadAndGoesOn) {
  struct Case {
    LinkOp failing;
    bool failAll;
    std::vector<std::string> messages;
    int workRegimValid, paramsValid;
  };
  const Case cases[] = {
      {LinkOp::ReadCurRegimData, false, {"Error ReadCurRegimData"}, 0, 1},
      {LinkOp::ReadEepParams, false, {"Error ReadEepParams"}, 1, 0},
      {LinkOp::EchoTest, true, {"Error ReadCurRegimData", "Error ReadEepParams"}, 0, 0},
  };
  for (const Case& c : cases) {
    DocFixture f;
    if (c.failAll)
      f.model.FailAll(Failure::Always);
    else
      f.model.FailOperation(c.failing, Failure::Always);
    // Failures are set before MakeDoc so that construction's own reads meet them.
    CKolvatDoc& doc = f.MakeDoc();
    EXPECT_EQ(f.ui.messages, c.messages);
    EXPECT_EQ(doc.WorkRegimValid, c.workRegimValid);
    EXPECT_EQ(doc.ParamsValid, c.paramsValid);
  }
}

TEST(Acquisition, WithMonitoringOffTicksShowTheRecordButAccumulateNothing) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // Monitoring is off after construction, so each tick only shows the record.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Tick(), TickResult::Shown);
  EXPECT_EQ(doc.TimeCounter, 3u);
  EXPECT_EQ(doc.SampleTime, f.clock.now);
  EXPECT_EQ(doc.CurDataValid, 1);
  EXPECT_EQ(doc.Current.RegTime, 2);  // the third model step
  EXPECT_EQ(doc.HistorySize(), 0u);
  EXPECT_EQ(doc.PointCount, 0);
}

TEST(Acquisition, MonitoringOverAnEmptyHistoryStartsAtTimeZero) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.Tick();
  f.Tick();
  doc.ToggleMonitoring();
  // Turning monitoring on over an empty history sets ResetPending. The next point therefore
  // restarts time at 0, although TimeCounter has already reached 2. The flag is cleared once
  // accumulation has begun.
  EXPECT_EQ(doc.ResetPending, 1);
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(Times(doc), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(doc.PointCount, 2);
  EXPECT_EQ(doc.ResetPending, 0);
}

TEST(Acquisition, APauseInMonitoringShowsAsAJumpInTime) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  doc.ToggleMonitoring();
  for (int i = 0; i < 4; ++i) f.Tick();  // times 0..3
  const std::uint32_t t = doc.PointAt(3).Time;
  doc.ToggleMonitoring();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.Tick(), TickResult::Shown);
  doc.ToggleMonitoring();
  EXPECT_EQ(doc.ResetPending, 0);  // the history is not empty
  f.Tick();
  // TimeCounter advances on every tick, monitored or not: point 3 is at time 3, and the ten shown
  // ticks plus the appending one put the next point at 3 + 11 = 14.
  EXPECT_EQ(doc.PointAt(4).Time, t + 11);
  EXPECT_EQ(doc.PointCount, 5);
}

TEST(Acquisition, ResetWhileMonitoringEmptiesAtOnceAndRestartsTime) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  doc.ToggleMonitoring();
  for (int i = 0; i < 5; ++i) f.Tick();
  // Set beforehand so the reset's return of the scroll position to 0 and its redraw request can be
  // seen.
  doc.GraphHPos = 40;
  doc.GraphRedraw = 0;
  doc.ResetHistory();
  EXPECT_EQ(doc.HistorySize(), 0u);
  EXPECT_EQ(doc.PointCount, 0);
  EXPECT_EQ(doc.TimeCounter, 0u);
  // The reset leaves ResetPending set, so the next two ticks restart the timeline at 0 and 1.
  EXPECT_EQ(doc.ResetPending, 1);
  EXPECT_EQ(doc.GraphHPos, 0);
  EXPECT_EQ(doc.GraphRedraw, 1);
  f.Tick();
  f.Tick();
  EXPECT_EQ(Times(doc), (std::vector<std::uint32_t>{0, 1}));
  doc.ResetHistory();
  doc.ResetHistory();  // repeated on an empty history: still empty
  EXPECT_EQ(doc.HistorySize(), 0u);
}

TEST(ResetQuestion, NamesThePointsWithTheirRussianForm) {
  const struct {
    std::size_t points;
    const char* held;
  } cases[] = {
      {1, "1 точку"},     {2, "2 точки"},     {4, "4 точки"},           {5, "5 точек"},
      {11, "11 точек"},   {12, "12 точек"},   {14, "14 точек"},         {21, "21 точку"},
      {22, "22 точки"},   {25, "25 точек"},   {100, "100 точек"},       {101, "101 точку"},
      {111, "111 точек"}, {112, "112 точек"}, {604801, "604801 точку"}, {1000000, "1000000 точек"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResetHistoryQuestion(c.points, ResetCause::Command),
              std::string("История содержит ") + c.held + ".\nСбросить накопленные данные?");
  }
  // A reset caused by new columns words its question differently but counts the points the same
  // way.
  EXPECT_EQ(ResetHistoryQuestion(3, ResetCause::NewColumns),
            "История содержит 3 точки.\nНовые колонки сбросят накопленные данные. Сменить колонки?");
}

// Points held are discarded only after a Yes; an empty history is reset without a question.
TEST(ResetQuestion, AskedOnlyWhenPointsAreHeld) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // An empty history is confirmed without any question being asked.
  EXPECT_TRUE(doc.ConfirmResetHistory(ResetCause::Command));
  EXPECT_TRUE(f.ui.questions.empty());

  doc.ToggleMonitoring();
  for (int i = 0; i < 21; ++i) f.Tick();
  // Answers are used in order: the No refuses and the Yes confirms, and both times the same
  // question is asked.
  f.ui.answers = {UserInterface::Answer::No, UserInterface::Answer::Yes};
  EXPECT_FALSE(doc.ConfirmResetHistory(ResetCause::Command));
  EXPECT_TRUE(doc.ConfirmResetHistory(ResetCause::Command));
  const std::string asked = "История содержит 21 точку.\nСбросить накопленные данные?";
  EXPECT_EQ(f.ui.questions, (std::vector<std::string>{asked, asked}));
  EXPECT_EQ(doc.HistorySize(), 21u);  // asking changes nothing
}

TEST(Acquisition, AFailedReadLeavesRecordHistoryAndCountsAsTheyWere) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  doc.ToggleMonitoring();
  f.Tick();
  const CurData before = doc.Current;
  f.model.FailOperation(LinkOp::ReadCurData, Failure::Once);
  EXPECT_EQ(f.Tick(), TickResult::ReadFailed);
  EXPECT_EQ(doc.Current, before);
  EXPECT_EQ(doc.HistorySize(), 1u);
  EXPECT_EQ(doc.PointCount, 1);
  EXPECT_EQ(doc.TimeCounter, 1u);  // the counter still advanced
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  // The failed tick still used counter value 1, so the next point lands at time 2.
  EXPECT_EQ(doc.PointAt(1).Time, 2u);
}

TEST(Acquisition, HistoryKeepsGrowingPastMaxNumPnt) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // MaxNumPnt is lowered to show that it does not cap how many points the history keeps.
  doc.Graphs.MaxNumPnt = 100;
  doc.ToggleMonitoring();
  const int n = 2500;  // two and a half blocks
  for (int i = 0; i < n; ++i) f.Tick();
  ASSERT_EQ(doc.HistorySize(), static_cast<std::size_t>(n));
  EXPECT_EQ(doc.PointCount, n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(doc.PointAt(i).Time, static_cast<std::uint32_t>(i));
  EXPECT_EQ(doc.PointAt(n - 1).RegTime, n - 1);
}

TEST(HistoryPoints, APointHoldsTheScaledRecordAndTheLocalSampleTime) {
  // Pins the point's size, so any change to its layout is noticed here.
  EXPECT_EQ(sizeof(HistoryPoint), 72u);
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // Channel 2 gets its own calibration, so raw 100 becomes (100 - 200) * 0.5 = -50. The other
  // channels keep factory values, which leave raw readings unchanged.
  doc.Params.Adc[2] = {200, 0.5f};
  doc.TimeCounter = 77;
  doc.SampleTime = f.clock.now + 3600 + 61;  // 15:08:10 UTC
  CurData c;
  c.ADC = {10, 20, 100, 65535};
  // Temperatures are sixteenths of a degree: -16 gives -1.0, 1 gives 0.0625, 320 gives 20.0 and
  // 1252 gives 78.25. The int16 extremes give -2048.0 and 2047.9375.
  c.Term = {-16, 0, 1, 320, 1252, -32768, 32767, 16};
  c.LogInp = 0xF5;
  c.LogOut = 0x0A;
  c.PwmAuto = 0x21;
  c.PwmData = {1, 2, 3, 4, 5, 255};
  c.WorkRegNum = 6;
  c.WrkStart = 1;
  c.AvarState = 0x8001;
  c.SignalState = 0x01A3;
  c.RegTime = 65535;
  const HistoryPoint p = doc.MakePoint(c);
  // The point's Time is the tick counter, while the hour, minute and second come from SampleTime.
  EXPECT_EQ(p.Time, 77u);
  const std::array<float, 8> temps{-1.0f, 0.0f, 0.0625f, 20.0f, 78.25f, -2048.0f, 2047.9375f, 1.0f};
  EXPECT_EQ(p.Temperature, temps);
  const std::array<float, 4> analogue{10.0f, 20.0f, -50.0f, 65535.0f};
  EXPECT_EQ(p.Analogue, analogue);
  EXPECT_EQ(p.LogInp, 0xF5);
  EXPECT_EQ(p.LogOut, 0x0A);
  EXPECT_EQ(p.PwmAuto, 0x21);
  EXPECT_EQ(p.PwmData, c.PwmData);
  EXPECT_EQ(p.WorkRegNum, 6);
  EXPECT_EQ(p.WrkStart, 1);
  EXPECT_EQ(p.Hour, 15);
  EXPECT_EQ(p.Minute, 8);
  EXPECT_EQ(p.Second, 10);
  EXPECT_EQ(p.AvarState, 0x8001);
  EXPECT_EQ(p.SignalState, 0x01A3);
  EXPECT_EQ(p.RegTime, 65535);
}

TEST(HistoryPoints, BlocksNeverMoveAndClearingReleasesThem) {
  PointHistory h;
  HistoryPoint p;
  ASSERT_TRUE(h.Append(p));
  // The first point's address is kept to prove that later appends never move it.
  const HistoryPoint* first = &h.At(0);
  for (std::uint32_t i = 1; i < 5500; ++i) {
    p.Time = i;
    ASSERT_TRUE(h.Append(p));
  }
  EXPECT_EQ(&h.At(0), first);
  EXPECT_EQ(h.At(5499).Time, 5499u);
  // 5500 points need six blocks, so at least six blocks' worth of bytes are held.
  EXPECT_GE(h.BytesHeld(), 6 * PointHistory::kBlockPoints * sizeof(HistoryPoint));
  h.Clear();
  EXPECT_EQ(h.Size(), 0u);
  EXPECT_EQ(h.BytesHeld(), 0u);
}

TEST(HistoryPoints, ReadingPastTheEndStopsADebugBuild) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  doc.ToggleMonitoring();
  f.Tick();
  EXPECT_EQ(doc.PointAt(0).Time, 0u);
  // The range check on PointAt is only expected to stop a debug build.
  EXPECT_DEBUG_DEATH(doc.PointAt(1), "");
}

// Shown once in a box and then kept as the history status until the history is cleared.
constexpr const char* kHistoryFull =
    "Недостаточно памяти для накопления данных: накопление остановлено, накопленные точки сохранены";

// A document monitoring a history that holds one block, filled to the brim.
struct FullHistory : DocFixture {
  FullHistory() {
    MakeDoc();
    // The history is limited to one block, so once kBlockPoints points are accumulated the next
    // append fails.
    DocTestAccess::LimitHistory(*doc, 1);
    doc->ToggleMonitoring();
    for (std::size_t i = 0; i < PointHistory::kBlockPoints; ++i) EXPECT_EQ(Tick(), TickResult::Accumulated);
  }
};

TEST(HistoryPoints, RunningOutOfMemoryIsReportedOnceAndKeepsThePoints) {
  FullHistory f;
  CKolvatDoc& doc = *f.doc;
  EXPECT_EQ(f.Tick(), TickResult::Shown);
  EXPECT_EQ(f.Tick(), TickResult::Shown);
  // Two shown ticks after the fill still produce only one box.
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{kHistoryFull});
  EXPECT_EQ(doc.StatusText(), kHistoryFull);
  EXPECT_EQ(doc.HistorySize(), PointHistory::kBlockPoints);
  EXPECT_EQ(doc.PointCount, static_cast<int>(PointHistory::kBlockPoints));
  EXPECT_EQ(doc.PointAt(999).Time, 999u);

  doc.ResetHistory();  // frees the memory: accumulation resumes
  EXPECT_EQ(doc.StatusText(), "");
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(doc.PointAt(0).Time, 0u);
}

// Whatever clears the history gives accumulation back, not only the reset command.
TEST(HistoryPoints, ClearingAFullHistoryLetsAccumulationResume) {
  FullHistory f;
  EXPECT_EQ(f.Tick(), TickResult::Shown);
  // ClearHistory, not only ResetHistory, clears the full-history status.
  f.doc->ClearHistory();
  EXPECT_EQ(f.doc->StatusText(), "");
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(f.doc->HistorySize(), 1u);
  // The one box is from the fill; clearing and the later ticks add none.
  EXPECT_EQ(f.ui.messages.size(), 1u);
}

// The timer goes on inside a message box: a tick from inside the box the tick itself opened is
// skipped and counted, and leaves the document as the outer tick makes it.
TEST(Acquisition, ATickArrivingWhileATickShowsABoxIsSkipped) {
  FullHistory f;
  CKolvatDoc& doc = *f.doc;
  std::vector<TickResult> inner;
  // This runs while the box is open, standing for timer ticks that arrive during it.
  f.ui.whileMessageShown = [&] {
    inner.push_back(f.Tick());
    inner.push_back(f.Tick());
  };
  const std::uint32_t counter = doc.TimeCounter;
  EXPECT_EQ(f.Tick(), TickResult::Shown);  // the box about the full history opens inside it
  EXPECT_EQ(inner, (std::vector<TickResult>{TickResult::Reentered, TickResult::Reentered}));
  EXPECT_EQ(doc.ReenteredTicks, 2);
  // Re-entered ticks do not advance TimeCounter; only the outer tick does.
  EXPECT_EQ(doc.TimeCounter, counter + 1);
  EXPECT_EQ(doc.HistorySize(), PointHistory::kBlockPoints);
  EXPECT_EQ(f.Tick(), TickResult::Shown);  // the next real tick runs again
  EXPECT_EQ(doc.TimeCounter, counter + 2);
}

// The history and the recording keep their own status; a good data line clears only its own.
TEST(Status, EachSourceKeepsItsOwnTextUntilItsOwnCauseIsGone) {
  // Every write to /dev/full fails, which is how the data file's write error is produced.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempDir dir;
  const std::string path = dir.File("run.txt");
  const std::string lost = "Ошибка записи в файл данных " + path;
  FullHistory f;
  CKolvatDoc& doc = *f.doc;
  f.ui.fileChoices.push_back(path);
  // The recording file comes from the queued file choice.
  ASSERT_TRUE(doc.SwitchRecording(true));
  EXPECT_EQ(f.Tick(), TickResult::Shown);
  EXPECT_EQ(doc.StatusText(), kHistoryFull);

  // Reopening the data file on /dev/full makes the next tick's data line fail to write.
  ASSERT_TRUE(doc.DataFile.Open("/dev/full", TextFile::Mode::Truncate));
  f.Tick();
  EXPECT_EQ(doc.HistoryStatus(), kHistoryFull);
  EXPECT_EQ(doc.RecordingStatus(), lost);
  // Both texts are shown together, the history's first and joined by "; ".
  EXPECT_EQ(doc.StatusText(), std::string(kHistoryFull) + "; " + lost);

  // Writing to a real file again clears only the recording's own status.
  ASSERT_TRUE(doc.DataFile.Open(path, TextFile::Mode::Append));
  f.Tick();
  EXPECT_EQ(doc.StatusText(), kHistoryFull);  // accumulation is still stopped

  doc.ResetHistory();
  EXPECT_EQ(doc.StatusText(), "");
}

}  // namespace
}  // namespace kolvat
