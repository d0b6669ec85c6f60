/*
 * Implements the control panel's commands against the document. Each command edits the working
 * regime or the current data, runs its link calls inside a busy frame, and writes one log line
 * through LogCommand. A failed link call never stops a command; it only adds a note to that
 * command's log line, which is why the line is logged after the calls return. Commands that
 * replace records announce them through doc.Changes so the panel redraws. ChangeRegime,
 * ApplyLogInpColours and LeaveProgram ask the user first.
 */
#include "core/doc/panel_commands.h"

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_state.h"
#include "core/doc/settings_store.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/platform/busy_frame.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Sets or clears one bit. For example, setting bit 7 of 0x05 gives 0x85, and clearing bit 0 of
// 0x05 gives 0x04.
std::uint8_t WithBit(std::uint8_t value, int bit, bool set) {
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  return static_cast<std::uint8_t>(set ? value | mask : value & ~mask);
}

// Used to reject channel numbers before they index Pid or shift into PwmAuto.
bool ValidChannel(int r) { return r >= 0 && r < kPwmChannels; }

}  // namespace

bool RunCommandFrame(UserInterface& ui, const CommandTexts& texts, std::string& logText,
                     const std::function<int()>& operation) {
  const bool ok = RunInBusyFrame(ui, texts.status, {{operation, texts.error}});
  // Success is whatever RunInBusyFrame reports for the operation; on failure only the log text
  // changes.
  if (!ok) logText += texts.logSuffix;
  return ok;
}

void SetPwmMode(CKolvatDoc& doc, int r, bool automatic) {
  if (!ValidChannel(r)) return;
  PidReg& pid = doc.WorkRegim.Pid[static_cast<std::size_t>(r)];
  // Bit 7 of the channel's InpParNum and bit r of PwmAuto both take the new mode before the write,
  // so a single WriteCurRegimData sends both.
  pid.InpParNum = WithBit(pid.InpParNum, 7, automatic);
  doc.WorkRegim.PwmAuto = WithBit(doc.WorkRegim.PwmAuto, r, automatic);
  std::string log =
      Format(automatic ? "Установлен режим \"Авто\" в ШИМ %1d" : "Установлен режим \"Ручной\" в ШИМ %1d", r);
  RunCommandFrame(doc.Ui(), kRegimDataWrite, log, [&] { return doc.Link().WriteCurRegimData(doc.WorkRegim); });
  doc.LogCommand(log);
}

void SendStartStop(CKolvatDoc& doc, bool start) {
  std::string log = start ? "В блок передана команда \"Пуск\"" : "В блок передана команда \"Стоп\"";
  // WrkStart is set before the write, so the panel's start and stop lamps follow the button even
  // if the controller refused it.
  doc.Current.WrkStart = start ? 1 : 0;
  RunCommandFrame(doc.Ui(), kWorkCommandWrite, log,
                  [&] { return doc.Link().WriteWorkParamData(kWorkStartStop, start ? 1 : 0); });
  (start ? doc.StartTime : doc.StopTime) = doc.Now();
  doc.LogCommand(log);
  // Only Current changed here, so only the current-data record is announced.
  doc.Changes.RecordsChanged(kCurDataRecord);
}

void ResetAlarmStates(CKolvatDoc& doc) {
  std::string log = "Команда сброса состояния аварий";
  RunCommandFrame(doc.Ui(), kResetCommand, log, [&] { return doc.Link().WriteWorkParamData(kWorkResetAlarms, 0); });
  doc.LogCommand(log);
}

void ResetSignalStates(CKolvatDoc& doc) {
  std::string log = "Команда сброса состояния сигналов";
  RunCommandFrame(doc.Ui(), kResetCommand, log, [&] { return doc.Link().WriteWorkParamData(kWorkResetSignals, 0); });
  doc.LogCommand(log);
}

RegimeChange ChangeRegime(CKolvatDoc& doc, int newRegime) {
  const int old = doc.Current.WorkRegNum;
  // Choosing the running regime, or a number outside the stored regimes, does nothing and asks
  // nothing.
  if (newRegime == old || newRegime < 0 || newRegime >= ControllerModel::kRegimCount) return RegimeChange::Unchanged;
  UserInterface& ui = doc.Ui();
  HRD& link = doc.Link();
  const UserInterface::Answer answer =
      ui.Question(Format("При переключении режима изменения\nтекущих установок будут утеряны.\n"
                         "Записать текущие установкив параметры режима %1d?",
                         old),
                  UserInterface::Buttons::YesNoCancel);
  // Cancel returns before anything in the document or the controller is touched.
  if (answer == UserInterface::Answer::Cancel) return RegimeChange::Cancelled;
  std::string log = Format("Изменен режим работы блока на %1d", newRegime);

  if (answer == UserInterface::Answer::Yes) {
    // The working regime's settings go into the stored regime that was running; a working
    // regime number beyond the stored ones has nowhere to go and fails like a refused write.
    const bool stored =
        RunInBusyFrame(ui, "Запись режима в блок",
                       {{[&] {
                           return old < ControllerModel::kRegimCount
                                      ? link.WriteEepRegimData(static_cast<std::uint8_t>(old), doc.WorkRegim)
                                      : 0;
                         },
                         "Ошибка записи параметров в ПЗУ блока"}});
    // On No, nothing is stored and the log line gets no note about it.
    log += stored ? " Текущие установки записаны в ПЗУ блока" : " Ошибка при передаче текущих установок в ПЗУ блока";
  }

  // The document takes the new number before the controller is told, so it holds newRegime even if
  // that write fails.
  doc.Current.WorkRegNum = static_cast<std::uint8_t>(newRegime);
  RunCommandFrame(ui, {"Запись режима в блок", "Ошибка записи в блок", " Ошибка при передаче текущих установок в блок"},
                  log, [&] { return link.WriteWorkParamData(kWorkSetRegime, static_cast<std::uint16_t>(newRegime)); });

  // The regime settings and the current data are read back into WorkRegim and Current. This
  // replaces any unsaved working settings, as the question warned.
  const bool read = RunInBusyFrame(ui, "Запись режима в блок",
                                   {{[&] { return link.ReadCurRegimData(doc.WorkRegim); }, "Ошибка чтения из блока"},
                                    {[&] { return link.ReadCurData(doc.Current); }, "Ошибка чтения из блока"}});
  if (!read) log += " Ошибка при чтении текущих установок из блока";
  doc.LogCommand(log);
  // Both records were replaced by the read-back, so both are announced.
  doc.Changes.RecordsChanged(kCurDataRecord | kWorkRegimRecord);
  return RegimeChange::Changed;
}

void WriteQuickEdit(CKolvatDoc& doc, QuickEdit edit, int number) {
  std::string log;
  // PWM/PID and alarm edits use the regime-data texts. Logic outputs differ only in their failure
  // suffix.
  const CommandTexts* texts = &kRegimDataWrite;
  switch (edit) {
    case QuickEdit::PwmPid: log = Format("Изменены параметры ШИМ и ПИД %d", number); break;
    case QuickEdit::AlarmSignal: log = Format("Изменены параметры аварий и сигналов параметра %d", number); break;
    case QuickEdit::LogicOutputs:
      log = Format("Изменены параметры ЛогВыхода %d", number);
      texts = &kWorkCommandWrite;
      break;
  }
  // The whole working regime is written whatever the edit; number only appears in the log line.
  RunCommandFrame(doc.Ui(), *texts, log, [&] { return doc.Link().WriteCurRegimData(doc.WorkRegim); });
  doc.LogCommand(log);
}

void ApplyQuickEdit(CKolvatDoc& doc, QuickEdit edit, int number, const RegimData& regim) {
  // ChangeWorkRegim must come first so that the write sends the dialog's values.
  doc.ChangeWorkRegim(regim);
  WriteQuickEdit(doc, edit, number);
}

void ApplyLogInpColours(CKolvatDoc& doc, const LogInpColourSettings& pictures) {
  doc.LogInpColours = pictures;
  // The change is applied and marked before the question, so a No keeps the new colours for this
  // session without saving them.
  doc.Changes.SettingsChanged(kSaveLogInpColours);
  if (doc.Ui().Question("Записать в реестр?", UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes)
    doc.SaveSettings(kSaveLogInpColours);
}

void LeaveProgram(CKolvatDoc& doc) {
  // Logged before the question, so the exit line comes before the "saved" line.
  doc.LogCommand("Завершение работы программы");
  if (doc.Ui().Question("Сохранить параметры в реестре?", UserInterface::Buttons::YesNo) ==
      UserInterface::Answer::Yes) {
    doc.SaveSettings(kSaveOnExit);
    doc.LogCommand("Параметры записаны в реестр");
  }
}

}  // namespace kolvat
