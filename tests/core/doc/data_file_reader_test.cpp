/*
 * Checks reading recorded data files back into a RecordedData. LoadDataFile and LoadDataBytes find
 * the header lines that begin with Time, the optional Start and Stop lines, and the rows of a time
 * counter and values. RecordedData then gives each table cell's text, each catalogue parameter's
 * graph values and the column a parameter sits in. It also gives a remarks line counting odd input
 * and marks where the columns change, to which log marks can be added. Files recorded by the live
 * document must read back as the live table showed them; malformed, huge, growing and cancelled
 * loads and the memory held per point are checked too.
 */
#include "core/doc/data_file_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/doc/command_log_marks.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/table_settings.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "tests/support/c_strtod.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::DocFixture;
using test::FileStamp;
using test::LoggedDocFixture;
using test::ReadBytes;
using test::StampOf;
using test::Strtod;
using test::TempDir;
using test::WriteBytes;

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// CellTextInto writes the cell's text into the buffer and returns how many bytes it wrote, and
// only those bytes form the string.
std::string Cell(const RecordedData& data, std::int64_t row, int key) {
  char buf[64];
  return std::string(buf, data.CellTextInto(buf, row, key));
}

// One text per table column, in the order TableColumns gives, looked up by each column's key.
std::vector<std::string> Row(const RecordedData& data, std::int64_t row) {
  std::vector<std::string> cells;
  for (const TableColumn& c : data.TableColumns()) cells.push_back(Cell(data, row, c.key));
  return cells;
}

std::vector<std::string> Headings(const RecordedData& data) {
  std::vector<std::string> headings;
  for (const TableColumn& c : data.TableColumns()) headings.push_back(c.heading);
  return headings;
}

DataFileLoad Load(const std::string& path, const ParamNameSettings& names = {}) {
  return LoadDataFile(path, names, nullptr);
}

// Loads text as if it were read from a file named test.txt.
DataFileLoad LoadText(const std::string& cp1251, const ParamNameSettings& names = {}) {
  return LoadDataBytes(cp1251, "test.txt", names);
}

void UseOnly(CKolvatDoc& doc, const std::vector<int>& used) {
  doc.Columns.ParamUse.fill(0);
  for (int i : used) doc.Columns.ParamUse[static_cast<std::size_t>(i)] = 1;
}

// --- Files recorded through the document

struct RecordingCase {
  const char* what;
  std::vector<int> used;
  bool extended;
  bool customNames;
};

// Four recordings: a plain subset, all thirty extended, custom names, and extended with no
// parameter columns.
TEST(DataFileReader, AFileTheProgramRecordedShowsTheLiveTableTexts) {
  std::vector<int> all;
  for (int i = 0; i < kParamCount; ++i) all.push_back(i);
  const RecordingCase cases[] = {
      {"plain, a subset", {1, 3, 8, 12, 16, 24}, false, false},
      {"extended, all", all, true, false},
      {"extended, custom names", {0, 2, 5, 13, 20, 29}, true, true},
      {"extended, none", {}, true, false},
  };
  for (const RecordingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("run.txt");
    DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    UseOnly(doc, c.used);
    doc.ExtendedRecording = c.extended ? 1 : 0;
    if (c.customNames) {
      // A name holding %s shows that names are written and read as text, not as format strings.
      doc.Names.ParamName[5] = "Куб %s";
      doc.Names.ParamName[13] = "Т дефл";  // another parameter's default name
      // Parameter 20 takes parameter 2's default name, so matching must give each parameter its
      // own column and not parameter 2's.
      doc.Names.ParamName[20] = DefaultParamName(2);
    }
    f.ui.fileChoices.push_back(path);
    doc.ToggleMonitoring();
    ASSERT_TRUE(doc.SwitchRecording(true));
    // Alarm and signal states are raised halfway through, so the extended cells do not stay at
    // zero.
    for (int t = 0; t < 1205; ++t) {
      if (t == 600) f.model.RaiseStates(0x1a3, 0x0f);
      f.Tick();
    }
    doc.SwitchRecording(false);

    // The names given match their own columns; in the other cases the defaults do.
    ParamNameSettings names = doc.Names;
    const DataFileLoad load = Load(path, names);
    ASSERT_EQ(load.error, "");
    ASSERT_TRUE(load.data);
    const RecordedData& data = *load.data;
    EXPECT_EQ(data.Remarks(), "");
    // Every history point was written as one row.
    ASSERT_EQ(data.PointCount(), static_cast<std::int64_t>(doc.HistorySize()));

    std::vector<std::string> headings{"Time"};
    // The extended block is five fixed columns between Time and the parameters.
    if (c.extended) headings.insert(headings.end(), {"Режим", "ВремРеж", "Старт", "Авар(h)", "Сигн(h)"});
    for (int p : c.used) headings.push_back(doc.Names.ParamName[static_cast<std::size_t>(p)]);
    EXPECT_EQ(Headings(data), headings);
    for (int p : c.used) EXPECT_EQ(data.ParamName(p), doc.Names.ParamName[static_cast<std::size_t>(p)]) << p;

    for (std::size_t i = 0; i < doc.HistorySize(); ++i) {
      const HistoryPoint& point = doc.PointAt(i);
      std::vector<std::string> live{TableTimeText(point.Time)};
      if (c.extended) {
        live.push_back(Format("%1d", point.WorkRegNum));
        live.push_back(Format("%05d", point.RegTime));
        live.push_back(Format("%1d", point.WrkStart));
        live.push_back(Format("%02x", point.AvarState));
        live.push_back(Format("%02x", point.SignalState));
      }
      for (int p : c.used) live.push_back(TableValueText(p, point));
      // Each row's texts must equal what the live table shows for that point, with the time and
      // extended cells in their own formats.
      ASSERT_EQ(Row(data, static_cast<std::int64_t>(i)), live) << "row " << i;
      for (int p : c.used) {
        const ValueAt values = data.ParamValues(p);
        ASSERT_TRUE(values);
        char text[32];
        // The file holds the formatted text, not the exact value. The expected graph value is
        // therefore that text read back by the C strtod and narrowed to float.
        const std::string shown(text, FormatValueInto(text, PointValue(p, point)));
        // Drawn in single precision, as the live graphs draw.
        ASSERT_EQ(values(static_cast<std::int64_t>(i)), static_cast<float>(Strtod(shown))) << p << " " << shown;
      }
    }
    // A parameter has graph values and a column only when it was in use.
    for (int p = 0; p < kParamCount; ++p) {
      const bool used = std::find(c.used.begin(), c.used.end(), p) != c.used.end();
      EXPECT_EQ(static_cast<bool>(data.ParamValues(p)), used) << p;
      EXPECT_EQ(data.ColumnOfParam(p) >= 0, used) << p;
    }
    ASSERT_TRUE(data.StartStamp());
    // The start stamp must equal the document's StartTime in local time, to the second.
    EXPECT_EQ(FormatTime("%d.%m.%Y %H:%M:%S", *data.StartStamp()),
              FormatTime("%d.%m.%Y %H:%M:%S", f.clock.Local(doc.StartTime)));
  }
}

// A recording whose columns change (the extended block switched on and off, the columns in use
// changed as the column dialog does, with its history reset) shows each value under its own
// heading, absent where its part lacks the column, and marks each change at its first row.
TEST(DataFileReader, ARecordingWhoseColumnsChangeShowsEachValueUnderItsHeading) {
  // The runs write 4 plain rows, 4 extended and 3 plain. Then, after the reset with parameters 0,
  // 3 and 20 in use, they write 3 plain and 2 extended. That makes 16 rows, with column changes at
  // rows 4, 8, 11 and 14.
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  const std::string path = f.dir.File("run.txt");
  std::vector<int> used{1, 3};
  UseOnly(doc, used);
  f.ui.fileChoices.push_back(path);
  doc.ToggleMonitoring();
  ASSERT_TRUE(doc.SwitchRecording(true));
  struct Written {
    HistoryPoint point;
    bool extended;
    std::vector<int> used;
  };
  std::vector<Written> written;
  const auto run = [&](int ticks) {
    for (int t = 0; t < ticks; ++t) {
      // Each tick must add a point, so written matches the file's rows one to one.
      ASSERT_EQ(f.Tick(), TickResult::Accumulated);
      written.push_back({doc.PointAt(doc.HistorySize() - 1), doc.ExtendedRecording == 1, used});
    }
  };
  run(4);
  doc.ExtendedRecording = 1;
  f.model.RaiseStates(0x1a3, 0x0f);
  run(4);
  doc.ExtendedRecording = 0;
  run(3);
  used = {0, 3, 20};
  UseOnly(doc, used);
  doc.ResetHistory();
  run(3);
  doc.ExtendedRecording = 1;
  run(2);
  doc.SwitchRecording(false);

  const DataFileLoad load = Load(path, doc.Names);
  ASSERT_TRUE(load.data) << load.error;
  RecordedData& data = *load.data;
  EXPECT_EQ(data.Remarks(), "Смен колонок: 4");
  // The headings are the union over all parts: the extended block once, then parameters 0, 1, 3
  // and 20. Parameter 0's column comes before parameter 1's although it was added later.
  EXPECT_EQ(Headings(data), (std::vector<std::string>{"Time", "Режим", "ВремРеж", "Старт", "Авар(h)", "Сигн(h)",
                                                      "Тбака", "Тдефл", "ТколВерх", "ЛогВых1"}));
  ASSERT_EQ(data.PointCount(), static_cast<std::int64_t>(written.size()));
  const std::vector<int> params{0, 1, 3, 20};
  for (std::size_t i = 0; i < written.size(); ++i) {
    const Written& w = written[i];
    const HistoryPoint& point = w.point;
    std::vector<std::string> expected{TableTimeText(point.Time)};
    if (w.extended) {
      expected.insert(expected.end(),
                      {Format("%1d", point.WorkRegNum), Format("%05d", point.RegTime), Format("%1d", point.WrkStart),
                       Format("%02x", point.AvarState), Format("%02x", point.SignalState)});
    } else {
      // Rows written without the extended block show five empty cells.
      expected.insert(expected.end(), 5, "");
    }
    for (int p : params) {
      const bool held = std::find(w.used.begin(), w.used.end(), p) != w.used.end();
      expected.push_back(held ? TableValueText(p, point) : "");
      // A parameter missing from a row's part has an empty cell and NaN as its graph value.
      const double drawn = data.ParamValues(p)(static_cast<std::int64_t>(i));
      if (held) {
        char text[32];
        const std::string shown(text, FormatValueInto(text, PointValue(p, point)));
        EXPECT_EQ(drawn, static_cast<float>(Strtod(shown))) << "row " << i << " parameter " << p;
      } else {
        EXPECT_TRUE(std::isnan(drawn)) << "row " << i << " parameter " << p << ": " << drawn;
      }
    }
    EXPECT_EQ(Row(data, static_cast<std::int64_t>(i)), expected) << "row " << i;
  }
  ASSERT_EQ(written[4].point.AvarState, 0x1a3);  // the extended cells above are not all zeros

  const std::string extended = "Режим, ВремРеж, Старт, Авар(h), Сигн(h)";
  EXPECT_EQ(std::vector<CommandMark>(data.Marks().All().begin(), data.Marks().All().end()),
            (std::vector<CommandMark>{{4, "Смена колонок: добавлены " + extended},
                                      {8, "Смена колонок: убраны " + extended},
                                      {11, "Смена колонок: добавлены Тбака, ЛогВых1; убраны Тдефл"},
                                      {14, "Смена колонок: добавлены " + extended}}));
  // With the log's marks, a row's own mark comes after the commands logged before its sample.
  data.AddLogMarks(LoadMarksBeside(path, data));
  // Row 0 gets the monitoring and recording entries. At row 11 the reset's log entry comes before
  // that row's column change.
  EXPECT_EQ(std::vector<CommandMark>(data.Marks().All().begin(), data.Marks().All().end()),
            (std::vector<CommandMark>{{0, "Мониторинг запущен"},
                                      {0, "Включение записи данных в файл " + path},
                                      {4, "Смена колонок: добавлены " + extended},
                                      {8, "Смена колонок: убраны " + extended},
                                      {11, "Очищены накопленные данные"},
                                      {11, "Смена колонок: добавлены Тбака, ЛогВых1; убраны Тдефл"},
                                      {14, "Смена колонок: добавлены " + extended}}));
}

// The hover box's time of day in a recorded file: the "Start:" line plus the time counter, past
// midnight too; none without that line.
TEST(DataFileReader, TimeOfDayFromTheStartLineAndTheTimeCounter) {
  // The time of day is the start plus the counter's rise since the first row. Counters 5, 6 and 8
  // from 23:59:58 give 23:59:58, 23:59:59 and, past midnight, 00:00:01. Rows outside the data give
  // nullopt.
  const DataFileLoad load = LoadText(
      Cp("Start: 01.02.2024 23:59:58\r\nTime\tA\r\n     5\t1\r\n     6\t1\r\n     8\t1\r\n"), ParamNameSettings{});
  ASSERT_TRUE(load.data);
  EXPECT_EQ(load.data->TimeOfDayAt(0), (TimeOfDay{23, 59, 58}));
  EXPECT_EQ(load.data->TimeOfDayAt(1), (TimeOfDay{23, 59, 59}));
  EXPECT_EQ(load.data->TimeOfDayAt(2), (TimeOfDay{0, 0, 1}));
  EXPECT_EQ(load.data->TimeOfDayAt(3), std::nullopt);
  EXPECT_EQ(load.data->TimeOfDayAt(-1), std::nullopt);
  const DataFileLoad bare = LoadText(Cp("Time\tA\r\n     5\t1\r\n"), ParamNameSettings{});
  ASSERT_TRUE(bare.data);
  EXPECT_EQ(bare.data->TimeOfDayAt(0), std::nullopt);
}

// Each part of a file is read under its own header; a column of several parts is one column, new
// ones take their place beside their neighbours, and a header repeated or after the last line
// changes nothing that is shown.
TEST(DataFileReader, EachPartOfAFileIsReadUnderItsOwnHeader) {
  // The parts: first A and Куб. Next the extended block, Куб and C, which adds those and drops A.
  // Then the same header again, which is no change. Then C, A, A, which adds two columns both
  // named A and drops the extended block and Куб. Last, a header with no rows, which changes
  // nothing.
  const std::string ext = "Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t";
  ParamNameSettings names;
  names.ParamName[0] = "Куб";
  const std::string text =
      Cp("Start: 01.02.2024 10:00:00\r\n"
         "Time\tA\tКуб\r\n"
         "     1\t1\t2\r\n"
         "Time\t" +
         ext +
         "Куб\tC\r\n"
         "     2\t3\t00042\t1\t1a3\t0f\t4\t5\r\n"
         "Time\t" +
         ext +
         "Куб\tC\r\n"
         "     3\t0\t00043\t0\t00\t00\t6\r\n"
         "Time\tC\tA\tA\r\n"
         "     4\t7\t8\t9\r\n"
         "Time\tA\r\n"
         "Stop: 01.02.2024 10:00:04\r\n");
  const DataFileLoad load = LoadText(text, names);
  ASSERT_TRUE(load.data);
  const RecordedData& data = *load.data;
  EXPECT_EQ(Headings(data), (std::vector<std::string>{"Time", "Режим", "ВремРеж", "Старт", "Авар(h)", "Сигн(h)", "A",
                                                      "A", "Куб", "C"}));
  std::vector<std::vector<std::string>> rows;
  for (std::int64_t r = 0; r < data.PointCount(); ++r) rows.push_back(Row(data, r));
  // The last part's values go by its own order, C then the two A columns, and the table shows them
  // under A, A and C.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                      {"     1", "", "", "", "", "", "       1", "", "       2", ""},
                      {"     2", "3", "00042", "1", "1a3", "0f", "", "", "       4", "       5"},
                      {"     3", "0", "00043", "0", "00", "00", "", "", "       6", ""},
                      {"     4", "", "", "", "", "", "       8", "       9", "", "       7"},
                  }));
  // The third part's row lacks C, the one row with a missing field.
  EXPECT_EQ(data.Remarks(), "Смен колонок: 2; Строк с недостающими полями: 1");
  EXPECT_EQ(std::vector<CommandMark>(data.Marks().All().begin(), data.Marks().All().end()),
            (std::vector<CommandMark>{
                {1, "Смена колонок: добавлены Режим, ВремРеж, Старт, Авар(h), Сигн(h), C; убраны A"},
                {3, "Смена колонок: добавлены A, A; убраны Режим, ВремРеж, Старт, Авар(h), Сигн(h), Куб"}}));
  // Куб is parameter 0's name here, so its column gives parameter 0's graph, which is NaN in the
  // last part that lacks it.
  const ValueAt cube = data.ParamValues(0);
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube(0), 2);
  EXPECT_EQ(cube(2), 6);
  EXPECT_TRUE(std::isnan(cube(3)));
  EXPECT_TRUE(data.StopStamp());
}

TEST(DataFileReader, HeaderChangesBeyondAnyRecordingAreCutShort) {
  // A change of a hundred columns: its mark is cut to what a label has room for.
  std::string wide = "Time";
  for (int k = 0; k < 100; ++k) wide += Format("\tСтолбец%d", k);
  const DataFileLoad wideLoad = LoadText("Time\tA\r\n     1\t1\r\n" + Cp(wide) + "\r\n     2\t2\r\n");
  ASSERT_TRUE(wideLoad.data);
  ASSERT_EQ(wideLoad.data->Marks().All().size(), 1u);
  const std::string mark = wideLoad.data->Marks().All()[0].text;
  // The length is counted in UTF-8 characters, the last of them the ellipsis.
  EXPECT_EQ(Utf8Length(mark), 201u) << mark;
  EXPECT_TRUE(mark.starts_with("Смена колонок: добавлены Столбец0, Столбец1, Столбец2")) << mark;
  EXPECT_TRUE(mark.ends_with("…")) << mark;

  // Thousands of headers are no recording: the reading stops, showing the lines read so far.
  std::string many;
  // 10001 headers alternate A and B, with one row after each. Reading stops at the 10001st, so
  // 10000 rows and 9999 changes remain, and row 9999 sits under B.
  for (int k = 0; k <= 10000; ++k) many += Format("Time\t%s\r\n%6d\t%d\r\n", k % 2 ? "B" : "A", k, k);
  const DataFileLoad load = LoadText(many);
  ASSERT_TRUE(load.data);
  EXPECT_EQ(load.data->PointCount(), 10000);
  EXPECT_EQ(Row(*load.data, 9999), (std::vector<std::string>{"  9999", "", "    9999"}));
  EXPECT_EQ(load.data->Marks().All().size(), 9999u);
  EXPECT_EQ(load.data->Remarks(), "Смен колонок: 9999; Чтение остановлено: более 10000 заголовков");
}

// Parameters 4 and 7 share the current name Куб. The first two Куб columns go to 4 and 7 in that
// order, and the third gets no parameter. ColumnOfParam counts from the first column after Time,
// while headings and cell keys count Time as 0.
TEST(DataFileReader, ColumnsFindTheirParametersByCurrentThenDefaultName) {
  ParamNameSettings names;
  for (int p = 0; p < kParamCount; ++p) names.ParamName[static_cast<std::size_t>(p)] = DefaultParamName(p);
  names.ParamName[4] = "Куб";
  names.ParamName[7] = "Куб";
  const std::string head = Cp("Start: 01.02.2024 10:00:00\r\nTime\tКуб\tКуб\tКуб\tНечто\t") + DefaultParamName(4) +
                           "\t" + Cp(DefaultParamName(1)) + "\r\n     0\t1\t2\t3\t4\t5\t6\r\n";
  // Parameter 4's default name no longer names it but still finds it once "Куб" has taken it.
  const DataFileLoad load = LoadText(head, names);
  ASSERT_TRUE(load.data);
  const RecordedData& data = *load.data;
  EXPECT_EQ(data.ColumnOfParam(4), 0);
  EXPECT_EQ(data.ColumnOfParam(7), 1);
  EXPECT_EQ(data.ColumnOfParam(1), 5);
  EXPECT_EQ(data.ParamName(1), DefaultParamName(1));
  EXPECT_EQ(Headings(data)[3], "Куб");  // a third "Куб" and "Нечто" stay in the table without a graph
  EXPECT_EQ(Cell(data, 0, 3), "       3");
  EXPECT_EQ(Cell(data, 0, 4), "       4");
  int mapped = 0;
  for (int p = 0; p < kParamCount; ++p) mapped += data.ColumnOfParam(p) >= 0;
  EXPECT_EQ(mapped, 3);
}

// Thirty parameter columns are taken by position, column p being parameter p, even though the
// names X29 to X0 run the other way.
TEST(DataFileReader, ThirtyParameterColumnsAreTheCatalogueWhateverTheirNames) {
  std::string text = "Time";
  std::string line = "     7";
  for (int p = 0; p < kParamCount; ++p) {
    text += Format("\tX%d", 29 - p);
    line += Format("\t%d", p);
  }
  const DataFileLoad load = LoadText(text + "\r\n" + line + "\r\n");
  ASSERT_TRUE(load.data);
  for (int p = 0; p < kParamCount; ++p) {
    EXPECT_EQ(load.data->ColumnOfParam(p), p);
    EXPECT_EQ(load.data->ParamValues(p)(0), p);
  }
}

// --- Bad and odd input

TEST(DataFileReader, RefusesWhatIsNoDataFileNamingIt) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const std::string path = dir.File("x.txt");
  // The cases: nothing at all, and a text with no Time header. Then a header preceded by a Start
  // line and seven other lines, a long run of NUL bytes, and a heading Timer that only begins with
  // Time.
  const Case cases[] = {
      {"empty", "", "Файл " + path + " пуст"},
      {"a text", "Hello\r\nworld\r\n", "Файл " + path + " не является файлом данных"},
      {"header too late", "Start: 01.02.2024 10:00:00\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nTime\tA\r\n",
       "Файл " + path + " не является файлом данных"},
      {"NUL bytes", std::string(200000, '\0'), "Файл " + path + " не является файлом данных"},
      {"a time-like heading", "Timer\tA\r\n     0\t1\r\n", "Файл " + path + " не является файлом данных"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    const DataFileLoad load = Load(path);
    EXPECT_FALSE(load.data);
    EXPECT_FALSE(load.cancelled);
    EXPECT_EQ(load.error, c.error);
  }
  const std::string missing = dir.File("нет.txt");
  // A missing file and a folder both fail to open, which gives a different message from the
  // refusals above.
  EXPECT_EQ(Load(missing).error, "Не удалось открыть файл " + missing);
  EXPECT_EQ(Load(dir.Dir()).error, "Не удалось открыть файл " + dir.Dir());
}

// A header with no rows still loads, with no points and no start stamp.
TEST(DataFileReader, AHeaderAloneIsEnoughAndAnEmptyRecordingHasNoRows) {
  const DataFileLoad load = LoadText("Time\tA\tB\r\n");
  ASSERT_TRUE(load.data);
  EXPECT_EQ(load.data->PointCount(), 0);
  EXPECT_FALSE(load.data->StartStamp());
  EXPECT_EQ(Headings(*load.data), (std::vector<std::string>{"Time", "A", "B"}));
  EXPECT_EQ(load.data->Remarks(), "");
}

TEST(DataFileReader, OddLinesAreShownAsFarAsTheyGoAndSaidInRemarks) {
  struct Case {
    const char* what;
    std::string body;  // after the header "Time\tA\tB"
    std::vector<std::vector<std::string>> rows;
    std::string remarks;
  };
  // Row 1 lacks B and row 2 lacks both, counting two short rows; row 3's empty A counts as
  // non-numeric. Comma decimals are shown with a dot. A negative, a non-numeric or a too-large
  // time skips the whole line, as does a line of 100000 digits. A counter that goes back is kept
  // in file order.
  const Case cases[] = {
      {"missing fields",
       "     1\t2\r\n     2\r\n     3\t\t4\r\n",
       {{"     1", "       2", ""}, {"     2", "", ""}, {"     3", "", "       4"}},
       "Строк с недостающими полями: 2; Нечисловых значений: 1"},
      {"extra fields ignored", "     1\t2\t3\t4\t5\r\n", {{"     1", "       2", "       3"}}, ""},
      {"bare LF and blanks", "1\t2.5\t-3\n", {{"     1", "     2.5", "      -3"}}, ""},
      {"special values",
       "     1\t     nan\t    -nan\r\n     2\t     inf\t    -inf\r\n     3\t      -0\t1.234e+04\r\n",
       {{"     1", "     nan", "    -nan"}, {"     2", "     inf", "    -inf"}, {"     3", "      -0", "1.234e+04"}},
       ""},
      {"comma numbers", "     1\t12,5\t-0,0625\r\n", {{"     1", "    12.5", " -0.0625"}}, ""},
      {"no numbers",
       "     1\tabc\t1.5x\r\n     2\t1e\t--1\r\n",
       {{"     1", "", ""}, {"     2", "", ""}},
       "Нечисловых значений: 4"},
      {"bad time skipped",
       "    -1\t1\t2\r\nx\t1\t2\r\n99999999999\t1\t2\r\n     5\t1\t2\r\n",
       {{"     5", "       1", "       2"}},
       "Пропущено строк: 3"},
      {"stop and empty lines are no skipped lines",
       "     1\t1\t2\r\n\r\nStop: 01.02.2024 10:00:05\r\n\r\n",
       {{"     1", "       1", "       2"}},
       ""},
      {"partial last line",
       "     1\t1\t2\r\n     2\t3",
       {{"     1", "       1", "       2"}},
       "Последняя строка не полная"},
      {"overlong line",
       "     1\t1\t" + std::string(100000, '7') + "\r\n     2\t1\t2\r\n",
       {{"     2", "       1", "       2"}},
       "Пропущено строк: 1"},
      {"time counter restarts",
       "   100\t1\t2\r\n     0\t3\t4\r\n",
       {{"   100", "       1", "       2"}, {"     0", "       3", "       4"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each body follows a Start line and the header Time, A, B.
    const DataFileLoad load = LoadText("Start: 01.02.2024 10:00:00\r\nTime\tA\tB\r\n" + c.body);
    ASSERT_TRUE(load.data);
    std::vector<std::vector<std::string>> rows;
    for (std::int64_t r = 0; r < load.data->PointCount(); ++r) rows.push_back(Row(*load.data, r));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(load.data->Remarks(), c.remarks);
  }
}

TEST(DataFileReader, ExtendedFieldsKeepTheirFormats) {
  // Extended fields keep the text written: mode -2, time 99999 and the hex ffffffff show as is. zz
  // is not hex, so its cell is empty and counted as non-numeric. The missing A makes the second
  // row short.
  const std::string text = Cp("Time\tРежим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\tA\r\n") +
                           "    12\t3\t00042\t1\t1a3\t0f\t   78.25\r\n"
                           "    13\t-2\t99999\t0\tffffffff\tzz\r\n";
  const DataFileLoad load = LoadText(text);
  ASSERT_TRUE(load.data);
  EXPECT_EQ(Row(*load.data, 0), (std::vector<std::string>{"    12", "3", "00042", "1", "1a3", "0f", "   78.25"}));
  EXPECT_EQ(Row(*load.data, 1), (std::vector<std::string>{"    13", "-2", "99999", "0", "ffffffff", "", ""}));
  EXPECT_EQ(load.data->Remarks(), "Строк с недостающими полями: 1; Нечисловых значений: 1");
}

TEST(DataFileReader, CellsOutsideTheDataAreEmpty) {
  const DataFileLoad load = LoadText("Time\tA\r\n     1\t2\r\n");
  ASSERT_TRUE(load.data);
  const RecordedData& data = *load.data;
  // Rows and keys outside the data give empty text.
  EXPECT_EQ(Cell(data, 1, 0), "");
  EXPECT_EQ(Cell(data, -1, 1), "");
  EXPECT_EQ(Cell(data, 0, 2), "");
  EXPECT_EQ(Cell(data, 0, -1), "");
  char small[4];
  // A four-byte buffer receives three bytes, the cell's leading spaces, and an empty span receives
  // nothing.
  EXPECT_EQ(data.CellTextInto(small, 0, 1), 3u);
  EXPECT_EQ(std::string(small, 3), "   ");
  EXPECT_EQ(data.CellTextInto(std::span<char>(), 0, 1), 0u);
}

// --- Reading the file

TEST(DataFileReader, AFileBeyondTwoGigabytesLoadsItsLinesAndIsNeverWritten) {
  TempDir dir;
  const std::string path = dir.File("big.txt");
  const std::string head = "Start: 01.02.2024 10:00:00\r\nTime\tA\r\n     1\t2\r\n";
  WriteBytes(path, head);
  // A sparse tail of NUL bytes up to past 4 GiB, then one more line.
  const off_t tailAt = (off_t{1} << 32) + 100;
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "\n     3\t4\r\n", 11, tailAt), 11);
    ::close(fd);
  }
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::uint64_t lastDone = 0;
  std::uint64_t lastTotal = 0;
  const DataFileLoad load = LoadDataFile(path, {}, [&](std::uint64_t done, std::uint64_t total) {
    lastDone = done;
    lastTotal = total;
    return true;
  });
  ASSERT_TRUE(load.data) << load.error;
  // Progress ends with done equal to the whole size.
  EXPECT_EQ(lastTotal, static_cast<std::uint64_t>(tailAt) + 11);
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(load.data->PointCount(), 2);
  EXPECT_EQ(Row(*load.data, 1), (std::vector<std::string>{"     3", "       4"}));
  EXPECT_EQ(load.data->Remarks(), "Пропущено строк: 1");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // An unchanged size and modification time show that reading did not write the file.
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  // Cut inside the hole: the endless last line is not shown.
  ASSERT_EQ(::truncate(path.c_str(), (off_t{1} << 31) + 5), 0);
  const DataFileLoad cut = Load(path);
  ASSERT_TRUE(cut.data);
  EXPECT_EQ(cut.data->PointCount(), 1);
  EXPECT_EQ(cut.data->Remarks(), "Последняя строка не полная");
}

// The file is first read while its last line is half written. A later read, with that line
// completed as 3.5 and one more row added, shows all three rows and no remark.
TEST(DataFileReader, AFileGrowingWhileReadShowsItsWholeLinesEachTime) {
  TempDir dir;
  const std::string path = dir.File("live.txt");
  WriteBytes(path, "Start: 01.02.2024 10:00:00\r\nTime\tA\r\n     1\t2\r\n     2\t3");
  const FileStamp before = StampOf(path);
  const DataFileLoad first = Load(path);
  ASSERT_TRUE(first.data);
  EXPECT_EQ(first.data->PointCount(), 1);
  EXPECT_EQ(first.data->Remarks(), "Последняя строка не полная");
  const FileStamp after = StampOf(path);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
  EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);

  WriteBytes(path, before.bytes + ".5\r\n     3\t4\r\n");
  const DataFileLoad second = Load(path);
  ASSERT_TRUE(second.data);
  EXPECT_EQ(second.data->PointCount(), 3);
  EXPECT_EQ(Row(*second.data, 1), (std::vector<std::string>{"     2", "     3.5"}));
  EXPECT_EQ(second.data->Remarks(), "");
}

// 700000 lines make the load report progress more than once. The total is always the file size,
// and done never falls.
TEST(DataFileReader, TheProgressCallbackSeesTheBytesAndCancels) {
  TempDir dir;
  const std::string path = dir.File("run.txt");
  std::string text = "Time\tA\r\n";
  for (int i = 0; i < 700000; ++i) text += Format("%6u\t%8.4g\r\n", i, i * 0.5);
  WriteBytes(path, text);
  std::vector<std::uint64_t> seen;
  const DataFileLoad whole = LoadDataFile(path, {}, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, text.size());
    seen.push_back(done);
    return true;
  });
  ASSERT_TRUE(whole.data);
  EXPECT_EQ(whole.data->PointCount(), 700000);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), text.size());

  int calls = 0;
  // The callback returns false on its second call. The load stops with no data and no error, and
  // the callback is not called again.
  const DataFileLoad cancelled = LoadDataFile(path, {}, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
  EXPECT_FALSE(cancelled.data);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.error, "");
  EXPECT_EQ(calls, 2);
}

// --- Storage

TEST(DataFileReader, APointOfThirtyParametersExtendedTakesLessThanTheLiveHistory) {
  std::string text = "Start: 01.02.2024 10:00:00\r\nTime\t" + Cp("Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t");
  for (int p = 0; p < kParamCount; ++p) text += Cp(DefaultParamName(p)) + (p + 1 < kParamCount ? "\t" : "\r\n");
  constexpr int kLines = 5000;
  unsigned seed = 7;
  const auto random = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::array<int, 8> raw{};
  raw.fill(1200);
  for (int i = 0; i < kLines; ++i) {
    text += Format("%6u\t%1d\t%05d\t%1d\t%02x\t%02x\t", i, 2, i % 3600, 1, 0, 0x10);
    for (int p = 0; p < kParamCount; ++p) {
      double v = 0;
      if (p < 8)
        v = (raw[static_cast<std::size_t>(p)] += static_cast<int>(random() % 3) - 1) / 16.0;
      else if (p < 12)
        v = (raw[static_cast<std::size_t>(p - 8)] - raw[0]) / 16.0;
      else if (p < 16)
        v = 4.0 + (random() % 1000) * 0.016;
      else if (p < 24)
        v = random() % 2;
      else
        v = random() % 101;
      // Values are narrowed to float, then printed eight wide with four significant digits.
      text += Format("%8.4g", static_cast<float>(v)) + (p + 1 < kParamCount ? "\t" : "\r\n");
    }
  }
  const DataFileLoad load = LoadText(text);
  ASSERT_TRUE(load.data);
  ASSERT_EQ(load.data->PointCount(), kLines);
  const double perPoint = static_cast<double>(load.data->BytesHeld()) / kLines;
  // The bytes held per point must stay below a live HistoryPoint yet exceed 39.
  EXPECT_LT(perPoint, static_cast<double>(sizeof(HistoryPoint)));
  EXPECT_GT(perPoint, 4.0 + 5 + kParamCount);  // at least a byte a field and the time
}

}  // namespace
}  // namespace kolvat
