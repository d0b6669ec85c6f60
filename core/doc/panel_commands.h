#pragma once

#include <functional>
#include <string>

#include "core/doc/display_settings.h"

// The control panel's commands to the controller: each changes the document as its button
// says, runs its link operations in the command frame and logs one line. The panel shows the
// outcome afterwards.
namespace kolvat {

class CKolvatDoc;
class UserInterface;
struct RegimData;

// Status text, failure box and the suffix a failed command adds to its log line.
struct CommandTexts {
  const char* status;
  const char* error;
  const char* logSuffix;
};
inline constexpr CommandTexts kRegimDataWrite{"Запись режима в блок", "Ошибка записи в блок",
                                              " Ошибка при передаче данных в блок"};
inline constexpr CommandTexts kWorkCommandWrite{"Запись режима в блок", "Ошибка записи в блок",
                                                " Ошибка при передаче команды"};
inline constexpr CommandTexts kResetCommand{"Передача команды в блок", "Ошибка передачи команды в блок",
                                            " Ошибка при передаче команды"};

// The command frame: one link operation in the busy frame; a failure adds the suffix to logText.
bool RunCommandFrame(UserInterface& ui, const CommandTexts& texts, std::string& logText,
                     const std::function<int()>& operation);

// PWM auto check box r.
void SetPwmMode(CKolvatDoc& doc, int r, bool automatic);
// "ПУСК" / "СТОП": the run flag, the command, and StartTime or StopTime whatever the outcome.
void SendStartStop(CKolvatDoc& doc, bool start);
// The two "Сбр" buttons.
void ResetAlarmStates(CKolvatDoc& doc);
void ResetSignalStates(CKolvatDoc& doc);

// The regime selector chose newRegime. Changed when the controller was asked to change it (even
// if that failed); the panel then shows the record and the nicknames again.
enum class RegimeChange { Unchanged, Cancelled, Changed };
RegimeChange ChangeRegime(CKolvatDoc& doc, int newRegime);

// After a quick-edit dialog changed WorkRegim with OK: write it and log logText.
enum class QuickEdit { PwmPid, AlarmSignal, LogicOutputs };
void WriteQuickEdit(CKolvatDoc& doc, QuickEdit edit, int number);
// A quick edit's OK: the working regime as the dialog took it goes into the document (announced,
// so the panel shows it), then to the controller.
void ApplyQuickEdit(CKolvatDoc& doc, QuickEdit edit, int number, const RegimData& regim);

// The lamp pictures chosen for the logic inputs: applied, and saved on a Yes.
void ApplyLogInpColours(CKolvatDoc& doc, const LogInpColourSettings& pictures);

// "Выход": logged, and the settings saved on a Yes. The panel then closes the program.
void LeaveProgram(CKolvatDoc& doc);

}  // namespace kolvat
