#pragma once

#include <array>
#include <cstdint>
#include <string>

// The three binary records the controller exchanges, as readable structs, with byte-exact
// little-endian codecs to and from their fixed wire sizes (packed, no padding).
namespace kolvat {

using Byte = std::uint8_t;

// What the controller has: six PWM outputs, four logic inputs and outputs, and sixteen
// monitored quantities (controller parameters 0..15) with alarm and signal states.
inline constexpr int kPwmChannels = 6;
inline constexpr int kLogInputs = 4;
inline constexpr int kLogOutputs = 4;
inline constexpr int kAlarmInputs = 16;

// Current data, 44 bytes.
struct CurData {
  static constexpr std::size_t kSize = 44;

  std::array<std::uint16_t, 4> ADC{};     // 0: raw counts of analogue channels 0..3
  std::array<std::int16_t, 8> Term{};     // 8: temperatures, 1/16 degree
  std::uint8_t LogInp = 0;                // 24: bits 0..3 logic inputs
  std::uint8_t LogOut = 0;                // 25: bits 0..3 logic outputs
  std::array<std::uint8_t, 6> PwmData{};  // 26: PWM outputs, percent
  std::uint8_t WorkRegNum = 0;            // 32
  std::uint8_t WrkStart = 0;              // 33: 1 = running
  std::uint16_t AvarState = 0;            // 34: alarm bit per controller parameter 0..15
  std::uint16_t SignalState = 0;          // 36
  std::uint8_t SysTimeSec = 0;            // 38
  std::uint8_t SysTimeMin = 0;            // 39
  std::uint8_t SysTimeHour = 0;           // 40
  std::uint16_t RegTime = 0;              // 41 (unaligned)
  std::uint8_t PwmAuto = 0;               // 43: bit i = PWM channel i automatic

  bool operator==(const CurData&) const = default;
};

// Alarm or signal settings, 32 bytes; bit n of each mask is controller parameter n.
struct AvSgStr {
  static constexpr std::size_t kSize = 32;

  std::uint16_t Enb = 0;                  // 0
  std::uint16_t Inverse = 0;              // 2
  std::uint16_t Fix = 0;                  // 4
  std::uint16_t SoundEnb = 0;             // 6
  std::array<std::int16_t, 12> Levels{};  // 8: thresholds of parameters 0..11, raw units

  bool operator==(const AvSgStr&) const = default;
};

// One PID regulator, 15 bytes.
struct PidReg {
  static constexpr std::size_t kSize = 15;

  std::uint8_t InpParNum = 0;  // 0: bits 0..6 input parameter, bit 7 channel automatic
  std::int16_t SetValue = 0;   // 1
  float Kp = 0.0f;             // 3
  float Ki = 0.0f;             // 7
  float Kd = 0.0f;             // 11
};

// One regime, 201 bytes.
struct RegimData {
  static constexpr std::size_t kSize = 201;

  std::uint8_t NextReg = 0;                  // 0: low nibble NextReg0, high nibble NextReg1
  std::uint8_t NextReg0_ParNum = 0;          // 1
  std::uint8_t NextReg1_ParNum = 0;          // 2
  std::uint8_t CondFlags = 0;                // 3: bit 0 / bit 1 set = "<" for condition 0 / 1
  std::int16_t NextRegim0_ParVal = 0;        // 4
  std::int16_t NextRegim1_ParVal = 0;        // 6
  AvSgStr AvarStr;                           // 8
  AvSgStr SignalStr;                         // 40
  std::uint8_t LogOutData = 0;               // 72
  std::uint8_t PwmAuto = 0;                  // 73
  std::uint8_t PwmInverse = 0;               // 74
  std::array<std::uint8_t, 6> PwmManual{};   // 75
  std::array<std::uint16_t, 6> PwmSet0{};    // 81
  std::array<std::uint16_t, 6> PwmSet100{};  // 93
  std::array<std::uint16_t, 3> PwmPeriod{};  // 105
  std::array<PidReg, 6> Pid{};               // 111: the table's `PidReg` array
};

// Calibration of one analogue channel: physical = (raw - Offset) * Mult.
struct AdcCal {
  std::int16_t Offset = 0;
  float Mult = 0.0f;
};

// Parameter block, 198 bytes. Texts are code page 1251 bytes, fixed width, not terminated.
struct EepParams {
  static constexpr std::size_t kSize = 198;
  static constexpr std::size_t kNickSlots = 30;

  using Nick = std::array<char, 2>;
  using LevelName = std::array<char, 5>;

  std::array<Nick, kNickSlots> NickName{};                    // 0
  std::array<std::array<LevelName, 2>, 4> LogOutLevelName{};  // 60 + 10j + 5 * level
  std::array<std::array<LevelName, 2>, 4> LogInpStateName{};  // 100 + 10j + 5 * state
  std::array<char, 2> Spare{};                                // 140
  std::array<AdcCal, 4> Adc{};                                // 142 + 6k: the table's `AdcCal`
  std::array<Byte, 32> CtrlData{};                            // 166: carried unchanged
};

// Byte images of the records.
using CurDataBytes = std::array<Byte, CurData::kSize>;
using RegimDataBytes = std::array<Byte, RegimData::kSize>;
using EepParamsBytes = std::array<Byte, EepParams::kSize>;

CurDataBytes Encode(const CurData& r);
RegimDataBytes Encode(const RegimData& r);
EepParamsBytes Encode(const EepParams& r);
CurData DecodeCurData(const CurDataBytes& b);
RegimData DecodeRegimData(const RegimDataBytes& b);
EepParams DecodeEepParams(const EepParamsBytes& b);

// Whole-record comparison, byte by byte of the wire image (so NaN floats compare by their bits).
bool SameBytes(const RegimData& a, const RegimData& b);
bool SameBytes(const EepParams& a, const EepParams& b);

// Factory contents of the controller's non-volatile memory.
EepParams FactoryEepParams();
RegimData FactoryRegim(int n);  // n in 0..7; other numbers give regime 0's contents

// NextReg nibbles and CondFlags bits (true = "<").
inline int NextReg0(const RegimData& r) { return r.NextReg & 0x0F; }
inline int NextReg1(const RegimData& r) { return r.NextReg >> 4; }
inline bool Cond0Less(const RegimData& r) { return (r.CondFlags & 0x01) != 0; }
inline bool Cond1Less(const RegimData& r) { return (r.CondFlags & 0x02) != 0; }

// Raw units. Conversions into raw units truncate toward zero; a product or quotient that is not
// finite or does not fit a 64-bit integer counts as 0, and only the low 16 bits are stored.
double TempFromRaw(std::int16_t raw);
std::int16_t TempToRaw(double degrees);
double AnalogFromRaw(int raw, const AdcCal& cal);  // (raw - Offset) * Mult, signed difference
std::int16_t AnalogToRaw(double value, const AdcCal& cal);

// Controller parameter numbers 0..20 (transition conditions, PID inputs, alarm and signal bits).
enum class CtrlParamKind { Temperature, Analogue, LogicInput, TempDifference, RegimeTime, None };
CtrlParamKind KindOfCtrlParam(int n);
// Slot in EepParams::NickName for controller parameter n, or -1 (regime time and out of range).
int NickSlotOfCtrlParam(int n);

// Nickname text of a slot as UTF-8: the two bytes, cut at a zero byte; empty for a bad slot.
std::string NickNameText(const EepParams& p, int slot);

}  // namespace kolvat
