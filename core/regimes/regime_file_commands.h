#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "core/doc/doc_changes.h"
#include "core/platform/file_folders.h"
#include "core/regimes/regime_file.h"

// The "Сервис" menu's commands that keep the controller's regimes and parameter block in a
// regimes file and bring them back.
namespace kolvat {

class HRD;
class UserInterface;

// What the commands work on: the document lends its records, link, prompts, its read of every
// record (the regime sheet's, in the busy frame with its failure boxes) and its command log.
struct RegimeFileRecords {
  std::array<RegimData, kRegimeFileStoredRegimes>& stored;
  RegimData& working;
  EepParams& params;
  HRD& link;
  UserInterface& ui;
  FileFolders& folders;                  // the regimes file's dialogs open where the last one was read or written
  std::function<bool()> readController;  // fills the three records above; false on a failure
  std::function<void(std::string_view)> log;
  DocumentChanges* changes = nullptr;  // told when records were taken from a file
};

// Reads every record from the controller and writes the stored regimes, the working regime and
// the parameter block to a chosen file. True when the file was written.
bool SaveRegimesToFile(const RegimeFileRecords& records);

// Asked with the differences between the controller and the file; true writes them.
using ConfirmDifferences = std::function<bool(const std::vector<FieldDifference>&)>;

// Reads a chosen regimes file, reads the controller, and after confirm agrees writes each record
// that differs, stopping at the first failed write. A refused file writes nothing. Each record
// written is kept in the records too. True when the records were read from the controller (the
// caller then shows them again).
bool LoadRegimesFromFile(const RegimeFileRecords& records, const ConfirmDifferences& confirm);

}  // namespace kolvat
