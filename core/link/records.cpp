/*
 * Encodes and decodes the controller's binary records, and supplies their factory contents and the
 * conversions between raw field values and physical units. One Fields template per record lists
 * its fields in wire order. A little-endian Writer or Reader walks that list, so encoding and
 * decoding stay in step, and compile-time checks confirm that each walk covers exactly the
 * record's kSize bytes. Nicknames are kept as fixed-width Windows-1251 text and converted to and
 * from UTF-8 when read or built.
 */
#include "core/link/records.h"

#include <bit>
#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/text/cp1251.h"
#include "core/text/numeric.h"

namespace kolvat {

namespace {

// Sequential little-endian writer over a record image. Its Field overloads mirror Reader's, so
// one walk of a record's fields serves both directions.
class Writer {
public:
  // Writes through p_ with no bounds check; the buffer must hold the whole record, which the kSize
  // arrays used below provide.
  constexpr explicit Writer(Byte* out) : p_(out) {}

  constexpr void Field(const std::uint8_t& v) { *p_++ = v; }
  constexpr void Field(const char& c) { Field(static_cast<std::uint8_t>(c)); }
  // Low byte first: 0x1234 goes out as 34 12.
  constexpr void Field(const std::uint16_t& v) {
    Field(static_cast<std::uint8_t>(v & 0xFF));
    Field(static_cast<std::uint8_t>(v >> 8));
  }
  // Two's-complement bits: -1 becomes 0xFFFF, written FF FF.
  constexpr void Field(const std::int16_t& v) { Field(static_cast<std::uint16_t>(v)); }
  // The float's bit pattern goes out untouched, NaN payloads included.
  constexpr void Field(const float& v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    // The low 16-bit half goes first and each half is itself little-endian, so 1.0f (0x3F800000)
    // is written 00 00 80 3F.
    Field(static_cast<std::uint16_t>(bits & 0xFFFF));
    Field(static_cast<std::uint16_t>(bits >> 16));
  }
  template <class T, std::size_t N>
  constexpr void Field(const std::array<T, N>& a) {
    for (const T& v : a) Field(v);
  }

  constexpr const Byte* Position() const { return p_; }

private:
  Byte* p_;
};

class Reader {
public:
  constexpr explicit Reader(const Byte* in) : p_(in) {}

  constexpr void Field(std::uint8_t& v) { v = *p_++; }
  constexpr void Field(char& c) {
    std::uint8_t b = 0;
    Field(b);
    c = static_cast<char>(b);
  }
  constexpr void Field(std::uint16_t& v) {
    std::uint8_t lo = 0, hi = 0;
    Field(lo);
    Field(hi);
    // Bytes 34 12 read back as 0x1234.
    v = static_cast<std::uint16_t>(lo | (hi << 8));
  }
  constexpr void Field(std::int16_t& v) {
    std::uint16_t u = 0;
    Field(u);
    // The uint16 to int16 conversion is modular, so 0xFFFF reads back as -1.
    v = static_cast<std::int16_t>(u);
  }
  constexpr void Field(float& v) {
    std::uint16_t lo = 0, hi = 0;
    Field(lo);
    Field(hi);
    // Reverses the Writer's split, so a float round-trips bit for bit.
    v = std::bit_cast<float>(std::uint32_t{lo} | std::uint32_t{hi} << 16);
  }
  template <class T, std::size_t N>
  constexpr void Field(std::array<T, N>& a) {
    for (T& v : a) Field(v);
  }

  constexpr const Byte* Position() const { return p_; }

private:
  const Byte* p_;
};

// The wire layout of each record: its fields in wire order, walked by a Writer over a const
// record or by a Reader over one it fills.
template <class Rec, class Plain>
concept RecordOf = std::same_as<std::remove_const_t<Rec>, Plain>;

// RecordOf lets each overload take the record const or not, so the same list drives a Writer over
// a const record and a Reader over one it fills.
template <class Io, RecordOf<AvSgStr> Rec>
constexpr void Fields(Io& io, Rec& s) {
  io.Field(s.Enb);
  io.Field(s.Inverse);
  io.Field(s.Fix);
  io.Field(s.SoundEnb);
  io.Field(s.Levels);
}

template <class Io, RecordOf<PidReg> Rec>
constexpr void Fields(Io& io, Rec& p) {
  io.Field(p.InpParNum);
  io.Field(p.SetValue);
  io.Field(p.Kp);
  io.Field(p.Ki);
  io.Field(p.Kd);
}

template <class Io, RecordOf<AdcCal> Rec>
constexpr void Fields(Io& io, Rec& cal) {
  io.Field(cal.Offset);
  io.Field(cal.Mult);
}

template <class Io, RecordOf<CurData> Rec>
constexpr void Fields(Io& io, Rec& d) {
  io.Field(d.ADC);
  io.Field(d.Term);
  io.Field(d.LogInp);
  io.Field(d.LogOut);
  io.Field(d.PwmData);
  io.Field(d.WorkRegNum);
  io.Field(d.WrkStart);
  io.Field(d.AvarState);
  io.Field(d.SignalState);
  io.Field(d.SysTimeSec);
  io.Field(d.SysTimeMin);
  io.Field(d.SysTimeHour);
  io.Field(d.RegTime);
  io.Field(d.PwmAuto);
}

template <class Io, RecordOf<RegimData> Rec>
constexpr void Fields(Io& io, Rec& r) {
  io.Field(r.NextReg);
  io.Field(r.NextReg0_ParNum);
  io.Field(r.NextReg1_ParNum);
  io.Field(r.CondFlags);
  io.Field(r.NextRegim0_ParVal);
  io.Field(r.NextRegim1_ParVal);
  // Nested records are walked in place, with nothing between them and the surrounding fields.
  Fields(io, r.AvarStr);
  Fields(io, r.SignalStr);
  io.Field(r.LogOutData);
  io.Field(r.PwmAuto);
  io.Field(r.PwmInverse);
  io.Field(r.PwmManual);
  io.Field(r.PwmSet0);
  io.Field(r.PwmSet100);
  io.Field(r.PwmPeriod);
  // The PID entries follow one another in array order, as the ADC calibrations do in EepParams.
  for (auto& pid : r.Pid) Fields(io, pid);
}

template <class Io, RecordOf<EepParams> Rec>
constexpr void Fields(Io& io, Rec& p) {
  io.Field(p.NickName);
  io.Field(p.LogOutLevelName);
  io.Field(p.LogInpStateName);
  io.Field(p.Spare);
  for (auto& cal : p.Adc) Fields(io, cal);
  io.Field(p.CtrlData);
}

// Encoding and decoding a record each move through exactly its wire size. A walk too short
// fails these checks; one too long runs off the image, which no constant evaluation allows.
template <class Rec>
constexpr bool WalkCoversRecord() {
  std::array<Byte, Rec::kSize> image{};
  Rec rec{};
  Writer w(image.data());
  Fields(w, std::as_const(rec));
  Reader r(image.data());
  Fields(r, rec);
  const Byte* end = image.data() + image.size();
  return w.Position() == end && r.Position() == end;
}
// If a record's Fields list changes without its kSize, or the reverse, the build stops here.
static_assert(WalkCoversRecord<AvSgStr>());
static_assert(WalkCoversRecord<PidReg>());
static_assert(WalkCoversRecord<CurData>());
static_assert(WalkCoversRecord<RegimData>());
static_assert(WalkCoversRecord<EepParams>());

template <class Rec>
std::array<Byte, Rec::kSize> EncodeRecord(const Rec& rec) {
  // The image is zeroed before the walk, so no byte is left indeterminate.
  std::array<Byte, Rec::kSize> image{};
  Writer w(image.data());
  Fields(w, rec);
  return image;
}

template <class Rec>
Rec DecodeRecord(const std::array<Byte, Rec::kSize>& image) {
  // Rec starts default-initialised; the walk then assigns every field listed in Fields.
  Rec rec;
  Reader r(image.data());
  Fields(r, rec);
  return rec;
}

// Keeps the low 16 bits of an integer result, as the controller's 16-bit fields do.
std::int16_t Low16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// Two-byte (or five-byte) 1251 text from a UTF-8 literal; the literals are exactly as wide as
// the field they fill.
template <std::size_t N>
std::array<char, N> Cp1251Field(std::string_view utf8) {
  // Bytes past N are dropped, and a shorter conversion leaves the rest of the field zero.
  const std::string bytes = Utf8ToCp1251(utf8);
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

}  // namespace

CurDataBytes Encode(const CurData& r) { return EncodeRecord(r); }
RegimDataBytes Encode(const RegimData& r) { return EncodeRecord(r); }
EepParamsBytes Encode(const EepParams& r) { return EncodeRecord(r); }
CurData DecodeCurData(const CurDataBytes& b) { return DecodeRecord<CurData>(b); }
RegimData DecodeRegimData(const RegimDataBytes& b) { return DecodeRecord<RegimData>(b); }
EepParams DecodeEepParams(const EepParamsBytes& b) { return DecodeRecord<EepParams>(b); }

// The records are compared by their wire images, so floats compare bitwise: 0.0 and -0.0 differ,
// while identical NaN bit patterns match.
bool SameBytes(const RegimData& a, const RegimData& b) { return Encode(a) == Encode(b); }
bool SameBytes(const EepParams& a, const EepParams& b) { return Encode(a) == Encode(b); }

EepParams FactoryEepParams() {
  // The slot order groups temperatures 0..7, differences 8..11, analogues 12..15, PWM 16..21,
  // outputs 22..25 and inputs 26..29, which matches the offsets in NickSlotOfCtrlParam.
  static constexpr std::string_view kNicks[EepParams::kNickSlots] = {
      "Тб", "Тд", "Тк", "Тв", "Та", "Т5", "Т6", "Т7",  // temperature channels
      "D1", "D2", "D3", "D4",                          // temperature differences, Latin D
      "Дб", "ПС", "А2", "А3",                          // analogue channels
      "Мб", "Мн", "От", "Вд", "К2", "К1",              // PWM channels
      "О1", "О2", "О3", "О4",                          // logic outputs
      "И1", "И2", "И3", "И4",                          // logic inputs
  };
  static constexpr std::array<Byte, 32> kCtrlData = {
      0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x08, 0x00, 0x0b, 0x00,
      0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x07, 0x08, 0x00, 0x0b, 0x00,
  };

  EepParams p;
  for (std::size_t i = 0; i < EepParams::kNickSlots; ++i) p.NickName[i] = Cp1251Field<2>(kNicks[i]);
  for (auto& levels : p.LogOutLevelName) {
    // Each label is exactly five characters, the shorter one padded with a space, so it fills its
    // field with no terminating zero.
    levels[0] = Cp1251Field<5>("Откл.");
    levels[1] = Cp1251Field<5>("Вкл. ");
  }
  for (auto& states : p.LogInpStateName) {
    states[0] = Cp1251Field<5>("Норма");
    states[1] = Cp1251Field<5>("Авар.");
  }
  p.Spare = {' ', ' '};
  // An identity calibration: with Offset 0 and Mult 1, a raw count reads as itself.
  for (AdcCal& cal : p.Adc) cal = AdcCal{0, 1.0f};
  p.CtrlData = kCtrlData;
  return p;
}

RegimData FactoryRegim(int n) {
  RegimData r;
  // The alarm and signal settings both start with every sound bit set; every field not set here
  // keeps the value RegimData's initialisers give.
  for (AvSgStr* s : {&r.AvarStr, &r.SignalStr}) s->SoundEnb = 0xFFFF;
  r.PwmSet100.fill(10000);
  r.PwmPeriod.fill(10000);
  for (PidReg& p : r.Pid) p.Kp = 1.0f;
  // Only regimes 1..7 get these values, and regime 0 keeps the defaults. n * 0x11 repeats n in
  // both nibbles: 3 gives 0x33.
  if (n >= 1 && n <= 7) {
    r.NextReg = static_cast<std::uint8_t>(n * 0x11);
    r.NextReg1_ParNum = 1;
    r.NextRegim0_ParVal = 1248;  // 78.0 degrees
    r.NextRegim1_ParVal = 1248;
  }
  return r;
}

// Sixteenths of a degree: raw 320 is 20.0 and -8 is -0.5.
double TempFromRaw(std::int16_t raw) { return raw * 0.0625; }

// Only the low 16 bits survive: 20.0 degrees gives 320, while 3000 degrees (48000) wraps to
// -17536.
std::int16_t TempToRaw(double degrees) { return Low16(TruncOr<std::int64_t>(degrees * 16.0, 0)); }

double AnalogFromRaw(int raw, const AdcCal& cal) {
  // Raw minus Offset, times Mult: with Offset 100 and Mult 0.5, raw 300 gives 100.
  return static_cast<double>(raw - cal.Offset) * static_cast<double>(cal.Mult);
}

std::int16_t AnalogToRaw(double value, const AdcCal& cal) {
  // A zero or non-finite Mult makes the quotient non-finite or NaN; that counts as 0.
  // The sum is taken in 16 bits: a huge count plus Offset must not overflow 64 bits.
  const std::int64_t counts = TruncOr<std::int64_t>(value / static_cast<double>(cal.Mult), 0);
  // The inverse of AnalogFromRaw: value 100 with Offset 100 and Mult 0.5 gives 200 counts plus
  // 100, which is 300.
  return Low16(static_cast<std::uint16_t>(counts) + static_cast<std::uint16_t>(cal.Offset));
}

CtrlParamKind KindOfCtrlParam(int n) {
  if (n >= 0 && n <= 7) return CtrlParamKind::Temperature;
  if (n >= 8 && n <= 11) return CtrlParamKind::Analogue;
  if (n >= 12 && n <= 15) return CtrlParamKind::LogicInput;
  if (n >= 16 && n <= 19) return CtrlParamKind::TempDifference;
  if (n == 20) return CtrlParamKind::RegimeTime;
  return CtrlParamKind::None;
}

// Regime time and unknown numbers have no nickname and give -1. Examples: 9 gives 13, 13 gives 27,
// 17 gives 9.
int NickSlotOfCtrlParam(int n) {
  switch (KindOfCtrlParam(n)) {
    case CtrlParamKind::Temperature: return n;
    case CtrlParamKind::Analogue: return n + 4;
    case CtrlParamKind::LogicInput: return n + 14;
    case CtrlParamKind::TempDifference: return n - 8;
    case CtrlParamKind::RegimeTime:
    case CtrlParamKind::None: break;
  }
  return -1;
}

std::string NickNameText(const EepParams& p, int slot) {
  if (slot < 0 || slot >= static_cast<int>(EepParams::kNickSlots)) return {};
  const EepParams::Nick& nick = p.NickName[static_cast<std::size_t>(slot)];
  std::string_view bytes(nick.data(), nick.size());
  // The nickname ends at its first zero byte, or fills the whole field when it has none; an
  // out-of-range slot gives an empty string.
  bytes = bytes.substr(0, bytes.find('\0'));
  return Cp1251ToUtf8(bytes);
}

}  // namespace kolvat
