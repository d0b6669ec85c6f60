/*
 * Tests how stored column settings become table columns and cell texts, and how the column, names
 * and view-parameter dialog models edit private copies that the Apply functions later copy into
 * the document. Dialog tests build the document through DocFixture, whose scripted model, UI
 * answers and in-memory settings store let a test inject link failures and user replies and then
 * inspect what was asked and saved. The column dialog model is driven as Refill, then FillDone,
 * then user actions; a check that arrives before FillDone is not the user's and is ignored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/doc/param_dialogs.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/link/controller_model.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using Answer = UserInterface::Answer;
using Failure = ControllerModel::Failure;

// Slot order 0..kParamCount-1, which an unedited fixture document holds and which ResetOrder
// restores.
std::vector<int> Identity() {
  std::vector<int> v;
  for (int i = 0; i < kParamCount; ++i) v.push_back(i);
  return v;
}

TEST(TableColumns, OneColumnPerUsedCatalogueParameterInSlotOrder) {
  ColumnSettings c;
  for (int j = 0; j < kParamCount; ++j) {
    c.ColumnParamNum[static_cast<std::size_t>(j)] = j;
    c.ParamUse[static_cast<std::size_t>(j)] = DefaultParamUse(j);
  }
  // With identity order, the expected list shows that the default use flags select exactly the odd
  // parameters 1 to 29, giving 15 columns.
  EXPECT_EQ(TableColumnParams(c), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}));

  // Stored settings are taken as they are: entries outside the catalogue give no column, and a
  // parameter named twice gets two.
  c.ColumnParamNum = {5, -1, 30, 1, 2147483647, 2, 5, -2147483647 - 1, 29};
  // ParamUse is indexed by parameter, not slot, so slot 5 naming parameter 2 gives no column; the
  // zero-filled slots 9..29 name parameter 0, which is not in use.
  c.ParamUse[2] = 0;  // the slots left out hold 0, not in use either
  // Trace: 5 (used), -1 and 30 (outside), 1 (used), INT_MAX (outside), 2 (not used), 5 again
  // (used), INT_MIN (outside), 29 (used) gives {5, 1, 5, 29}.
  EXPECT_EQ(TableColumnParams(c), (std::vector<int>{5, 1, 5, 29}));

  // With no flag set, no order of slots yields a column.
  c.ParamUse.fill(0);
  EXPECT_TRUE(TableColumnParams(c).empty());
}

TEST(TableColumns, CellTextsAreTheTimeByPercent6uAndTheValuesByPercent8Point4g) {
  const struct {
    std::uint32_t time;
    const char* text;
  } times[] = {{0, "     0"}, {59, "    59"}, {604800, "604800"}, {4294967295u, "4294967295"}};
  for (const auto& t : times) EXPECT_EQ(TableTimeText(t.time), t.text);

  HistoryPoint p;
  p.Temperature[0] = 24.375f;
  p.Temperature[1] = 1234.5678f;
  p.Temperature[2] = 0.0625f;
  p.Temperature[3] = 12345.0f;
  p.Analogue[1] = -50.0f;
  p.LogInp = 0x02;
  p.PwmData[5] = 255;
  const struct {
    int param;
    const char* text;
  } values[] = {{0, "   24.38"},  {1, "    1235"},  {2, "  0.0625"},  {3, "1.234e+04"},
                {8, "    1210"},  {13, "     -50"}, {16, "       0"}, {17, "       1"},
                {29, "     255"}, {30, "      -1"}, {-1, "      -1"}};
  // The expected texts show 4 significant digits in width 8, e.g. 1234.5678 gives "1235" and 12345
  // needs exponent form, which overflows the width to 9 characters; parameters 16 and 17 show bits
  // 0 and 1 of LogInp 0x02; parameters outside the catalogue give -1.
  for (const auto& v : values) EXPECT_EQ(TableValueText(v.param, p), v.text) << v.param;

  // A short buffer is never overrun.
  char small[4];
  // The return value counts the characters kept, here the leading three digits of 123456.
  EXPECT_EQ(TableTimeTextInto(small, 123456), 3u);
  EXPECT_EQ(std::string(small, 3), "123");
}

// Builds the fixture document before each test; Params lists the parameter shown in each row, in
// row order.
struct ColumnDialogTest : ::testing::Test, test::DocFixture {
  ColumnDialogTest() { MakeDoc(); }
  std::vector<int> Params(const ColumnDialogModel& m) const {
    std::vector<int> out;
    for (const ColumnDialogRow& r : m.Rows()) out.push_back(r.param);
    return out;
  }
};

TEST_F(ColumnDialogTest, RowsShowNameCodeNickAndNumbersWithTheUseFlags) {
  ColumnDialogModel m(*doc);
  m.Refill();
  // Filling stays 0 until FillDone; compare the 1 read after FillDone in the next test.
  EXPECT_EQ(m.Filling, 0);
  m.FillDone();
  // One row per slot; row 0 is unchecked and rows 9 and 17 checked, matching the odd-parameter
  // defaults.
  ASSERT_EQ(m.Rows().size(), 30u);
  EXPECT_EQ(m.Rows()[0], (ColumnDialogRow{"Тбака", "Т0", "Тб", "00", "00", 0, false}));
  EXPECT_EQ(m.Rows()[9], (ColumnDialogRow{"Ткн-Тд", "Д1", "D2", "09", "09", 9, true}));
  EXPECT_EQ(m.Rows()[17], (ColumnDialogRow{"Перегрев", "И1", "И2", "17", "17", 17, true}));
  // With no edits the result equals the document's own settings.
  EXPECT_EQ(m.Result(), doc->Columns);
}

TEST_F(ColumnDialogTest, UpAndDownAtTheEndsOrWithoutSelectionChangeNothingAndChecksStillCount) {
  ColumnDialogModel m(*doc);
  m.Refill();
  m.FillDone();
  // Moving the first slot up, the last down, or an index outside 0..29 returns -1 and leaves the
  // order as it was.
  for (int s : {0, -1, 30}) EXPECT_EQ(m.Up(s), -1) << s;
  for (int s : {29, -1, 30}) EXPECT_EQ(m.Down(s), -1) << s;
  EXPECT_EQ(Params(m), Identity());
  EXPECT_EQ(m.Filling, 1);
  // After FillDone, CheckChanged writes the flag of the row's parameter.
  m.CheckChanged(0, true);
  m.CheckChanged(1, false);
  EXPECT_EQ(m.Use[0], 1);
  EXPECT_EQ(m.Use[1], 0);
  EXPECT_TRUE(m.Rows()[0].checked);

  // A real move swaps the two slots; the flags stay with their parameters.
  EXPECT_EQ(m.Up(1), 0);
  // FillDone again before the rows are read and checked after the move.
  m.FillDone();
  EXPECT_EQ(Params(m)[0], 1);
  EXPECT_EQ(Params(m)[1], 0);
  // slotText follows the row position while paramText and checked follow the parameter moved into
  // it; parameter 1's flag was cleared above.
  EXPECT_EQ(m.Rows()[0].slotText, "00");
  EXPECT_EQ(m.Rows()[0].paramText, "01");
  EXPECT_FALSE(m.Rows()[0].checked);
  EXPECT_EQ(m.Down(28), 29);
  m.FillDone();
  EXPECT_EQ(m.Order[28], 29);
  EXPECT_EQ(m.Order[29], 28);
  // The row index is mapped through Order, so checking row 29 sets Use[28].
  m.CheckChanged(29, true);  // the row now holding parameter 28
  EXPECT_EQ(m.Use[28], 1);
}

TEST_F(ColumnDialogTest, ChecksMadeByFillingAreNotTheUsers) {
  ColumnDialogModel m(*doc);
  m.Refill();
  m.CheckChanged(0, true);
  // Refill is still filling, so this check is dropped.
  EXPECT_EQ(m.Use[0], 0);
  m.FillDone();
  m.CheckChanged(0, true);
  EXPECT_EQ(m.Use[0], 1);
  // Rows outside 0..29 are ignored and leave Use[0] as set.
  m.CheckChanged(30, true);  // no such row
  m.CheckChanged(-1, true);
  // Result carries the user's flags.
  EXPECT_EQ(m.Result().ParamUse[0], 1);
}

TEST_F(ColumnDialogTest, ClearAllAndResetOrder) {
  // Swap parameters 0 and 4 in the document so the dialog's copy starts out of identity order.
  doc->Columns.ColumnParamNum[0] = 4;
  doc->Columns.ColumnParamNum[4] = 0;
  ColumnDialogModel m(*doc);
  // ClearAll drops every flag but keeps the order, so parameter 4 still leads.
  m.ClearAll();
  m.FillDone();
  for (const ColumnDialogRow& r : m.Rows()) EXPECT_FALSE(r.checked);
  EXPECT_EQ(m.Result().ParamUse, decltype(m.Use){});
  EXPECT_EQ(Params(m)[0], 4);
  // ResetOrder restores the copy's order.
  m.ResetOrder();
  EXPECT_EQ(Params(m), Identity());
  EXPECT_EQ(doc->Columns.ColumnParamNum[0], 4);  // the document keeps its own until OK
}

// A stored slot outside the catalogue ends the list there; the rows before it still take the
// user's checks, and "СбросПорядка" brings every slot back.
TEST_F(ColumnDialogTest, AnOutOfRangeSlotEndsTheListWithoutLosingChecks) {
  doc->Columns.ColumnParamNum[3] = 77;
  ColumnDialogModel m(*doc);
  m.Refill();
  m.FillDone();
  // Slot 3 names 77, so only slots 0..2 become rows.
  EXPECT_EQ(Params(m), (std::vector<int>{0, 1, 2}));
  m.CheckChanged(2, true);
  EXPECT_EQ(m.Use[2], 1);
  // Down(2) swaps slots 2 and 3, so the bad entry now ends the list after two rows.
  EXPECT_EQ(m.Down(2), 3);  // the bad entry moves up; nothing is read out of range
  EXPECT_EQ(Params(m), (std::vector<int>{0, 1}));
  m.ResetOrder();
  EXPECT_EQ(Params(m), Identity());
}

// Parameters were never read: no rows are built, yet moves and ResetOrder still work on the copy.
TEST(ColumnDialogBeforeParams, TheListStaysEmptyAndOkStoresTheUnchangedCopies) {
  test::DocFixture f;
  // Fail the parameter read made while the document is constructed, leaving ParamsValid at 0.
  f.model.FailOperation(LinkOp::ReadEepParams, Failure::Once);
  CKolvatDoc& doc = f.MakeDoc();
  ASSERT_EQ(doc.ParamsValid, 0);
  ColumnDialogModel m(doc);
  m.Refill();
  EXPECT_TRUE(m.Rows().empty());
  // Up(3) swaps slots 2 and 3 in the copy and returns 2; ResetOrder below undoes it, so the result
  // equals the document.
  EXPECT_EQ(m.Up(3), 2);  // moves the copy, as the list is empty there is nothing to see
  m.ResetOrder();
  EXPECT_EQ(m.Result(), doc.Columns);
}

TEST(ApplyDialogs, TheCopiesGoToTheDocumentAndOnYesOnlyTheirGroupIsSaved) {
  // Lists the keys written to the in-memory settings store.
  const auto keys = [](const test::MemorySettings& s) {
    std::vector<std::string> out;
    for (const auto& [k, v] : s.values) out.push_back(k);
    return out;
  };
  const struct {
    Answer answer;
    bool saved;
  } cases[] = {{Answer::Yes, true}, {Answer::No, false}};
  for (const auto& c : cases) {
    test::DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    // Drops what construction wrote, so only keys written by Apply are compared.
    f.settings.values.clear();
    ColumnSettings columns = doc.Columns;
    columns.ParamUse.fill(0);
    columns.ColumnParamNum[0] = 9;
    // One queued answer for the single registry question; the history is empty, so nothing else is
    // asked.
    f.ui.answers = {c.answer};
    ApplyTableColumns(doc, columns);
    // The copy reaches the document whatever the answer.
    EXPECT_EQ(doc.Columns, columns);
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{"Запомнить в реестре?"});
    std::vector<std::string> expected;
    if (c.saved) {
      // On Yes exactly the keys of the columns group appear, under "Settings/"; the list is sorted
      // to compare against the store's listing.
      for (const std::string& k : SettingKeyNames(0x0006)) expected.push_back("Settings/" + k);
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(keys(f.settings), expected);

    f.settings.values.clear();
    ParamNameSettings names = doc.Names;
    // An empty name is taken as given.
    names.ParamName[4] = "";
    f.ui.answers = {c.answer};
    ApplyParamNames(doc, names);
    EXPECT_EQ(doc.Names.ParamName[4], "");
    expected.clear();
    if (c.saved) {
      // The names group replaces the columns group; no columns keys are written again.
      for (const std::string& k : SettingKeyNames(0x0001)) expected.push_back("Settings/" + k);
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(keys(f.settings), expected);
  }
}

// New columns over a history that holds points: No keeps the old columns, saves nothing and asks
// nothing more; Yes takes them and goes on to the registry question.
TEST(ApplyDialogs, NewColumnsOverHeldPointsAskBeforeTheHistoryGoes) {
  const struct {
    Answer answer;
    bool taken;
  } cases[] = {{Answer::No, false}, {Answer::Yes, true}};
  for (const auto& c : cases) {
    test::DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    // Start monitoring and tick five times so the history holds 5 points.
    doc.ToggleMonitoring();
    for (int i = 0; i < 5; ++i) f.Tick();
    f.settings.values.clear();
    const ColumnSettings before = doc.Columns;
    ColumnSettings columns = before;
    columns.ParamUse.fill(0);
    // The first answer is for the history question, the second declines saving; so nothing reaches
    // the settings store in either case.
    f.ui.answers = {c.answer, Answer::No};
    // The return value tells whether the new columns were taken.
    EXPECT_EQ(ApplyTableColumns(doc, columns), c.taken);
    EXPECT_EQ(doc.Columns, c.taken ? columns : before);
    std::vector<std::string> asked{
        "История содержит 5 точек.\nНовые колонки сбросят накопленные данные. Сменить колонки?"};
    if (c.taken) asked.push_back("Запомнить в реестре?");
    EXPECT_EQ(f.ui.questions, asked);
    EXPECT_TRUE(f.settings.values.empty());
    EXPECT_EQ(doc.HistorySize(), 5u);  // the frame resets it after a Yes
  }
}

// Checks NamesDialogModel's per-selection texts and its renames on its own copy of the names.
TEST(NamesDialog, TheSelectedParameterShowsNickIndexAndKind) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  NamesDialogModel m(doc.Names);
  // The selection starts at the first parameter.
  EXPECT_EQ(m.Sel, 0);
  const struct {
    int sel;
    const char *nick, *index, *kind, *name;
  } cases[] = {{0, "Тб", " 0", "Т0", "Тбака"},
               {9, "D2", " 9", "D1", "Ткн-Тд"},
               {17, "И2", "17", "И1", "Перегрев"},
               {29, "К1", "29", "Ш5", "К1(ш5)"}};
  for (const auto& c : cases) {
    m.Select(c.sel);
    EXPECT_EQ(m.NickText(doc.Params), c.nick) << c.sel;
    // The index is right-aligned to width 2, e.g. 0 shows as " 0".
    EXPECT_EQ(m.IndexText(), c.index);
    EXPECT_EQ(m.KindText(), c.kind);
    EXPECT_EQ(m.NameText(), c.name);
  }
  // Selections outside 0..29 are ignored, so Sel keeps 29 from the last case.
  for (int bad : {-1, 30}) m.Select(bad);
  EXPECT_EQ(m.Sel, 29);
  m.Rename("");
  m.Select(3);
  // A long name is stored whole, without truncation.
  m.Rename("Колонна верх, очень длинное имя");
  EXPECT_EQ(m.Names.ParamName[29], "");
  EXPECT_EQ(m.Names.ParamName[3], "Колонна верх, очень длинное имя");
  // Renames go to the model's copy; the document keeps its name.
  EXPECT_EQ(doc.Names.ParamName[3], "ТколВерх");
}

TEST(ViewParamsDialog, EntriesAreNameAndNickOfTheSixteenAnalogueParameters) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // ViewParamEntries builds one "name (nick)" entry for each of the first 16 parameters.
  const std::vector<std::string> entries = ViewParamEntries(doc.Names, doc.Params);
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[0], "Тбака (Тб)");
  EXPECT_EQ(entries[9], "Ткн-Тд (D2)");
  // "%2s" pads a short nickname to two characters, counted as characters, not bytes.
  doc.Params.NickName[15] = {'\xC4', 0};
  // A zero first byte ends the nickname, so the 'x' after it is not shown and two spaces appear.
  doc.Params.NickName[12] = {0, 'x'};
  const std::vector<std::string> padded = ViewParamEntries(doc.Names, doc.Params);
  EXPECT_EQ(padded[15], "Ддиф ( Д)");
  EXPECT_EQ(padded[12], "Дбака (  )");
  const struct { int stored, entry; } opens[] = {{0, 0}, {15, 15}, {16, -1}, {20, -1}, {-1, -1}, {1000, -1}};
  // ViewParamEntryOf maps a stored index 0..15 to the same entry and anything else to -1.
  for (const auto& o : opens) EXPECT_EQ(ViewParamEntryOf(o.stored), o.entry) << o.stored;
}

}  // namespace
}  // namespace kolvat
