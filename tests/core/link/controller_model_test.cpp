/*
 * Tests a simulated controller that produces a measurement record on each read, keeps stored and
 * working regime records and a parameter block, obeys work commands and can be told to fail
 * operations, then checks that the HRD link passes every call through to it. Expected recomputes
 * each measurement from its formulas with its own generator and step counter, so it stays in step
 * with the model only if both see the same sequence of successful reads. Snapshot flattens all
 * model state into bytes, which lets failing or ignored calls be shown to change nothing. Failure
 * settings are kept per operation and for all operations together, each as None, Once or Always.
 */
#include "core/link/controller_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "tests/support/doc_fakes.h"

namespace kolvat {
namespace {

// ---- An independent re-computation of the measurements, straight from their formulas.

struct Generator {
  // Starts at 1, the same seed the model reports through GeneratorState before any read.
  std::uint32_t state = 1;
  int Next() {
    // A linear congruential step; the unsigned multiply and add wrap modulo 2^32, so the sequence
    // is fixed by the seed alone.
    state = state * 214013u + 2531011u;
    // Keeps bits 16 to 30 of the state, so each draw lies in 0..32767; for seed 1 the first draw
    // is 2745024 >> 16 = 41.
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// Mirrors the model: c plays the step counter and gen the generator, and each Step stands for one
// successful ReadCurData.
struct Expected {
  Generator gen;
  std::uint32_t c = 0;

  // Draws from the generator in a fixed order: eight temperatures, then the logic inputs, then one
  // draw per automatic PWM channel in index order. Any other order makes this step and every later
  // one differ from the model.
  CurData Step(const RegimData& R, std::uint8_t regimNumber, std::uint8_t run, const EepParams& P) {
    // Frequencies, amplitudes and base levels of the four analogue channels; at c = 0 the sine is
    // 0, so the values are the bases 200, 400, 600, 800, which is the first read under factory
    // calibration.
    const double F[4] = {0.1, 1.0 / 15.0, 0.05, 0.04};
    const double A[4] = {50, 100, 150, 200};
    const double B[4] = {200, 400, 600, 800};
    CurData d;
    for (int k = 0; k < 4; ++k) {
      const double v = std::sin(c * F[k]) * A[k] + B[k];
      const double q = v / P.Adc[k].Mult;  // finite in the cases used here
      // Truncates toward zero, narrows to int16, adds the offset and wraps into 16 bits; with Mult
      // 0.5 and Offset 100, 200 / 0.5 + 100 gives 500.
      d.ADC[k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::trunc(q)) + P.Adc[k].Offset);
    }
    for (int t = 0; t < 8; ++t) {
      const double r = gen.Next();
      // Maps a draw to 0..2 degrees above 20 + 5t and scales by 16 raw units per degree; the first
      // draw 41 for t = 0 gives trunc(20.0025 * 16) = 320, the first read's Term[0].
      d.Term[t] = static_cast<std::int16_t>(std::trunc((r / 32767.0 * 2.0 + 20 + 5 * t) * 16.0));
    }
    // A draw modulo 16 gives four logic input bits.
    d.LogInp = static_cast<std::uint8_t>(gen.Next() % 16);
    d.LogOut = R.LogOutData;
    for (int i = 0; i < 6; ++i)
      d.PwmData[i] = (R.PwmAuto & (1 << i)) ? static_cast<std::uint8_t>(gen.Next() * 100 / 32767) : R.PwmManual[i];
    d.WorkRegNum = regimNumber;
    d.WrkStart = run;
    // The clock comes only from c: seconds c % 60, minutes (c / 60) % 60, hours (c / 3600) % 256,
    // RegTime c % 65536; c = 3725 gives 1 h 2 min 5 s.
    d.SysTimeSec = static_cast<std::uint8_t>(c % 60);
    d.SysTimeMin = static_cast<std::uint8_t>((c / 60) % 60);
    d.SysTimeHour = static_cast<std::uint8_t>((c / 3600) % 256);
    d.RegTime = static_cast<std::uint16_t>(c % 65536);
    d.PwmAuto = R.PwmAuto;
    // Incremented after filling the record, so the first record carries c = 0 and a zero clock.
    ++c;
    return d;
  }

  // A step of the untouched model: working regime 1, stopped, factory parameters.
  CurData FactoryStep() { return Step(FactoryRegim(1), 1, 0, FactoryEepParams()); }
};

// Records a test failure when the read reports failure but still returns the default record, so
// the caller's comparisons go on.
CurData Read(ControllerModel& m) {
  CurData d;
  EXPECT_NE(m.ReadCurData(d), 0);
  return d;
}

// Everything the model holds, as one comparable value.
std::vector<Byte> Snapshot(const ControllerModel& m) {
  std::vector<Byte> s;
  const auto add = [&s](const auto& bytes) { s.insert(s.end(), bytes.begin(), bytes.end()); };
  add(Encode(m.StoredParams()));
  for (int n = 0; n < ControllerModel::kRegimCount; ++n) add(Encode(m.StoredRegim(n)));
  add(Encode(m.WorkingRegim()));
  const std::uint32_t scalars[] = {m.WorkingRegimNumber(), m.RunFlag(), m.StepCounter(), m.GeneratorState()};
  for (std::uint32_t v : scalars)
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<Byte>(v >> (8 * i)));
  return s;
}

// A regime where every field has a value of its own (NaN gain included).
RegimData DistinctRegim() {
  RegimDataBytes b{};
  // Byte i gets the low eight bits of i * 13 + 5, so neighbouring fields rarely share a value.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<Byte>(i * 13 + 5);
  const std::uint32_t nan = 0x7FA00042;  // Kp of regulator 2
  // Regulators start at byte 111 and take 15 bytes each, with Kp at 3 into the block: 111 + 2 * 15
  // + 3 is regulator 2's Kp. The NaN makes value comparisons of the record unreliable, so the
  // tests compare bytes.
  for (std::size_t i = 0; i < 4; ++i) b[111 + 30 + 3 + i] = static_cast<Byte>(nan >> (8 * i));
  return DecodeRegimData(b);
}

// ---- Measurements.

TEST(ControllerModel, StartsFromTheFactoryImage) {
  // A fresh model holds factory parameters, factory regime n in each slot n, a working copy of
  // regime 1, is stopped, and has taken no step from seed 1.
  ControllerModel m;
  EXPECT_TRUE(SameBytes(m.StoredParams(), FactoryEepParams()));
  for (int n = 0; n < ControllerModel::kRegimCount; ++n) EXPECT_TRUE(SameBytes(m.StoredRegim(n), FactoryRegim(n))) << n;
  EXPECT_TRUE(SameBytes(m.WorkingRegim(), FactoryRegim(1)));
  EXPECT_EQ(m.WorkingRegimNumber(), 1);
  EXPECT_EQ(m.RunFlag(), 0);
  EXPECT_EQ(m.StepCounter(), 0u);
  EXPECT_EQ(m.GeneratorState(), 1u);
}

TEST(ControllerModel, FirstTwoReadsAfterStart) {
  ControllerModel m;
  // Fields not set here must equal those of a default CurData.
  CurData first;
  first.ADC = {200, 400, 600, 800};
  first.Term = {320, 418, 486, 585, 658, 735, 811, 908};
  first.LogInp = 2;
  first.WorkRegNum = 1;
  EXPECT_EQ(Read(m), first);

  // Step 1: sin(0.1) * 50 + 200 = 204.99 truncates to 204, and the clock reads 1 second.
  CurData second;
  second.ADC = {204, 406, 607, 807};
  second.Term = {343, 405, 507, 582, 656, 729, 800, 882};
  second.LogInp = 6;
  second.WorkRegNum = 1;
  second.SysTimeSec = 1;
  second.RegTime = 1;
  EXPECT_EQ(Read(m), second);
  EXPECT_EQ(m.StepCounter(), 2u);
}

TEST(ControllerModel, ClockFieldsFollowTheStepCounter) {
  ControllerModel m;
  Expected e;
  // Expected runs the same 3725 steps, so its generator stands where the model's does.
  for (int i = 0; i < 3725; ++i) e.FactoryStep();
  for (int i = 0; i < 3725; ++i) Read(m);

  // 3725 / 3600 = 1 hour, (3725 / 60) % 60 = 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds.
  const CurData d = Read(m);  // c = 3725
  EXPECT_EQ(d, e.FactoryStep());
  EXPECT_EQ(d.SysTimeHour, 1);
  EXPECT_EQ(d.SysTimeMin, 2);
  EXPECT_EQ(d.SysTimeSec, 5);
  EXPECT_EQ(d.RegTime, 3725);

  // RegTime wraps at 65536 steps, the hours at 256.
  for (std::uint32_t c = 3726; c < 65535; ++c) Read(m);
  EXPECT_EQ(Read(m).RegTime, 65535);
  // 65536 % 65536 = 0 for RegTime, while the clock reads 65536 / 3600 = 18 h, 1092 % 60 = 12 min,
  // 65536 % 60 = 16 s.
  const CurData wrapped = Read(m);  // c = 65536
  EXPECT_EQ(wrapped.RegTime, 0);
  EXPECT_EQ(wrapped.SysTimeHour, 18);
  EXPECT_EQ(wrapped.SysTimeMin, 12);
  EXPECT_EQ(wrapped.SysTimeSec, 16);

  // Reads up to c = 921598, so the next read is 256 * 3600 - 1, the last second before the hour
  // field wraps.
  for (std::uint32_t c = 65537; c < 256 * 3600 - 1; ++c) Read(m);
  const CurData last = Read(m);  // c = 921599
  EXPECT_EQ(last.SysTimeHour, 255);
  EXPECT_EQ(last.SysTimeMin, 59);
  EXPECT_EQ(last.SysTimeSec, 59);
  // c = 921600 gives 256 hours, which wraps to 0.
  EXPECT_EQ(Read(m).SysTimeHour, 0);
}

// The model keeps producing the same physical value and encodes it with the written calibration,
// so AnalogFromRaw with that calibration gives back (500 - 100) * 0.5 = 200.
TEST(ControllerModel, CalibrationChangesRawCountsNotCalibratedValues) {
  ControllerModel m;
  EepParams p = FactoryEepParams();
  p.Adc[0] = AdcCal{100, 0.5f};
  p.Adc[3] = AdcCal{-20, 2.0f};
  ASSERT_NE(m.WriteParamData(p), 0);
  const CurData d = Read(m);
  EXPECT_EQ(d.ADC[0], 500);  // 200 / 0.5 + 100
  EXPECT_EQ(d.ADC[1], 400);
  EXPECT_EQ(d.ADC[3], 380);  // 800 / 2 - 20
  EXPECT_EQ(AnalogFromRaw(d.ADC[0], p.Adc[0]), 200.0);
}

// When value / Mult is not finite or does not fit in 16 bits, the count is taken as 0 and the raw
// value is just the offset; Offset -5 then wraps to 65531. ADC[1] shows the other channels keep
// factory calibration.
TEST(ControllerModel, HostileCalibrationGivesOffset) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    AdcCal cal;
    std::uint16_t adc0;
  };
  const Case cases[] = {
      {{100, 0.0f}, 100},  {{-5, 0.0f}, 65531}, {{100, nan}, 100}, {{100, 1e-30f}, 100},  // 2e32 counts do not fit
      {{100, inf}, 100},                                                                  // 200 / inf is a zero count
      {{0, -1.0f}, 65336},                                                                // -200 in 16 bits
  };
  for (const Case& c : cases) {
    ControllerModel m;
    EepParams p = FactoryEepParams();
    p.Adc[0] = c.cal;
    ASSERT_NE(m.WriteParamData(p), 0);
    const CurData d = Read(m);
    EXPECT_EQ(d.ADC[0], c.adc0) << "offset " << c.cal.Offset << " mult " << c.cal.Mult;
    EXPECT_EQ(d.ADC[1], 400);
  }
}

// Automatic channels draw from the generator, so every later value moves along.
TEST(ControllerModel, AutomaticPwmChannelsDrawRandomNumbers) {
  for (std::uint8_t mask : {std::uint8_t{0x04}, std::uint8_t{0x21}, std::uint8_t{0x3F}}) {
    ControllerModel m;
    RegimData r = FactoryRegim(1);
    r.PwmAuto = mask;
    r.PwmManual = {11, 12, 13, 14, 15, 16};
    ASSERT_NE(m.WriteCurRegimData(r), 0);

    Expected e;
    // Runs the factory steps without extra draws; since temperatures come from the generator, any
    // automatic channel must move them away from this sequence at some step.
    Expected plain;  // the same steps without automatic channels
    bool shifted = false;
    for (int step = 0; step < 200; ++step) {
      const CurData d = Read(m);
      // ASSERT ends the case at the first mismatch, because once the generators part every later
      // step differs too.
      ASSERT_EQ(d, e.Step(r, 1, 0, FactoryEepParams())) << "mask " << int{mask} << " step " << step;
      for (int i = 0; i < 6; ++i) {
        if (mask & (1 << i)) {
          EXPECT_LE(d.PwmData[i], 100);
        } else {
          EXPECT_EQ(d.PwmData[i], r.PwmManual[i]);
        }
      }
      EXPECT_EQ(d.PwmAuto, mask);
      shifted = shifted || d.Term != plain.FactoryStep().Term;
    }
    EXPECT_TRUE(shifted);
  }
}

// ---- Stored records and work commands.

TEST(ControllerModel, WrittenRecordsReadBackByteForByte) {
  // A write to stored slot 5 changes only that slot; other slots and the working regime stay
  // factory.
  ControllerModel m;
  const RegimData r = DistinctRegim();
  ASSERT_NE(m.WriteEepRegimData(5, r), 0);
  RegimData back;
  ASSERT_NE(m.ReadEepRegimData(back, 5), 0);
  // Compared as encoded bytes because DistinctRegim holds a NaN gain.
  EXPECT_EQ(Encode(back), Encode(r));
  for (int n = 0; n < ControllerModel::kRegimCount; ++n)
    if (n != 5) {
      EXPECT_TRUE(SameBytes(m.StoredRegim(n), FactoryRegim(n))) << n;
    }
  EXPECT_TRUE(SameBytes(m.WorkingRegim(), FactoryRegim(1)));

  ASSERT_NE(m.WriteCurRegimData(r), 0);
  RegimData working;
  ASSERT_NE(m.ReadCurRegimData(working), 0);
  EXPECT_EQ(Encode(working), Encode(r));
  EXPECT_TRUE(SameBytes(m.StoredRegim(1), FactoryRegim(1)));  // the working regime is a copy

  EepParamsBytes pb{};
  // Byte i gets 255 - i, a parameter image unlike the factory one.
  for (std::size_t i = 0; i < pb.size(); ++i) pb[i] = static_cast<Byte>(255 - i);
  ASSERT_NE(m.WriteParamData(DecodeEepParams(pb)), 0);
  EepParams params;
  ASSERT_NE(m.ReadEepParams(params), 0);
  EXPECT_EQ(Encode(params), pb);

  // Record reads and writes neither step the counter nor draw from the generator.
  EXPECT_EQ(m.StepCounter(), 0u);  // only reading the current data advances the model
  EXPECT_EQ(m.GeneratorState(), 1u);
}

TEST(ControllerModel, StartAndStopCommand) {
  ControllerModel m;
  // The start/stop command stores its whole 16-bit argument as the run flag, and the measurement
  // record carries its low byte: 0x0102 gives WrkStart 0x02.
  ASSERT_NE(m.WriteWorkParamData(kWorkStartStop, 1), 0);
  EXPECT_EQ(Read(m).WrkStart, 1);
  ASSERT_NE(m.WriteWorkParamData(kWorkStartStop, 0x0102), 0);
  EXPECT_EQ(m.RunFlag(), 0x0102);
  EXPECT_EQ(Read(m).WrkStart, 0x02);  // low byte only
  ASSERT_NE(m.WriteWorkParamData(kWorkStartStop, 0), 0);
  EXPECT_EQ(Read(m).WrkStart, 0);
}

// Setting the regime copies stored regime 3 into the working regime and reports 3 as the working
// number. PwmAuto 0x20 makes channel 5 automatic, so channels 0..4 show PwmManual and channel 5 a
// drawn value.
TEST(ControllerModel, SetRegimeCommandCopiesTheStoredRegime) {
  ControllerModel m;
  RegimData r3 = FactoryRegim(3);
  r3.LogOutData = 0x0A;
  r3.PwmAuto = 0x20;
  r3.PwmManual = {11, 12, 13, 14, 15, 16};
  ASSERT_NE(m.WriteEepRegimData(3, r3), 0);

  ASSERT_NE(m.WriteWorkParamData(kWorkSetRegime, 3), 0);
  RegimData working;
  ASSERT_NE(m.ReadCurRegimData(working), 0);
  EXPECT_EQ(Encode(working), Encode(r3));

  const CurData d = Read(m);
  EXPECT_EQ(d.WorkRegNum, 3);
  EXPECT_EQ(d.LogOut, 0x0A);
  EXPECT_EQ(d.PwmAuto, 0x20);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.PwmData[i], r3.PwmManual[i]) << i;
  EXPECT_LE(d.PwmData[5], 100);

  // A later change of the working regime leaves the stored one alone.
  ASSERT_NE(m.WriteWorkParamData(kWorkSetLogicOutputs, 0), 0);
  EXPECT_EQ(m.StoredRegim(3).LogOutData, 0x0A);
}

// The logic outputs command writes the argument's low byte into the working regime only: 0x1234
// gives 0x34, while stored regime 1 keeps its factory 0.
TEST(ControllerModel, LogicOutputsCommandTakesTheLowByte) {
  ControllerModel m;
  ASSERT_NE(m.WriteWorkParamData(kWorkSetLogicOutputs, 0x0005), 0);
  EXPECT_EQ(Read(m).LogOut, 0x05);
  ASSERT_NE(m.WriteWorkParamData(kWorkSetLogicOutputs, 0x1234), 0);
  EXPECT_EQ(m.WorkingRegim().LogOutData, 0x34);
  EXPECT_EQ(m.StoredRegim(1).LogOutData, 0);
}

TEST(ControllerModel, ResetsAndUnknownCodesSucceedAndChangeNothing) {
  ControllerModel m;
  // One read first moves the counter and generator off their start values, so a return to the
  // starting state would show in the comparison.
  Read(m);
  const auto before = Snapshot(m);
  // These codes report success yet leave every byte of the snapshot as it was.
  for (std::uint8_t code : std::initializer_list<std::uint8_t>{2, 3, 5, 7, 255}) {
    EXPECT_NE(m.WriteWorkParamData(code, 0xFFFF), 0) << int{code};
    EXPECT_EQ(Snapshot(m), before) << int{code};
  }
}

// Regime numbers 8 and up are refused by reading, writing and the set-regime command, and a
// refused read leaves the destination record unchanged.
TEST(ControllerModel, RegimeNumberOutOfRangeFailsAndTouchesNothing) {
  ControllerModel m;
  const auto before = Snapshot(m);
  const RegimData src = DistinctRegim();
  for (unsigned n : {8u, 9u, 255u}) {
    RegimData dst = DistinctRegim();
    EXPECT_EQ(m.ReadEepRegimData(dst, static_cast<std::uint8_t>(n)), 0) << n;
    EXPECT_TRUE(SameBytes(dst, src)) << n;
    EXPECT_EQ(m.WriteEepRegimData(static_cast<std::uint8_t>(n), src), 0) << n;
    EXPECT_EQ(m.WriteWorkParamData(kWorkSetRegime, static_cast<std::uint16_t>(n)), 0) << n;
    EXPECT_EQ(Snapshot(m), before) << n;
  }
  // The whole 16-bit argument is range checked; 0x0103 is refused rather than taken as regime 3.
  EXPECT_EQ(m.WriteWorkParamData(kWorkSetRegime, 0x0103), 0);  // not read as its low byte 3
  EXPECT_EQ(Snapshot(m), before);
}

// ---- Failure injection.

TEST(ControllerModel, FailedReadOfCurrentDataTakesNoStep) {
  ControllerModel m;
  // A Once failure on the read leaves the destination, the counter and the generator as they were,
  // and is used up by that call.
  m.FailOperation(LinkOp::ReadCurData, ControllerModel::Failure::Once);
  CurData dst;
  dst.ADC = {1, 2, 3, 4};
  dst.RegTime = 999;
  const CurData untouched = dst;
  EXPECT_EQ(m.ReadCurData(dst), 0);
  EXPECT_EQ(dst, untouched);
  EXPECT_EQ(m.StepCounter(), 0u);
  EXPECT_EQ(m.GeneratorState(), 1u);

  // The Once is used up; the next read is the very first step.
  Expected e;
  EXPECT_EQ(Read(m), e.FactoryStep());
  EXPECT_EQ(Read(m), e.FactoryStep());
}

// An Always failure fails its operation on every call and no other; ClearFailures lifts it.
TEST(ControllerModel, AlwaysFailureOfOneOperationLeavesTheOthersWorking) {
  ControllerModel m;
  m.FailOperation(LinkOp::WriteEepRegimData, ControllerModel::Failure::Always);
  const auto before = Snapshot(m);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.WriteEepRegimData(2, DistinctRegim()), 0);
  EXPECT_EQ(Snapshot(m), before);

  RegimData r;
  EXPECT_NE(m.ReadEepRegimData(r, 2), 0);
  EXPECT_NE(m.WriteCurRegimData(r), 0);
  EXPECT_NE(m.EchoTest(), 0);

  m.ClearFailures();
  EXPECT_NE(m.WriteEepRegimData(2, DistinctRegim()), 0);
}

// Every operation fails and writes nothing, not even into its output argument; FailAll with None
// lifts the failure for all.
TEST(ControllerModel, FailAllFailsEveryOperationWithoutEffect) {
  ControllerModel m;
  m.FailAll(ControllerModel::Failure::Always);
  const auto before = Snapshot(m);
  CurData cur;
  RegimData regim = DistinctRegim();
  EepParams params;
  params.Spare = {'x', 'y'};
  EXPECT_EQ(m.EchoTest(), 0);
  EXPECT_EQ(m.ReadCurData(cur), 0);
  EXPECT_EQ(m.ReadCurRegimData(regim), 0);
  EXPECT_EQ(m.ReadEepRegimData(regim, 0), 0);
  EXPECT_EQ(m.ReadEepParams(params), 0);
  EXPECT_EQ(m.WriteCurRegimData(regim), 0);
  EXPECT_EQ(m.WriteEepRegimData(0, regim), 0);
  EXPECT_EQ(m.WriteParamData(params), 0);
  EXPECT_EQ(m.WriteWorkParamData(kWorkStartStop, 1), 0);
  EXPECT_EQ(Snapshot(m), before);
  EXPECT_EQ(cur, CurData{});
  EXPECT_TRUE(SameBytes(regim, DistinctRegim()));
  EXPECT_EQ(params.Spare[0], 'x');

  m.FailAll(ControllerModel::Failure::None);
  EXPECT_NE(m.EchoTest(), 0);
}

// The "all" Once is taken by the first operation of any kind before an operation's own Once; the
// own Once then waits for its own operation. Only the one successful read counts as a step.
TEST(ControllerModel, OnceOnAllFailsTheNextOperationOfAnyKind) {
  ControllerModel m;
  m.FailAll(ControllerModel::Failure::Once);
  m.FailOperation(LinkOp::ReadCurData, ControllerModel::Failure::Once);
  EXPECT_EQ(m.EchoTest(), 0);  // takes the "all" failure
  EXPECT_NE(m.EchoTest(), 0);
  CurData d;
  EXPECT_EQ(m.ReadCurData(d), 0);  // its own Once is still there
  EXPECT_NE(m.ReadCurData(d), 0);
  EXPECT_EQ(m.StepCounter(), 1u);

  // While "all" fails always, an operation's own Once is not used up.
  m.FailAll(ControllerModel::Failure::Always);
  // Under "all" Always this Once is not taken, so after "all" is lifted it fails one more echo and
  // the next succeeds.
  m.FailOperation(LinkOp::EchoTest, ControllerModel::Failure::Once);
  EXPECT_EQ(m.EchoTest(), 0);
  EXPECT_EQ(m.EchoTest(), 0);
  m.FailAll(ControllerModel::Failure::None);
  EXPECT_EQ(m.EchoTest(), 0);
  EXPECT_NE(m.EchoTest(), 0);
}

// ---- The link.

TEST(HRD, ForwardsEveryOperationToTheModel) {
  // The link gives back the very port it was built with, and each call changes the model as a
  // direct call would.
  test::IdlePort idle;
  CRS& port = idle.port;
  ControllerModel m;
  HRD link(port, m);
  EXPECT_EQ(&link.Port(), &port);

  EXPECT_NE(link.EchoTest(), 0);
  CurData d;
  ASSERT_NE(link.ReadCurData(d), 0);
  EXPECT_EQ(d, Expected{}.FactoryStep());
  EXPECT_EQ(m.StepCounter(), 1u);

  const RegimData r = DistinctRegim();
  ASSERT_NE(link.WriteEepRegimData(6, r), 0);
  EXPECT_TRUE(SameBytes(m.StoredRegim(6), r));
  RegimData back;
  ASSERT_NE(link.ReadEepRegimData(back, 6), 0);
  EXPECT_TRUE(SameBytes(back, r));
  // A regime number out of range fails through the link as well.
  EXPECT_EQ(link.ReadEepRegimData(back, 8), 0);

  ASSERT_NE(link.WriteCurRegimData(r), 0);
  ASSERT_NE(link.ReadCurRegimData(back), 0);
  EXPECT_TRUE(SameBytes(back, r));
  EXPECT_TRUE(SameBytes(m.WorkingRegim(), r));

  EepParams p = FactoryEepParams();
  p.Adc[2].Offset = -7;
  ASSERT_NE(link.WriteParamData(p), 0);
  EepParams pBack;
  ASSERT_NE(link.ReadEepParams(pBack), 0);
  EXPECT_TRUE(SameBytes(pBack, p));

  ASSERT_NE(link.WriteWorkParamData(kWorkSetRegime, 6), 0);
  EXPECT_EQ(m.WorkingRegimNumber(), 6);

  // Failure injection on the model shows through the link: the failed command leaves the run flag
  // at 0.
  m.FailOperation(LinkOp::WriteWorkParamData, ControllerModel::Failure::Once);
  EXPECT_EQ(link.WriteWorkParamData(kWorkStartStop, 1), 0);
  EXPECT_EQ(m.RunFlag(), 0);
}

// An operation's own failure setting reaches its own method and no other, through the link.
TEST(HRD, EachOperationFailsAloneWhenItsOwnFailureIsSet) {
  // One row per operation, each calling it through the link with fixed arguments and returning its
  // result.
  struct Call {
    LinkOp op;
    const char* name;
    int (*call)(HRD& link);
  };
  static constexpr Call kCalls[] = {
      {LinkOp::EchoTest, "EchoTest", [](HRD& l) { return l.EchoTest(); }},
      {LinkOp::ReadCurData, "ReadCurData",
       [](HRD& l) {
         CurData d;
         return l.ReadCurData(d);
       }},
      {LinkOp::ReadCurRegimData, "ReadCurRegimData",
       [](HRD& l) {
         RegimData r;
         return l.ReadCurRegimData(r);
       }},
      {LinkOp::ReadEepRegimData, "ReadEepRegimData",
       [](HRD& l) {
         RegimData r;
         return l.ReadEepRegimData(r, 3);
       }},
      {LinkOp::ReadEepParams, "ReadEepParams",
       [](HRD& l) {
         EepParams p;
         return l.ReadEepParams(p);
       }},
      {LinkOp::WriteCurRegimData, "WriteCurRegimData", [](HRD& l) { return l.WriteCurRegimData(FactoryRegim(2)); }},
      {LinkOp::WriteEepRegimData, "WriteEepRegimData", [](HRD& l) { return l.WriteEepRegimData(3, FactoryRegim(3)); }},
      {LinkOp::WriteParamData, "WriteParamData", [](HRD& l) { return l.WriteParamData(FactoryEepParams()); }},
      {LinkOp::WriteWorkParamData, "WriteWorkParamData",
       [](HRD& l) { return l.WriteWorkParamData(kWorkStartStop, 1); }},
  };
  // Ties the table to the operation count, so a new operation without a row fails to compile.
  static_assert(std::size(kCalls) == kLinkOpCount, "one row for every operation");

  // For each operation set to fail always, every call succeeds except the one for that operation;
  // a fresh model and link per row keep earlier rows from leaking in.
  for (const Call& failing : kCalls) {
    SCOPED_TRACE(failing.name);
    test::IdlePort idle;
    ControllerModel m;
    HRD link(idle.port, m);
    m.FailOperation(failing.op, ControllerModel::Failure::Always);
    for (const Call& c : kCalls) EXPECT_EQ(c.call(link) != 0, c.op != failing.op) << c.name;
  }
  ControllerModel m;
  // LinkOp::Count names no operation and is refused with std::out_of_range.
  EXPECT_THROW(m.FailOperation(LinkOp::Count, ControllerModel::Failure::Always), std::out_of_range);
}

}  // namespace
}  // namespace kolvat
