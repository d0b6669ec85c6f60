/*
 * Checks the parameter catalogue for the thirty indexes 0 to 29. It covers the per-index codes,
 * nick slots, default names and uses, the formulas that turn a CurData record and an EepParams
 * block into a value, and the value formats. The document tests then use a CKolvatDoc built by
 * DocFixture. They check GetParamInfo, ParamValue and PointParamValue before and after the records
 * they need are valid. A HistoryPoint made from a record must give the same value as the record
 * for every parameter.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

// The rows take the first and last index of each kind range: 0–7, 8–11, 12–15, 16–19, 20–23 and
// 24–29. The nick slot equals the index up to 15 but not beyond, as the row ends show: 16–19 go to
// 26–29, 20–23 go to 22–25 and 24–29 go to 16–21.
TEST(Catalogue, KindCodesNickSlotsAndDefaultsFollowTheIndexRanges) {
  struct Row {
    int index;
    const char* code;
    const char* namesDialogCode;
    int nickSlot;
    const char* defaultName;
    int defaultUse;
  };
  const Row rows[] = {
      {0, "Т0", "Т0", 0, "Тбака", 0},         {7, "Т7", "Т7", 7, "Т8", 1},
      {8, "Д0", "D0", 8, "Тд-Тб", 0},         {11, "Д3", "D3", 11, "Твв-Ткв", 1},
      {12, "А0", "А0", 12, "Дбака", 0},       {15, "А3", "А3", 15, "Ддиф", 1},
      {16, "И0", "И0", 26, "НетВоды", 0},     {19, "И3", "И3", 29, "ЛогВх4", 1},
      {20, "О0", "О0", 22, "ЛогВых1", 0},     {23, "О3", "О3", 25, "ЛогВых4", 1},
      {24, "Ш0", "Ш0", 16, "МощБака(ш1)", 0}, {29, "Ш5", "Ш5", 21, "К1(ш5)", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(KindCode(r.index), r.code);
    EXPECT_EQ(KindCodeForNamesDialog(r.index), r.namesDialogCode);
    EXPECT_EQ(NickSlotOfParam(r.index), r.nickSlot);
    EXPECT_STREQ(DefaultParamName(r.index), r.defaultName);
    EXPECT_EQ(DefaultParamUse(r.index), r.defaultUse);
  }
  // The kind letters are Cyrillic everywhere but the names dialog's Latin D.
  std::string letters;
  // Each kind's code is converted to CP1251, where its first letter is a single byte, and the six
  // first bytes are compared with a fixed byte string.
  for (int i : {0, 8, 12, 16, 20, 24}) letters += Utf8ToCp1251(KindCode(i)).substr(0, 1);
  EXPECT_EQ(letters, "\xD2\xC4\xC0\xC8\xCE\xD8");
  // Indexes just outside 0..29 give an empty code and nick slot -1.
  for (int i : {-1, 30}) {
    EXPECT_EQ(KindCode(i), "");
    EXPECT_EQ(NickSlotOfParam(i), -1);
  }
}

TEST(Catalogue, ValuesFromARecordFollowTheKindFormulas) {
  CurData cur;
  cur.Term[2] = 384;
  cur.Term[3] = 400;
  cur.Term[0] = -16;
  cur.LogInp = 0x05;
  cur.LogOut = 0x08;
  cur.PwmData[5] = 100;
  cur.ADC[0] = 100;
  EepParams params = FactoryEepParams();
  params.Adc[0] = {200, 0.5f};

  // Traces of the expected values. Index 0 is Term[0] / 16, so -16 gives -1. Index 10 is (400 -
  // 384) / 16 = 1. Indexes 16 to 19 are bits 0 to 3 of LogInp 0x05, giving 1, 0, 1, 0. Index 23 is
  // bit 3 of LogOut 0x08. Index 29 is PwmData[5].
  EXPECT_FLOAT_EQ(ParamValueFrom(10, cur, params), 1.0f);  // Д2 = Т3 - Т2
  EXPECT_FLOAT_EQ(ParamValueFrom(0, cur, params), -1.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(12, cur, params), -50.0f);  // (100 - 200) * 0.5
  EXPECT_FLOAT_EQ(ParamValueFrom(16, cur, params), 1.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(17, cur, params), 0.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(18, cur, params), 1.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(19, cur, params), 0.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(23, cur, params), 1.0f);
  EXPECT_FLOAT_EQ(ParamValueFrom(29, cur, params), 100.0f);
}

// Any two readings give the exact difference, the float of (Term[s + 1] - Term[s]) / 16 taken in
// double, bit for bit (a difference of equal readings is +0).
TEST(Catalogue, TemperatureDifferencesOfARecordAreExactForAnyReadings) {
  // The readings are both int16 extremes and their neighbours, plus every 251st value across the
  // range, about 270 in all. Each of the four differences at indexes 8 to 11 is therefore checked
  // over some 72 thousand pairs.
  std::vector<int> raws = {-32768, -32767, -1, 0, 1, 32766, 32767};
  for (int r = -32768; r <= 32767; r += 251) raws.push_back(r);
  const EepParams params = FactoryEepParams();
  CurData cur;
  for (int s = 0; s < 4; ++s) {
    for (int a : raws) {
      for (int b : raws) {
        cur.Term[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(a);
        cur.Term[static_cast<std::size_t>(s) + 1] = static_cast<std::int16_t>(b);
        // The difference is taken as an int before scaling, so it cannot wrap at int16, and is
        // then rounded once to float. For a = -32768 and b = 32767 this gives 65535 * 0.0625 =
        // 4095.9375. Comparing bit patterns also tells +0 from -0, and ASSERT stops at the first
        // mismatch.
        const float want = static_cast<float>((b - a) * 0.0625);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ParamValueFrom(8 + s, cur, params)), std::bit_cast<std::uint32_t>(want))
            << "D" << s << ": " << a << " to " << b;
      }
    }
  }
}

// The ru_RU locale makes the C library's decimal separator a comma, yet the formats must still
// print a dot. The value format acts as eight wide with four significant digits and turns to
// exponent form for 12345. When the locale is missing, setlocale fails without changing anything,
// so the skip needs no restore.
TEST(Catalogue, ValueFormatIsLocaleProof) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
  EXPECT_EQ(Format(kValueFormat, 1234.5678), "    1235");
  EXPECT_EQ(Format(kValueFormat, 0.0625), "  0.0625");
  EXPECT_EQ(Format(kValueFormat, 12345.0), "1.234e+04");
  EXPECT_EQ(Format(kShownParamFormat, "Тбака", "Тб"), "Тбака (Тб)");
  EXPECT_EQ(Format(kColumnIndexFormat, 7u), "07");
  EXPECT_EQ(Format(kNamesIndexFormat, 7), " 7");
  std::setlocale(LC_ALL, saved.c_str());
}

using test::DocFixture;

// The name comes from Names.ParamName, so the custom name set for index 24 replaces its default.
// The code is KindCode, and the nick comes from the document's parameter block. A valid index
// returns 1 and fills each non-null output.
TEST(CatalogueOfDocument, ParamInfoComesFromNamesKindsAndTheParameterBlock) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  doc.Names.ParamName[24] = "Мощность";
  struct Row {
    int index;
    const char* name;
    const char* code;
    const char* nick;
  };
  const Row rows[] = {{0, "Тбака", "Т0", "Тб"},    {8, "Тд-Тб", "Д0", "D1"},     {16, "НетВоды", "И0", "И1"},
                      {20, "ЛогВых1", "О0", "О1"}, {24, "Мощность", "Ш0", "Мб"}, {29, "К1(ш5)", "Ш5", "К1"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    std::string name, code, nick;
    ASSERT_EQ(doc.GetParamInfo(r.index, &name, &code, &nick), 1);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(nick, r.nick);
  }
  std::string untouched = "x";
  // Out-of-range indexes return 0 and leave the output string as it was.
  EXPECT_EQ(doc.GetParamInfo(30, &untouched, nullptr, nullptr), 0);
  EXPECT_EQ(doc.GetParamInfo(-1, &untouched, nullptr, nullptr), 0);
  EXPECT_EQ(untouched, "x");
  EXPECT_EQ(doc.GetParamInfo(5, nullptr, nullptr, nullptr), 1);
}

TEST(CatalogueOfDocument, ValuesAreUnavailableUntilTheirRecordsAreRead) {
  DocFixture f;
  f.model.FailOperation(LinkOp::ReadEepParams, ControllerModel::Failure::Once);
  CKolvatDoc& doc = f.MakeDoc();
  // The parameter block read fails once, so the document starts with ParamsValid 0. GetParamInfo
  // then fails even for a valid index and leaves its output alone.
  ASSERT_EQ(doc.ParamsValid, 0);
  std::string name = "x";
  EXPECT_EQ(doc.GetParamInfo(0, &name, nullptr, nullptr), 0);
  EXPECT_EQ(name, "x");
  // After a Tick the current record is valid, but ParamValue still gives -1 while the parameter
  // block is missing.
  f.Tick();
  EXPECT_EQ(doc.CurDataValid, 1);
  EXPECT_FLOAT_EQ(doc.ParamValue(0), -1.0f);  // no parameter block yet
  HistoryPoint p;
  // PointParamValue takes the temperature from the point itself, even with no parameter block
  // read. Indexes outside 0..29 give -1.
  p.Temperature[3] = 25.5f;
  EXPECT_FLOAT_EQ(doc.PointParamValue(3, p), 25.5f);
  EXPECT_FLOAT_EQ(doc.PointParamValue(30, p), -1.0f);
  EXPECT_FLOAT_EQ(doc.PointParamValue(-1, p), -1.0f);

  // A second fixture without the failure: ParamValue is -1 until the first Tick, then 320 / 16 =
  // 20.
  DocFixture g;
  CKolvatDoc& fresh = g.MakeDoc();
  EXPECT_FLOAT_EQ(fresh.ParamValue(0), -1.0f);  // no current data yet
  g.Tick();
  EXPECT_FLOAT_EQ(fresh.ParamValue(0), 320 * 0.0625f);  // the model's first temperature
  EXPECT_FLOAT_EQ(fresh.ParamValue(30), -1.0f);
  EXPECT_FLOAT_EQ(fresh.ParamValue(-5), -1.0f);
}

// A point keeps what the record said: every catalogue value of the point equals the value taken
// from the record it was made of.
TEST(CatalogueOfDocument, PointValuesEqualRecordValuesForEveryParameter) {
  // Channels 1 and 3 get non-factory calibration, and the regime written through the link sets
  // PwmAuto and LogOutData. The analog, PWM and output formulas therefore meet values other than
  // the defaults. Each of five ticks compares every parameter of a fresh point with the record.
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  EepParams params = doc.Params;
  params.Adc[1] = {-300, 0.25f};
  params.Adc[3] = {1000, 2.0f};
  // The changed block is put back into the document, so that ParamValue and MakePoint both use it.
  doc.Params = params;
  RegimData r = doc.WorkRegim;
  r.PwmAuto = 0x2D;
  r.LogOutData = 0x0A;
  f.link.WriteCurRegimData(r);
  for (int tick = 0; tick < 5; ++tick) {
    f.Tick();
    const HistoryPoint p = doc.MakePoint(doc.Current);
    for (int i = 0; i < kParamCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(doc.PointParamValue(i, p), doc.ParamValue(i));
    }
  }
}

}  // namespace
}  // namespace kolvat
