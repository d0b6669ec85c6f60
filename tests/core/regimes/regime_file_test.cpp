/*
 * Tests the regimes file. Its text is a header line, then one tab-separated line per field giving
 * the record, the field, the raw value and the shown value. The tests also cover parsing that text
 * back, with each refusal naming its line, and the list of differences shown to the operator. A
 * fixture runs the save and load commands against a document on a simulated controller. It checks
 * the bytes written in code page 1251, the confirmation callback, what reaches the controller, the
 * log entries, the messages and the folders the dialogs open in.
 */
#include "core/regimes/regime_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/doc/transfer_commands.h"
#include "core/regimes/regime_file_commands.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/holdable_records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_failures.h"

namespace kolvat {
namespace {

// Splits on LF only and keeps any CR, so each line of a CR LF file still ends in "\r"; a final LF
// adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// Ends every line, the last one included, with an LF, so Joined(Lines(t)) gives back t whenever t
// ends in LF.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The 0-based index of the line that starts with "record\tfield\t".
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& recordAndField) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(recordAndField + "\t")) return i;
  // Returning 0 after the failure lets the test go on against the header line rather than index
  // past the end.
  ADD_FAILURE() << "no line " << recordAndField;
  return 0;
}

// Every stored regime starts from its factory values, and the working regime is a copy of factory
// regime 0.
RegimeFileContents FactoryContents() {
  RegimeFileContents c;
  for (int n = 0; n < kRegimeFileStoredRegimes; ++n) c.stored[static_cast<std::size_t>(n)] = FactoryRegim(n);
  c.working = FactoryRegim(0);
  c.params = FactoryEepParams();
  return c;
}

// Compares bytes rather than shown values, so a float that prints the same but has different bits
// still counts as a difference.
bool SameContents(const RegimeFileContents& a, const RegimeFileContents& b) {
  for (std::size_t n = 0; n < a.stored.size(); ++n)
    if (!SameBytes(a.stored[n], b.stored[n])) return false;
  return SameBytes(a.working, b.working) && SameBytes(a.params, b.params);
}

// Random bytes within what every field holds.
RegimData RandomRegim(std::mt19937& random) {
  RegimDataBytes image{};
  for (Byte& b : image) b = static_cast<Byte>(random());
  return test::Holdable(DecodeRegimData(image));
}

// Every field random: a field the file left out, or one whose value does not come back
// exactly, shows as a difference.
TEST(RegimeFile, EveryByteOfEveryRecordComesBack) {
  // The fixed seed makes all five rounds draw the same bytes on every run, so any failure repeats.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    RegimeFileContents c;
    for (RegimData& r : c.stored) r = RandomRegim(random);
    c.working = RandomRegim(random);
    EepParamsBytes params{};
    for (Byte& b : params) b = static_cast<Byte>(random());
    c.params = test::Holdable(DecodeEepParams(params));
    const std::string text = RegimeFileText(c);
    const RegimeFileRead read = ParseRegimeFile(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(SameContents(read.contents, c));
    EXPECT_TRUE(Differences(c, read.contents).empty());
    // A tab, CR or LF byte in a text field never splits its line nor adds a column.
    const std::vector<std::string> lines = Lines(text);
    // 1 header + 9 × 92 + 87 = 916 lines; a tab or LF byte leaking out of a text field would
    // change this count.
    EXPECT_EQ(lines.size(), 1u + 9u * 92u + 87u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // Exactly three tabs means exactly four columns: record, field, raw value and shown value.
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 3) << lines[i];
      EXPECT_EQ(lines[i].find('\r'), std::string::npos);
    }
  }
}

// The list of differences names each field where the operator meets it: the page, the row or
// group with its nickname, the caption; the values as the page shows them.
TEST(RegimeFile, DifferencesNameFieldsAsThePagesShowThem) {
  RegimeFileContents controller;
  controller.params = FactoryEepParams();
  // An analogue level is shown as (raw − offset) × multiplier, so with Adc[1] = {0, 2.0} the raw 5
  // set below shows as 10.
  controller.params.Adc[1] = AdcCal{0, 2.0f};
  controller.params.Adc[3] = AdcCal{512, 0.25f};
  RegimeFileContents file = controller;
  // Temperature levels are shown in sixteenths: 1368 / 16 = 85.5.
  file.stored[2].AvarStr.Levels[0] = 1368;
  file.stored[2].SignalStr.Levels[9] = 5;
  file.working.Pid[5].SetValue = 16;
  // This field is also shown in sixteenths: 3 / 16 = 0.1875.
  file.working.NextRegim1_ParVal = 3;
  file.params.Adc[3].Mult = 0.5f;
  const std::vector<FieldDifference> expected = {
      {"Режим 2", "Уст. Аварий, T0 (Тб), Уровень", "0", "85.5"},
      {"Режим 2", "Уст. Сигналов, АЦП1 (ПС), Уровень", "0", "10"},
      {"Рабочий режим", "Уст. Услов. Смены режима, Следующий режим 2, Значение", "0", "0.1875"},
      {"Рабочий режим", "Уст. ПИД рег., ПИД регулятор 5 (ШИМ3), Значение", "0", "1"},
      {"Параметры", "Уст.АЦП, АЦП 3, Множитель (дробное)", "0.25", "0.5"},
  };
  // Only the changed fields are listed, each with the controller's shown value first and the
  // file's second.
  EXPECT_EQ(Differences(controller, file), expected);
}

TEST(RegimeFile, LinesNameEachFieldWithRawAndShownValues) {
  RegimeFileContents c = FactoryContents();
  RegimData& r = c.stored[3];
  // 0x52 is written raw as 82; its low nibble 2 and high nibble 5 are shown as "2, 5".
  r.NextReg = 0x52;
  r.NextReg0_ParNum = 8;  // analogue channel 0
  r.CondFlags = 0x01;
  // The condition reads analogue channel 0, so its value is shown through the Adc[0] calibration
  // set below: (300 − 100) × 0.5 = 100.
  r.NextRegim0_ParVal = 300;
  // The shown column is hexadecimal with "(h)", while the raw column holds 0x0105 as 261.
  r.AvarStr.Enb = 0x0105;
  r.AvarStr.Levels[3] = -24;  // temperature, sixteenths
  r.PwmManual[2] = 77;
  // The high bit 0x80 shows as "авто" beside input 2; the raw value is 130.
  r.Pid[1].InpParNum = 0x80 | 2;
  // PID set values are shown in sixteenths: 1608 / 16 = 100.5.
  r.Pid[1].SetValue = 1608;
  // Float fields are written raw as their bit pattern, 1.5f being 0x3FC00000, so the value comes
  // back bit for bit.
  r.Pid[1].Kp = 1.5f;
  // A quiet NaN with a nonzero payload keeps its exact bits in the raw column and shows as "nan".
  r.Pid[1].Ki = std::bit_cast<float>(0x7FC00001u);
  c.params.Adc[0] = {100, 0.5f};
  // A nickname's two bytes are written as four hex digits, and the tab byte is shown as "?" so the
  // line keeps its four columns.
  c.params.NickName[0] = {'\xD2', '\t'};
  const std::vector<std::string> lines = Lines(RegimeFileText(c));

  // The header names the layout, and ParseRegimeFile checks this line before any field.
  EXPECT_EQ(lines[0], "Kolvat1 regimes file, layout 1");
  EXPECT_EQ(lines[1], "Режим 0\tNextReg\t" + Format("%u\t%d, %d", FactoryRegim(0).NextReg, NextReg0(FactoryRegim(0)),
                                                    NextReg1(FactoryRegim(0))));
  const std::vector<std::string> expected = {
      "Режим 3\tNextReg\t82\t2, 5",
      "Режим 3\tCondFlags\t1\t<, >",
      "Режим 3\tNextRegim0_ParVal\t300\t100",
      "Режим 3\tAvarStr.Enb\t261\t0105(h)",
      "Режим 3\tAvarStr.Levels[3]\t-24\t-1.5",
      "Режим 3\tPwmManual[2]\t77\t77",
      "Режим 3\tPid[1].InpParNum\t130\t2, авто",
      "Режим 3\tPid[1].SetValue\t1608\t100.5",
      "Режим 3\tPid[1].Kp\t0x3FC00000\t1.5",
      "Режим 3\tPid[1].Ki\t0x7FC00001\tnan",
      "Параметры\tNickName[0]\tD209\tТ?",
      "Параметры\tAdc[0].Offset\t100\t100",
      "Параметры\tAdc[0].Mult\t0x3F000000\t0.5",
  };
  for (const std::string& line : expected) {
    // Cuts each expected line after its second tab, so that LineOf finds it by record and field
    // alone.
    const std::size_t tab = line.find('\t', line.find('\t') + 1);
    EXPECT_EQ(lines[LineOf(lines, line.substr(0, tab))], line);
  }
  // Ten records: eight stored regimes and the working one of 92 fields each, 87 of parameters.
  EXPECT_EQ(lines.size(), 1u + 9u * 92u + 87u);
  // The last line holds the final parameters field; its shown column is cut off before comparing.
  EXPECT_EQ(lines.back().substr(0, lines.back().rfind('\t')),
            "Параметры\tCtrlData[31]\t" + Format("%u", c.params.CtrlData[31]));
}

// Each bad line is refused with its number, and the file's contents are not taken.
TEST(RegimeFile, RefusesBadLinesWithTheirNumber) {
  const std::vector<std::string> good = Lines(RegimeFileText(FactoryContents()));
  const std::size_t pwm = LineOf(good, "Режим 2\tPwmManual[2]");
  const std::size_t level = LineOf(good, "Рабочий режим\tSignalStr.Levels[0]");
  const std::size_t kp = LineOf(good, "Режим 7\tPid[5].Kp");
  const std::size_t nick = LineOf(good, "Параметры\tNickName[4]");
  const std::size_t adcMult = LineOf(good, "Параметры\tAdc[3].Mult");
  const std::size_t adcOffset = LineOf(good, "Параметры\tAdc[0].Offset");
  // Errors count lines from 1, while the vector counts from 0.
  const auto n = [](std::size_t index) { return static_cast<int>(index) + 1; };
  struct Case {
    std::size_t line;
    std::string replacement;  // "" removes the line
    int refusedLine;
    std::string error;
  };
  // Each case changes one line of a good file, and the expected error names that line, the field
  // and the reason.
  const std::vector<Case> cases = {
      {0, "Kolvat1 regimes file, layout 2", 1,
       "Строка 1: файл другой версии (Kolvat1 regimes file, layout 2), программа читает layout 1"},
      {0, "Kolvat1 regimes file, layout 0", 1,
       "Строка 1: файл другой версии (Kolvat1 regimes file, layout 0), программа читает layout 1"},
      {0, "Time\tT0", 1, "Строка 1: это не файл режимов Kolvat1"},
      // A percentage, as its edit box takes it.
      {pwm, "Режим 2\tPwmManual[2]\t101\t101", n(pwm),
       Format("Строка %d: значение \"101\" поля Режим 2 PwmManual[2] вне диапазона 0..100", n(pwm))},
      {pwm, "Режим 2\tPwmManual[2]\t-1\t-1", n(pwm),
       Format("Строка %d: значение \"-1\" поля Режим 2 PwmManual[2] вне диапазона 0..100", n(pwm))},
      {kp, "Режим 7\tPid[5].Kp\t0x7FC00000\tnan", n(kp),
       Format("Строка %d: значение \"0x7FC00000\" поля Режим 7 Pid[5].Kp не конечное число", n(kp))},
      {adcMult, "Параметры\tAdc[3].Mult\t0xFF800000\t-inf", n(adcMult),
       Format("Строка %d: значение \"0xFF800000\" поля Параметры Adc[3].Mult не конечное число", n(adcMult))},
      {adcOffset, "Параметры\tAdc[0].Offset\t32768\t32768", n(adcOffset),
       Format("Строка %d: значение \"32768\" поля Параметры Adc[0].Offset вне диапазона -32768..32767", n(adcOffset))},
      {level, "Рабочий режим\tSignalStr.Levels[0]\t-32769\tx", n(level),
       Format("Строка %d: значение \"-32769\" поля Рабочий режим SignalStr.Levels[0] вне диапазона -32768..32767",
              n(level))},
      {level, "Рабочий режим\tSignalStr.Levels[0]\t 12\tx", n(level),
       Format("Строка %d: значение \" 12\" поля Рабочий режим SignalStr.Levels[0] не целое число", n(level))},
      {level, "Рабочий режим\tSignalStr.Levels[0]\t99999999999999999999\tx", n(level),
       Format("Строка %d: значение \"99999999999999999999\" поля Рабочий режим SignalStr.Levels[0] не целое число",
              n(level))},
      {kp, "Режим 7\tPid[5].Kp\t1.5\t1.5", n(kp),
       Format("Строка %d: значение \"1.5\" поля Режим 7 Pid[5].Kp не 0x и восемь шестнадцатеричных цифр", n(kp))},
      {nick, "Параметры\tNickName[4]\tD2\tТ", n(nick),
       Format("Строка %d: значение \"D2\" поля Параметры NickName[4] не 4 шестнадцатеричных цифр", n(nick))},
      {pwm, "Режим 2\tPwmManual[2]\t5", n(pwm),
       Format("Строка %d: испорчена: нужны запись, поле, значение и показ через табуляцию", n(pwm))},
      {pwm, "", n(pwm), Format("Строка %d: испорчена: нужны запись, поле, значение и показ через табуляцию", n(pwm))},
      {pwm, "Режим 2\tPwmManual[6]\t5\t5", n(pwm), Format("Строка %d: нет такого поля: Режим 2 PwmManual[6]", n(pwm))},
      {pwm, "Режим 8\tPwmManual[2]\t5\t5", n(pwm), Format("Строка %d: нет такого поля: Режим 8 PwmManual[2]", n(pwm))},
      {pwm, good[pwm - 1], n(pwm),
       Format("Строка %d: поле Режим 2 PwmManual[1] уже было в строке %d", n(pwm), n(pwm - 1))},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = good;
    // An empty replacement leaves an empty line in place, which is refused for lacking the four
    // columns.
    lines[c.line] = c.replacement;
    const RegimeFileRead read = ParseRegimeFile(Joined(lines));
    EXPECT_FALSE(read.ok) << c.error;
    EXPECT_EQ(read.line, c.refusedLine);
    EXPECT_EQ(read.error, c.error);
  }

  // A missing field is named at the line after the last.
  std::vector<std::string> shorter = good;
  // Erasing shortens the file to good.size() − 1 lines, so the missing field is reported at
  // good.size(), one past the last line.
  shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(pwm));
  const RegimeFileRead missing = ParseRegimeFile(Joined(shorter));
  EXPECT_EQ(missing.error,
            Format("Строка %d: файл кончился, а поля Режим 2 PwmManual[2] в нем нет", static_cast<int>(good.size())));
  EXPECT_EQ(ParseRegimeFile("").error, "Строка 1: это не файл режимов Kolvat1");
}

// Lines ending in CR LF, as the program writes them, and in LF, as an editor may leave them.
TEST(RegimeFile, ReadsBothLineEnds) {
  const RegimeFileContents c = FactoryContents();
  std::string crlf;
  // Lines has already dropped each LF, so appending "\r\n" gives every line a single CR LF ending.
  for (const std::string& line : Lines(RegimeFileText(c))) crlf += line + "\r\n";
  const RegimeFileRead read = ParseRegimeFile(crlf);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(SameContents(read.contents, c));
}

// The commands over a document on the built-in controller.
struct RegimeFileCommands : ::testing::Test, test::LoggedDocFixture {
  // dir is the fixture's temporary folder, so each test writes its own file.
  std::string filePath = dir.File("regimes.txt");
  // Each call of the confirmation callback appends the list it was shown, and agree is what the
  // callback answers.
  std::vector<std::vector<FieldDifference>> asked;
  bool agree = true;

  // Bundles the document's records, link, UI and folders with two callbacks: one reads the
  // controller for the regime sheet, the other writes a command-log line.
  RegimeFileRecords Records() {
    CKolvatDoc& d = *doc;
    return {d.Regims,
            d.WorkRegim,
            d.Params,
            d.Link(),
            d.Ui(),
            d.Folders,
            [&d] { return ReadForRegimeSheet(d); },
            [&d](std::string_view text) { d.LogCommand(text); }};
  }
  bool Load() {
    // The UI double hands out queued choices, so the load dialog picks filePath.
    ui.openChoices.push_back(filePath);
    return LoadRegimesFromFile(Records(), [this](const std::vector<FieldDifference>& d) {
      asked.push_back(d);
      return agree;
    });
  }
  // Reads the simulated controller rather than the document, so a test sees what actually reached
  // it.
  RegimeFileContents ModelContents() const {
    RegimeFileContents c;
    for (int n = 0; n < kRegimeFileStoredRegimes; ++n) c.stored[static_cast<std::size_t>(n)] = model.StoredRegim(n);
    c.working = model.WorkingRegim();
    c.params = model.StoredParams();
    return c;
  }
};

TEST_F(RegimeFileCommands, SavedRegimeComesBackAfterAChangeWhenTheUserAgrees) {
  ui.fileChoices.push_back(filePath);
  ASSERT_TRUE(SaveRegimesToFile(Records()));
  const std::string bytes = test::ReadBytes(filePath);
  // Each line gets "\r" before Joined adds "\n", so the file must hold CR LF lines in code page
  // 1251.
  EXPECT_EQ(bytes, Utf8ToCp1251(Joined([&] {
              std::vector<std::string> crlf;
              for (const std::string& l : Lines(RegimeFileText(ModelContents()))) crlf.push_back(l + "\r");
              return crlf;
            }())));
  const RegimeFileContents saved = ModelContents();

  RegimData changed = model.StoredRegim(3);
  const int before = changed.PwmManual[2];
  // Toggling between 77 and 78 guarantees a difference whatever value was saved.
  changed.PwmManual[2] = static_cast<std::uint8_t>(before == 77 ? 78 : 77);
  ASSERT_TRUE(model.WriteEepRegimData(3, changed));

  EXPECT_TRUE(Load());
  // There is one confirmation, listing the single changed field with the controller value first
  // and the file value second.
  ASSERT_EQ(asked.size(), 1u);
  const std::vector<FieldDifference> expected = {
      {"Режим 3", "Уст. ШИМ, ШИМ2-1 \"От\", Ручн.Уст", Format("%d", changed.PwmManual[2]), Format("%d", before)}};
  EXPECT_EQ(asked[0], expected);
  EXPECT_TRUE(SameContents(ModelContents(), saved));
  // The document's copy of regime 3 follows the write, not just the controller's.
  EXPECT_TRUE(SameBytes(doc->Regims[3], saved.stored[3]));
  // There are exactly two log entries, because only regime 3, the one record that differed, is
  // written back.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Режимы блока сохранены в файл " + filePath,
                                                 "В блок записан режим 3 из файла " + filePath}));
  EXPECT_TRUE(ui.messages.empty());
}

// The file is written whole or not at all: a full device and a read-only folder are said with
// the file's name and the reason, logged, and an older file of that name stays as it was.
TEST_F(RegimeFileCommands, AFileThatCannotBeWrittenIsSaidAndTheOldOneKept) {
  // Writing to /dev/full fails for lack of space.
  ui.fileChoices.push_back("/dev/full");
  EXPECT_FALSE(SaveRegimesToFile(Records()));
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"Файл /dev/full не записан: на диске нет места."}));
  EXPECT_EQ(Entries().back(), "Ошибка записи в файл режимов /dev/full");

  ::chmod(dir.Dir().c_str(), 0755);
  const std::string folder = dir.File("только чтение");
  std::filesystem::create_directory(folder);
  const std::string old = folder + "/regimes.txt";
  test::WriteBytes(old, "old regimes");
  ui.messages.clear();
  ui.fileChoices.push_back(old);
  {
    test::ReadOnlyFolder readOnly(folder);
    // A thread that can still write into the folder despite its mode cannot exercise this case, so
    // the test is skipped.
    if (!readOnly.Holds()) GTEST_SKIP() << "this thread can write into a read-only folder";
    EXPECT_FALSE(SaveRegimesToFile(Records()));
  }
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"Файл " + old + " не записан: нет прав на запись в папку или файл."}));
  // The save failed without replacing anything, so the older file keeps its bytes.
  EXPECT_EQ(test::ReadBytes(old), "old regimes");
  EXPECT_EQ(Entries().back(), "Ошибка записи в файл режимов " + old);
}

// A file name with a character no name may hold is refused before anything is read or written.
TEST_F(RegimeFileCommands, AFileNameWithATabIsRefused) {
  // The tab in the name is refused before any file is created, so nothing exists at path
  // afterward.
  const std::string path = dir.File("режимы\tновые.txt");
  ui.fileChoices.push_back(path);
  EXPECT_FALSE(SaveRegimesToFile(Records()));
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{
                "Недопустимый символ в поле \"Имя файла\": табуляция.\nИмя не может содержать табуляцию, перевод "
                "строки и другие управляющие символы, а также символы, которых нет в кодовой странице 1251."}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RegimeFileCommands, DecliningWritesNothing) {
  ui.fileChoices.push_back(filePath);
  ASSERT_TRUE(SaveRegimesToFile(Records()));
  RegimData changed = model.StoredRegim(0);
  changed.Pid[0].Kp += 1.0f;
  ASSERT_TRUE(model.WriteEepRegimData(0, changed));
  // One change in regime 0 and one in the parameters make a two-item list.
  EXPECT_TRUE(model.WriteParamData([&] {
    EepParams p = model.StoredParams();
    p.Adc[1].Offset = static_cast<std::int16_t>(p.Adc[1].Offset + 5);
    return p;
  }()));
  const RegimeFileContents now = ModelContents();

  // Declining leaves the controller as it was, and the log records the cancel.
  agree = false;
  Load();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].size(), 2u);
  // Named as the pages show them, not by the records' member names.
  EXPECT_EQ(asked[0][0].record + ": " + asked[0][0].field, "Режим 0: Уст. ПИД рег., ПИД регулятор 0 (ШИМ1-1), Кпроп");
  EXPECT_EQ(asked[0][1].record + ": " + asked[0][1].field, "Параметры: Уст.АЦП, АЦП 1, Смещение (целое)");
  EXPECT_TRUE(SameContents(ModelContents(), now));
  EXPECT_EQ(Entries().back(), "Загрузка режимов из файла " + filePath + " отменена");
}

TEST_F(RegimeFileCommands, RefusedFileWritesNothing) {
  ui.fileChoices.push_back(filePath);
  ASSERT_TRUE(SaveRegimesToFile(Records()));
  std::vector<std::string> lines = Lines(Cp1251ToUtf8(test::ReadBytes(filePath)));
  const std::size_t at = LineOf(lines, "Рабочий режим\tPwmSet0[1]");
  // Lines read back keep their CR, so the replacement ends in "\r" like its neighbours; 70000
  // exceeds the range 0..65535.
  lines[at] = "Рабочий режим\tPwmSet0[1]\t70000\t70000\r";
  // This valid change is still not written, because one bad line refuses the whole file.
  lines[LineOf(lines, "Режим 1\tPwmManual[0]")] = "Режим 1\tPwmManual[0]\t1\t1\r";
  test::WriteBytes(filePath, Utf8ToCp1251(Joined(lines)));
  const RegimeFileContents before = ModelContents();

  EXPECT_FALSE(Load());
  const std::string error = Format("Строка %d: значение \"70000\" поля Рабочий режим PwmSet0[1] вне диапазона 0..65535",
                                   static_cast<int>(at) + 1);
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"Файл режимов " + filePath +
                                                   " не принят, в блок ничего не записано.\n" + error}));
  // The file is refused before any comparison, so no confirmation is asked.
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(SameContents(ModelContents(), before));
  EXPECT_EQ(Entries().back(), "Файл режимов " + filePath + " не принят: " + error);
}

// Saving and loading open where the last regimes file was written or read; a file chosen that
// could not be written or read moves nothing.
TEST_F(RegimeFileCommands, DialogsOpenWhereTheLastRegimesFileWas) {
  // Clears the command log's own save request, so only the regimes dialogs are counted.
  ui.saveRequests.clear();  // the command log's
  // The choices are a /proc path that cannot be written, a good path, and then a cancelled dialog.
  ui.fileChoices = {"/proc/kolvat/regimes.txt", filePath, std::nullopt};
  EXPECT_FALSE(SaveRegimesToFile(Records()));
  EXPECT_TRUE(SaveRegimesToFile(Records()));
  EXPECT_FALSE(SaveRegimesToFile(Records()));
  ui.openChoices = {"/proc/kolvat/none.txt", std::nullopt};
  LoadRegimesFromFile(Records(), [](const std::vector<FieldDifference>&) { return false; });
  LoadRegimesFromFile(Records(), [](const std::vector<FieldDifference>&) { return false; });
  std::vector<std::string> saveFolders;
  for (const UserInterface::SaveFileRequest& r : ui.saveRequests) saveFolders.push_back(r.folder);
  // No regimes file has been written yet for the first two dialogs, so they open in no folder;
  // only after the success does the third open in dir.
  EXPECT_EQ(saveFolders, (std::vector<std::string>{"", "", dir.Dir()}));
  // The unreadable /proc file moves nothing, so both open dialogs start where the saved file is.
  EXPECT_EQ(ui.openFolders, (std::vector<std::string>{dir.Dir(), dir.Dir()}));
}

TEST_F(RegimeFileCommands, LinkFailuresAreShownAndLogged) {
  // A failed read leaves no file behind.
  model.FailOperation(LinkOp::ReadEepRegimData, ControllerModel::Failure::Once);
  ui.fileChoices.push_back(filePath);
  EXPECT_FALSE(SaveRegimesToFile(Records()));
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"Error ReadEepRegimData"}));
  EXPECT_FALSE(test::ReadBytes(filePath).size() > 0);

  ui.fileChoices.push_back(filePath);
  ASSERT_TRUE(SaveRegimesToFile(Records()));
  // Changing regimes 2 and 5 makes the load write two records, regime 2 first.
  for (int n : {2, 5}) {
    RegimData changed = model.StoredRegim(n);
    changed.NextRegim1_ParVal = static_cast<std::int16_t>(changed.NextRegim1_ParVal + 1);
    ASSERT_TRUE(model.WriteEepRegimData(static_cast<std::uint8_t>(n), changed));
  }
  const RegimData regime5 = model.StoredRegim(5);
  // The first write fails: the box, the log line with its suffix, and no later write.
  model.FailOperation(LinkOp::WriteEepRegimData, ControllerModel::Failure::Once);
  // agree is still true, so the load goes ahead to the writes.
  Load();
  EXPECT_EQ(ui.messages.back(), "Ошибка записи в блок");
  // No write is tried after the first one fails, so regime 5 keeps the changed value it had before
  // the load.
  EXPECT_TRUE(SameBytes(model.StoredRegim(5), regime5));
  const std::vector<std::string> entries = Entries();
  EXPECT_EQ(entries.back(), "В блок записан режим 2 из файла " + filePath + " Ошибка при передаче данных в блок");
  // The first log entry is the failed save from the start of the test.
  EXPECT_EQ(entries.front(), "Сохранение режимов в файл: ошибка чтения из блока");
}

}  // namespace
}  // namespace kolvat
