/*
 * Implements the save and load commands for the regimes file on top of the document's records,
 * link and dialogs. Saving asks for a path, checks the name, reads every record from the
 * controller, and writes the whole text file at once. Loading reads the file with a size cap,
 * parses it, reads the controller, and asks confirm with the differences. It then writes only the
 * records that differ and tells the document which records changed. The records are refreshed by
 * readController before every comparison or save, so what is written or compared is the
 * controller's current state.
 */
#include "core/regimes/regime_file_commands.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/doc/panel_commands.h"
#include "core/doc/text_file.h"
#include "core/link/hrd.h"
#include "core/platform/user_interface.h"
#include "core/platform/whole_file.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/typed_name.h"

namespace kolvat {

namespace {

// A regimes file is some 30 KB; anything far beyond is no regimes file and is not read whole.
constexpr std::streamsize kRegimeFileMaxBytes = 1 << 20;

RegimeFileContents ContentsOf(const RegimeFileRecords& records) {
  RegimeFileContents c;
  c.stored = records.stored;
  c.working = records.working;
  c.params = records.params;
  return c;
}

// Reads one byte past the cap, so that a file larger than the cap comes back longer than it and
// the caller can refuse it. Reaching the end early is not an error; only a bad stream is.
std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(kRegimeFileMaxBytes) + 1);
  in.read(bytes.data(), kRegimeFileMaxBytes + 1);
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// One record's write, in the command frame and logged; true on success.
bool WriteRecord(const RegimeFileRecords& records, const std::string& what, const std::string& path,
                 const std::function<int()>& operation) {
  constexpr CommandTexts kWrite{"Запись режимов в блок", "Ошибка записи в блок", " Ошибка при передаче данных в блок"};
  std::string log = Format("В блок записан %s из файла %s", what, path);
  const bool ok = RunCommandFrame(records.ui, kWrite, log, operation);
  // The write is logged whether or not it succeeded.
  records.log(log);
  return ok;
}

}  // namespace

bool SaveRegimesToFile(const RegimeFileRecords& records) {
  UserInterface& ui = records.ui;
  const UserInterface::SaveFileRequest request{
      .title = "Сохранение режимов в файл",
      .defaultExtension = "txt",
      .initialName = "Режимы.txt",
      .filter = kTextFilesFilter,
      .existing = UserInterface::ExistingFile::ConfirmReplace,
      .folder = records.folders.LastUsed(FilePurpose::RegimesFile),
  };
  const std::optional<std::string> path = ui.ChooseSaveFile(request);
  if (!path) return false;
  // The name is checked before the controller is read, so a refused name costs no link traffic.
  if (const std::string refusal = FileNameRefusal(*path); !refusal.empty()) {
    ui.MessageBox(refusal);
    return false;
  }
  // readController fills records.stored, working and params, which ContentsOf then copies.
  if (!records.readController()) {
    records.log("Сохранение режимов в файл: ошибка чтения из блока");
    return false;
  }
  // Whole or not at all: a failed write leaves an older file of that name as it was.
  if (const std::string failure = WriteWholeFile(*path, TextFileBytes(RegimeFileText(ContentsOf(records))));
      !failure.empty()) {
    ui.MessageBox(failure);
    records.log(Format("Ошибка записи в файл режимов %s", *path));
    return false;
  }
  records.folders.Used(FilePurpose::RegimesFile, *path);
  records.log(Format("Режимы блока сохранены в файл %s", *path));
  return true;
}

namespace {

// Each record that differs from the file is written, in the file's order, and taken into the
// records once the controller has it; the first failure stops the rest.
void WriteDifferences(const RegimeFileRecords& records, const RegimeFileContents& from, const std::string& path) {
  HRD& link = records.link;
  for (std::uint8_t n = 0; n < records.stored.size(); ++n) {
    const RegimData& r = from.stored[n];
    // Records that already hold the same bytes are skipped, so an unchanged regime is not written
    // again.
    if (SameBytes(records.stored[n], r)) continue;
    if (!WriteRecord(records, Format("режим %d", n), path, [&] { return link.WriteEepRegimData(n, r); })) return;
    // A record is taken into the records only after the controller accepted it.
    records.stored[n] = r;
  }
  if (!SameBytes(records.working, from.working)) {
    if (!WriteRecord(records, "рабочий режим", path, [&] { return link.WriteCurRegimData(from.working); })) return;
    records.working = from.working;
  }
  if (!SameBytes(records.params, from.params)) {
    if (!WriteRecord(records, "блок параметров", path, [&] { return link.WriteParamData(from.params); })) return;
    records.params = from.params;
  }
}

}  // namespace

bool LoadRegimesFromFile(const RegimeFileRecords& records, const ConfirmDifferences& confirm) {
  UserInterface& ui = records.ui;
  const std::optional<std::string> path = ui.ChooseOpenFile("Загрузка режимов из файла", kTextFilesFilter,
                                                            records.folders.LastUsed(FilePurpose::RegimesFile));
  if (!path) return false;

  const std::optional<std::string> bytes = ReadFileBytes(*path);
  // The message depends on the cause: a stream that could not be opened or read gives the read
  // error, and a file over the cap gives the size error.
  if (!bytes || bytes->size() > static_cast<std::size_t>(kRegimeFileMaxBytes)) {
    const std::string text =
        Format(bytes ? "Файл %s слишком велик для файла режимов" : "Ошибка чтения файла режимов %s", *path);
    ui.MessageBox(text);
    records.log(text);
    return false;
  }
  // The folder is remembered even if the file is then refused.
  records.folders.Used(FilePurpose::RegimesFile, *path);
  // The parser takes UTF-8, so the bytes read as code page 1251 are converted first.
  const RegimeFileRead file = ParseRegimeFile(Cp1251ToUtf8(*bytes));
  if (!file.ok) {
    ui.MessageBox(Format("Файл режимов %s не принят, в блок ничего не записано.\n%s", *path, file.error));
    records.log(Format("Файл режимов %s не принят: %s", *path, file.error));
    return false;
  }

  if (!records.readController()) {
    records.log(Format("Загрузка режимов из файла %s: ошибка чтения из блока", *path));
    return false;
  }
  const std::vector<FieldDifference> differences = Differences(ContentsOf(records), file.contents);
  if (differences.empty()) {
    ui.MessageBox(Format("Блок содержит то же, что файл %s", *path));
    records.log(Format("Загрузка режимов из файла %s: отличий от блока нет", *path));
    // Returns true because the controller was read, even though nothing was written.
    return true;
  }
  if (!confirm(differences)) {
    records.log(Format("Загрузка режимов из файла %s отменена", *path));
    return true;
  }

  WriteDifferences(records, file.contents, *path);
  // Whatever was written before a failure is in the records now: the panel shows it.
  if (records.changes != nullptr) records.changes->RecordsChanged(kRegimsRecord | kWorkRegimRecord | kParamsRecord);
  return true;
}

}  // namespace kolvat
