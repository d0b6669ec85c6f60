/*
 * Checks the document's command log. ToggleCommandLog asks the user interface for a file through a
 * save dialog, opens it for appending and writes a session block and a first entry. Each
 * LogCommand then adds a CP1251 line stamped with the last sample time and the time counter.
 * Switching off writes a last entry and closes the file, and cancelled or unopenable choices leave
 * the log off. The later tests cover the entries that the monitoring and reset commands write and
 * the marks kept while monitoring runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::DocFixture;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// The fixture clock's start time appears in the session block and in every stamp until the sample
// time moves. In a stamp the counter is left-aligned in six characters.
const std::string kStartBlock = "\r\n\r\n*** New Log Session ***\r\nStart:05.03.2010 14:07:09\r\n";
const std::string kStamp = "05.03.2010 14:07:09 Счетчик времени=0     ; ";

// A document whose command log was switched on into path.
struct LogFixture : DocFixture {
  // The choice is queued first because the toggle takes the next entry of ui.fileChoices as the
  // dialog's answer.
  explicit LogFixture(const std::string& path) {
    MakeDoc();
    ui.fileChoices.push_back(path);
    doc->ToggleCommandLog();
  }
};

TEST(CommandLog, SwitchingOnWritesTheStartBlockAndItsFirstEntry) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  LogFixture f(path);
  EXPECT_EQ(f.doc->LogOn, 1);
  EXPECT_TRUE(f.doc->LogFile.IsOpen());
  EXPECT_EQ(f.doc->LogFileName, path);
  EXPECT_EQ(ReadBytes(path), Cp(kStartBlock + kStamp + "Начат лог команд\r\n"));

  // One save dialog is shown. ConfirmAppend goes with keeping an existing file and appending to
  // it, as a later test shows.
  ASSERT_EQ(f.ui.saveRequests.size(), 1u);
  const UserInterface::SaveFileRequest& r = f.ui.saveRequests[0];
  EXPECT_EQ(r.title, "Выбор имени файла лога команд");
  EXPECT_EQ(r.defaultExtension, "txt");
  EXPECT_EQ(r.initialName, "ЛогКоманд.txt");
  EXPECT_EQ(r.filter, "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||");
  EXPECT_EQ(r.existing, UserInterface::ExistingFile::ConfirmAppend);
}

TEST(CommandLog, EntriesCarryTheSampleTimeAndTheTimeCounter) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  LogFixture f(path);
  CKolvatDoc& doc = *f.doc;
  const std::string before = ReadBytes(path);

  // 3661 seconds is one hour, one minute and one second past the start time, giving the stamp
  // expected below.
  doc.SampleTime += 3661;  // 15:08:10
  f.clock.now += 5000;     // the stamp is the last tick's, not the call's
  doc.TimeCounter = 12;
  doc.LogCommand("Мониторинг запущен");
  // Counters longer than six characters, such as 1234567 and the largest 32-bit value, are written
  // whole and push the semicolon along.
  doc.TimeCounter = 1234567;
  // The percent signs are written as they stand, so entry texts are not used as format strings.
  doc.LogCommand("Установлен режим \"Авто\" в ШИМ %1d 100%");
  doc.TimeCounter = 4294967295u;
  // The check mark has no CP1251 byte and comes out as '?', while the rest of the text is
  // converted.
  doc.LogCommand("✓ не в 1251");

  EXPECT_EQ(ReadBytes(path).substr(before.size()),
            Cp("05.03.2010 15:08:10 Счетчик времени=12    ; Мониторинг запущен\r\n"
               "05.03.2010 15:08:10 Счетчик времени=1234567; Установлен режим \"Авто\" в ШИМ %1d 100%\r\n"
               "05.03.2010 15:08:10 Счетчик времени=4294967295; ") +
                "? \xED\xE5 \xE2 1251\r\n");
}

TEST(CommandLog, SwitchingOffWritesItsEntryLastAndThenNothing) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  LogFixture f(path);
  CKolvatDoc& doc = *f.doc;
  doc.ToggleCommandLog();
  EXPECT_EQ(doc.LogOn, 0);
  EXPECT_FALSE(doc.LogFile.IsOpen());
  // Once the log is off, LogCommand writes nothing, even with LogOn forced back to 1 while no file
  // is open. The file ends with the stop entry, and StopCommandLog on the stopped log returns 1.
  doc.LogCommand("после остановки");
  doc.LogOn = 1;  // on without a file: still nothing, and no crash
  doc.LogCommand("без файла");
  EXPECT_EQ(ReadBytes(path), Cp(kStartBlock + kStamp + "Начат лог команд\r\n" + kStamp + "Лог команд остановлен\r\n"));
  EXPECT_EQ(doc.StopCommandLog(), 1);
}

TEST(CommandLog, AnExistingFileIsAppendedTo) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  WriteBytes(path, "old\r\n");
  LogFixture f(path);
  CKolvatDoc& doc = *f.doc;
  // The second dialog offers the last log's name and folder. The second session follows the first
  // in the same file, after the bytes already there.
  doc.ToggleCommandLog();
  f.ui.fileChoices.push_back(path);
  doc.ToggleCommandLog();  // a second session into the same file
  const std::string session = kStartBlock + kStamp + "Начат лог команд\r\n";
  EXPECT_EQ(ReadBytes(path), "old\r\n" + Cp(session + kStamp + "Лог команд остановлен\r\n" + session));
  EXPECT_EQ(f.ui.saveRequests.at(1).initialName, "log.txt");
  EXPECT_EQ(f.ui.saveRequests.at(1).folder, dir.Dir());
}

// A log file that could not be opened leaves the next dialog in the folder of the last log.
TEST(CommandLog, TheDialogOpensWhereTheLastLogWas) {
  TempDir dir;
  LogFixture f(dir.File("log.txt"));
  f.doc->ToggleCommandLog();
  // Three dialogs follow. The first has no folder and the default name. The second, after the log
  // in dir was stopped, offers that folder and name and gets a path that cannot be opened. The
  // third is cancelled, yet it is still offered dir and log.txt.
  f.ui.fileChoices = {"/proc/kolvat/log.txt", std::nullopt};
  f.doc->ToggleCommandLog();
  f.doc->ToggleCommandLog();
  std::vector<std::string> offered;
  for (const UserInterface::SaveFileRequest& r : f.ui.saveRequests) offered.push_back(r.folder + " | " + r.initialName);
  EXPECT_EQ(offered,
            (std::vector<std::string>{" | ЛогКоманд.txt", dir.Dir() + " | log.txt", dir.Dir() + " | log.txt"}));
  EXPECT_EQ(f.doc->LogOn, 0);
}

TEST(CommandLog, CancelOrUnopenableFileLeavesTheLogOff) {
  TempDir dir;
  struct Case {
    std::optional<std::string> choice;
    std::vector<std::string> messages;
    std::string nameAfter;
  };
  // A cancel shows no message and keeps the default name. A directory and an uncreatable path both
  // fail to open, show the path after "Error open" and keep the chosen name. The percent sign in
  // the last path shows the message is not built by formatting the path.
  const Case cases[] = {
      {std::nullopt, {}, "ЛогКоманд.txt"},
      {dir.Dir(), {"Error open " + dir.Dir()}, dir.Dir()},
      {"/nonexistent/100%s/log.txt", {"Error open /nonexistent/100%s/log.txt"}, "/nonexistent/100%s/log.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameAfter);
    DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    f.ui.fileChoices.push_back(c.choice);
    doc.ToggleCommandLog();
    EXPECT_EQ(doc.LogOn, 0);
    EXPECT_FALSE(doc.LogFile.IsOpen());
    EXPECT_EQ(f.ui.messages, c.messages);
    EXPECT_EQ(doc.LogFileName, c.nameAfter);
  }
}

}  // namespace
}  // namespace kolvat

namespace kolvat {
namespace {

// The acquisition commands log what they did, stamped with the tick and counter of the moment.
TEST(CommandLog, MonitoringAndResetCommandsLogTheirEntries) {
  // Each Tick moves the stamp one second. Starting monitoring logs the counter as it stands, and
  // stopping after two points logs counter 1. Each reset logs counter 0, the second one as well as
  // the first.
  test::TempDir dir;
  const std::string path = dir.File("log.txt");
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.ui.fileChoices.push_back(path);
  doc.ToggleCommandLog();
  const std::string before = test::ReadBytes(path);

  doc.ToggleMonitoring();
  f.Tick();  // 14:07:10, the first point: the counter restarts at 0
  f.Tick();
  doc.ToggleMonitoring();
  doc.ResetHistory();
  doc.ResetHistory();

  EXPECT_EQ(test::ReadBytes(path).substr(before.size()),
            Utf8ToCp1251("05.03.2010 14:07:09 Счетчик времени=0     ; Мониторинг запущен\r\n"
                         "05.03.2010 14:07:11 Счетчик времени=1     ; Мониторинг остановлен\r\n"
                         "05.03.2010 14:07:11 Счетчик времени=0     ; Очищены накопленные данные\r\n"
                         "05.03.2010 14:07:11 Счетчик времени=0     ; Очищены накопленные данные\r\n"));
}

// While the log is on and monitoring runs, each entry is kept at the next history point; the
// history's reset takes the marks with it, leaving the reset's own at point 0.
TEST(CommandMarks, KeptAtTheNextPointWhileLoggingDuringMonitoring) {
  test::LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  // Before monitoring, the entry is logged but makes no mark.
  doc.LogCommand("до мониторинга");
  EXPECT_TRUE(doc.Marks().All().empty());

  doc.ToggleMonitoring();
  f.Tick();
  f.Tick();
  f.Tick();
  // After the three points 0 to 2, both commands are kept at point 3, the next one to come.
  SendStartStop(doc, true);
  ResetAlarmStates(doc);
  f.Tick();
  doc.ToggleMonitoring();  // logged once monitoring is off: no mark
  const std::deque<CommandMark> expected = {
      {0, "Мониторинг запущен"},
      {3, "В блок передана команда \"Пуск\""},
      {3, "Команда сброса состояния аварий"},
  };
  EXPECT_EQ(doc.Marks().All(), expected);
  // The log itself is as before.
  EXPECT_EQ(f.Entries(),
            (std::vector<std::string>{"до мониторинга", "Мониторинг запущен", "В блок передана команда \"Пуск\"",
                                      "Команда сброса состояния аварий", "Мониторинг остановлен"}));

  // Monitoring is switched back on, so the reset's own entry becomes a mark.
  doc.ToggleMonitoring();
  doc.ResetHistory();
  EXPECT_EQ(doc.Marks().All(), (std::deque<CommandMark>{{0, "Очищены накопленные данные"}}));
  doc.ToggleCommandLog();  // its stopping entry is the last mark
  doc.LogCommand("после лога");
  // The log's stop entry is still kept as a mark, being written before the file closes; the entry
  // after it is not.
  EXPECT_EQ(doc.Marks().All(),
            (std::deque<CommandMark>{{0, "Очищены накопленные данные"}, {0, "Лог команд остановлен"}}));
}

// MonitoringOn is set directly, so each LogCommand makes a mark at point 0. kLimit + 1 entries
// push out only the oldest, "0".
TEST(CommandMarks, OnlyTheNewestAreKept) {
  test::LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  doc.MonitoringOn = 1;
  for (std::size_t i = 0; i <= CommandMarks::kLimit; ++i) doc.LogCommand(std::to_string(i));
  const auto& marks = doc.Marks().All();
  ASSERT_EQ(marks.size(), CommandMarks::kLimit);
  EXPECT_EQ(marks.front(), (CommandMark{0, "1"}));
  EXPECT_EQ(marks.back(), (CommandMark{0, std::to_string(CommandMarks::kLimit)}));
}

}  // namespace
}  // namespace kolvat
