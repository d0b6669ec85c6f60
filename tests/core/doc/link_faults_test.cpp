#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/doc/transfer_commands.h"
#include "core/regimes/regime_sheet.h"
#include "tests/support/doc_fixture.h"

// Every command that talks to the controller, with each of its link operations failing in turn:
// the box it shows, the line it logs, that the busy cursor and the message line come back, and
// that the record the operation would have read or written is left as it was.
namespace kolvat {
namespace {

using test::LoggedDocFixture;
using Failure = ControllerModel::Failure;
using Answer = UserInterface::Answer;

struct Fault {
  LinkOp op;
  const char* message;  // "" when the command shows none
  const char* logLine;  // "" when the command logs nothing
};

// What a failed read or write could have replaced, in the document and in the controller.
struct Before {
  std::array<RegimData, 8> regims;
  CurData current;
  RegimData controllerWorking;
  EepParams controllerParams;
};

struct Command {
  const char* name;
  std::function<void(LoggedDocFixture&)> run;
  std::vector<Fault> faults;
  // The record the failing operation touches is as it was before the command.
  std::function<bool(LoggedDocFixture&, const Before&)> keeps;
};

bool KeepsWorkRegim(LoggedDocFixture& f, const Before& before) {
  return SameBytes(f.model.WorkingRegim(), before.controllerWorking);
}
bool KeepsParams(LoggedDocFixture& f, const Before& before) {
  return SameBytes(f.model.StoredParams(), before.controllerParams);
}
bool KeepsRecords(LoggedDocFixture& f, const Before& before) {
  // A failed read replaces nothing it did not read: the marker put into the last regime stays.
  return f.doc->Regims[7].LogOutData == before.regims[7].LogOutData;
}

TEST(LinkFaults, EveryCommandWithEachOperationFailingInTurn) {
  const std::vector<Fault> readAll = {{LinkOp::ReadCurData, "Error ReadCurData", ""},
                                      {LinkOp::ReadCurRegimData, "Error ReadCurRegimData", ""},
                                      {LinkOp::ReadEepParams, "Error ReadEepParams", ""},
                                      {LinkOp::ReadEepRegimData, "Error ReadEepRegimData", ""}};
  const Command commands[] = {
      {"tick",
       [](LoggedDocFixture& f) { EXPECT_EQ(f.doc->Tick(), TickResult::ReadFailed); },
       // The failed read raises the link alarm, which the log records.
       {{LinkOp::ReadCurData, "", "Нет связи с блоком"}},
       [](LoggedDocFixture& f, const Before& before) { return Encode(f.doc->Current) == Encode(before.current); }},
      {"read all", [](LoggedDocFixture& f) { ReadAllFromController(*f.doc); }, readAll, KeepsRecords},
      {"regime sheet", [](LoggedDocFixture& f) { ReadForRegimeSheet(*f.doc); }, readAll, KeepsRecords},
      {"read params",
       [](LoggedDocFixture& f) { ReadCurrentParams(*f.doc); },
       {{LinkOp::ReadCurRegimData, "Error ReadCurRegimData", ""}, {LinkOp::ReadEepParams, "Error ReadEepParams", ""}},
       KeepsRecords},
      {"write params",
       [](LoggedDocFixture& f) { WriteParamsToController(*f.doc); },
       {{LinkOp::WriteParamData, "Ошибка записи в блок", ""}},
       KeepsParams},
      {"write regime",
       [](LoggedDocFixture& f) { WriteWorkRegimToController(*f.doc); },
       {{LinkOp::WriteCurRegimData, "Ошибка записи в блок", ""}},
       KeepsWorkRegim},
      {"ADC calibration",
       [](LoggedDocFixture& f) { WriteAdcCalibration(*f.doc); },
       {{LinkOp::WriteParamData, "Ошибка записи в блок",
         "Запись параметров в блок Ошибка при записи параметров в блок"}},
       KeepsParams},
      {"PWM mode",
       [](LoggedDocFixture& f) { SetPwmMode(*f.doc, 1, true); },
       {{LinkOp::WriteCurRegimData, "Ошибка записи в блок",
         "Установлен режим \"Авто\" в ШИМ 1 Ошибка при передаче данных в блок"}},
       KeepsWorkRegim},
      {"quick edit",
       [](LoggedDocFixture& f) { WriteQuickEdit(*f.doc, QuickEdit::PwmPid, 2); },
       {{LinkOp::WriteCurRegimData, "Ошибка записи в блок",
         "Изменены параметры ШИМ и ПИД 2 Ошибка при передаче данных в блок"}},
       KeepsWorkRegim},
      {"start",
       [](LoggedDocFixture& f) { SendStartStop(*f.doc, true); },
       {{LinkOp::WriteWorkParamData, "Ошибка записи в блок",
         "В блок передана команда \"Пуск\" Ошибка при передаче команды"}},
       [](LoggedDocFixture& f, const Before&) { return f.model.RunFlag() == 0; }},
      {"reset alarms",
       [](LoggedDocFixture& f) { ResetAlarmStates(*f.doc); },
       {{LinkOp::WriteWorkParamData, "Ошибка передачи команды в блок",
         "Команда сброса состояния аварий Ошибка при передаче команды"}},
       nullptr},
      {"regime change",
       [](LoggedDocFixture& f) {
         f.ui.answers = {Answer::Yes};
         ChangeRegime(*f.doc, 4);
       },
       {{LinkOp::WriteEepRegimData, "Ошибка записи параметров в ПЗУ блока",
         "Изменен режим работы блока на 4 Ошибка при передаче текущих установок в ПЗУ блока"},
        {LinkOp::WriteWorkParamData, "Ошибка записи в блок",
         "Изменен режим работы блока на 4 Текущие установки записаны в ПЗУ блока Ошибка при передаче текущих "
         "установок в блок"},
        {LinkOp::ReadCurRegimData, "Ошибка чтения из блока",
         "Изменен режим работы блока на 4 Текущие установки записаны в ПЗУ блока Ошибка при чтении текущих "
         "установок из блока"}},
       nullptr},
      {"regime tab written",
       [](LoggedDocFixture& f) {
         // The running regime's tab, changed and left with Yes to both questions.
         RegimePage page({f.doc->Regims, f.doc->WorkRegim, f.doc->Params, f.doc->Current, f.link, f.ui},
                         f.doc->Current.WorkRegNum);
         page.Activate();
         page.ApplyPage(2, {{kPwmChannelIds[0].manual, {"77", false, -1, {}}}});
         f.ui.answers = {Answer::Yes, Answer::Yes};
         EXPECT_TRUE(page.Leave([](int) { return std::nullopt; }));
       },
       {{LinkOp::WriteEepRegimData, "Ошибка записи в блок", ""},
        {LinkOp::WriteCurRegimData, "Ошибка записи в блок", ""}},
       nullptr},
      {"test menu echo",
       [](LoggedDocFixture& f) { TestRs(f.link, f.ui); },
       {{LinkOp::EchoTest, "Error Echo", ""}},
       nullptr},
  };

  std::set<LinkOp> tried;
  for (const Command& c : commands) {
    for (const Fault& fault : c.faults) {
      SCOPED_TRACE(std::string(c.name) + ", failing operation " + std::to_string(static_cast<int>(fault.op)));
      LoggedDocFixture f;
      CKolvatDoc& doc = *f.doc;
      ASSERT_TRUE(f.link.ReadCurData(doc.Current));
      // Not what the controller holds, so a write that got through would show.
      doc.Regims[7].LogOutData = 0x0F;
      doc.WorkRegim.LogOutData = 0x0F;
      doc.Params.NickName[0] = {'x', 'y'};
      const std::vector<std::string> entriesBefore = f.Entries();
      f.ui.statusTexts.clear();
      const Before before{doc.Regims, doc.Current, f.model.WorkingRegim(), f.model.StoredParams()};
      f.model.FailOperation(fault.op, Failure::Always);
      c.run(f);
      tried.insert(fault.op);

      const std::vector<std::string> expectedMessages =
          *fault.message ? std::vector<std::string>{fault.message} : std::vector<std::string>{};
      EXPECT_EQ(f.ui.messages, expectedMessages);
      std::vector<std::string> expectedEntries = entriesBefore;
      if (*fault.logLine) expectedEntries.emplace_back(fault.logLine);
      EXPECT_EQ(f.Entries(), expectedEntries);
      EXPECT_EQ(f.ui.busyDepth, 0);
      if (!f.ui.statusTexts.empty()) {
        EXPECT_EQ(f.ui.statusTexts.back(), kIdleStatusText);
      }
      if (c.keeps) {
        EXPECT_TRUE(c.keeps(f, before));
      }
    }
  }
  // A link operation no command is tried with would be a failure path nobody has seen.
  EXPECT_EQ(tried.size(), static_cast<std::size_t>(kLinkOpCount));
}

}  // namespace
}  // namespace kolvat
