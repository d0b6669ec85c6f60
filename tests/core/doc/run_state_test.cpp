/*
 * Checks the record of what the program had running, which covers monitoring, recording, the
 * command log, extended recording, publishing, the last-seen time and the clean-exit flag. The
 * tests cover its key=value text and parser, the resume and leave questions built from it, and the
 * choice of a new data file name. They also cover the default path and RunStateFile, which writes
 * the record and refreshes the last-seen time. ResumeRun is run against a document fixture to
 * check that a resumed session reopens the log, starts a fresh data file and leaves the old one
 * untouched.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "core/doc/run_state.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::DocFixture;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Everything is switched on and clean is false, which is the state a resume question would offer.
RunState Running() {
  RunState s;
  s.monitoring = true;
  s.recording = true;
  s.dataFile = "/data/Данные.txt";
  s.log = true;
  s.logFile = "/data/ЛогКоманд.txt";
  s.extended = true;
  s.publishing = true;
  s.seen = 1267798029;
  s.clean = false;
  return s;
}

TEST(RunState, TextReadsBackAsWritten) {
  // Both the default and a fully set state must survive a round trip. The exact text fixes the key
  // order: the flags first, then the two file names, then the time.
  for (const RunState& s : {RunState{}, Running()}) EXPECT_EQ(ParseRunState(RunStateText(s)), s);
  EXPECT_EQ(RunStateText(Running()),
            "monitoring=1\nrecording=1\nlog=1\nextended=1\npublishing=1\nclean=0\n"
            "dataFile=/data/Данные.txt\nlogFile=/data/ЛогКоманд.txt\nseen=1267798029\n");
}

// A cut, empty or hand-edited file starts nothing it does not clearly name.
TEST(RunState, DoubtfulTextResumesNothingUnclear) {
  // One text to parse and the flags expected from it. The seen time is checked to be 0 in every
  // case.
  struct Case {
    const char* text;
    bool clean, monitoring, recording, log;
  };
  // Empty text keeps the default, clean. Recording counts only with a data file named, and a log
  // value of "yes" is not accepted as on. A flag of 2 or a negative time is rejected. A line cut
  // short is dropped while the complete lines before it still count.
  const Case cases[] = {
      {"", true, false, false, false},
      {"clean=0\nmonitoring=1\n", false, true, false, false},
      {"clean=0\nrecording=1\n", false, false, false, false},  // no file named
      {"clean=0\nrecording=1\ndataFile=/d.txt\nlog=yes\nlogFile=/l.txt\n", false, false, true, false},
      {"clean=0\nmonitoring=2\nseen=-5\ngarbage\n=\n", false, false, false, false},
      {"clean=0\nmonitoring=1\nmonito", false, true, false, false},  // cut while written
  };
  for (const Case& c : cases) {
    const RunState s = ParseRunState(c.text);
    EXPECT_EQ(s.clean, c.clean) << c.text;
    EXPECT_EQ(s.monitoring, c.monitoring) << c.text;
    EXPECT_EQ(s.recording, c.recording) << c.text;
    EXPECT_EQ(s.log, c.log) << c.text;
    EXPECT_EQ(s.seen, 0) << c.text;
  }
}

TEST(RunState, QuestionNamesWhatRanAndWhenItWasLastSeen) {
  std::tm seen{};
  // tm_year counts from 1900 and tm_mon from zero, so the question shows a year 1900 higher and a
  // month one higher.
  seen.tm_year = 110, seen.tm_mon = 2, seen.tm_mday = 5, seen.tm_hour = 14, seen.tm_min = 7, seen.tm_sec = 9;
  // The expected list shows monitoring, recording with its file and the extended mark, and the log
  // with its file, each as its own line.
  EXPECT_EQ(ResumeQuestion(Running(), seen),
            "Прошлый сеанс программы завершился не штатно (сбой, отключение питания или принудительное "
            "завершение).\nВ последний раз программа работала 05.03.2010 в 14:07:09, и тогда были включены:\n"
            "— мониторинг;\n— запись данных в файл /data/Данные.txt (расширенная);\n"
            "— лог команд в файл /data/ЛогКоманд.txt;\n\nВозобновить? Запись пойдёт в новый файл рядом с "
            "прежним; прежний файл не изменится.");
  RunState monitoringOnly;
  monitoringOnly.monitoring = true;
  // With only monitoring set, the list after the heading holds that single line.
  EXPECT_EQ(ResumeQuestion(monitoringOnly, seen).substr(ResumeQuestion(monitoringOnly, seen).find("включены:")),
            "включены:\n— мониторинг;\n\nВозобновить?");
}

// A number in parentheses goes before the last extension, starting at 2 and skipping names that
// exist: (2) is taken, so (3) is chosen. Without a dot it goes at the end, and only the last dot
// counts as the extension.
TEST(RunState, ResumedFileNameIsANewOneBesideTheOld) {
  std::set<std::string> existing = {"/d/Данные.txt", "/d/Данные (2).txt"};
  const auto exists = [&existing](const std::string& name) { return existing.count(name) > 0; };
  EXPECT_EQ(ResumedFileName("/d/Данные.txt", exists), "/d/Данные (3).txt");
  EXPECT_EQ(ResumedFileName("/d/log", exists), "/d/log (2)");
  EXPECT_EQ(ResumedFileName("/d/a.b.txt", exists), "/d/a.b (2).txt");
}

TEST(RunState, LeaveQuestionNamesWhatWillStop) {
  // With recording and publishing off and a count of zero, nothing would stop, and the question is
  // empty.
  EXPECT_EQ(LeaveQuestion(false, "/d.txt", false, 0), "");
  EXPECT_EQ(LeaveQuestion(true, "/d.txt", false, 0),
            "При выходе из программы остановятся:\n— запись данных в файл /d.txt;\n\nВыйти из программы?");
  EXPECT_EQ(LeaveQuestion(false, "/d.txt", true, 3),
            "При выходе из программы остановятся:\n— публикация данных по MQTT;\n"
            "— контроль аварий: не квитировано аварий: 3;\n\nВыйти из программы?");
}

// An absolute first path is used as the base. A null or relative one falls back to .local/state
// under the second path, and with neither the result is empty.
TEST(RunState, DefaultPathIsInTheUsersStateFolder) {
  EXPECT_EQ(DefaultRunStatePath("/s", "/h"), "/s/Velmarsk/Kolvat1/run-state");
  EXPECT_EQ(DefaultRunStatePath(nullptr, "/h"), "/h/.local/state/Velmarsk/Kolvat1/run-state");
  EXPECT_EQ(DefaultRunStatePath("relative", "/h"), "/h/.local/state/Velmarsk/Kolvat1/run-state");
  EXPECT_EQ(DefaultRunStatePath(nullptr, nullptr), "");
}

// Written at each change and, while something runs, once a minute; never half a file.
TEST(RunStateFile, WritesChangesAndRefreshesTheLastSeenTime) {
  TempDir dir;
  RunStateFile file(dir.File("state/run-state"));
  // Before any Note, Last returns the default state.
  EXPECT_EQ(file.Last(), RunState{});
  RunState idle;
  idle.clean = false;
  // clean=false differs from the default state, so this first Note writes.
  file.Note(idle, 100);
  // 600 seconds later the state is unchanged and nothing runs, so nothing is written.
  file.Note(idle, 100 + 600);  // nothing runs: nothing to refresh
  EXPECT_EQ(file.Writes(), 1);
  RunState s = Running();
  file.Note(s, 200);
  // Only 59 seconds after the write at 200, so the time is not refreshed and seen stays 200.
  file.Note(s, 259);
  EXPECT_EQ(file.Writes(), 2);
  EXPECT_EQ(file.Last().seen, 200);
  // 60 seconds after 200, so the file is written again with the new time.
  file.Note(s, 260);
  EXPECT_EQ(file.Writes(), 3);
  EXPECT_EQ(file.Last().seen, 260);
  s.publishing = false;
  // A change of state writes at once, although only one second has passed.
  file.Note(s, 261);
  EXPECT_EQ(file.Writes(), 4);
  RunState expected = s;
  expected.seen = 261;
  EXPECT_EQ(file.Last(), expected);
  // The record is written through a side file, and none is left behind after the writes.
  EXPECT_FALSE(std::filesystem::exists(dir.File("state/run-state.new")));

  // Marking a clean exit makes the record say that there is nothing to resume.
  file.MarkClean(300);
  EXPECT_TRUE(file.Last().clean);
  EXPECT_FALSE(file.Last().Resumable());
}

// Yes to the question: the log goes on in its file, recording starts a new file beside the old
// one, which keeps every byte, and monitoring runs.
TEST(RunState, ResumeTakesUpWhatRan) {
  TempDir dir;
  const std::string oldData = dir.File("Данные.txt");
  const std::string log = dir.File("log.txt");
  // The old data file's bytes, kept to prove below that resuming does not alter it.
  const std::string oldBytes = "Start: 05.03.2010 14:00:00\r\nTime\t\r\n     0\t\r\n";
  WriteBytes(oldData, oldBytes);
  WriteBytes(log, "old\r\n");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  RunState last = Running();
  last.dataFile = oldData;
  last.logFile = log;
  ResumeRun(doc, last);

  EXPECT_EQ(doc.MonitoringOn, 1);
  EXPECT_EQ(doc.ExtendedRecording, 1);
  EXPECT_EQ(doc.LogOn, 1);
  EXPECT_EQ(doc.RecordingOn, 1);
  EXPECT_EQ(doc.DataFileName, dir.File("Данные (2).txt"));
  // The old file keeps every byte. The resumed session neither asked for a file name nor showed a
  // message.
  EXPECT_EQ(ReadBytes(oldData), oldBytes);
  EXPECT_TRUE(f.ui.saveRequests.empty());
  EXPECT_TRUE(f.ui.messages.empty());
  const std::string kStamp = "05.03.2010 14:07:09 Счетчик времени=0     ; ";
  // The log is stored in CP1251 and appended to, not replaced. A new session header follows the
  // old text, and then three stamped entries: log started, recording into the new file, monitoring
  // started.
  EXPECT_EQ(Cp1251ToUtf8(ReadBytes(log)), "old\r\n\r\n\r\n*** New Log Session ***\r\nStart:05.03.2010 14:07:09\r\n" +
                                              kStamp + "Начат лог команд\r\n" + kStamp +
                                              "Включение записи данных в файл " + dir.File("Данные (2).txt") + "\r\n" +
                                              kStamp + "Мониторинг запущен\r\n");
  // One tick writes the new file's header, with a Start line taken from the clock and the column
  // titles.
  f.Tick();
  const std::string fresh = Cp1251ToUtf8(ReadBytes(dir.File("Данные (2).txt")));
  EXPECT_EQ(fresh.substr(0, fresh.find("\r\n")), "Start: 05.03.2010 14:07:09");
  EXPECT_NE(fresh.find("Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t"), std::string::npos);
  // The state reported as running now names the new data file, so the next record written points
  // there.
  EXPECT_EQ(RunningNow(doc, false).dataFile, dir.File("Данные (2).txt"));
}

// A file made between the choice of the name and its opening is never written over.
TEST(RunState, ResumedRecordingNeverOpensAFileThatExists) {
  TempDir dir;
  const std::string taken = dir.File("taken.txt");
  WriteBytes(taken, "keep");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // An existing file is refused rather than opened. Recording stays off, the file keeps its
  // contents, and an error box names it.
  EXPECT_FALSE(doc.ResumeRecording(taken));
  EXPECT_EQ(doc.RecordingOn, 0);
  EXPECT_EQ(ReadBytes(taken), "keep");
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Error open " + taken});
}

}  // namespace
}  // namespace kolvat
