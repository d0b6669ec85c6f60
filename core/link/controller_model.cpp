/*
 * Simulates the controller behind the link: factory EEPROM parameters, eight stored regimes, a
 * working regime copied from one of them, and a measurement generator advanced by every successful
 * current-data read. Each public operation first asks Fails whether an injected failure applies,
 * returning 0 then and 1 otherwise, so settings from FailAll, FailOperation and FailOperationAfter
 * decide the outcome of the next calls. Step derives all readings from the step counter, a linear
 * congruential generator and the working regime, so the sequence from construction is repeatable.
 */
#include "core/link/controller_model.h"

#include <cmath>
#include <iterator>

namespace kolvat {

// The table is indexed by the enum's value; LinkOp::Count, or any value past the table, gives an
// empty string.
const char* LinkOpName(LinkOp op) {
  static constexpr const char* kNames[kLinkOpCount] = {"EchoTest",          "ReadCurData",    "ReadCurRegimData",
                                                       "ReadEepRegimData",  "ReadEepParams",  "WriteCurRegimData",
                                                       "WriteEepRegimData", "WriteParamData", "WriteWorkParamData"};
  const auto i = static_cast<std::size_t>(op);
  return i < std::size(kNames) ? kNames[i] : "";
}

namespace {

// Analogue channels: v = sin(c * F) * A + B.
constexpr std::array<double, 4> kAnalogFreq = {0.1, 1.0 / 15.0, 0.05, 0.04};
// Channel k swings between kAnalogMean[k] - kAnalogAmpl[k] and kAnalogMean[k] + kAnalogAmpl[k]:
// channel 0 runs 150..250 with a period of 2π/0.1, about 63 steps.
constexpr std::array<double, 4> kAnalogAmpl = {50.0, 100.0, 150.0, 200.0};
constexpr std::array<double, 4> kAnalogMean = {200.0, 400.0, 600.0, 800.0};

// Temperatures: base plus a uniform 0..kTempSpread degrees.
constexpr std::array<double, 8> kTempBase = {20.0, 25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 55.0};
constexpr double kTempSpread = 2.0;
// The generator's largest output, used to scale a draw to 0..1.
constexpr double kRandomScale = 32767.0;

// Regime numbers 0 .. kRegimCount - 1 pass; for the uint8 and uint16 arguments this rejects 8 and
// up.
bool ValidRegim(unsigned n) { return n < static_cast<unsigned>(ControllerModel::kRegimCount); }

}  // namespace

// Regime 1 becomes the working copy, in step with workingNumber_ starting at 1.
ControllerModel::ControllerModel() : params_(FactoryEepParams()) {
  for (int n = 0; n < kRegimCount; ++n) regims_[static_cast<std::size_t>(n)] = FactoryRegim(n);
  working_ = regims_[1];
}

int ControllerModel::EchoTest() { return Fails(LinkOp::EchoTest) ? 0 : 1; }

// Only a successful read advances the model. A failed one leaves current_ and step_ untouched, so
// the next success yields the measurements this one would have.
int ControllerModel::ReadCurData(CurData& dst) {
  if (Fails(LinkOp::ReadCurData)) return 0;
  Step();
  dst = current_;
  return 1;
}

int ControllerModel::ReadCurRegimData(RegimData& dst) {
  if (Fails(LinkOp::ReadCurRegimData)) return 0;
  dst = working_;
  return 1;
}

int ControllerModel::ReadEepRegimData(RegimData& dst, std::uint8_t n) {
  // The failure check runs before the range check, so an injected Once is consumed even by a call
  // with a bad regime number.
  if (Fails(LinkOp::ReadEepRegimData) || !ValidRegim(n)) return 0;
  dst = regims_[n];
  return 1;
}

int ControllerModel::ReadEepParams(EepParams& dst) {
  if (Fails(LinkOp::ReadEepParams)) return 0;
  dst = params_;
  return 1;
}

int ControllerModel::WriteCurRegimData(const RegimData& src) {
  if (Fails(LinkOp::WriteCurRegimData)) return 0;
  working_ = src;
  return 1;
}

int ControllerModel::WriteEepRegimData(std::uint8_t n, const RegimData& src) {
  if (Fails(LinkOp::WriteEepRegimData) || !ValidRegim(n)) return 0;
  regims_[n] = src;
  return 1;
}

int ControllerModel::WriteParamData(const EepParams& src) {
  if (Fails(LinkOp::WriteParamData)) return 0;
  params_ = src;
  return 1;
}

int ControllerModel::WriteWorkParamData(std::uint8_t code, std::uint16_t value) {
  if (Fails(LinkOp::WriteWorkParamData)) return 0;
  switch (code) {
    case kWorkStartStop: runFlag_ = value; break;
    // Loading a regime copies the stored one into working_, dropping any earlier WriteCurRegimData
    // or logic-output changes to the working copy.
    case kWorkSetRegime:
      if (!ValidRegim(value)) return 0;
      working_ = regims_[value];
      workingNumber_ = static_cast<std::uint8_t>(value);
      break;
    // Only the low byte is kept: 0x1234 sets LogOutData to 0x34.
    case kWorkSetLogicOutputs: working_.LogOutData = static_cast<std::uint8_t>(value & 0xFF); break;
    default:  // resets of alarms and signals (no such state here) and unknown codes
      break;
  }
  return 1;
}

void ControllerModel::FailAll(Failure f) { failAll_ = f; }

void ControllerModel::RaiseStates(std::uint16_t alarmBits, std::uint16_t signalBits) {
  raisedAlarms_ = alarmBits;
  raisedSignals_ = signalBits;
}

void ControllerModel::FailOperation(LinkOp op, Failure f) {
  failOp_.at(static_cast<std::size_t>(op)) = f;  // throws for LinkOp::Count, no operation
}

void ControllerModel::FailOperationAfter(LinkOp op, int successes) {
  successesBeforeFailure_.at(static_cast<std::size_t>(op)) = successes < 0 ? 0 : successes;
}

void ControllerModel::ClearFailures() {
  failAll_ = Failure::None;
  failOp_.fill(Failure::None);
  successesBeforeFailure_ = NoCountedFailures();
}

// The "all" setting is looked at first; a Once on it fails the next operation of any kind and
// leaves the operation's own setting for a later call.
bool ControllerModel::Fails(LinkOp op) {
  // Example: with failAll_ set to Once and the op's own setting Always, this call fails and clears
  // failAll_; the next call fails through the op's Always.
  for (Failure* f : {&failAll_, &failOp_[static_cast<std::size_t>(op)]}) {
    if (*f == Failure::Always) return true;
    if (*f == Failure::Once) {
      *f = Failure::None;
      return true;
    }
  }
  // The countdown is reached only when neither setting failed the call, so injected failures do
  // not decrement it. After FailOperationAfter(op, 2) the old values 2 and 1 succeed, 0 fails, and
  // -1 remains.
  int& countdown = successesBeforeFailure_[static_cast<std::size_t>(op)];
  if (countdown < 0) return false;
  return countdown-- == 0;  // ends at -1: no more counted failure
}

int ControllerModel::NextRandom() {
  // Linear congruential step on 32-bit unsigned state, wrapping mod 2^32; bits 16..30 give an
  // output in 0..32767. From rand_ = 1 the first output is 41.
  rand_ = rand_ * 214013u + 2531011u;
  return static_cast<int>((rand_ >> 16) & 0x7FFF);
}

void ControllerModel::Step() {
  const std::uint32_t c = step_;
  const RegimData& R = working_;
  CurData& d = current_;

  // c is the step number before the increment, so the first read sees c = 0 and every channel
  // starts at its mean.
  for (std::size_t k = 0; k < d.ADC.size(); ++k) {
    const double v = std::sin(static_cast<double>(c) * kAnalogFreq[k]) * kAnalogAmpl[k] + kAnalogMean[k];
    // Produces the count whose calibrated value is v; a hostile calibration gives Offset.
    d.ADC[k] = static_cast<std::uint16_t>(AnalogToRaw(v, params_.Adc[k]));
  }
  for (std::size_t t = 0; t < d.Term.size(); ++t) {
    // Draws come in a fixed order (eight temperatures, the inputs, then the auto PWM channels), so
    // changing that order changes every later reading. The value is base + r/32767 * 2 degrees in
    // sixteenths: r = 0 on channel 0 gives 20.0 * 16 = 320.
    const double r = NextRandom();
    d.Term[t] = static_cast<std::int16_t>((r / kRandomScale * kTempSpread + kTempBase[t]) * 16.0);
  }
  d.LogInp = static_cast<std::uint8_t>(NextRandom() & 0x0F);
  d.LogOut = R.LogOutData;
  for (std::size_t i = 0; i < d.PwmData.size(); ++i) {
    // A channel whose PwmAuto bit is set gets a random duty of 0..100 and draws from the
    // generator; the others report the regime's manual value without drawing.
    d.PwmData[i] = (R.PwmAuto >> i) & 1u ? static_cast<std::uint8_t>(NextRandom() * 100 / 32767) : R.PwmManual[i];
  }
  d.WorkRegNum = workingNumber_;
  d.WrkStart = static_cast<std::uint8_t>(runFlag_ & 0xFF);
  // The clock is derived from the step count, one step a second: c = 3725 gives 1 h 2 min 5 s;
  // hours wrap at 256.
  d.SysTimeSec = static_cast<std::uint8_t>(c % 60);
  d.SysTimeMin = static_cast<std::uint8_t>(c / 60 % 60);
  d.SysTimeHour = static_cast<std::uint8_t>(c / 3600 % 256);
  d.RegTime = static_cast<std::uint16_t>(c % 65536);
  d.AvarState = raisedAlarms_;
  d.SignalState = raisedSignals_;
  d.PwmAuto = R.PwmAuto;
  step_ = c + 1;  // unsigned: wraps at 2^32
}

}  // namespace kolvat
