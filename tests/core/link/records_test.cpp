/*
 * Checks the byte layouts of the measurement, regime and parameter records and the helpers built
 * on them. Visitor functions list every field with its byte offset independently of the codec;
 * filling fields from a position pattern must encode to that pattern, and decoding the pattern
 * must give the fields back. Random images with unusual float bits must survive decode and encode
 * unchanged, and SameBytes must see a change in any byte. ImageBuilder writes the factory images
 * out field by field; the remaining tests cover nibble and flag accessors, raw unit conversions
 * and controller parameter numbering.
 */
#include "core/link/records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kolvat {
namespace {

// ---- A byte image where every byte differs from its neighbours and none is zero (up to 220),
// so a field written or read at a wrong offset, in a wrong order or left out shows at once.

Byte Pat(std::size_t i) { return static_cast<Byte>((29 * i + 20) & 0xFF); }

// Fills N bytes with the position pattern, the image every field-at-its-offset test compares
// against.
template <std::size_t N>
std::array<Byte, N> PatternImage() {
  std::array<Byte, N> b{};
  for (std::size_t i = 0; i < N; ++i) b[i] = Pat(i);
  return b;
}

// Little-endian bits of a field of type T taken from the pattern at offset.
template <class T>
std::uint32_t PatBits(std::size_t offset) {
  // Assembles sizeof(T) pattern bytes little-endian; a 16-bit field at offset 0 gets Pat(0) = 20
  // and Pat(1) = 49, so 0x3114.
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint32_t{Pat(offset + i)} << (8 * i);
  return v;
}

template <class T>
std::uint32_t BitsOf(const T& field) {
  // Floats are compared by bits so NaN patterns still match; integers go through their unsigned
  // type so an int16 of -1 gives 0xFFFF, the same as PatBits.
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<std::uint32_t>(field);
  } else {
    return static_cast<std::make_unsigned_t<T>>(field);
  }
}

template <class T>
void SetFromPattern(T& field, std::size_t offset) {
  // The float's bits are set directly, so patterns that form NaNs keep their exact bits.
  if constexpr (std::is_same_v<T, float>) {
    field = std::bit_cast<float>(PatBits<T>(offset));
  } else {
    field = static_cast<T>(PatBits<T>(offset));
  }
}

// The wire layouts, written down here independently: every field with its byte offset.
template <class Rec, class F>
void VisitCurData(Rec& d, F&& f) {
  // Offsets run to byte 43; the 16-bit fields from 34 on sit at odd or unaligned positions, which
  // a padded struct copy would miss.
  for (std::size_t k = 0; k < 4; ++k) f(d.ADC[k], 2 * k);
  for (std::size_t t = 0; t < 8; ++t) f(d.Term[t], 8 + 2 * t);
  f(d.LogInp, 24);
  f(d.LogOut, 25);
  for (std::size_t i = 0; i < 6; ++i) f(d.PwmData[i], 26 + i);
  f(d.WorkRegNum, 32);
  f(d.WrkStart, 33);
  f(d.AvarState, 34);
  f(d.SignalState, 36);
  f(d.SysTimeSec, 38);
  f(d.SysTimeMin, 39);
  f(d.SysTimeHour, 40);
  f(d.RegTime, 41);
  f(d.PwmAuto, 43);
}

template <class S, class F>
void VisitAvSg(S& s, std::size_t base, F&& f) {
  // Four 16-bit flags then twelve 16-bit levels, 32 bytes per block; the two blocks start at 8 and
  // 40.
  f(s.Enb, base + 0);
  f(s.Inverse, base + 2);
  f(s.Fix, base + 4);
  f(s.SoundEnb, base + 6);
  for (std::size_t i = 0; i < 12; ++i) f(s.Levels[i], base + 8 + 2 * i);
}

template <class Rec, class F>
void VisitRegimData(Rec& r, F&& f) {
  f(r.NextReg, 0);
  f(r.NextReg0_ParNum, 1);
  f(r.NextReg1_ParNum, 2);
  f(r.CondFlags, 3);
  f(r.NextRegim0_ParVal, 4);
  f(r.NextRegim1_ParVal, 6);
  VisitAvSg(r.AvarStr, 8, f);
  VisitAvSg(r.SignalStr, 40, f);
  f(r.LogOutData, 72);
  f(r.PwmAuto, 73);
  f(r.PwmInverse, 74);
  for (std::size_t i = 0; i < 6; ++i) f(r.PwmManual[i], 75 + i);
  for (std::size_t i = 0; i < 6; ++i) f(r.PwmSet0[i], 81 + 2 * i);
  for (std::size_t i = 0; i < 6; ++i) f(r.PwmSet100[i], 93 + 2 * i);
  for (std::size_t i = 0; i < 3; ++i) f(r.PwmPeriod[i], 105 + 2 * i);
  // Six regulator blocks of 15 bytes from 111: a 1-byte input number, a 2-byte set value and three
  // 4-byte float gains at 3, 7 and 11.
  for (std::size_t j = 0; j < 6; ++j) {
    const std::size_t base = 111 + 15 * j;
    f(r.Pid[j].InpParNum, base + 0);
    f(r.Pid[j].SetValue, base + 1);
    f(r.Pid[j].Kp, base + 3);
    f(r.Pid[j].Ki, base + 7);
    f(r.Pid[j].Kd, base + 11);
  }
}

template <class Rec, class F>
void VisitEepParams(Rec& p, F&& f) {
  // Thirty 2-byte nicknames fill 0..59; output level names take 60..99 and input state names
  // 100..139 as 4 x 2 x 5 bytes; two spare bytes at 140; four 6-byte calibrations (int16 offset,
  // float multiplier) from 142; 32 control bytes from 166.
  for (std::size_t s = 0; s < 30; ++s)
    for (std::size_t c = 0; c < 2; ++c) f(p.NickName[s][c], 2 * s + c);
  for (std::size_t j = 0; j < 4; ++j)
    for (std::size_t l = 0; l < 2; ++l)
      for (std::size_t c = 0; c < 5; ++c) {
        f(p.LogOutLevelName[j][l][c], 60 + 10 * j + 5 * l + c);
        f(p.LogInpStateName[j][l][c], 100 + 10 * j + 5 * l + c);
      }
  for (std::size_t c = 0; c < 2; ++c) f(p.Spare[c], 140 + c);
  for (std::size_t k = 0; k < 4; ++k) {
    f(p.Adc[k].Offset, 142 + 6 * k);
    f(p.Adc[k].Mult, 144 + 6 * k);
  }
  for (std::size_t i = 0; i < 32; ++i) f(p.CtrlData[i], 166 + i);
}

// Passed as one generic visitor so the same field list drives both filling and checking.
const auto kSetFromPattern = [](auto& field, std::size_t offset) { SetFromPattern(field, offset); };

const auto kExpectPattern = [](const auto& field, std::size_t offset) {
  using T = std::remove_cvref_t<decltype(field)>;
  EXPECT_EQ(BitsOf(field), PatBits<T>(offset)) << "field at offset " << offset;
};

// Encoding checks every field's offset and byte order; decoding the same image checks the reverse
// direction.
TEST(RecordLayout, CurDataEncodesAndDecodesEveryFieldAtItsOffset) {
  CurData d;
  VisitCurData(d, kSetFromPattern);
  EXPECT_EQ(Encode(d), PatternImage<CurData::kSize>());

  const CurData back = DecodeCurData(PatternImage<CurData::kSize>());
  VisitCurData(back, kExpectPattern);
}

TEST(RecordLayout, RegimDataEncodesAndDecodesEveryFieldAtItsOffset) {
  RegimData r;
  VisitRegimData(r, kSetFromPattern);
  EXPECT_EQ(Encode(r), PatternImage<RegimData::kSize>());

  const RegimData back = DecodeRegimData(PatternImage<RegimData::kSize>());
  VisitRegimData(back, kExpectPattern);
}

TEST(RecordLayout, EepParamsEncodesAndDecodesEveryFieldAtItsOffset) {
  EepParams p;
  VisitEepParams(p, kSetFromPattern);
  EXPECT_EQ(Encode(p), PatternImage<EepParams::kSize>());

  const EepParams back = DecodeEepParams(PatternImage<EepParams::kSize>());
  VisitEepParams(back, kExpectPattern);
}

// A lone unaligned field lands on its two (or four) bytes and nowhere else.
TEST(RecordLayout, UnalignedFieldsTouchOnlyTheirOwnBytes) {
  // Little-endian at offset 41, with all other bytes left zero.
  CurData d;
  d.RegTime = 0xBEEF;
  CurDataBytes want{};
  want[41] = 0xEF;
  want[42] = 0xBE;
  EXPECT_EQ(Encode(d), want);

  for (std::size_t k = 0; k < 4; ++k) {
    EepParams p;
    // Float 1.0 has zero low bytes, so only bytes 2 and 3 of the multiplier at 144 + 6k are
    // nonzero.
    p.Adc[k].Mult = 1.0f;  // 0x3F800000
    EepParamsBytes img{};
    img[144 + 6 * k + 2] = 0x80;
    img[144 + 6 * k + 3] = 0x3F;
    EXPECT_EQ(Encode(p), img) << "channel " << k;
    EXPECT_EQ(DecodeEepParams(img).Adc[k].Mult, 1.0f);
  }
}

// ---- Round trips of arbitrary images, NaN payloads included.

template <std::size_t N>
std::array<Byte, N> RandomImage(std::mt19937& gen) {
  // Takes the low byte of each generator output.
  std::array<Byte, N> b{};
  for (Byte& x : b) x = static_cast<Byte>(gen() & 0xFF);
  return b;
}

template <std::size_t N>
void PutBits(std::array<Byte, N>& b, std::size_t offset, std::uint32_t bits) {
  // Writes four bytes little-endian at offset, overwriting what is there.
  for (std::size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<Byte>(bits >> (8 * i));
}

// Signalling and quiet NaNs with payloads, negative zero, a denormal, infinity.
constexpr std::uint32_t kOddFloats[] = {0x7FA00001, 0xFFC12345, 0x7F800001, 0x80000000, 0x00000001, 0xFF800000};

TEST(RecordRoundTrip, ArbitraryImagesComeBackByteForByte) {
  // A fixed seed makes every run use the same images.
  std::mt19937 gen(20240601);
  for (int i = 0; i < 300; ++i) {
    const auto cur = RandomImage<CurData::kSize>(gen);
    EXPECT_EQ(Encode(DecodeCurData(cur)), cur);

    auto regim = RandomImage<RegimData::kSize>(gen);
    auto params = RandomImage<EepParams::kSize>(gen);
    const std::uint32_t odd = kOddFloats[static_cast<std::size_t>(i) % std::size(kOddFloats)];
    // Places the odd float at regulator i % 6, gain i % 3 (Kp, Ki or Kd at 3, 7, 11) and at
    // calibration multiplier i % 4, so the float fields must be carried as bits to come back
    // unchanged.
    PutBits(regim, 111 + 15 * static_cast<std::size_t>(i % 6) + 3 + 4 * static_cast<std::size_t>(i % 3), odd);
    PutBits(params, 144 + 6 * static_cast<std::size_t>(i % 4), odd);
    EXPECT_EQ(Encode(DecodeRegimData(regim)), regim);
    EXPECT_EQ(Encode(DecodeEepParams(params)), params);
  }
}

// Offset 114 is 111 + 3, regulator 0's Kp, and 144 is calibration 0's multiplier. Flipping one bit
// in each byte in turn shows SameBytes looks at every byte, including the float bits.
TEST(RecordRoundTrip, SameBytesSeesEveryByteAndComparesNaNByBits) {
  std::mt19937 gen(7);
  auto regimImg = RandomImage<RegimData::kSize>(gen);
  auto paramsImg = RandomImage<EepParams::kSize>(gen);
  PutBits(regimImg, 114, 0x7FC00000);  // Kp of regulator 0: NaN equals itself by bits
  PutBits(paramsImg, 144, 0x7FC00000);
  const RegimData regim = DecodeRegimData(regimImg);
  const EepParams params = DecodeEepParams(paramsImg);
  EXPECT_TRUE(SameBytes(regim, DecodeRegimData(regimImg)));
  EXPECT_TRUE(SameBytes(params, DecodeEepParams(paramsImg)));

  for (std::size_t i = 0; i < RegimData::kSize; ++i) {
    auto changed = regimImg;
    changed[i] ^= 0x01;
    EXPECT_FALSE(SameBytes(regim, DecodeRegimData(changed))) << "byte " << i;
  }
  for (std::size_t i = 0; i < EepParams::kSize; ++i) {
    auto changed = paramsImg;
    changed[i] ^= 0x80;
    EXPECT_FALSE(SameBytes(params, DecodeEepParams(changed))) << "byte " << i;
  }
  // Payloads of two NaNs differ: not the same record.
  auto otherNaN = regimImg;
  PutBits(otherNaN, 114, 0x7FC00001);
  EXPECT_FALSE(SameBytes(regim, DecodeRegimData(otherNaN)));
}

// ---- Factory contents, as whole images.

// Appends little-endian fields to an image under construction.
struct ImageBuilder {
  // Fields are appended little-endian in call order, so the call sequence is the layout.
  std::vector<Byte> b;
  void U8(unsigned v) { b.push_back(static_cast<Byte>(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Zeros(std::size_t n) { b.insert(b.end(), n, 0); }
  // ASCII and the Cyrillic letters А..я of a UTF-8 text, as code page 1251 bytes.
  void Text(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        U8(c);
        continue;
      }
      const auto c2 = static_cast<unsigned char>(utf8[++i]);
      const unsigned cp = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
      ASSERT_TRUE(cp >= 0x410 && cp <= 0x44F) << cp;
      U8(0xC0 + (cp - 0x410));
    }
  }
  template <std::size_t N>
  std::array<Byte, N> Image() const {
    // A wrong size is reported but an image is still returned, cut short or padded with zeros.
    EXPECT_EQ(b.size(), N);
    std::array<Byte, N> a{};
    for (std::size_t i = 0; i < N && i < b.size(); ++i) a[i] = b[i];
    return a;
  }
};

TEST(FactoryContents, ParameterBlockImage) {
  ImageBuilder w;
  // Nickname slots 0..7 from eight two-letter names, slots 8..11 next, then slots 12..29: 30
  // slots, 60 bytes.
  w.Text("ТбТдТкТвТаТ5Т6Т7");
  w.Text("D1D2D3D4");
  w.Text("ДбПСА2А3МбМнОтВдК2К1О1О2О3О4И1И2И3И4");
  // Four 10-byte pairs of 5-byte output level names fill 60..99, then four for the input states
  // fill 100..139.
  for (int j = 0; j < 4; ++j) w.Text("Откл.Вкл. ");
  for (int j = 0; j < 4; ++j) w.Text("НормаАвар.");
  // The two spare bytes at 140 are blanks.
  w.Text("  ");
  // Each of the four calibrations is offset 0 and multiplier 1.0.
  for (int k = 0; k < 4; ++k) {
    w.U16(0);
    w.U32(0x3F800000);  // 1.0f
  }
  // The 32 control bytes from 166.
  for (unsigned v : {0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x08, 0x00, 0x0b, 0x00,
                     0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x07, 0x08, 0x00, 0x0b, 0x00})
    w.U8(v);

  const auto img = w.Image<EepParams::kSize>();
  EXPECT_EQ(Encode(FactoryEepParams()), img);
  // Spot checks that do not go through the builder: Latin D, and the blank in "Вкл. ".
  EXPECT_EQ(img[16], 'D');
  EXPECT_EQ(img[24], 0xC4);  // "Д" of "Дб"
  // Byte 69 is 60 + 5 + 4, the last byte of the first output's second level name.
  EXPECT_EQ(img[69], ' ');
}

// Regime 0, or regime n with its transition fields.
std::array<Byte, RegimData::kSize> FactoryRegimImage(unsigned n) {
  // NextReg n * 0x11 sets both nibbles to n; regime 0 has zero transition fields, others have
  // NextReg1_ParNum 1 and both transition values 1248, which is 78 degrees at 16 raw units a
  // degree.
  ImageBuilder w;
  w.U8(n * 0x11);
  w.U8(0);
  w.U8(n == 0 ? 0 : 1);
  w.U8(0);
  w.U16(n == 0 ? 0 : 1248);
  w.U16(n == 0 ? 0 : 1248);
  // Each of the two state blocks: three zero flags, SoundEnb 0xFFFF and twelve zero levels (24
  // bytes).
  for (int block = 0; block < 2; ++block) {
    w.U16(0);
    w.U16(0);
    w.U16(0);
    w.U16(0xFFFF);
    w.Zeros(24);
  }
  w.Zeros(3 + 6 + 12);  // LogOutData, PwmAuto, PwmInverse, PwmManual, PwmSet0
  // Six PwmSet100 values and three PwmPeriod values, all 10000.
  for (int i = 0; i < 6 + 3; ++i) w.U16(10000);
  // Each regulator: input 0, set value 0, Kp 1.0, Ki and Kd 0.
  for (int j = 0; j < 6; ++j) {
    w.U8(0);
    w.U16(0);
    w.U32(0x3F800000);
    w.U32(0);
    w.U32(0);
  }
  return w.Image<RegimData::kSize>();
}

TEST(FactoryContents, RegimeImages) {
  EXPECT_EQ(Encode(FactoryRegim(0)), FactoryRegimImage(0));
  EXPECT_EQ(Encode(FactoryRegim(3)), FactoryRegimImage(3));
  // Regimes 1..7 equal regime 3's image except byte 0, which carries n in both nibbles.
  for (int n = 1; n <= 7; ++n) {
    auto want = FactoryRegimImage(3);
    want[0] = static_cast<Byte>(n * 0x11);
    EXPECT_EQ(Encode(FactoryRegim(n)), want) << "regime " << n;
  }
  // Numbers outside 0..7, above or below, give regime 0's image.
  EXPECT_EQ(Encode(FactoryRegim(8)), FactoryRegimImage(0));
  EXPECT_EQ(Encode(FactoryRegim(-1)), FactoryRegimImage(0));
}

// Slots outside 0..29 give empty text, and the text stops at the first zero byte, so a slot
// starting with zero is empty whatever follows.
TEST(FactoryContents, NicknamesReadBackAsText) {
  const EepParams p = FactoryEepParams();
  EXPECT_EQ(NickNameText(p, 0), "Тб");
  EXPECT_EQ(NickNameText(p, 8), "D1");
  EXPECT_EQ(NickNameText(p, 13), "ПС");
  EXPECT_EQ(NickNameText(p, 29), "И4");
  EXPECT_EQ(NickNameText(p, -1), "");
  EXPECT_EQ(NickNameText(p, 30), "");

  EepParams q = p;
  q.NickName[5] = {'X', '\0'};
  q.NickName[6] = {'\0', 'Y'};
  EXPECT_EQ(NickNameText(q, 5), "X");
  EXPECT_EQ(NickNameText(q, 6), "");
}

// ---- Fields read from packed bytes.

TEST(RegimeFields, NibblesAndConditionFlagsAreReadSeparately) {
  // The low nibble gives NextReg0 and the high nibble NextReg1: 0x7A gives 10 and 7.
  RegimData r;
  r.NextReg = 0x7A;
  EXPECT_EQ(NextReg0(r), 10);
  EXPECT_EQ(NextReg1(r), 7);

  struct Case {
    std::uint8_t flags;
    bool less0, less1;
  };
  for (const Case& c : {Case{0x00, false, false}, Case{0x01, true, false}, Case{0x02, false, true},
                        Case{0x03, true, true}, Case{0xFC, false, false}}) {
    // Bit 0 gives condition 0, bit 1 condition 1; 0xFC shows the other bits are ignored.
    r.CondFlags = c.flags;
    EXPECT_EQ(Cond0Less(r), c.less0) << int{c.flags};
    EXPECT_EQ(Cond1Less(r), c.less1) << int{c.flags};
  }
}

// ---- Raw units.

TEST(RawUnits, Temperatures) {
  struct Case {
    double degrees;
    std::int16_t raw;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Degrees times 16, truncated toward zero, low 16 bits: 20.07 gives 321.12, so 321, and 0.06
  // gives 0. 2048 gives 32768, which wraps to -32768, and 4096 gives 65536, so 0. NaN, infinities
  // and values too large give 0.
  for (const Case& c : {Case{78.0, 1248}, Case{20.07, 321}, Case{-1.0, -16}, Case{-20.07, -321}, Case{0.06, 0},
                        Case{2047.9375, 32767}, Case{2048.0, -32768}, Case{4096.0, 0}, Case{nan, 0}, Case{inf, 0},
                        Case{-inf, 0}, Case{1e300, 0}, Case{-1e300, 0}}) {
    EXPECT_EQ(TempToRaw(c.degrees), c.raw) << c.degrees;
  }
  // Raw divided by 16: 321 gives 20.0625, not the 20.07 it came from.
  EXPECT_EQ(TempFromRaw(1248), 78.0);
  EXPECT_EQ(TempFromRaw(-16), -1.0);
  EXPECT_EQ(TempFromRaw(321), 20.0625);
}

TEST(RawUnits, AnalogueChannels) {
  // (raw - offset) * multiplier with raw read unsigned: (100 - 200) * 0.5 = -50, and (65535 + 1) *
  // 1 = 65536.
  EXPECT_EQ(AnalogFromRaw(100, AdcCal{200, 0.5f}), -50.0);
  EXPECT_EQ(AnalogFromRaw(65535, AdcCal{-1, 1.0f}), 65536.0);
  EXPECT_EQ(AnalogFromRaw(500, AdcCal{100, 0.5f}), 200.0);

  struct Case {
    double value;
    AdcCal cal;
    std::int16_t raw;
  };
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  const float finf = std::numeric_limits<float>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // value / multiplier truncated toward zero, plus offset, in the low 16 bits: 40000 becomes 40000
  // - 65536 = -25536. In the last case the count is 2^63 - 1024, whose low 16 bits 0xFC00 plus
  // 0x7FFF give 0x17BFF, kept as 0x7BFF.
  const Case cases[] = {
      {-50.0, {200, 0.5f}, 100},
      {200.0, {100, 0.5f}, 500},
      {1.9, {0, 1.0f}, 1},    // truncation, not rounding
      {-1.9, {0, 1.0f}, -1},  // toward zero
      {-1.9, {10, 1.0f}, 9},
      {100.0, {0, -2.0f}, -50},
      {40000.0, {0, 1.0f}, -25536},  // low 16 bits
      {32767.0, {1, 1.0f}, -32768},
      // Hostile input: the quotient counts as 0 and the result is Offset.
      {nan, {7, 1.0f}, 7},
      {inf, {7, 1.0f}, 7},
      {-inf, {7, 1.0f}, 7},
      {1e300, {7, 1.0f}, 7},
      {10.0, {7, 0.0f}, 7},
      {0.0, {7, 0.0f}, 7},
      {10.0, {-3, fnan}, -3},
      {10.0, {7, 1e-30f}, 7},
      {10.0, {7, finf}, 7},  // 10 / inf is 0, a plain zero count
      // The largest count below 2^63 (low bits 0xFC00) plus Offset must not overflow.
      {std::nextafter(0x1p63, 0.0), {32767, 1.0f}, 0x7BFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnalogToRaw(c.value, c.cal), c.raw) << c.value << " offset " << c.cal.Offset << " mult " << c.cal.Mult;
  }
}

// ---- Controller parameter numbering.

TEST(CtrlParams, KindAndNicknameSlot) {
  using K = CtrlParamKind;
  // Parameters 0..7 are temperatures in nickname slots 0..7, 8..11 analogue in slots 12..15,
  // 12..15 logic inputs in slots 26..29, 16..19 temperature differences in slots 8..11, 20 regime
  // time without a slot; any other number is None with slot -1, which NickNameText turns into
  // empty text.
  struct Case {
    int n;
    K kind;
    int slot;
    const char* factoryNick;
  };
  const Case cases[] = {
      {0, K::Temperature, 0, "Тб"},
      {7, K::Temperature, 7, "Т7"},
      {8, K::Analogue, 12, "Дб"},
      {11, K::Analogue, 15, "А3"},
      {12, K::LogicInput, 26, "И1"},
      {15, K::LogicInput, 29, "И4"},
      {16, K::TempDifference, 8, "D1"},
      {19, K::TempDifference, 11, "D4"},
      {20, K::RegimeTime, -1, ""},
      {21, K::None, -1, ""},
      {-1, K::None, -1, ""},
      {255, K::None, -1, ""},
  };
  const EepParams p = FactoryEepParams();
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfCtrlParam(c.n), c.kind) << c.n;
    EXPECT_EQ(NickSlotOfCtrlParam(c.n), c.slot) << c.n;
    EXPECT_EQ(NickNameText(p, NickSlotOfCtrlParam(c.n)), c.factoryNick) << c.n;
  }
}

}  // namespace
}  // namespace kolvat
