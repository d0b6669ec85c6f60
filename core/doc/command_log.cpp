#include <string>

#include "core/doc/kolvat_doc.h"
#include "core/platform/clock.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

bool CKolvatDoc::WriteLogEntry(std::string_view text) {
  if (!LogOn || !LogFile.IsOpen()) return false;
  // The text is appended as it stands: a "%" in it is not a format.
  std::string line = FormatTime("%d.%m.%Y %H:%M:%S ", clock_.Local(SampleTime));
  line += Format("Счетчик времени=%-6u; ", TimeCounter);
  line += text;
  line += '\n';
  LogFile.Write(line);  // a lost entry is not reported
  return true;
}

void CKolvatDoc::LogCommand(std::string_view text) {
  if (!WriteLogEntry(text)) return;
  // The next point is the first sampled after the command, so a mark never stands before what
  // led to it; a reset's own entry thus marks point 0 of the new history.
  if (MonitoringOn) marks_.Add(static_cast<std::int64_t>(History.Size()), text);
}

int CKolvatDoc::StartCommandLog() {
  LogFile.Close();
  if (!ChooseAndOpen(LogFile, LogFileName, FilePurpose::CommandLog, "Выбор имени файла лога команд",
                     UserInterface::ExistingFile::ConfirmAppend, TextFile::Mode::Append)) {
    LogOn = 0;
    return 0;
  }
  BeginCommandLog();
  return 1;
}

void CKolvatDoc::BeginCommandLog() {
  Folders.Used(FilePurpose::CommandLog, LogFileName);
  LogOn = 1;
  LogFile.Write("\n\n*** New Log Session ***\n" + FormatTime("Start:%d.%m.%Y %H:%M:%S\n", clock_.Local(SampleTime)));
}

bool CKolvatDoc::ResumeCommandLog(const std::string& path) {
  LogFile.Close();
  LogFileName = path;
  if (!LogFile.Open(path, TextFile::Mode::Append)) {
    LogOn = 0;
    ui_.MessageBox(Format("Error open %s", path));
    return false;
  }
  BeginCommandLog();
  LogCommand("Начат лог команд");
  Changes.RunningChanged();
  return true;
}

int CKolvatDoc::StopCommandLog() {
  LogCommand("Лог команд остановлен");
  LogOn = 0;
  LogFile.Close();
  return 1;
}

void CKolvatDoc::ToggleCommandLog() {
  if (LogOn) {
    StopCommandLog();
  } else if (StartCommandLog()) {
    LogOn = 1;
    LogCommand("Начат лог команд");
  } else {
    LogOn = 0;
    LogFile.Close();
  }
  Changes.RunningChanged();
}

}  // namespace kolvat
