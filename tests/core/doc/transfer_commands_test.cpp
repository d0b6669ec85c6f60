/*
 * Tests the test-menu dump commands and the document's transfer commands against the fixture's
 * controller model. Test-menu commands take only the link and the UI: each shows one box, either a
 * formatted dump of what was read or a fixed error text, and leaves the document as it was.
 * Transfer commands work on the document: they show their operation text, then "Ready", in the
 * status line, keep the busy depth balanced and stop at the first failing link operation, keeping
 * what was read before it. The model can fail an operation once, always, or after a count of
 * successes, and each current-data read advances its simulated data by one step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/transfer_commands.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using test::DocFixture;
using Failure = ControllerModel::Failure;

TEST(TestMenu, TheFirstCurrentDataDumpShowsTheModelsFirstStep) {
  DocFixture f;
  f.MakeDoc();
  // The dump reads the model's first step; Term values print with six decimals and time as
  // hh:mm:ss.
  TestReadCurData(f.link, f.ui);
  const std::string expected =
      "ADC0=200\nADC1=400\nADC2=600\nADC3=800\n\n"
      "Term0=20.000000\nTerm1=26.125000\nTerm2=30.375000\nTerm3=36.562500\n"
      "Term4=41.125000\nTerm5=45.937500\nTerm6=50.687500\nTerm7=56.750000\n\n"
      "LogInp0=0\nLogInp1=1\nLogInp2=0\nLogInp3=0\n\n"
      "LogOut0=0\nLogOut1=0\nLogOut2=0\nLogOut3=0\n\n"
      "PwmData0=0\nPwmData1=0\nPwmData2=0\nPwmData3=0\nPwmData4=0\nPwmData5=0\n\n"
      "WorkRegNum=1\nWrkStart=0\nAvarState=00(h)\nSignalState=00(h)\n"
      "SysTime=00:00:00\nRegTime=0\n";
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{expected});
  EXPECT_EQ(f.doc->CurDataValid, 0);  // the document is not touched

  // The second read sees the next step: ADC0 rises from 200 to 204 and the time by one second.
  TestReadCurData(f.link, f.ui);  // every read steps the model
  ASSERT_EQ(f.ui.messages.size(), 2u);
  EXPECT_NE(f.ui.messages[1].find("ADC0=204\n"), std::string::npos);
  EXPECT_NE(f.ui.messages[1].find("SysTime=00:00:01\nRegTime=1\n"), std::string::npos);
}

// Shared end of a factory regime dump: both level rows are zero and all four output bits are 0.
const std::string kFactoryRegim5Tail =
    "SignalLevels\n00000 00000 00000 00000 00000 00000 \n00000 00000 00000 00000 00000 00000 \n"
    "AvarLevels\n00000 00000 00000 00000 00000 00000 \n00000 00000 00000 00000 00000 00000 \n"
    "LogOutData\n0 0 0 0\n";

TEST(TestMenu, TheStoredRegimeDumpAlwaysShowsRegimeFive) {
  DocFixture f;
  f.MakeDoc();
  // The command takes no regime number; the expected dump shows both next regimes as 5.
  TestReadEepRegimData(f.link, f.ui);
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"NextReg0=5 NextReg1=5\n"
                                                    "NextReg0_ParNum=00 NextReg1_ParNum=01\n"
                                                    "NextRegim0_Cond=\">\"NextRegim1_Cond=\">\"\n"
                                                    "NextRegim0_ParVal=78.000000 NextRegim1_ParVal=78.000000\n\n"
                                                    "SignalEnb=00(h) AvarEnb=00(h)\n"
                                                    "SignalFix=00(h) AvarFix=00(h)\n"
                                                    "SignalInverse=00(h) AvarInverse=00(h)\n"
                                                    "SignalSoundEnb=ffff(h) AvarSoundEnb=ffff(h)\n" +
                                                    kFactoryRegim5Tail});
}

// The working regime's dump names the alarm fields "AvarStr."; thresholds of parameters from 8
// on are raw; negative levels keep their sign within five characters.
TEST(TestMenu, TheWorkingRegimeDumpShowsEveryField) {
  DocFixture f;
  f.MakeDoc();
  RegimData r = FactoryRegim(2);
  // 0x73 splits by nibble: NextReg0 takes the low 3, NextReg1 the high 7.
  r.NextReg = 0x73;
  r.NextReg0_ParNum = 7;
  r.NextReg1_ParNum = 8;
  // Bit 0 clear prints ">" for condition 0, bit 1 set prints "<" for condition 1.
  r.CondFlags = 0x02;
  // Parameter 7's threshold is scaled: -24 / 16 = -1.5; parameter 8's 1500 prints raw.
  r.NextRegim0_ParVal = -24;
  r.NextRegim1_ParVal = 1500;
  // Fields in order Enb, Inverse, Fix, SoundEnb; the dump lists Enb, Fix, Inverse, SoundEnb, and
  // levels print as %05d, so -16 shows as "-0016".
  r.SignalStr = {0x0102, 0x0304, 0x0506, 0x0708, {-16, 1, -32768, 32767, 0, 5, 6, 7, 8, 9, 10, -1}};
  r.AvarStr = {0xA1, 0xB2, 0xC3, 0xD4, {}};
  r.AvarStr.Levels[11] = 99;
  // 0x0A prints bit 0 first, as "0 1 0 1".
  r.LogOutData = 0x0A;
  // Written straight into the model, bypassing the document, so the dump reads these values back.
  ASSERT_TRUE(f.model.WriteCurRegimData(r));
  TestReadCurRegimData(f.link, f.ui);
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"NextReg0=3 NextReg1=7\n"
                                                    "NextReg0_ParNum=07 NextReg1_ParNum=08\n"
                                                    "NextRegim0_Cond=\">\"NextRegim1_Cond=\"<\"\n"
                                                    "NextRegim0_ParVal=-1.500000 NextRegim1_ParVal=1500.000000\n\n"
                                                    "SignalEnb=102(h) AvarStr.Enb=a1(h)\n"
                                                    "SignalFix=506(h) AvarStr.Fix=c3(h)\n"
                                                    "SignalInverse=304(h) AvarStr.Inverse=b2(h)\n"
                                                    "SignalSoundEnb=708(h) AvarStr.SoundEnb=d4(h)\n"
                                                    "SignalLevels\n-0016 00001 -32768 32767 00000 00005 \n"
                                                    "00006 00007 00008 00009 00010 -0001 \n"
                                                    "AvarLevels\n00000 00000 00000 00000 00000 00000 \n"
                                                    "00000 00000 00000 00000 00000 00099 \n"
                                                    "LogOutData\n0 1 0 1\n"});
}

TEST(TestMenu, EachTestAnswersItsFailureInItsOwnWords) {
  struct Case {
    // The command runs once successfully, then once with its operation failed once, giving two
    // boxes.
    std::function<void(HRD&, UserInterface&)> command;
    LinkOp op;
    std::string ok, failed;  // ok: the start of the box on success
  };
  const Case cases[] = {
      {TestRs, LinkOp::EchoTest, "Echo-OK", "Error Echo"},
      {TestReadCurData, LinkOp::ReadCurData, "ADC0=", "Error ReadCurData"},
      {TestReadCurRegimData, LinkOp::ReadCurRegimData, "NextReg0=", "Error ReadCurRegimData"},
      {TestReadEepRegimData, LinkOp::ReadEepRegimData, "NextReg0=", "Error ReadEepRegimData"},
      {TestReadEepParams, LinkOp::ReadEepParams, "ReadEepParams OK", "Error ReadEepParams"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed);
    DocFixture f;
    f.MakeDoc();
    c.command(f.link, f.ui);
    f.model.FailOperation(c.op, Failure::Once);
    c.command(f.link, f.ui);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    // rfind at position 0 checks that the first box starts with the success text.
    EXPECT_EQ(f.ui.messages[0].rfind(c.ok, 0), 0u) << f.ui.messages[0];
    EXPECT_EQ(f.ui.messages[1], c.failed);
  }
}

// Every transfer command with each of its link operations failing in turn: the box, the
// message line, the cursor, the validity flags and what the document keeps.
TEST(Transfers, EachFailingOperationStopsTheCommandThere) {
  struct Case {
    const char* name;
    std::function<bool(CKolvatDoc&)> command;
    const char* operationText;
    std::vector<std::pair<LinkOp, const char*>> ops;  // in order, with their failure texts
  };
  const Case cases[] = {
      {"read all",
       ReadAllFromController,
       "Чтение всех параметров блока",
       {{LinkOp::ReadCurData, "Error ReadCurData"},
        {LinkOp::ReadCurRegimData, "Error ReadCurRegimData"},
        {LinkOp::ReadEepParams, "Error ReadEepParams"},
        {LinkOp::ReadEepRegimData, "Error ReadEepRegimData"}}},
      {"read data", ReadCurrentData, "Чтение данных блока", {{LinkOp::ReadCurData, "Error ReadCurData"}}},
      {"read params",
       ReadCurrentParams,
       "Чтение текущих параметров блока",
       {{LinkOp::ReadCurRegimData, "Error ReadCurRegimData"}, {LinkOp::ReadEepParams, "Error ReadEepParams"}}},
      {"read regime params",
       ReadCurrentRegimParams,
       "Чтение параметров текущего режима блока",
       {{LinkOp::ReadCurRegimData, "Error ReadCurRegimData"}, {LinkOp::ReadEepParams, "Error ReadEepParams"}}},
      {"write params",
       WriteParamsToController,
       "Запись параметров в блок",
       {{LinkOp::WriteParamData, "Ошибка записи в блок"}}},
      {"write regime",
       WriteWorkRegimToController,
       "Запись режима в блок",
       {{LinkOp::WriteCurRegimData, "Ошибка записи в блок"}}},
  };
  for (const Case& c : cases) {
    for (const auto& [op, text] : c.ops) {
      SCOPED_TRACE(std::string(c.name) + ": " + text);
      DocFixture f;
      CKolvatDoc& doc = f.MakeDoc();
      // Both records count as read so the write commands proceed to the link.
      doc.WorkRegimValid = doc.ParamsValid = 1;
      doc.CurDataValid = doc.RegimsValid = 0;
      // LogOutData 0x0F and the changed nickname make a completed read of the working regime or of
      // the parameters detectable.
      doc.WorkRegim.LogOutData = 0x0F;  // differs from the controller's
      doc.Params.NickName[0] = {'x', 'y'};
      const RegimData regimBefore = doc.WorkRegim;
      // Always fails this operation, so no retry inside the command can succeed.
      f.model.FailOperation(op, Failure::Always);
      EXPECT_FALSE(c.command(doc));
      EXPECT_EQ(f.ui.messages, std::vector<std::string>{text});
      // The status line shows the command's text and returns to "Ready", and the busy state is
      // released, even on failure.
      EXPECT_EQ(f.ui.statusTexts, (std::vector<std::string>{c.operationText, "Ready"}));
      EXPECT_EQ(f.ui.busyDepth, 0);
      EXPECT_EQ(doc.CurDataValid, 0);
      EXPECT_EQ(doc.RegimsValid, 0);
      // What was read before the failure is kept; nothing after it is read.
      const bool regimRead = op == LinkOp::ReadEepParams || op == LinkOp::ReadEepRegimData;
      EXPECT_EQ(SameBytes(doc.WorkRegim, FactoryRegim(1)), regimRead);
      EXPECT_EQ(SameBytes(doc.WorkRegim, regimBefore), !regimRead);
      // The parameters are replaced only when the failure comes after their read, which is at
      // ReadEepRegimData.
      EXPECT_EQ(SameBytes(doc.Params, FactoryEepParams()), op == LinkOp::ReadEepRegimData);
    }
  }
}

// "Считать все из блока" failing at stored regime n keeps regimes 0..n-1 read, leaves the rest
// as they were and sets no flag.
TEST(Transfers, ReadAllFailingInTheMiddleKeepsTheRegimesReadBeforeIt) {
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    for (RegimData& r : doc.Regims) r.LogOutData = 0x0F;  // none of the stored regimes has it
    // The stored-regime read succeeds n times, then fails once.
    f.model.FailOperationAfter(LinkOp::ReadEepRegimData, n);
    EXPECT_FALSE(ReadAllFromController(doc));
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Error ReadEepRegimData"});
    // Regimes before n match the factory ones; the rest still hold 0x0F.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(SameBytes(doc.Regims[k], FactoryRegim(k)), k < n) << "regime " << k;
    EXPECT_EQ(doc.CurDataValid + doc.RegimsValid, 0);
    // The one counted failure is spent, so a repeat reads everything and sets RegimsValid.
    EXPECT_TRUE(ReadAllFromController(doc));  // the counted failure was used up
    EXPECT_EQ(doc.RegimsValid, 1);
  }
}

TEST(Transfers, SuccessSetsTheFlagsTheCommandOwns) {
  struct Case {
    std::function<bool(CKolvatDoc&)> command;
    int cur, params, regims, work;
  };
  const Case cases[] = {
      {ReadAllFromController, 1, 1, 1, 1},
      {ReadCurrentData, 1, 0, 0, 0},
      {ReadCurrentParams, 0, 1, 0, 0},
      {ReadCurrentRegimParams, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    DocFixture f;
    // Both reads fail during construction so every flag starts at 0 and each command's own flags
    // can be told apart.
    f.model.FailOperation(LinkOp::ReadCurRegimData, Failure::Once);
    f.model.FailOperation(LinkOp::ReadEepParams, Failure::Once);
    CKolvatDoc& doc = f.MakeDoc();  // both reads at construction failed
    ASSERT_EQ(doc.WorkRegimValid + doc.ParamsValid, 0);
    EXPECT_TRUE(c.command(doc));
    EXPECT_EQ(doc.CurDataValid, c.cur);
    // ReadCurrentParams also reads the working regime but sets only ParamsValid;
    // ReadCurrentRegimParams sets both.
    EXPECT_EQ(doc.ParamsValid, c.params);
    EXPECT_EQ(doc.RegimsValid, c.regims);
    EXPECT_EQ(doc.WorkRegimValid, c.work);
  }
}

// The write commands refuse a record that was never read, and write only the working regime.
TEST(Transfers, WritesNeedTheirRecordReadFirst) {
  DocFixture f;
  // Each operation fails once; the working-regime read during construction shows "Error
  // ReadCurRegimData".
  f.model.FailAll(Failure::Once);  // the regime read at construction fails
  CKolvatDoc& doc = f.MakeDoc();
  ASSERT_EQ(doc.WorkRegimValid, 0);
  EXPECT_FALSE(WriteWorkRegimToController(doc));
  EXPECT_TRUE(ReadCurrentParams(doc));
  // ReadCurrentParams leaves WorkRegimValid at 0, so the write is refused again with the same
  // text.
  EXPECT_FALSE(WriteWorkRegimToController(doc));
  EXPECT_EQ(f.ui.messages,
            (std::vector<std::string>{"Error ReadCurRegimData", "Структура режимов не была инициализирована",
                                      "Структура режимов не была инициализирована"}));
  EXPECT_TRUE(ReadCurrentRegimParams(doc));
  doc.WorkRegim.LogOutData = 0x05;
  doc.Params.Adc[1].Offset = 77;
  EXPECT_TRUE(WriteWorkRegimToController(doc));
  EXPECT_TRUE(SameBytes(f.model.WorkingRegim(), doc.WorkRegim));
  // Only the working regime is written; stored regime 1 stays at its factory contents.
  EXPECT_TRUE(SameBytes(f.model.StoredRegim(1), FactoryRegim(1)));
  EXPECT_TRUE(WriteParamsToController(doc));
  EXPECT_TRUE(SameBytes(f.model.StoredParams(), doc.Params));
  // The successful reads and writes add no boxes.
  EXPECT_EQ(f.ui.messages.size(), 3u);
}

}  // namespace
}  // namespace kolvat
