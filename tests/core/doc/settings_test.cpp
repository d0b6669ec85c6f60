/*
 * Checks that the document saves its display settings to an in-memory store and loads them back.
 * It covers which keys each mask bit writes and the form each value takes: a 32-bit integer,
 * fixed-format text or a little-endian byte block. It also covers defaults for missing or unusable
 * keys, odd values taken as found, group-wise copy, compare and save, write failures, locale
 * independence and cleaned-up names. SettingsTest joins the gtest fixture with DocFixture, whose
 * MakeDoc builds a document over the shared store that has loaded the settings by the time it
 * returns. LoadSettings returns 1 only when every key was found and usable, and 0 otherwise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/settings_samples.h"

namespace kolvat {

// gtest uses these overloads to print ScrollInfo and GraphShow values in failure messages; they
// sit in namespace kolvat so that argument-dependent lookup finds them.
void PrintTo(const ScrollInfo& s, std::ostream* os) {
  *os << "{" << s.cbSize << " " << s.fMask << " " << s.nMin << " " << s.nMax << " " << s.nPage << " " << s.nPos << " "
      << s.nTrackPos << "}";
}
void PrintTo(const GraphShow& g, std::ostream* os) { *os << "{" << g.Param << " " << g.Shown << "}"; }

namespace {

using test::DocFixture;
using test::MemorySettings;
using test::ScrambleSettings;
using test::SettingsDump;
using Bytes = std::vector<std::uint8_t>;

// Default horizontal scroll info, a seven-field record, as the first load must produce it.
constexpr ScrollInfo kDefaultHScroll{28, 0x17, 0, 10000, 1000, 0, 1000};
// Default vertical scroll info, which differs from the horizontal one only in position and track
// position.
constexpr ScrollInfo kDefaultVScroll{28, 0x17, 0, 10000, 1000, 9000, 100};

std::string Key(const std::string& name) { return std::string("Settings/") + name; }

// Key names written out independently of the store's own table.
std::vector<std::string> Names(const char* format, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char buf[64];
    // The index is passed as unsigned to match the %u and %02u conversions of the formats.
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(i));
    names.emplace_back(buf);
  }
  return names;
}

// A mask bit and the keys it writes; several groups share one bit.
struct KeyGroup {
  unsigned bit;
  std::vector<std::string> names;
};

// The order of this table is the order SettingKeyNames must return. The counts add up to 198 keys:
// 90 for names and columns, 8 panel, 8 lamps, 5 single graph keys, 84 for the twelve graphs and 3
// more. Bit 0x0100 writes GridColor, MarkColor and AlarmMarkColor.
std::vector<KeyGroup> ExpectedGroups() {
  return {
      {0x0001, Names("ParamName%02u", 30)},
      {0x0002, Names("ParamUse%02u", 30)},
      {0x0004, Names("ColumnParamNum%02u", 30)},
      {0x0008, Names("ViewParamsNum%1u", 8)},
      {0x0010,
       {"LogInpStateBmp[0][0]", "LogInpStateBmp[0][1]", "LogInpStateBmp[0][2]", "LogInpStateBmp[0][3]",
        "LogInpStateBmp[1][0]", "LogInpStateBmp[1][1]", "LogInpStateBmp[1][2]", "LogInpStateBmp[1][3]"}},
      {0x0020, {"MaxNumPnt"}},
      {0x0040, {"HScrollLineSizeDiv"}},
      {0x0080, {"HScrollInfo"}},
      {0x0100, {"GridColor"}},
      {0x0200, {"TextColor"}},
      {0x0400, Names("YMin[%02u]", 12)},
      {0x0400, Names("YMax[%02u]", 12)},
      {0x0800, Names("VScrollLineSizeDiv[%02u]", 12)},
      {0x1000, Names("VScrollInfo[%02u]", 12)},
      {0x2000, Names("GraphShowStr[%02u]", 12)},
      {0x4000, Names("GraphColors[%02u]", 12)},
      {0x4000, Names("PenWidth[%02u]", 12)},
      {0x0100, {"MarkColor"}},
      {0x0100, {"AlarmMarkColor"}},
      {0x8000, {"AlarmSound"}},
  };
}

// Collects the keys of every group whose bit is in the mask, in table order; mask 0x0006 gives the
// 30 ParamUse and 30 ColumnParamNum keys.
std::vector<std::string> ExpectedNames(unsigned mask) {
  std::vector<std::string> names;
  for (const KeyGroup& g : ExpectedGroups())
    if (g.bit & mask) names.insert(names.end(), g.names.begin(), g.names.end());
  return names;
}

// Keys of the store, section prefix removed; every key must be in "Settings".
std::vector<std::string> StoredNames(const MemorySettings& s) {
  std::vector<std::string> names;
  for (const auto& [path, value] : s.values) {
    // rfind with position 0 checks only for a prefix, so a key outside the section fails here.
    EXPECT_EQ(path.rfind("Settings/", 0), 0u) << path;
    // Removes the 9-character "Settings/" prefix.
    names.push_back(path.substr(9));
  }
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class SettingsTest : public ::testing::Test, public DocFixture {
public:
  // The store after the whole set of scrambled settings was saved, and the scrambled document.
  void SaveScrambled() {
    CKolvatDoc& d = MakeDoc();
    ScrambleSettings(d);
    ASSERT_EQ(d.SaveSettings(kSaveAllSettings), 1);
    scrambled = std::move(doc);
  }
  std::unique_ptr<CKolvatDoc> scrambled;
};

TEST_F(SettingsTest, FirstStartTakesEveryDefaultAndWritesNothing) {
  CKolvatDoc& d = MakeDoc();
  // Nothing is stored yet, so the load reports 0 and must not write defaults back.
  EXPECT_EQ(d.LoadSettings(), 0);
  EXPECT_TRUE(settings.values.empty());
  EXPECT_EQ(settings.writeCount, 0);

  EXPECT_EQ(d.Names.ParamName[0], "Тбака");
  EXPECT_EQ(d.Names.ParamName[15], "Ддиф");
  EXPECT_EQ(d.Names.ParamName[29], "К1(ш5)");
  for (int i = 0; i < kParamCount; ++i) {
    EXPECT_EQ(d.Names.ParamName[i], DefaultParamName(i)) << i;
    // By default odd-numbered parameters are used and even-numbered ones are not.
    EXPECT_EQ(d.Columns.ParamUse[i], i % 2) << i;
    EXPECT_EQ(d.Columns.ColumnParamNum[i], i) << i;
  }
  for (int i = 0; i < kPanelFields; ++i) EXPECT_EQ(d.Panel.ViewParamsNum[i], i) << i;
  EXPECT_EQ(d.LogInpColours.LogInpStateBmp, (std::array<std::array<std::int8_t, 4>, 2>{{{2, 2, 2, 2}, {3, 3, 3, 3}}}));
  EXPECT_EQ(d.Graphs.MaxNumPnt, 10000);
  EXPECT_EQ(d.Graphs.HScrollLineSizeDiv, 10);
  EXPECT_EQ(d.Graphs.HScrollInfo, kDefaultHScroll);
  EXPECT_EQ(d.Graphs.GridColor, 0x808080u);
  EXPECT_EQ(d.Graphs.TextColor, 0x808080u);
  EXPECT_EQ(d.Graphs.MarkColor, 0x800000u);
  for (int i = 0; i < kGraphCount; ++i) {
    EXPECT_EQ(d.Graphs.YMin[i], 0.0) << i;
    EXPECT_EQ(d.Graphs.YMax[i], 100.0) << i;
    EXPECT_EQ(d.Graphs.VScrollLineSizeDiv[i], 10) << i;
    EXPECT_EQ(d.Graphs.VScrollInfo[i], kDefaultVScroll) << i;
    EXPECT_EQ(d.Graphs.GraphShowStr[i], (GraphShow{i, 1})) << i;
    EXPECT_EQ(d.Graphs.GraphColors[i], 0x808080u) << i;
    EXPECT_EQ(d.Graphs.PenWidth[i], 1) << i;
  }

  // Loading sets every field, whatever the document held before.
  const std::string defaults = SettingsDump(d);
  ScrambleSettings(d);
  EXPECT_EQ(d.LoadSettings(), 0);
  // The load has overwritten every scrambled field, so the dump matches the defaults again.
  EXPECT_EQ(SettingsDump(d), defaults);
}

TEST_F(SettingsTest, EverythingSavedLoadsBackEqualInANewDocument) {
  SaveScrambled();
  EXPECT_EQ(Sorted(StoredNames(settings)), Sorted(ExpectedNames(0xFFFF)));
  // 198 keys, the total of the expected table with every bit set.
  EXPECT_EQ(settings.values.size(), 198u);

  CKolvatDoc& d = MakeDoc();
  EXPECT_EQ(d.LoadSettings(), 1);
  EXPECT_EQ(SettingsDump(d), SettingsDump(*scrambled));
}

// Traces of the scrambled values. HScrollInfo nMin -5 is FB FF FF FF, and nMax 777 = 0x0309 is 09
// 03. VScrollInfo[02] has nMax 5002 = 0x138A and nPos 4798 = 0x12BE. GraphShowStr[03] is {26, 1},
// and GraphColors[01] is 0x00010203 times 2. YMin[01] is -1.5 - 0.25 = -1.75.
TEST_F(SettingsTest, ValuesAreStoredInTheirRegistryForms) {
  SaveScrambled();
  const std::vector<std::pair<std::string, MemorySettings::Value>> expected = {
      {"ParamName05", std::string("Имя №5")},
      {"ParamUse00", std::int32_t{1}},
      {"ColumnParamNum00", std::int32_t{29}},
      {"ViewParamsNum7", std::int32_t{27}},
      {"LogInpStateBmp[0][3]", std::int32_t{-100}},
      {"LogInpStateBmp[1][3]", std::int32_t{-128}},
      {"MaxNumPnt", std::int32_t{2500}},
      {"HScrollInfo", Bytes{28, 0, 0,  0, 0x1F, 0, 0,  0, 0xFB, 0xFF, 0xFF, 0xFF, 0x09, 0x03,
                            0,  0, 33, 0, 0,    0, 12, 0, 0,    0,    13,   0,    0,    0}},
      {"GridColor", std::int32_t{0x00FF0000}},
      {"TextColor", std::int32_t{-2130771713}},  // 0x80FF00FF
      {"YMin[01]", std::string("   -1.75")},
      {"YMax[00]", std::string("    1000")},
      {"VScrollInfo[02]",
       Bytes{28, 0, 0, 0, 0x17, 0, 0, 0, 2, 0, 0, 0, 0x8A, 0x13, 0, 0, 200, 0, 0, 0, 0xBE, 0x12, 0, 0, 6, 0, 0, 0}},
      {"GraphShowStr[03]", Bytes{26, 0, 0, 0, 1, 0, 0, 0}},
      {"GraphColors[01]", std::int32_t{0x00020406}},
      {"PenWidth[11]", std::int32_t{13}},
      {"MarkColor", std::int32_t{0x00123456}},
  };
  for (const auto& [name, value] : expected) {
    // Presence is asserted first, because operator[] on a missing key would insert an empty value
    // before the compare.
    ASSERT_TRUE(settings.values.count(Key(name))) << name;
    EXPECT_TRUE(settings.values[Key(name)] == value) << name;
  }
}

TEST_F(SettingsTest, YBoundsKeepFourSignificantDigits) {
  CKolvatDoc& d = MakeDoc();
  d.Graphs.YMax[0] = 123.456;
  d.Graphs.YMin[0] = -0.0625;
  d.Graphs.YMax[1] = 12345.0;
  ASSERT_EQ(d.SaveSettings(kMaskYRange), 1);
  // "%8.4g" keeps four significant digits: 123.456 becomes "   123.5" and -0.0625 stays whole.
  EXPECT_EQ(std::get<std::string>(settings.values[Key("YMax[00]")]), "   123.5");
  EXPECT_EQ(std::get<std::string>(settings.values[Key("YMin[00]")]), " -0.0625");
  // 12345 needs an exponent at four digits and gives nine characters, wider than the field of
  // eight.
  EXPECT_EQ(std::get<std::string>(settings.values[Key("YMax[01]")]), "1.234e+04");

  CKolvatDoc& again = MakeDoc();
  // The reloaded values are the rounded ones, so 12345 comes back as 12340.
  EXPECT_EQ(again.Graphs.YMax[0], 123.5);
  EXPECT_EQ(again.Graphs.YMin[0], -0.0625);
  EXPECT_EQ(again.Graphs.YMax[1], 12340.0);
}

// A change to one key of a fully saved store; fix turns the scrambled document into the
// expected one.
struct KeyCase {
  const char* name;
  // A value to store in place of the saved one, or nullopt to delete the key.
  std::optional<MemorySettings::Value> value;  // nullopt: the key is removed
  // The value LoadSettings must return for this case: 0 when a key was missing or unusable, 1
  // otherwise.
  int loadResult;
  std::function<void(CKolvatDoc&)> fix;
};

// Each case starts from an empty store, saves the scrambled document, alters one key and loads a
// new document. The same fix is applied to the reference before the dumps are compared.
void RunKeyCases(SettingsTest& t, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.settings.values.clear();
    t.SaveScrambled();
    if (c.value)
      t.settings.values[Key(c.name)] = *c.value;
    else
      ASSERT_EQ(t.settings.values.erase(Key(c.name)), 1u);
    CKolvatDoc& d = t.MakeDoc();
    EXPECT_EQ(d.LoadSettings(), c.loadResult);
    c.fix(*t.scrambled);
    EXPECT_EQ(SettingsDump(d), SettingsDump(*t.scrambled));
  }
}

// A missing key takes its own default; every other key keeps its stored value.
TEST_F(SettingsTest, EachMissingKeyTakesItsOwnDefault) {
  using V = MemorySettings::Value;
  // Blocks of the wrong size, 24 or 9 bytes or empty, count as missing, and so do empty texts and
  // bytes given for a number. An integer of -1 counts as missing for the panel fields, lamp
  // pictures, colours and pen widths. Every case returns 0.
  RunKeyCases(
      *this,
      {
          {"ViewParamsNum3", V{std::int32_t{-1}}, 0, [](CKolvatDoc& d) { d.Panel.ViewParamsNum[3] = 3; }},
          {"VScrollInfo[05]", V{Bytes(24, 1)}, 0, [](CKolvatDoc& d) { d.Graphs.VScrollInfo[5] = kDefaultVScroll; }},
          {"HScrollInfo", V{Bytes{}}, 0, [](CKolvatDoc& d) { d.Graphs.HScrollInfo = kDefaultHScroll; }},
          {"GraphShowStr[02]", V{Bytes(9, 0)}, 0,
           [](CKolvatDoc& d) {
             // The default shows graph i with parameter i, so graph 2 gets {2, 1}.
             d.Graphs.GraphShowStr[2] = {2, 1};
           }},
          {"ParamName07", V{std::string()}, 0, [](CKolvatDoc& d) { d.Names.ParamName[7] = "Т8"; }},
          {"ParamUse04", std::nullopt, 0, [](CKolvatDoc& d) { d.Columns.ParamUse[4] = 0; }},
          {"ParamUse05", std::nullopt, 0, [](CKolvatDoc& d) { d.Columns.ParamUse[5] = 1; }},
          {"ColumnParamNum12", std::nullopt, 0, [](CKolvatDoc& d) { d.Columns.ColumnParamNum[12] = 12; }},
          {"LogInpStateBmp[1][2]", V{std::int32_t{-1}}, 0,
           [](CKolvatDoc& d) { d.LogInpColours.LogInpStateBmp[1][2] = 3; }},
          {"LogInpStateBmp[0][3]", std::nullopt, 0, [](CKolvatDoc& d) { d.LogInpColours.LogInpStateBmp[0][3] = 2; }},
          // An integer key holds a text that is not a decimal integer.
          {"MaxNumPnt", V{std::string("500x")}, 0, [](CKolvatDoc& d) { d.Graphs.MaxNumPnt = 10000; }},
          {"HScrollLineSizeDiv", std::nullopt, 0, [](CKolvatDoc& d) { d.Graphs.HScrollLineSizeDiv = 10; }},
          // A colour of all ones is -1 as an integer, so it cannot be told from a missing key.
          {"GridColor", V{std::int32_t{-1}}, 0, [](CKolvatDoc& d) { d.Graphs.GridColor = 0x808080; }},
          {"TextColor", std::nullopt, 0, [](CKolvatDoc& d) { d.Graphs.TextColor = 0x808080; }},
          {"MarkColor", V{std::int32_t{-1}}, 0, [](CKolvatDoc& d) { d.Graphs.MarkColor = 0x800000; }},
          {"YMin[03]", V{std::string()}, 0, [](CKolvatDoc& d) { d.Graphs.YMin[3] = 0.0; }},
          {"YMax[11]", V{Bytes{'5'}}, 0, [](CKolvatDoc& d) { d.Graphs.YMax[11] = 100.0; }},
          {"VScrollLineSizeDiv[00]", std::nullopt, 0, [](CKolvatDoc& d) { d.Graphs.VScrollLineSizeDiv[0] = 10; }},
          {"GraphColors[07]", std::nullopt, 0, [](CKolvatDoc& d) { d.Graphs.GraphColors[7] = 0x808080; }},
          {"PenWidth[11]", V{std::int32_t{-1}}, 0, [](CKolvatDoc& d) { d.Graphs.PenWidth[11] = 1; }},
      });
}

// Values the program would never write are loaded as found; the users of the fields guard them.
TEST_F(SettingsTest, OddStoredValuesAreLoadedAsFound) {
  using V = MemorySettings::Value;
  // Every case returns 1. A block E8 03 gives 1000, text " +500 " parses as 500, and an integer 5
  // is taken as 5.0 for YMax. 300 keeps its low byte, 44, and -129 wraps to 127. "abc" and "1e999"
  // give 0.0, and "1,5" is read as 1.0.
  RunKeyCases(
      *this,
      {
          {"ColumnParamNum00", V{std::int32_t{99}}, 1, [](CKolvatDoc& d) { d.Columns.ColumnParamNum[0] = 99; }},
          {"ViewParamsNum1", V{std::int32_t{-5}}, 1, [](CKolvatDoc& d) { d.Panel.ViewParamsNum[1] = -5; }},
          {"ParamUse00", V{std::int32_t{7}}, 1, [](CKolvatDoc& d) { d.Columns.ParamUse[0] = 7; }},
          {"GraphShowStr[00]", V{Bytes{0xE8, 0x03, 0, 0, 7, 0, 0, 0}}, 1,
           [](CKolvatDoc& d) {
             d.Graphs.GraphShowStr[0] = {1000, 7};
           }},
          {"MaxNumPnt", V{std::int32_t{-3}}, 1, [](CKolvatDoc& d) { d.Graphs.MaxNumPnt = -3; }},
          // Typed as a hand-edited file holds them: digits as text, a number where text is due.
          {"MaxNumPnt", V{std::string(" +500 ")}, 1, [](CKolvatDoc& d) { d.Graphs.MaxNumPnt = 500; }},
          {"YMax[11]", V{std::int32_t{5}}, 1, [](CKolvatDoc& d) { d.Graphs.YMax[11] = 5.0; }},
          {"HScrollLineSizeDiv", V{std::int32_t{0}}, 1, [](CKolvatDoc& d) { d.Graphs.HScrollLineSizeDiv = 0; }},
          // maximum below minimum, zero page, position outside the range
          {"HScrollInfo", V{Bytes{28, 0, 0, 0, 0x17, 0, 0,    0,    0xF4, 1,    0, 0, 100, 0,
                                  0,  0, 0, 0, 0,    0, 0xF9, 0xFF, 0xFF, 0xFF, 0, 0, 0,   0x80}},
           1, [](CKolvatDoc& d) { d.Graphs.HScrollInfo = {28, 0x17, 500, 100, 0, -7, INT32_MIN}; }},
          {"LogInpStateBmp[0][0]", V{std::int32_t{99}}, 1,
           [](CKolvatDoc& d) { d.LogInpColours.LogInpStateBmp[0][0] = 99; }},
          // beyond a signed byte: the low 8 bits
          {"LogInpStateBmp[0][1]", V{std::int32_t{300}}, 1,
           [](CKolvatDoc& d) { d.LogInpColours.LogInpStateBmp[0][1] = 44; }},
          {"LogInpStateBmp[0][2]", V{std::int32_t{-129}}, 1,
           [](CKolvatDoc& d) { d.LogInpColours.LogInpStateBmp[0][2] = 127; }},
          {"YMin[00]", V{std::string("abc")}, 1, [](CKolvatDoc& d) { d.Graphs.YMin[0] = 0.0; }},
          {"YMax[00]", V{std::string("1e999")}, 1, [](CKolvatDoc& d) { d.Graphs.YMax[0] = 0.0; }},
          {"YMax[01]", V{std::string("1,5")}, 1, [](CKolvatDoc& d) { d.Graphs.YMax[1] = 1.0; }},
          {"GraphColors[00]", V{std::int32_t{-2}}, 1, [](CKolvatDoc& d) { d.Graphs.GraphColors[0] = 0xFFFFFFFE; }},
          {"PenWidth[00]", V{std::int32_t{INT32_MIN}}, 1, [](CKolvatDoc& d) { d.Graphs.PenWidth[0] = INT32_MIN; }},
      });
}

TEST_F(SettingsTest, EachMaskWritesExactlyItsKeys) {
  // Combined masks together with every single bit from 0x0001 to 0x8000.
  std::vector<unsigned> masks = {0x0006, 0x4FFF, 0x7FE0, 0x7FFF, kSaveOnExit, kSaveAllSettings};
  for (unsigned bit = 1; bit <= 0x8000; bit <<= 1) masks.push_back(bit);
  for (unsigned mask : masks) {
    SCOPED_TRACE(testing::Message() << std::hex << mask);
    settings.values.clear();
    CKolvatDoc& d = MakeDoc();
    ASSERT_EQ(d.SaveSettings(mask), 1);
    EXPECT_EQ(Sorted(StoredNames(settings)), Sorted(ExpectedNames(mask)));
    // SettingKeyNames is compared unsorted, so its order must follow the expected table.
    EXPECT_EQ(SettingKeyNames(mask), ExpectedNames(mask));
  }
  EXPECT_EQ(ExpectedNames(0x0006).size(), 60u);
}

TEST_F(SettingsTest, ExitSaveKeepsTheUsersNamesAcrossARestart) {
  CKolvatDoc& d = MakeDoc();
  d.Names.ParamName[4] = "Колонна";
  d.Columns.ParamUse[4] = 1;
  d.Columns.ColumnParamNum[0] = 5;
  d.Columns.ColumnParamNum[5] = 0;
  d.Panel.ViewParamsNum[0] = 12;
  d.Graphs.GridColor = 0x00112233;
  ASSERT_EQ(d.SaveSettings(kSaveOnExit), 1);
  // The exit save leaves out the vertical scroll keys and GraphShowStr.
  EXPECT_EQ(settings.values.count(Key("VScrollInfo[00]")), 0u);
  EXPECT_EQ(settings.values.count(Key("GraphShowStr[00]")), 0u);
  const std::string saved = SettingsDump(d);

  // VScrollInfo and GraphShowStr are still missing: the load reports it, yet keeps all it found.
  CKolvatDoc& restarted = MakeDoc();
  EXPECT_EQ(restarted.LoadSettings(), 0);
  EXPECT_EQ(SettingsDump(restarted), saved);
  EXPECT_EQ(restarted.Names.ParamName[4], "Колонна");

  // Saving the graph settings fills in the missing keys, so the next load returns 1.
  ASSERT_EQ(restarted.SaveSettings(kSaveGraphSettings), 1);
  EXPECT_EQ(MakeDoc().LoadSettings(), 1);
}

// A dialog's way with a group: copy it, compare the copy, apply it whole, save it with its mask.
// Each group's mask saves exactly that group: after a restart it is back, the others default.
TEST_F(SettingsTest, EachGroupIsCopiedComparedAndSavedWithItsMask) {
  struct GroupCase {
    const char* name;
    unsigned mask;
    // Compares one group of two documents with that group's own equality.
    std::function<bool(const CKolvatDoc&, const CKolvatDoc&)> same;
  };
  const GroupCase cases[] = {
      {"names", kSaveParamNames, [](auto& a, auto& b) { return a.Names == b.Names; }},
      {"columns", kSaveTableColumns, [](auto& a, auto& b) { return a.Columns == b.Columns; }},
      {"panel", kSaveViewParams, [](auto& a, auto& b) { return a.Panel == b.Panel; }},
      {"lamps", kSaveLogInpColours, [](auto& a, auto& b) { return a.LogInpColours == b.LogInpColours; }},
      {"graphs", kSaveGraphSettings, [](auto& a, auto& b) { return a.Graphs == b.Graphs; }},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.values.clear();
    // Both documents are built while the store is still empty, so defaults holds the defaults and
    // edited differs from them in every group.
    const std::unique_ptr<CKolvatDoc> defaults = DocRig::MakeDoc(settings);
    std::unique_ptr<CKolvatDoc> edited = DocRig::MakeDoc(settings);
    ScrambleSettings(*edited);
    CKolvatDoc& d = MakeDoc();
    EXPECT_TRUE(c.same(d, *defaults));
    EXPECT_FALSE(c.same(d, *edited));
    ASSERT_EQ(edited->SaveSettings(c.mask), 1);

    // The restarted document loads only the group just saved: that group equals edited and every
    // other group still equals defaults.
    CKolvatDoc& restarted = MakeDoc();
    for (const GroupCase& other : cases)
      EXPECT_TRUE(other.same(restarted, &other == &c ? *edited : *defaults)) << other.name;
  }
}

// Fails the writes of one key and stores the rest.
class OneKeyFails : public MemorySettings {
public:
  explicit OneKeyFails(std::string key) : key_(std::move(key)) {}
  // Only WriteString is overridden, so a string key such as YMax[04] fails while integer and byte
  // keys are stored. The failed write is still counted.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) override {
    if (key != key_) return MemorySettings::WriteString(section, key, value);
    ++writeCount;
    return false;
  }

private:
  std::string key_;
};

// Found by fuzzing: a stored 255 is picture -1, which saved as -1 read back as a missing key and
// came back after a restart as the default picture.
TEST_F(SettingsTest, APictureOfMinusOneComesBackAfterASave) {
  // 255 is read as the signed byte -1.
  settings.values[Key("LogInpStateBmp[1][1]")] = std::int32_t{255};
  CKolvatDoc& d = MakeDoc();
  EXPECT_EQ(d.LogInpColours.LogInpStateBmp[1][1], -1);
  ASSERT_EQ(d.SaveSettings(kSaveAllSettings), 1);
  // The picture is saved as 255, not -1, which the load would take for a missing key.
  EXPECT_EQ(settings.values[Key("LogInpStateBmp[1][1]")], MemorySettings::Value{std::int32_t{255}});
  // The document is built directly over the same store and link, and its own load already finds
  // every key.
  CKolvatDoc again(link, settings, ui, clock);
  EXPECT_EQ(again.LoadSettings(), 1);
  EXPECT_EQ(again.LogInpColours, d.LogInpColours);
}

TEST_F(SettingsTest, AFailedWriteMakesTheSaveFailButTheOtherKeysAreWritten) {
  CKolvatDoc& d = MakeDoc();
  settings.failWrites = true;
  EXPECT_EQ(d.SaveSettings(kSaveTableColumns), 0);
  // All 60 column keys are attempted although each fails, nothing is stored, and one message is
  // shown.
  EXPECT_EQ(settings.writeCount, 60);
  EXPECT_TRUE(settings.values.empty());
  EXPECT_EQ(ui.messages, std::vector<std::string>{kSettingsWriteError});

  OneKeyFails store("YMax[04]");
  CKolvatDoc other(link, store, ui, clock);
  EXPECT_EQ(other.SaveSettings(kSaveAllSettings), 0);
  // Every key is attempted, and all but the one failing key are stored.
  EXPECT_EQ(store.writeCount, 198);
  EXPECT_EQ(store.values.size(), 197u);
  EXPECT_EQ(store.values.count(Key("YMax[04]")), 0u);
}

// Restores the process locale on leaving the scope.
class LocaleGuard {
public:
  // The string that setlocale returns may be overwritten by later calls, so it is copied at once.
  LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
  std::string saved_;
};

TEST_F(SettingsTest, YBoundsUseAPointUnderACommaLocale) {
  LocaleGuard guard;
  // Skipped where the locale is missing; the probe then proves that the C library formats with a
  // comma.
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");

  CKolvatDoc& d = MakeDoc();
  d.Graphs.YMax[2] = 123.456;
  d.Graphs.YMin[2] = -0.0625;
  ASSERT_EQ(d.SaveSettings(kMaskYRange), 1);
  // The saved text uses a point under the comma locale, and it loads back to the same numbers.
  EXPECT_EQ(std::get<std::string>(settings.values[Key("YMax[02]")]), "   123.5");
  EXPECT_EQ(std::get<std::string>(settings.values[Key("YMin[02]")]), " -0.0625");

  CKolvatDoc& again = MakeDoc();
  EXPECT_EQ(again.Graphs.YMax[2], 123.5);
  EXPECT_EQ(again.Graphs.YMin[2], -0.0625);
}

// A name stored with characters no name may hold (an older settings file, a hand-edited one)
// comes back with a space for each, and the program says so once for all of them.
TEST_F(SettingsTest, StoredNamesWithForbiddenCharactersLoadWithSpacesAndOneMessage) {
  using V = MemorySettings::Value;
  // A tab becomes one space.
  settings.values["Settings/ParamName03"] = V{std::string("Бак\tКуб")};
  // CR and LF become two spaces, and the check mark, which CP1251 lacks, becomes one more.
  settings.values["Settings/ParamName07"] = V{std::string("Верх\r\nколонны ✓")};
  CKolvatDoc& d = MakeDoc();
  EXPECT_EQ(d.Names.ParamName[3], "Бак Куб");
  EXPECT_EQ(d.Names.ParamName[7], "Верх  колонны  ");
  EXPECT_EQ(d.Names.ParamName[0], "Тбака");
  // One message names both cleaned-up names, in key order.
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"В сохранённых именах параметров были недопустимые символы (табуляция, перевод "
                                      "строки, другие управляющие символы или символы вне кодовой страницы 1251); "
                                      "каждый заменён пробелом: \"Бак Куб\", \"Верх  колонны  \"."}));
}

}  // namespace
}  // namespace kolvat
