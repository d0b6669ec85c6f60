#include <array>
#include <optional>
#include <string>

#include "core/doc/kolvat_doc.h"
#include "core/platform/clock.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr const char* kExtendedNames = "Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t";

std::string WriteErrorText(const std::string& path) { return "Ошибка записи в файл данных " + path; }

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
  AppendUsed(line, Columns.ParamUse, [this](int i) { return Names.ParamName[i]; });
  return line;
}

std::string CKolvatDoc::DataLine() const {
  std::string line = Format("%6u\t", TimeCounter);
  if (ExtendedRecording) {
    line += Format("%1d\t%05d\t%1d\t%02x\t%02x\t", Current.WorkRegNum, Current.RegTime, Current.WrkStart,
                   Current.AvarState, Current.SignalState);
  }
  AppendUsed(line, Columns.ParamUse, [this](int i) { return Format(kValueFormat, ParamValue(i)); });
  return line;
}

CKolvatDoc::DataColumns CKolvatDoc::CurrentDataColumns() const {
  DataColumns columns;
  columns.extended = ExtendedRecording != 0;
  for (std::size_t i = 0; i < columns.used.size(); ++i) columns.used[i] = Columns.ParamUse[i] != 0;
  return columns;
}

int CKolvatDoc::StartDataFile() {
  DataFile.Close();
  if (!ChooseAndOpen(DataFile, DataFileName, FilePurpose::DataFile, "Выбор имени файла данных",
                     UserInterface::ExistingFile::ConfirmReplace, TextFile::Mode::Truncate))
    return 0;
  return BeginDataFile() ? 1 : 0;
}

bool CKolvatDoc::BeginDataFile() {
  const std::time_t start = clock_.Now();
  if (!DataFile.Write(FormatTime("Start: %d.%m.%Y %H:%M:%S\n", clock_.Local(start)) + DataHeaderLine() + "\n")) {
    // A file that cannot take even its first lines (a full disk) is no recording: say so while
    // the user is still at the button, rather than start one that loses every line.
    DataFile.Close();
    ui_.MessageBox(WriteErrorText(DataFileName));
    return false;
  }
  StartTime = start;
  headerColumns_ = CurrentDataColumns();
  Folders.Used(FilePurpose::DataFile, DataFileName);
  recordingStatus_.clear();
  ui_.SetMainTitle("Kolvat1:" + DataFileName);
  return true;
}

bool CKolvatDoc::ResumeRecording(const std::string& path) {
  DataFile.Close();
  DataFileName = path;
  if (!DataFile.Open(path, TextFile::Mode::CreateNew)) {
    ui_.MessageBox(Format("Error open %s", path));
    return false;
  }
  if (!BeginDataFile()) return false;
  RecordingOn = 1;
  LogCommand(Format("Включение записи данных в файл %s", DataFileName));
  Changes.RunningChanged();
  return true;
}

int CKolvatDoc::WriteDataLine() {
  if (!DataFile.IsOpen()) return 0;
  // Lines whose columns differ from the header's go under a header of their own, written with
  // them in one write: a reader then finds every field under its name.
  const DataColumns columns = CurrentDataColumns();
  std::string text = columns == headerColumns_ ? std::string() : DataHeaderLine() + "\n";
  text += DataLine() + "\n";
  // A lost line leaves recording on; the status line tells the user until a line is written again.
  if (!DataFile.Write(text)) {
    recordingStatus_ = WriteErrorText(DataFileName);
    return 0;
  }
  headerColumns_ = columns;
  recordingStatus_.clear();
  return 1;
}

int CKolvatDoc::StopDataFile() {
  if (DataFile.IsOpen()) {
    StopTime = clock_.Now();
    const bool written = DataFile.Write(FormatTime("Stop: %d.%m.%Y %H:%M:%S\n\n", clock_.Local(StopTime)));
    DataFile.Close();
    // The recording has ended: no status is left about it, and a lost stop line is said at once.
    recordingStatus_.clear();
    if (!written) ui_.MessageBox(WriteErrorText(DataFileName));
  }
  ui_.SetMainTitle("Kolvat1:Untitled");
  return 1;
}
bool CKolvatDoc::SwitchRecording(bool checked) {
  if (checked) {
    if (StartDataFile()) {
      RecordingOn = 1;
      LogCommand(Format("Включение записи данных в файл %s", DataFileName));
      Changes.RunningChanged();
      return true;
    }
    RecordingOn = 0;
    LogCommand("Неудачная попытка открыть файл при включении записи в файл");
    return false;
  }
  RecordingOn = 0;
  StopDataFile();
  LogCommand("Завершение записи данных в файл");
  Changes.RunningChanged();
  return false;
}

}  // namespace kolvat
