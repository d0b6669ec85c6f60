#include "core/link/records.h"

#include <cstring>
#include <string_view>

#include "core/text/cp1251.h"
#include "core/text/numeric.h"

namespace kolvat {

namespace {

// Sequential little-endian writer over a record image; fields are written in wire order.
class Writer {
public:
  explicit Writer(Byte* out) : p_(out) {}

  void U8(std::uint8_t v) { *p_++ = v; }
  void U16(std::uint16_t v) {
    U8(static_cast<Byte>(v & 0xFF));
    U8(static_cast<Byte>(v >> 8));
  }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  // The float's bit pattern goes out untouched, NaN payloads included.
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  template <std::size_t N>
  void Chars(const std::array<char, N>& s) {
    for (char c : s) U8(static_cast<Byte>(c));
  }
  template <std::size_t N>
  void Bytes(const std::array<Byte, N>& s) {
    for (Byte b : s) U8(b);
  }

private:
  Byte* p_;
};

class Reader {
public:
  explicit Reader(const Byte* in) : p_(in) {}

  std::uint8_t U8() { return *p_++; }
  std::uint16_t U16() {
    const std::uint16_t lo = U8();
    const std::uint16_t hi = U8();
    return static_cast<std::uint16_t>(lo | (hi << 8));
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  float F32() {
    const std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  template <std::size_t N>
  void Chars(std::array<char, N>& s) {
    for (char& c : s) c = static_cast<char>(U8());
  }
  template <std::size_t N>
  void Bytes(std::array<Byte, N>& s) {
    for (Byte& b : s) b = U8();
  }

private:
  const Byte* p_;
};

void Put(Writer& w, const AvSgStr& s) {
  w.U16(s.Enb);
  w.U16(s.Inverse);
  w.U16(s.Fix);
  w.U16(s.SoundEnb);
  for (std::int16_t v : s.Levels) w.I16(v);
}

void Get(Reader& r, AvSgStr& s) {
  s.Enb = r.U16();
  s.Inverse = r.U16();
  s.Fix = r.U16();
  s.SoundEnb = r.U16();
  for (std::int16_t& v : s.Levels) v = r.I16();
}

void Put(Writer& w, const PidReg& p) {
  w.U8(p.InpParNum);
  w.I16(p.SetValue);
  w.F32(p.Kp);
  w.F32(p.Ki);
  w.F32(p.Kd);
}

void Get(Reader& r, PidReg& p) {
  p.InpParNum = r.U8();
  p.SetValue = r.I16();
  p.Kp = r.F32();
  p.Ki = r.F32();
  p.Kd = r.F32();
}

// Keeps the low 16 bits of an integer result, as the controller's 16-bit fields do.
std::int16_t Low16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// Two-byte (or five-byte) 1251 text from a UTF-8 literal; the literals are exactly as wide as
// the field they fill.
template <std::size_t N>
std::array<char, N> Cp1251Field(std::string_view utf8) {
  const std::string bytes = Utf8ToCp1251(utf8);
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

}  // namespace

CurDataBytes Encode(const CurData& r) {
  CurDataBytes b{};
  Writer w(b.data());
  for (std::uint16_t v : r.ADC) w.U16(v);
  for (std::int16_t v : r.Term) w.I16(v);
  w.U8(r.LogInp);
  w.U8(r.LogOut);
  w.Bytes(r.PwmData);
  w.U8(r.WorkRegNum);
  w.U8(r.WrkStart);
  w.U16(r.AvarState);
  w.U16(r.SignalState);
  w.U8(r.SysTimeSec);
  w.U8(r.SysTimeMin);
  w.U8(r.SysTimeHour);
  w.U16(r.RegTime);
  w.U8(r.PwmAuto);
  return b;
}

CurData DecodeCurData(const CurDataBytes& b) {
  CurData d;
  Reader r(b.data());
  for (std::uint16_t& v : d.ADC) v = r.U16();
  for (std::int16_t& v : d.Term) v = r.I16();
  d.LogInp = r.U8();
  d.LogOut = r.U8();
  r.Bytes(d.PwmData);
  d.WorkRegNum = r.U8();
  d.WrkStart = r.U8();
  d.AvarState = r.U16();
  d.SignalState = r.U16();
  d.SysTimeSec = r.U8();
  d.SysTimeMin = r.U8();
  d.SysTimeHour = r.U8();
  d.RegTime = r.U16();
  d.PwmAuto = r.U8();
  return d;
}

RegimDataBytes Encode(const RegimData& r) {
  RegimDataBytes b{};
  Writer w(b.data());
  w.U8(r.NextReg);
  w.U8(r.NextReg0_ParNum);
  w.U8(r.NextReg1_ParNum);
  w.U8(r.CondFlags);
  w.I16(r.NextRegim0_ParVal);
  w.I16(r.NextRegim1_ParVal);
  Put(w, r.AvarStr);
  Put(w, r.SignalStr);
  w.U8(r.LogOutData);
  w.U8(r.PwmAuto);
  w.U8(r.PwmInverse);
  w.Bytes(r.PwmManual);
  for (std::uint16_t v : r.PwmSet0) w.U16(v);
  for (std::uint16_t v : r.PwmSet100) w.U16(v);
  for (std::uint16_t v : r.PwmPeriod) w.U16(v);
  for (const PidReg& p : r.Pid) Put(w, p);
  return b;
}

RegimData DecodeRegimData(const RegimDataBytes& b) {
  RegimData d;
  Reader r(b.data());
  d.NextReg = r.U8();
  d.NextReg0_ParNum = r.U8();
  d.NextReg1_ParNum = r.U8();
  d.CondFlags = r.U8();
  d.NextRegim0_ParVal = r.I16();
  d.NextRegim1_ParVal = r.I16();
  Get(r, d.AvarStr);
  Get(r, d.SignalStr);
  d.LogOutData = r.U8();
  d.PwmAuto = r.U8();
  d.PwmInverse = r.U8();
  r.Bytes(d.PwmManual);
  for (std::uint16_t& v : d.PwmSet0) v = r.U16();
  for (std::uint16_t& v : d.PwmSet100) v = r.U16();
  for (std::uint16_t& v : d.PwmPeriod) v = r.U16();
  for (PidReg& p : d.Pid) Get(r, p);
  return d;
}

EepParamsBytes Encode(const EepParams& r) {
  EepParamsBytes b{};
  Writer w(b.data());
  for (const auto& nick : r.NickName) w.Chars(nick);
  for (const auto& levels : r.LogOutLevelName)
    for (const auto& name : levels) w.Chars(name);
  for (const auto& states : r.LogInpStateName)
    for (const auto& name : states) w.Chars(name);
  w.Chars(r.Spare);
  for (const AdcCal& cal : r.Adc) {
    w.I16(cal.Offset);
    w.F32(cal.Mult);
  }
  w.Bytes(r.CtrlData);
  return b;
}

EepParams DecodeEepParams(const EepParamsBytes& b) {
  EepParams d;
  Reader r(b.data());
  for (auto& nick : d.NickName) r.Chars(nick);
  for (auto& levels : d.LogOutLevelName)
    for (auto& name : levels) r.Chars(name);
  for (auto& states : d.LogInpStateName)
    for (auto& name : states) r.Chars(name);
  r.Chars(d.Spare);
  for (AdcCal& cal : d.Adc) {
    cal.Offset = r.I16();
    cal.Mult = r.F32();
  }
  r.Bytes(d.CtrlData);
  return d;
}

bool SameBytes(const RegimData& a, const RegimData& b) { return Encode(a) == Encode(b); }
bool SameBytes(const EepParams& a, const EepParams& b) { return Encode(a) == Encode(b); }

EepParams FactoryEepParams() {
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
    levels[0] = Cp1251Field<5>("Откл.");
    levels[1] = Cp1251Field<5>("Вкл. ");
  }
  for (auto& states : p.LogInpStateName) {
    states[0] = Cp1251Field<5>("Норма");
    states[1] = Cp1251Field<5>("Авар.");
  }
  p.Spare = {' ', ' '};
  for (AdcCal& cal : p.Adc) cal = AdcCal{0, 1.0f};
  p.CtrlData = kCtrlData;
  return p;
}

RegimData FactoryRegim(int n) {
  RegimData r;
  for (AvSgStr* s : {&r.AvarStr, &r.SignalStr}) s->SoundEnb = 0xFFFF;
  r.PwmSet100.fill(10000);
  r.PwmPeriod.fill(10000);
  for (PidReg& p : r.Pid) p.Kp = 1.0f;
  if (n >= 1 && n <= 7) {
    r.NextReg = static_cast<std::uint8_t>(n * 0x11);
    r.NextReg1_ParNum = 1;
    r.NextRegim0_ParVal = 1248;  // 78.0 degrees
    r.NextRegim1_ParVal = 1248;
  }
  return r;
}

double TempFromRaw(std::int16_t raw) { return raw * 0.0625; }

std::int16_t TempToRaw(double degrees) {
  return Low16(TruncOr<std::int64_t>(degrees * 16.0, 0));
}

double AnalogFromRaw(int raw, const AdcCal& cal) {
  return static_cast<double>(raw - cal.Offset) * static_cast<double>(cal.Mult);
}

std::int16_t AnalogToRaw(double value, const AdcCal& cal) {
  // A zero or non-finite Mult makes the quotient non-finite or NaN; that counts as 0.
  // The sum is taken in 16 bits: a huge count plus Offset must not overflow 64 bits.
  const std::int64_t counts = TruncOr<std::int64_t>(value / static_cast<double>(cal.Mult), 0);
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
  bytes = bytes.substr(0, bytes.find('\0'));
  return Cp1251ToUtf8(bytes);
}

}  // namespace kolvat
