/*
 * Checks how the panel's display state is computed from a current-data record and how the panel
 * commands go through the document to a simulated controller. StateOf turns a record plus the
 * document's parameters, field layout and lamp pictures into a PanelState. The command tests use
 * LoggedDocFixture, whose model, clock, user interface and log entries are inspected after each
 * call. FailOperation and FailOperationAfter make chosen link operations fail, so each test can
 * check the message box, the suffix added to the log line and what the document keeps afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/doc/panel_state.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using test::DocFixture;
using test::LoggedDocFixture;
using Failure = ControllerModel::Failure;
using Answer = UserInterface::Answer;

// Builds a fresh PanelState on every call, so nothing from an earlier computation can leak into
// the fields under test.
PanelState StateOf(const CurData& c, const CKolvatDoc& doc) {
  PanelState s;
  ComputePanelState(c, doc.Params, doc.Panel, doc.LogInpColours, s);
  return s;
}

// Copies the view into a std::string so that EXPECT_EQ compares contents and gtest can print both
// sides on failure.
std::string Text(const PanelText& t) { return std::string(t.View()); }

TEST(PanelState, ValueFieldsShowTheirParametersWithFourDigits) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // Gives ADC channel 1 non-default parameters, to go with the raw reading of 40 set on that
  // channel below.
  doc.Params.Adc[1] = {100, 0.5f};
  CurData c;
  c.Term = {320, 418, 486, 585, 658, 735, 811, -16};
  c.ADC = {0, 40, 0, 0};
  // Slots name parameter numbers. Slot 5 holds 16 and slot 6 holds -1; neither is a shown
  // parameter, so shown[5] and shown[6] are expected empty.
  doc.Panel.ViewParamsNum = {0, 7, 9, 13, 8, 16, -1, 15};
  const PanelState s = StateOf(c, doc);
  std::vector<std::string> shown;
  for (const PanelText& t : s.values) shown.push_back(Text(t));
  EXPECT_EQ(shown[0], "      20");
  EXPECT_EQ(shown[1], "      -1");
  EXPECT_EQ(shown[2], "    4.25");
  EXPECT_EQ(shown[3], "     -30");
  EXPECT_EQ(shown[4], "   6.125");
  EXPECT_EQ(shown[5], "");
  EXPECT_EQ(shown[6], "");
  // Slot 7 is compared with the same "%8.4g" formatting applied to ParamValueFrom. This pins the
  // width and precision without fixing that parameter's scale.
  EXPECT_EQ(shown[7], Format("%8.4g", ParamValueFrom(15, c, doc.Params)));
}

TEST(PanelState, FormatsLampsAndSelector) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  CurData c;
  c.PwmData = {7, 100, 0, 42, 255, 1};
  c.RegTime = 42;
  c.AvarState = 1u << 5;
  c.SignalState = 1u << 12;
  c.LogInp = 0x05;
  c.LogOut = 0x08;
  c.PwmAuto = 0x11;
  c.WorkRegNum = 3;
  c.WrkStart = 1;
  // The first index is the input's state and the second is the input number. Input 0 at state 1
  // takes [1][0]=3, and input 1 at state 0 takes [0][1]=0. Inputs 2 and 3 pick -5 and 99, both
  // outside the pictures and so grey.
  doc.LogInpColours.LogInpStateBmp = {{{2, 0, 1, 99}, {3, 1, -5, 7}}};
  PanelState s = StateOf(c, doc);
  EXPECT_EQ(Text(s.pwm[0]), "007");
  EXPECT_EQ(Text(s.pwm[1]), "100");
  EXPECT_EQ(Text(s.pwm[4]), "255");
  EXPECT_EQ(Text(s.regTime), "   42");
  // Walks every alarm and signal lamp, so only the single set bit may turn red and every other
  // lamp must stay green.
  for (int n = 0; n < kAlarmInputs; ++n) {
    EXPECT_EQ(s.alarm[n], n == 5 ? kLampRed : kLampGreen) << n;
    EXPECT_EQ(s.signal[n], n == 12 ? kLampRed : kLampGreen) << n;
  }
  // Inputs 0 and 2 are at 1; a picture number beyond 0..7 shows the grey lamp.
  EXPECT_EQ(s.logInp, (std::array<int, 4>{3, 0, kLampGrey, kLampGrey}));
  // LogOut 0x08 has only bit 3 set, so only the fourth output lamp is red.
  EXPECT_EQ(s.logOut, (std::array<int, 4>{kLampGreen, kLampGreen, kLampGreen, kLampRed}));
  // PwmAuto 0x11 is bits 0 and 4, so only channels 0 and 4 of the six are marked automatic.
  EXPECT_EQ(s.pwmAuto, (std::array<bool, 6>{true, false, false, false, true, false}));
  EXPECT_EQ(s.regime, 3);
  EXPECT_EQ(s.startLamp, kLampRed);
  EXPECT_EQ(s.stopLamp, kLampGrey);

  // Second pass. Regime 8 is outside the selector and gives -1, a stopped unit swaps the start and
  // stop lamps, and 65535 fills all five columns of the regime time.
  c.WrkStart = 0;
  c.WorkRegNum = 8;
  c.RegTime = 65535;
  s = StateOf(c, doc);
  EXPECT_EQ(s.startLamp, kLampGrey);
  EXPECT_EQ(s.stopLamp, kLampGreen);
  EXPECT_EQ(s.regime, -1);
  EXPECT_EQ(Text(s.regTime), "65535");
}

// Alarm rows 0..7 use slots 0..7, rows 8..11 use slots 12..15 and rows 12..15 use slots 26..29.
// The factory names are then checked for one row in each of the last two runs.
TEST(PanelState, NicknameRowsUseTheirSlots) {
  const int alarmSlots[16] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 26, 27, 28, 29};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(AlarmRowNickSlot(n), alarmSlots[n]) << n;
  EXPECT_EQ(NickNameText(FactoryEepParams(), AlarmRowNickSlot(8)), "Дб");
  EXPECT_EQ(NickNameText(FactoryEepParams(), AlarmRowNickSlot(12)), "И1");
  EXPECT_EQ(PwmRowNickSlot(5), 21);
  EXPECT_EQ(LogOutRowNickSlot(0), 22);
  EXPECT_EQ(LogInpRowNickSlot(3), 29);
}

// A failed command still updates the document's own flag and time, while the model keeps its old
// run flag. It also shows a message box and appends an error suffix to the log line.
TEST(PanelCommands, StartAndStopSetTheFlagTheTimeAndTheLog) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  f.clock.now += 100;
  SendStartStop(doc, true);
  EXPECT_EQ(f.model.RunFlag(), 1);
  EXPECT_EQ(doc.Current.WrkStart, 1);
  EXPECT_EQ(doc.StartTime, f.clock.now);
  // Failure::Once makes only the next WriteWorkParamData fail; the link calls after it succeed.
  f.model.FailOperation(LinkOp::WriteWorkParamData, Failure::Once);
  f.clock.now += 5;
  SendStartStop(doc, false);
  EXPECT_EQ(f.model.RunFlag(), 1);  // the command was lost
  EXPECT_EQ(doc.Current.WrkStart, 0);
  EXPECT_EQ(doc.StopTime, f.clock.now);
  f.model.FailOperation(LinkOp::WriteWorkParamData, Failure::Once);
  f.clock.now += 5;
  // The third command fails too, yet the local flag turns back on, as the second message and the
  // third log line confirm.
  SendStartStop(doc, true);
  EXPECT_EQ(doc.Current.WrkStart, 1);  // until the next read
  EXPECT_EQ(doc.StartTime, f.clock.now);
  EXPECT_EQ(f.ui.messages, (std::vector<std::string>{"Ошибка записи в блок", "Ошибка записи в блок"}));
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{
                             "В блок передана команда \"Пуск\"",
                             "В блок передана команда \"Стоп\" Ошибка при передаче команды",
                             "В блок передана команда \"Пуск\" Ошибка при передаче команды",
                         }));
  // After every command the status text returns to "Ready" and the busy depth to zero, so each
  // busy mark is balanced even on failure.
  EXPECT_EQ(f.ui.statusTexts.back(), "Ready");
  EXPECT_EQ(f.ui.busyDepth, 0);
}

// Each reset shows its own status text and then "Ready". Only the failed one shows a message box
// and gets an error suffix in the log.
TEST(PanelCommands, ResetsSendTheirCodesAndLog) {
  LoggedDocFixture f;
  ResetAlarmStates(*f.doc);
  f.model.FailOperation(LinkOp::WriteWorkParamData, Failure::Once);
  ResetSignalStates(*f.doc);
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Ошибка передачи команды в блок"});
  EXPECT_EQ(f.ui.statusTexts,
            (std::vector<std::string>{"Передача команды в блок", "Ready", "Передача команды в блок", "Ready"}));
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{
                             "Команда сброса состояния аварий",
                             "Команда сброса состояния сигналов Ошибка при передаче команды",
                         }));
}

// Automatic mode for channel 4 sets bit 0x10 in PwmAuto and bit 0x80 in that channel's InpParNum,
// so 0x05 becomes 0x85. Manual mode clears both bits.
TEST(PanelCommands, PwmAutoSetsBothBitsAndWritesTheRegime) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  doc.WorkRegim.Pid[4].InpParNum = 0x05;
  SetPwmMode(doc, 4, true);
  EXPECT_EQ(doc.WorkRegim.PwmAuto, 0x10);
  EXPECT_EQ(doc.WorkRegim.Pid[4].InpParNum, 0x85);
  // SameBytes compares the whole record, so the working regime in the model must match what the
  // document holds byte for byte.
  EXPECT_TRUE(SameBytes(f.model.WorkingRegim(), doc.WorkRegim));
  f.model.FailOperation(LinkOp::WriteCurRegimData, Failure::Once);
  SetPwmMode(doc, 4, false);
  EXPECT_EQ(doc.WorkRegim.PwmAuto, 0x00);
  // The model still holds the automatic bit from the first write, because the second write never
  // reached it.
  EXPECT_EQ(doc.WorkRegim.Pid[4].InpParNum, 0x05);  // kept although the write failed
  EXPECT_EQ(f.model.WorkingRegim().PwmAuto, 0x10);
  // Channel 6 does not exist, so the call adds no log line and the list below holds only two
  // entries.
  SetPwmMode(doc, 6, true);  // no such channel: nothing
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{
                             "Установлен режим \"Авто\" в ШИМ 4",
                             "Установлен режим \"Ручной\" в ШИМ 4 Ошибка при передаче данных в блок",
                         }));
}

// From regime 2 to 5 with Yes: stored regime 2 gets the working settings, the working regime
// becomes stored regime 5.
TEST(PanelCommands, RegimeChangeWithYesStoresTheOldRegimeFirst) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  // Puts the controller into regime 2 and loads its working regime and current data into the
  // document, so the change starts from regime 2.
  ASSERT_TRUE(f.link.WriteWorkParamData(kWorkSetRegime, 2));
  ASSERT_TRUE(f.link.ReadCurRegimData(doc.WorkRegim));
  ASSERT_TRUE(f.link.ReadCurData(doc.Current));
  doc.WorkRegim.LogOutData = 0x0B;  // an edit that only the working regime holds
  const RegimData edited = doc.WorkRegim;
  // Queues the answer to the question that ChangeRegime asks before switching.
  f.ui.answers.push_back(Answer::Yes);
  EXPECT_EQ(ChangeRegime(doc, 5), RegimeChange::Changed);
  EXPECT_EQ(f.ui.questions, std::vector<std::string>{"При переключении режима изменения\nтекущих установок будут "
                                                     "утеряны.\nЗаписать текущие установкив параметры режима 2?"});
  // The edit made only in the working regime now sits in stored regime 2.
  EXPECT_TRUE(SameBytes(f.model.StoredRegim(2), edited));
  // The new working regime is read back from the controller and equals factory regime 5.
  EXPECT_TRUE(SameBytes(doc.WorkRegim, FactoryRegim(5)));
  EXPECT_EQ(doc.Current.WorkRegNum, 5);
  EXPECT_EQ(f.model.WorkingRegimNumber(), 5);
  EXPECT_EQ(f.Entries(),
            std::vector<std::string>{"Изменен режим работы блока на 5 Текущие установки записаны в ПЗУ блока"});
}

TEST(PanelCommands, RegimeChangeCancelOrSameRegimeSendsNothing) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  ASSERT_TRUE(f.link.ReadCurData(doc.Current));  // regime 1
  // Takes a snapshot of the model's step counter; if it is unchanged later, no link operation ran
  // for the unchanged or cancelled change.
  const std::uint32_t steps = f.model.StepCounter();
  // Asking for the regime already running returns Unchanged without a question; the single
  // question counted below came from the cancelled change.
  EXPECT_EQ(ChangeRegime(doc, 1), RegimeChange::Unchanged);
  f.ui.answers.push_back(Answer::Cancel);
  EXPECT_EQ(ChangeRegime(doc, 3), RegimeChange::Cancelled);
  EXPECT_EQ(f.model.WorkingRegimNumber(), 1);
  EXPECT_EQ(f.model.StepCounter(), steps);
  EXPECT_EQ(doc.Current.WorkRegNum, 1);
  EXPECT_TRUE(f.Entries().empty());
  EXPECT_EQ(f.ui.questions.size(), 1u);

  f.ui.answers.push_back(Answer::No);  // No skips the store, still changes the regime
  EXPECT_EQ(ChangeRegime(doc, 3), RegimeChange::Changed);
  // With No, stored regime 1 keeps its factory contents, since nothing was written to it.
  EXPECT_TRUE(SameBytes(f.model.StoredRegim(1), FactoryRegim(1)));
  EXPECT_EQ(f.model.WorkingRegimNumber(), 3);
  EXPECT_EQ(f.Entries(), std::vector<std::string>{"Изменен режим работы блока на 3"});
}

// Each link operation of the change failing in turn: the box, the log line, what is kept.
TEST(PanelCommands, RegimeChangeReportsEachFailure) {
  // successesFirst is the number of times the operation succeeds before it fails; every case here
  // fails on the first call.
  struct Case {
    LinkOp op;
    int successesFirst;
    const char* message;
    const char* logLine;
  };
  // Each log line carries the steps already done and then the failing step's suffix. A failed
  // store to the EEPROM leaves out the phrase about the stored settings. Both read failures give
  // the same box and the same line.
  const Case cases[] = {
      {LinkOp::WriteEepRegimData, 0, "Ошибка записи параметров в ПЗУ блока",
       "Изменен режим работы блока на 4 Ошибка при передаче текущих установок в ПЗУ блока"},
      {LinkOp::WriteWorkParamData, 0, "Ошибка записи в блок",
       "Изменен режим работы блока на 4 Текущие установки записаны в ПЗУ блока Ошибка при передаче текущих "
       "установок в блок"},
      {LinkOp::ReadCurRegimData, 0, "Ошибка чтения из блока",
       "Изменен режим работы блока на 4 Текущие установки записаны в ПЗУ блока Ошибка при чтении текущих "
       "установок из блока"},
      {LinkOp::ReadCurData, 0, "Ошибка чтения из блока",
       "Изменен режим работы блока на 4 Текущие установки записаны в ПЗУ блока Ошибка при чтении текущих "
       "установок из блока"},
  };
  // Each case uses a fresh fixture, so failures set for one operation cannot carry over into the
  // next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LoggedDocFixture f;
    CKolvatDoc& doc = *f.doc;
    // Reads regime 1 into the document first, so the expected WorkRegNum below tells a reverted
    // read apart from the selector's new number.
    ASSERT_TRUE(f.link.ReadCurData(doc.Current));
    f.model.FailOperationAfter(c.op, c.successesFirst);
    f.ui.answers.push_back(Answer::Yes);
    EXPECT_EQ(ChangeRegime(doc, 4), RegimeChange::Changed);
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(f.Entries(), std::vector<std::string>{c.logLine});
    EXPECT_EQ(f.ui.busyDepth, 0);
    // The selector's new number stays in the record until a read replaces it; after a lost
    // change command the read brings back the regime the controller still runs.
    EXPECT_EQ(doc.Current.WorkRegNum, c.op == LinkOp::WriteWorkParamData ? 1 : 4);
  }
}

// Each quick edit writes the working regime and logs its kind and index. The error suffix depends
// on the kind of edit.
TEST(PanelCommands, QuickEditsWriteTheWorkingRegimeAndLog) {
  LoggedDocFixture f;
  CKolvatDoc& doc = *f.doc;
  doc.WorkRegim.PwmManual[2] = 55;
  WriteQuickEdit(doc, QuickEdit::PwmPid, 2);
  EXPECT_EQ(f.model.WorkingRegim().PwmManual[2], 55);
  // Failure::Always makes every later working-regime write fail, so both of the following edits
  // are logged with a suffix.
  f.model.FailOperation(LinkOp::WriteCurRegimData, Failure::Always);
  WriteQuickEdit(doc, QuickEdit::AlarmSignal, 13);
  WriteQuickEdit(doc, QuickEdit::LogicOutputs, 1);
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{
                             "Изменены параметры ШИМ и ПИД 2",
                             "Изменены параметры аварий и сигналов параметра 13 Ошибка при передаче данных в блок",
                             "Изменены параметры ЛогВыхода 1 Ошибка при передаче команды",
                         }));
}

// Runs once for each answer. Both ways the question is asked and the exit is logged. Only Yes
// writes the exit keys and adds the second log line.
TEST(PanelCommands, LeavingAsksAboutTheSettings) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    LoggedDocFixture f;
    f.doc->Names.ParamName[0] = "Куб";
    f.ui.answers.push_back(answer);
    LeaveProgram(*f.doc);
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{"Сохранить параметры в реестре?"});
    const bool saved = answer == Answer::Yes;
    EXPECT_EQ(f.settings.values.count("Settings/ParamName00"), saved ? 1u : 0u);
    // The vertical scroll keys are not part of the exit save, so they stay absent even after Yes.
    EXPECT_EQ(f.settings.values.count("Settings/VScrollInfo[00]"), 0u);  // not on exit
    std::vector<std::string> expected{"Завершение работы программы"};
    if (saved) expected.push_back("Параметры записаны в реестр");
    EXPECT_EQ(f.Entries(), expected);
  }
}

// The pictures are applied whatever the answer, and the question is asked on every call. Only Yes
// writes them to the store.
TEST(PanelCommands, LampPicturesAreAppliedAndSavedOnYes) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  LogInpColourSettings pictures;
  pictures.LogInpStateBmp = {{{1, 1, 2, 2}, {3, 0, 3, 1}}};
  f.ui.answers.push_back(Answer::No);
  ApplyLogInpColours(doc, pictures);
  EXPECT_EQ(doc.LogInpColours, pictures);
  EXPECT_TRUE(f.settings.values.empty());
  f.ui.answers.push_back(Answer::Yes);
  ApplyLogInpColours(doc, pictures);
  // The stored value is a 32-bit integer, and the key names the state first and then the input.
  EXPECT_EQ(std::get<std::int32_t>(f.settings.values["Settings/LogInpStateBmp[1][2]"]), 3);
  EXPECT_EQ(f.ui.questions, (std::vector<std::string>{"Записать в реестр?", "Записать в реестр?"}));
}

// States raised in the model come back in every read of the current data until they are raised
// again as zero.
TEST(ControllerModel, RaisedStatesAreReportedUntilCleared) {
  DocFixture f;
  f.model.RaiseStates(0x8021, 0x1000);
  CurData c;
  ASSERT_TRUE(f.link.ReadCurData(c));
  EXPECT_EQ(c.AvarState, 0x8021);
  EXPECT_EQ(c.SignalState, 0x1000);
  f.model.RaiseStates(0, 0);
  ASSERT_TRUE(f.link.ReadCurData(c));
  EXPECT_EQ(c.AvarState, 0);
  EXPECT_EQ(c.SignalState, 0);
}

}  // namespace
}  // namespace kolvat
