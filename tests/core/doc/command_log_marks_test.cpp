/*
 * Checks how command marks for a recorded data file are rebuilt from a command log. MarksFromLog
 * places each log entry at a row of the loaded file by its date, time and time counter, and
 * LoadMarksBeside picks the log to read from the data file's folder. The first test records
 * through a live document with its log on. It expects the rebuilt marks to equal those the
 * document held, across a history reset too. The second test feeds hand-written entries at the
 * edges.
 */
#include "core/doc/command_log_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/doc/data_file_reader.h"
#include "core/doc/kolvat_doc.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::FileStamp;
using test::LoggedDocFixture;
using test::ReadBytes;
using test::StampOf;
using test::WriteBytes;

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

void UseOnly(CKolvatDoc& doc, const std::vector<int>& used) {
  doc.Columns.ParamUse.fill(0);
  for (int i : used) doc.Columns.ParamUse[static_cast<std::size_t>(i)] = 1;
}

DataFileLoad LoadText(const std::string& cp1251) { return LoadDataBytes(cp1251, "test.txt", {}); }

TEST(CommandLogMarks, MarksFromTheLogBesideTheFileAreTheMarksTheLiveProgramMade) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  const std::string path = f.dir.File("run.txt");
  UseOnly(doc, {1, 3});
  for (int t = 0; t < 3; ++t) f.Tick();
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));  // not monitoring yet: no mark
  doc.ToggleMonitoring();                  // an empty history: the counter starts again at 0
  doc.LogCommand("Перед первой точкой");
  for (int t = 0; t < 5; ++t) f.Tick();
  doc.LogCommand("Команда А");
  doc.LogCommand("Команда Б");
  f.Tick();
  f.Tick();
  doc.LogCommand("Команда В");
  f.Tick();
  // The document forgets its marks with the history on a reset; the file keeps every row.
  std::vector<CommandMark> expected(doc.Marks().All().begin(), doc.Marks().All().end());
  // Marks made before the reset are numbered from the file's first row. After the reset the
  // document numbers from 0 again, so later marks are shifted by the rows already written.
  const std::int64_t rowsBefore = static_cast<std::int64_t>(doc.HistorySize());
  doc.ResetHistory();
  doc.LogCommand("Сразу после сброса");
  f.Tick();
  doc.LogCommand("После первой точки");
  for (int t = 0; t < 3; ++t) f.Tick();
  doc.ToggleMonitoring();
  f.Tick();
  doc.LogCommand("Без мониторинга");
  f.Tick();
  doc.ToggleMonitoring();
  f.Tick();
  doc.LogCommand("Команда Г");
  f.Tick();
  doc.SwitchRecording(false);  // marks the point after the last: no row of the file
  // Marks at or past the history's end have no row in the file and are left out.
  for (const CommandMark& m : doc.Marks().All())
    if (m.point < static_cast<std::int64_t>(doc.HistorySize())) expected.push_back({m.point + rowsBefore, m.text});
  ASSERT_EQ(expected.size(), 10u);  // the test must see marks from both sides of the reset

  // A log with more marks in a subfolder is not looked at; a smaller log beside is passed over.
  std::filesystem::create_directory(f.dir.File("sub"));
  const std::string log = ReadBytes(f.logPath);
  WriteBytes(f.dir.File("sub/log.txt"), log + log);
  // other.LOG holds a session header and only the log's last entry. rfind starting at size - 3
  // passes over the final CRLF and finds the one before the last line.
  WriteBytes(f.dir.File("other.LOG"),
             Cp("\r\n\r\n*** New Log Session ***\r\n") + log.substr(log.rfind("\r\n", log.size() - 3) + 2));
  // The stamp lets the test show that reading marks leaves the log's bytes and modification time
  // unchanged.
  const FileStamp before = StampOf(f.logPath);

  const DataFileLoad load = LoadDataFile(path, doc.Names, nullptr);
  ASSERT_TRUE(load.data) << load.error;
  const CommandMarks marks = LoadMarksBeside(path, *load.data);
  const std::vector<CommandMark> got(marks.All().begin(), marks.All().end());
  EXPECT_EQ(got, expected);
  const FileStamp after = StampOf(f.logPath);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
  // The smaller log alone yields fewer marks, so the full set above did not come from other.LOG.
  EXPECT_LT(MarksFromLog(ReadBytes(f.dir.File("other.LOG")), *load.data).All().size(), expected.size());
}

// The file's rows carry counters 5, 6 and 7 from a 10:00:00 start, and an entry goes to the row
// after its counter: counter 4 lands on row 0 and counter 5 on row 1. Dropped entries: ten seconds
// before the start, one after the last row's counter, one after the stop stamp, a counter that is
// not a number and a one-digit day. One second before the start is still kept.
TEST(CommandLogMarks, LogEntriesOutsideTheRecordingOrMalformedAreNoMarks) {
  const DataFileLoad load = LoadText(
      "Start: 01.02.2024 10:00:00\r\nTime\tA\r\n     5\t1\r\n     6\t1\r\n     7\t1\r\nStop: 01.02.2024 10:00:03\r\n");
  ASSERT_TRUE(load.data);
  const std::string log =
      Cp("\r\n\r\n*** New Log Session ***\r\nStart:01.02.2024 09:00:00\r\n"
         "01.02.2024 09:59:50 Счетчик времени=4     ; раньше записи\r\n"
         "01.02.2024 09:59:59 Счетчик времени=4     ; в пределах допуска\r\n"
         "01.02.2024 10:00:01 Счетчик времени=5     ; у второй точки\r\n"
         "01.02.2024 10:00:01 Счетчик времени=x     ; испорченный счетчик\r\n"
         "1.02.2024 10:00:01 Счетчик времени=5     ; испорченная дата\r\n"
         "01.02.2024 10:00:02 Счетчик времени=7     ; после последней точки\r\n"
         "01.02.2024 10:00:09 Счетчик времени=5     ; после записи");
  const CommandMarks marks = MarksFromLog(log, *load.data);
  EXPECT_EQ(std::vector<CommandMark>(marks.All().begin(), marks.All().end()),
            (std::vector<CommandMark>{{0, "в пределах допуска"}, {1, "у второй точки"}}));
  EXPECT_TRUE(MarksFromLog(log, *LoadText("Time\tA\r\n     5\t1\r\n").data).All().empty());  // no start stamp
}

}  // namespace
}  // namespace kolvat
