#pragma once

#include <array>
#include <cstdint>

#include "core/link/records.h"

namespace kolvat {

// The operations of the controller link, in the order of its interface. Count is no operation:
// it stays last, so that the number of operations follows the list.
enum class LinkOp {
  EchoTest,
  ReadCurData,
  ReadCurRegimData,
  ReadEepRegimData,
  ReadEepParams,
  WriteCurRegimData,
  WriteEepRegimData,
  WriteParamData,
  WriteWorkParamData,
  Count,
};
inline constexpr int kLinkOpCount = static_cast<int>(LinkOp::Count);
// The operation's name in the link's interface: "EchoTest", "ReadCurData", ...
const char* LinkOpName(LinkOp op);

// Work command codes of WriteWorkParamData.
enum WorkCommand : std::uint8_t {
  kWorkStartStop = 0,
  kWorkSetRegime = 1,
  kWorkResetAlarms = 2,
  kWorkResetSignals = 3,
  kWorkSetLogicOutputs = 4,
};

// The built-in controller: the controller's memory image with its factory contents, a new set of
// measurements on every read of the current data. Served operations return non-zero on success.
class ControllerModel {
public:
  static constexpr int kRegimCount = 8;

  ControllerModel();

  int EchoTest();
  int ReadCurData(CurData& dst);
  int ReadCurRegimData(RegimData& dst);
  int ReadEepRegimData(RegimData& dst, std::uint8_t n);
  int ReadEepParams(EepParams& dst);
  int WriteCurRegimData(const RegimData& src);
  int WriteEepRegimData(std::uint8_t n, const RegimData& src);
  int WriteParamData(const EepParams& src);
  int WriteWorkParamData(std::uint8_t code, std::uint16_t value);

  // Failure injection, so every failure path of the program can be exercised for real:
  // make every operation, or one, fail from now on (Always) or only on its next call (Once).
  enum class Failure { None, Once, Always };
  void FailAll(Failure f);
  void FailOperation(LinkOp op, Failure f);
  // Lets op succeed `successes` more times and fails the call after that once, so a command
  // can be failed in the middle of a run of the same operation.
  void FailOperationAfter(LinkOp op, int successes);
  void ClearFailures();
  // The failure set for one operation.
  Failure FailureOf(LinkOp op) const { return failOp_[static_cast<std::size_t>(op)]; }

  // The controller raises no alarm or signal of its own accord; this makes it report the given
  // AvarState and SignalState bits from the next step on (zero clears them), so every lamp and
  // the data file's state columns can be seen at work.
  void RaiseStates(std::uint16_t alarmBits, std::uint16_t signalBits);
  std::uint16_t RaisedAlarms() const { return raisedAlarms_; }
  std::uint16_t RaisedSignals() const { return raisedSignals_; }

  // State, read-only, for diagnostics and tests.
  const EepParams& StoredParams() const { return params_; }
  const RegimData& StoredRegim(int n) const { return regims_.at(static_cast<std::size_t>(n)); }
  const RegimData& WorkingRegim() const { return working_; }
  std::uint8_t WorkingRegimNumber() const { return workingNumber_; }
  std::uint16_t RunFlag() const { return runFlag_; }
  std::uint32_t StepCounter() const { return step_; }
  std::uint32_t GeneratorState() const { return rand_; }

private:
  bool Fails(LinkOp op);  // consumes a Once failure
  void Step();
  int NextRandom();

  EepParams params_;
  std::array<RegimData, kRegimCount> regims_;
  RegimData working_;
  std::uint8_t workingNumber_ = 1;
  std::uint16_t runFlag_ = 0;
  CurData current_{};
  std::uint32_t step_ = 0;
  std::uint32_t rand_ = 1;
  std::uint16_t raisedAlarms_ = 0;
  std::uint16_t raisedSignals_ = 0;

  Failure failAll_ = Failure::None;
  std::array<Failure, kLinkOpCount> failOp_{};
  std::array<int, kLinkOpCount> successesBeforeFailure_ = NoCountedFailures();

  static constexpr std::array<int, kLinkOpCount> NoCountedFailures() {
    std::array<int, kLinkOpCount> none{};
    none.fill(-1);
    return none;
  }
};

}  // namespace kolvat
