#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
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

void UseOnly(CKolvatDoc& doc, const std::vector<int>& used) {
  doc.Columns.ParamUse.fill(0);
  for (int i : used) doc.Columns.ParamUse[i] = 1;
}

// The current record of the example run's first point, with the extended fields filled too.
void SetExampleRecord(CKolvatDoc& doc) {
  doc.CurDataValid = 1;
  doc.Current.Term[1] = 1252;  // 78.25
  doc.Current.Term[3] = 1304;  // 81.5
  doc.Current.WorkRegNum = 1;
  doc.Current.RegTime = 42;
  doc.Current.WrkStart = 1;
  doc.Current.AvarState = 0;
  doc.Current.SignalState = 0x01A3;
}

TEST(DataFile, RecordsTheExampleRunByteForByte) {
  TempDir dir;
  const std::string path = dir.File("run.txt");
  WriteBytes(path, "old contents that must go");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {1, 3});
  f.ui.fileChoices.push_back(path);

  ASSERT_TRUE(doc.SwitchRecording(true));
  EXPECT_EQ(doc.RecordingOn, 1);
  EXPECT_EQ(doc.StartTime, f.clock.now);
  SetExampleRecord(doc);
  doc.TimeCounter = 0;
  ++f.clock.now;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  doc.Current.Term[1] = 1253;  // 78.3125
  doc.TimeCounter = 1;
  ++f.clock.now;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  EXPECT_FALSE(doc.SwitchRecording(false));

  EXPECT_EQ(ReadBytes(path), Cp("Start: 05.03.2010 14:07:09\r\n"
                                "Time\tТдефл\tТколВерх\r\n"
                                "     0\t   78.25\t    81.5\r\n"
                                "     1\t   78.31\t    81.5\r\n"
                                "Stop: 05.03.2010 14:07:11\r\n"
                                "\r\n"));
  EXPECT_EQ(doc.RecordingOn, 0);
  EXPECT_FALSE(doc.DataFile.IsOpen());
  EXPECT_EQ(doc.StopTime, f.clock.now);
  EXPECT_EQ(doc.DataFileName, path);
  EXPECT_EQ(f.ui.titles, (std::vector<std::string>{"Kolvat1:" + path, "Kolvat1:Untitled"}));
  EXPECT_TRUE(f.ui.messages.empty());
  EXPECT_EQ(doc.StatusText(), "");
}

TEST(DataFile, AsksForTheFileAndOffersTheLastChosenNameNextTime) {
  TempDir dir;
  const std::string path = dir.File("first.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.ui.fileChoices = {path, std::nullopt};
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.SwitchRecording(false);
  EXPECT_FALSE(doc.SwitchRecording(true));

  ASSERT_EQ(f.ui.saveRequests.size(), 2u);
  const UserInterface::SaveFileRequest& first = f.ui.saveRequests[0];
  EXPECT_EQ(first.title, "Выбор имени файла данных");
  EXPECT_EQ(first.defaultExtension, "txt");
  EXPECT_EQ(first.initialName, "Данные.txt");
  EXPECT_EQ(first.filter, "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||");
  EXPECT_EQ(first.existing, UserInterface::ExistingFile::ConfirmReplace);
  EXPECT_EQ(first.folder, "");
  EXPECT_EQ(f.ui.saveRequests[1].initialName, "first.txt");
  EXPECT_EQ(f.ui.saveRequests[1].folder, dir.Dir());
}

// Only a file recorded to moves the dialog: after a choice that could not be created, or that
// took not even its first lines, the next dialog offers that name where the last recording was.
TEST(DataFile, TheDialogOpensWhereTheLastRecordingWas) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.ui.fileChoices = {dir.File("a.txt"), "/proc/kolvat/kmsg", "/dev/full", std::nullopt};
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.SwitchRecording(false);
  EXPECT_FALSE(doc.SwitchRecording(true));
  EXPECT_FALSE(doc.SwitchRecording(true));
  EXPECT_FALSE(doc.SwitchRecording(true));
  std::vector<std::string> offered;
  for (const UserInterface::SaveFileRequest& r : f.ui.saveRequests) offered.push_back(r.folder + " | " + r.initialName);
  EXPECT_EQ(offered, (std::vector<std::string>{" | Данные.txt", dir.Dir() + " | a.txt", dir.Dir() + " | kmsg",
                                               dir.Dir() + " | full"}));
  EXPECT_EQ(doc.Folders.LastUsed(FilePurpose::CommandLog), "");  // each purpose has its own
}

TEST(DataFile, CancelOrUnopenableFileLeavesRecordingOff) {
  TempDir dir;
  struct Case {
    std::optional<std::string> choice;
    std::vector<std::string> messages;
    std::string nameAfter;
  };
  const Case cases[] = {
      {std::nullopt, {}, "Данные.txt"},
      {dir.Dir(), {"Error open " + dir.Dir()}, dir.Dir()},
      {"/nonexistent/100%s%d/x.txt", {"Error open /nonexistent/100%s%d/x.txt"}, "/nonexistent/100%s%d/x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameAfter);
    DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    f.ui.fileChoices.push_back(c.choice);
    EXPECT_FALSE(doc.SwitchRecording(true));
    EXPECT_EQ(doc.RecordingOn, 0);
    EXPECT_FALSE(doc.DataFile.IsOpen());
    EXPECT_EQ(f.ui.messages, c.messages);
    EXPECT_TRUE(f.ui.titles.empty());
    EXPECT_EQ(doc.DataFileName, c.nameAfter);
    EXPECT_EQ(doc.WriteDataLine(), 0);
  }
}

TEST(DataFile, LinesFollowTheUsedParametersAndTheExtendedBlock) {
  const std::string ext = "Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t";
  struct Case {
    std::vector<int> used;
    int extended;
    std::uint32_t time;
    std::string header;
    std::string line;
  };
  const Case cases[] = {
      {{1, 3}, 0, 0, "Time\tТдефл\tТколВерх", "     0\t   78.25\t    81.5"},
      {{1, 3}, 1, 7, "Time\t" + ext + "Тдефл\tТколВерх", "     7\t1\t00042\t1\t00\t1a3\t   78.25\t    81.5"},
      {{}, 0, 5, "Time\t", "     5\t"},
      {{}, 1, 7, "Time\t" + ext, "     7\t1\t00042\t1\t00\t1a3\t"},
      {{3}, 0, 999999, "Time\tТколВерх", "999999\t    81.5"},
      {{1}, 0, 1234567, "Time\tТдефл", "1234567\t   78.25"},
  };
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  SetExampleRecord(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseOnly(doc, c.used);
    doc.ExtendedRecording = c.extended;
    doc.TimeCounter = c.time;
    EXPECT_EQ(doc.DataHeaderLine(), c.header);
    EXPECT_EQ(doc.DataLine(), c.line);
  }
}

// Lines of other columns than the header's come after a header of their own, formed as the first
// one is; a change undone before the next line, or a new name alone, writes no header.
TEST(DataFile, AChangeOfColumnsWritesTheirHeaderBeforeTheNextLine) {
  TempDir dir;
  const std::string path = dir.File("ext.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {});
  SetExampleRecord(doc);
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.TimeCounter = 5;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  doc.ExtendedRecording = 1;
  doc.TimeCounter = 7;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  UseOnly(doc, {1});
  doc.ExtendedRecording = 0;
  doc.TimeCounter = 8;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  doc.ExtendedRecording = 1;
  doc.ExtendedRecording = 0;
  doc.Names.ParamName[1] = "Дефлегматор";
  doc.Columns.ParamUse[1] = 2;  // any non-zero flag is "in use"
  doc.TimeCounter = 9;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  doc.ExtendedRecording = 1;
  UseOnly(doc, {1, 3});
  doc.TimeCounter = 10;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  doc.SwitchRecording(false);
  EXPECT_EQ(ReadBytes(path), Cp("Start: 05.03.2010 14:07:09\r\n"
                                "Time\t\r\n"
                                "     5\t\r\n"
                                "Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t\r\n"
                                "     7\t1\t00042\t1\t00\t1a3\t\r\n"
                                "Time\tТдефл\r\n"
                                "     8\t   78.25\r\n"
                                "     9\t   78.25\r\n"
                                "Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\tДефлегматор\tТколВерх\r\n"
                                "    10\t1\t00042\t1\t00\t1a3\t   78.25\t    81.5\r\n"
                                "Stop: 05.03.2010 14:07:09\r\n"
                                "\r\n"));
}

// A line lost to a full disk takes its header with it: the next line written brings both.
TEST(DataFile, AHeaderIsNeverLostWithoutItsLine) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string path = dir.File("full.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {1});
  SetExampleRecord(doc);
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.ExtendedRecording = 1;
  ASSERT_TRUE(doc.DataFile.Open("/dev/full", TextFile::Mode::Truncate));
  doc.TimeCounter = 1;
  EXPECT_EQ(doc.WriteDataLine(), 0);
  ASSERT_TRUE(doc.DataFile.Open(path, TextFile::Mode::Append));
  doc.TimeCounter = 2;
  EXPECT_EQ(doc.WriteDataLine(), 1);
  EXPECT_EQ(ReadBytes(path), Cp("Start: 05.03.2010 14:07:09\r\n"
                                "Time\tТдефл\r\n"
                                "Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\tТдефл\r\n"
                                "     2\t1\t00042\t1\t00\t1a3\t   78.25\r\n"));
}

TEST(DataFile, NamesAreWrittenAsTheyStandInCodePage1251) {
  TempDir dir;
  const std::string path = dir.File("names.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {1, 3});
  doc.Names.ParamName[1] = "Расход 100%s%d%%";
  doc.Names.ParamName[3] = "Т✓";  // the tick has no byte in code page 1251
  // Bytes spelled out: "Расход" and "Т" in code page 1251.
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  EXPECT_EQ(ReadBytes(path),
            "Start: 05.03.2010 14:07:09\r\n"
            "Time\t\xD0\xE0\xF1\xF5\xEE\xE4 100%s%d%%\t\xD2?\r\n");
}

// A name stored with a tab, CR or LF (an old settings file) is loaded with spaces, so the header
// keeps one field per column and every later column stays under its own heading.
TEST(DataFile, HeaderAndLinesKeepEqualFieldCountsWhateverTheStoredNames) {
  TempDir dir;
  const std::string path = dir.File("fields.txt");
  DocFixture f;
  f.settings.values["Settings/ParamName03"] = test::MemorySettings::Value{std::string("Бак\tКуб")};
  f.settings.values["Settings/ParamName05"] = test::MemorySettings::Value{std::string("Верх\r\nколонны")};
  CKolvatDoc& doc = f.MakeDoc();
  EXPECT_EQ(f.ui.messages.size(), 1u);
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.ToggleMonitoring();
  f.Tick();
  f.Tick();
  doc.SwitchRecording(false);
  std::vector<std::string> lines;
  const std::string text = ReadBytes(path);
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    lines.push_back(text.substr(pos, end - pos));
  ASSERT_EQ(lines.size(), 6u);  // start, header, two points, stop, the empty line
  const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t') + 1; };
  const auto used =
      std::count_if(doc.Columns.ParamUse.begin(), doc.Columns.ParamUse.end(), [](auto u) { return u != 0; });
  ASSERT_GT(used, 5);
  EXPECT_EQ(fields(lines[1]), 1 + used);  // "Time" and each parameter in use
  EXPECT_EQ(fields(lines[2]), fields(lines[1]));
  EXPECT_EQ(fields(lines[3]), fields(lines[1]));
  EXPECT_NE(lines[1].find(Cp("\tБак Куб\t")), std::string::npos);
}

TEST(DataFile, EachAccumulatedPointWritesOneLine) {
  TempDir dir;
  const std::string path = dir.File("ticks.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {0, 18});  // the model's first reads: Term[0] 320 then 343, LogInp 2 then 6
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.ToggleMonitoring();
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  doc.ToggleMonitoring();
  EXPECT_EQ(f.Tick(), TickResult::Shown);  // monitoring off: no line
  doc.SwitchRecording(false);
  EXPECT_EQ(ReadBytes(path), Cp("Start: 05.03.2010 14:07:09\r\n"
                                "Time\tТбака\tЛогВх3\r\n"
                                "     0\t      20\t       0\r\n"
                                "     1\t   21.44\t       1\r\n"
                                "Stop: 05.03.2010 14:07:12\r\n"
                                "\r\n"));
}

TEST(DataFile, StartingAgainClosesTheOpenFileWithoutItsStopLine) {
  TempDir dir;
  const std::string first = dir.File("a.txt");
  const std::string second = dir.File("b.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {});
  f.ui.fileChoices = {first, second};
  ASSERT_EQ(doc.StartDataFile(), 1);
  ASSERT_EQ(doc.StartDataFile(), 1);
  EXPECT_EQ(ReadBytes(first), "Start: 05.03.2010 14:07:09\r\nTime\t\r\n");
  EXPECT_TRUE(doc.DataFile.IsOpen());
  EXPECT_EQ(doc.DataFileName, second);
}

TEST(DataFile, StopWithoutAFileOnlyResetsTheTitle) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  const std::time_t before = doc.StopTime;
  ++f.clock.now;
  EXPECT_EQ(doc.StopDataFile(), 1);
  EXPECT_EQ(doc.StopTime, before);
  EXPECT_EQ(f.ui.titles, std::vector<std::string>{"Kolvat1:Untitled"});
}

TEST(DataFile, RecordingSwitchLogsEachOutcome) {
  TempDir dir;
  const std::string logPath = dir.File("log.txt");
  const std::string dataPath = dir.File("данные 100%s.txt");
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.ui.fileChoices = {logPath, std::nullopt, dataPath};
  doc.ToggleCommandLog();
  EXPECT_FALSE(doc.SwitchRecording(true));
  EXPECT_TRUE(doc.SwitchRecording(true));
  EXPECT_FALSE(doc.SwitchRecording(false));
  const std::string stamp = "05.03.2010 14:07:09 Счетчик времени=0     ; ";
  EXPECT_EQ(ReadBytes(logPath),
            Cp("\r\n\r\n*** New Log Session ***\r\n"
               "Start:05.03.2010 14:07:09\r\n" +
               stamp + "Начат лог команд\r\n" + stamp +
               "Неудачная попытка открыть файл при включении записи в файл\r\n" + stamp +
               "Включение записи данных в файл " + dataPath + "\r\n" + stamp + "Завершение записи данных в файл\r\n"));
}

// A full disk: /dev/full opens but takes no byte.
TEST(DataFile, FullDiskAtTheStartIsReportedAndRecordingStaysOff) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  f.ui.fileChoices.push_back("/dev/full");
  const std::time_t runStart = doc.StartTime;
  ++f.clock.now;
  EXPECT_FALSE(doc.SwitchRecording(true));
  EXPECT_EQ(doc.StartTime, runStart);  // the run time shown goes on from the run's own start
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Ошибка записи в файл данных /dev/full"});
  EXPECT_EQ(doc.RecordingOn, 0);
  EXPECT_FALSE(doc.DataFile.IsOpen());
  EXPECT_TRUE(f.ui.titles.empty());
}

// A line lost to a full disk is shown on the status bar; recording goes on and the next line that
// can be written takes the message away.
TEST(DataFile, LostLineShowsOnTheStatusBarAndRecordingGoesOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string path = dir.File("lost.txt");
  const std::string lost = "Ошибка записи в файл данных " + path;
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  UseOnly(doc, {});
  f.ui.fileChoices.push_back(path);
  ASSERT_TRUE(doc.SwitchRecording(true));
  doc.ToggleMonitoring();
  f.Tick();

  ASSERT_TRUE(doc.DataFile.Open("/dev/full", TextFile::Mode::Truncate));  // the disk fills up
  EXPECT_EQ(f.Tick(), TickResult::Accumulated);
  EXPECT_EQ(doc.StatusText(), lost);
  EXPECT_EQ(doc.RecordingOn, 1);
  EXPECT_EQ(doc.HistorySize(), 2u);
  EXPECT_EQ(doc.WriteDataLine(), 0);

  ASSERT_TRUE(doc.DataFile.Open(path, TextFile::Mode::Append));  // space again
  f.Tick();
  EXPECT_EQ(doc.StatusText(), "");
  f.Tick();
  EXPECT_TRUE(f.ui.messages.empty());
  EXPECT_EQ(ReadBytes(path), "Start: 05.03.2010 14:07:09\r\nTime\t\r\n     0\t\r\n     2\t\r\n     3\t\r\n");

  // The stop line is lost too: said at once, and no status is left about a recording that ended.
  ASSERT_TRUE(doc.DataFile.Open("/dev/full", TextFile::Mode::Truncate));
  f.Tick();
  EXPECT_EQ(doc.StatusText(), lost);
  EXPECT_FALSE(doc.SwitchRecording(false));
  EXPECT_EQ(doc.StatusText(), "");
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{lost});
  EXPECT_FALSE(doc.DataFile.IsOpen());
  EXPECT_EQ(f.ui.titles.back(), "Kolvat1:Untitled");
}

// A disk that fills in the middle of a line: the file is held to a size limit, so a write that
// crosses it lands only partly. The partial line is taken back, and a later line that fits
// follows the last whole one.
TEST(DataFile, AWriteCutShortByAFullDiskLeavesOnlyWholeLines) {
  TempDir dir;
  const std::string path = dir.File("full.txt");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit limit{30, 30};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TextFile file;
    int outcome = file.Open(path, TextFile::Mode::Truncate) ? 1 : 0;
    outcome |= file.Write("first line\n") ? 2 : 0;              // 12 bytes
    outcome |= file.Write("a line too long to fit\n") ? 4 : 0;  // would end at 36
    outcome |= file.Write("second\n") ? 8 : 0;                  // ends at 20
    file.Close();
    TextFile appended;
    outcome |= appended.Open(path, TextFile::Mode::Append) && appended.Write("third line\n") ? 16 : 0;  // 32
    outcome |= appended.Write("x\n") ? 32 : 0;
    ::_exit(outcome);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1 | 2 | 8 | 32);
  EXPECT_EQ(ReadBytes(path), "first line\r\nsecond\r\nx\r\n");
}

}  // namespace
}  // namespace kolvat
