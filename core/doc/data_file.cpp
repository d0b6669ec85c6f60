#include <array>
#include <optional>
#include <string>

#include "core/doc/clock.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr const char* kExtendedNames = "Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t";
constexpr const char* kWriteErrorPrefix = "Ошибка записи в файл данных ";

std::string WriteErrorText(const std::string& path) { return kWriteErrorPrefix + path; }

// A failed write shows on the status bar; a later successful one takes that message away.
bool NoteDataWrite(bool ok, std::string& statusText, const std::string& path) {
  if (!ok) {
    statusText = WriteErrorText(path);
  } else if (statusText.starts_with(kWriteErrorPrefix)) {
    statusText.clear();
  }
  return ok;
}

// Appends text(i) of every used parameter in catalogue order, tab-separated.
template <class Text>
void AppendUsed(std::string& line, const std::array<int, kParamCount>& use, Text text) {
  bool first = true;
  for (int i = 0; i < kParamCount; ++i) {
    if (!use[i]) continue;
    if (!first) line += '\t';
    line += text(i);
    first = false;
  }
}

}  // namespace

std::string CKolvatDoc::DataHeaderLine() const {
  // Names are appended, never formatted: a "%" in a name stays as it is.
  std::string line = "Time\t";
  if (ExtendedRecording) line += kExtendedNames;
  AppendUsed(line, ParamUse, [this](int i) { return ParamName[i]; });
  return line;
}

std::string CKolvatDoc::DataLine() const {
  std::string line = Format("%6u\t", TimeCounter);
  if (ExtendedRecording) {
    line += Format("%1d\t%05d\t%1d\t%02x\t%02x\t", Current.WorkRegNum, Current.RegTime, Current.WrkStart,
                   Current.AvarState, Current.SignalState);
  }
  AppendUsed(line, ParamUse, [this](int i) { return Format(kValueFormat, ParamValue(i)); });
  return line;
}

int CKolvatDoc::StartDataFile() {
  DataFile.Close();
  const UserInterface::SaveFileRequest request{
      .title = "Выбор имени файла данных",
      .defaultExtension = "txt",
      .initialName = DataFileName,
      .filter = kTextFilesFilter,
      .existing = UserInterface::ExistingFile::ConfirmReplace,
  };
  const std::optional<std::string> path = ui_.ChooseSaveFile(request);
  if (!path) return 0;
  DataFileName = *path;
  if (!DataFile.Open(DataFileName, TextFile::Mode::Truncate)) {
    ui_.MessageBox(Format("Error open %s", DataFileName));
    return 0;
  }
  StartTime = clock_.Now();
  const std::string start = FormatTime("Start: %d.%m.%Y %H:%M:%S\n", clock_.Local(StartTime));
  if (!DataFile.Write(start + DataHeaderLine() + "\n")) {
    // A file that cannot take even its first lines (a full disk) is no recording: say so while
    // the user is still at the button, rather than start one that loses every line.
    DataFile.Close();
    ui_.MessageBox(WriteErrorText(DataFileName));
    return 0;
  }
  NoteDataWrite(true, StatusText, DataFileName);
  ui_.SetMainTitle("Kolvat1:" + DataFileName);
  return 1;
}

int CKolvatDoc::WriteDataLine() {
  if (!DataFile.IsOpen()) return 0;
  // A lost line leaves recording on; the status bar tells the user.
  return NoteDataWrite(DataFile.Write(DataLine() + "\n"), StatusText, DataFileName) ? 1 : 0;
}

int CKolvatDoc::StopDataFile() {
  if (DataFile.IsOpen()) {
    StopTime = clock_.Now();
    NoteDataWrite(DataFile.Write(FormatTime("Stop: %d.%m.%Y %H:%M:%S\n\n", clock_.Local(StopTime))),
                  StatusText, DataFileName);
    DataFile.Close();
  }
  ui_.SetMainTitle("Kolvat1:Untitled");
  return 1;
}

bool CKolvatDoc::SwitchRecording(bool checked) {
  if (checked) {
    if (StartDataFile()) {
      RecordingOn = 1;
      LogCommand(Format("Включение записи данных в файл %s", DataFileName));
      return true;
    }
    RecordingOn = 0;
    LogCommand("Неудачная попытка открыть файл при включении записи в файл");
    return false;
  }
  RecordingOn = 0;
  StopDataFile();
  LogCommand("Завершение записи данных в файл");
  return false;
}

}  // namespace kolvat
