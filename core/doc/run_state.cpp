/*
 * Keeps what the program has running in a small "key=value" file and reads it back after an
 * unclean end. RunningNow takes a snapshot of the document's switches, and RunStateFile::Note
 * writes it through Write only when it changed or has gone stale. MarkClean writes an idle, clean
 * state at a normal end. At the next start, Last parses the file with ParseRunState,
 * ResumeQuestion asks the user, and ResumeRun switches things back on in a fixed order. kFlags and
 * kPaths are one key table, shared by RunStateText and ParseRunState.
 */
#include "core/doc/run_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

namespace fs = std::filesystem;

// The file's keys, one table for writing and reading.
struct Flag {
  const char* key;
  // A pointer to member, so one loop both writes and reads every flag.
  bool RunState::*field;
};
constexpr Flag kFlags[] = {
    {"monitoring", &RunState::monitoring}, {"recording", &RunState::recording},   {"log", &RunState::log},
    {"extended", &RunState::extended},     {"publishing", &RunState::publishing}, {"clean", &RunState::clean},
};
struct Path {
  const char* key;
  std::string RunState::*field;
};
constexpr Path kPaths[] = {{"dataFile", &RunState::dataFile}, {"logFile", &RunState::logFile}};

// A path the file cannot hold on one line is not kept: a resume never goes to a name cut short.
bool OneLine(const std::string& path) { return path.find_first_of("\r\n") == std::string::npos; }

// A file that names no path cannot be resumed into.
void DropUnnamed(RunState& state) {
  if (state.dataFile.empty()) state.recording = false;
  if (state.logFile.empty()) state.log = false;
}

}  // namespace

RunState RunningNow(const CKolvatDoc& doc, bool publishing) {
  RunState state;
  state.monitoring = doc.MonitoringOn != 0;
  // Recording counts only while its file is open and its name fits on one line; otherwise dataFile
  // stays empty.
  state.recording = doc.RecordingOn != 0 && doc.DataFile.IsOpen() && OneLine(doc.DataFileName);
  if (state.recording) state.dataFile = doc.DataFileName;
  state.log = doc.LogOn != 0 && doc.LogFile.IsOpen() && OneLine(doc.LogFileName);
  if (state.log) state.logFile = doc.LogFileName;
  state.extended = doc.ExtendedRecording != 0;
  state.publishing = publishing;
  // A state written while running says "unclean" until MarkClean replaces it.
  state.clean = false;
  return state;
}

std::string RunStateText(const RunState& state) {
  std::string text;
  // For example, recording true gives the line "recording=1".
  for (const Flag& f : kFlags) text += std::string(f.key) + "=" + (state.*f.field ? "1" : "0") + "\n";
  for (const Path& p : kPaths) text += std::string(p.key) + "=" + state.*p.field + "\n";
  text += "seen=" + std::to_string(static_cast<long long>(state.seen)) + "\n";
  return text;
}

RunState ParseRunState(std::string_view text) {
  RunState state;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    for (const Flag& f : kFlags)
      if (key == f.key && (value == "0" || value == "1")) state.*f.field = value == "1";
    for (const Path& p : kPaths)
      if (key == p.key) state.*p.field = value;
    if (key == "seen") {
      long long seconds = 0;
      std::istringstream number(value);
      // The number must be whole and non-negative: "12x" fails the eof check and "-5" is refused,
      // so seen stays 0.
      if (number >> seconds && number.eof() && seconds >= 0) state.seen = static_cast<std::time_t>(seconds);
    }
  }
  // For example, "recording=1" with no dataFile line turns recording off.
  DropUnnamed(state);
  return state;
}

std::string ResumeQuestion(const RunState& last, const std::tm& seenLocal) {
  std::string text =
      "Прошлый сеанс программы завершился не штатно (сбой, отключение питания или принудительное "
      "завершение).\nВ последний раз программа работала " +
      FormatTime("%d.%m.%Y в %H:%M:%S", seenLocal) + ", и тогда были включены:\n";
  if (last.monitoring) text += "— мониторинг;\n";
  if (last.recording) {
    text += "— запись данных в файл " + last.dataFile;
    if (last.extended) text += " (расширенная)";
    text += ";\n";
  }
  if (last.log) text += "— лог команд в файл " + last.logFile + ";\n";
  text += "\nВозобновить?";
  // Matches ResumeRun, which records into ResumedFileName's name.
  if (last.recording) text += " Запись пойдёт в новый файл рядом с прежним; прежний файл не изменится.";
  return text;
}

std::string LeaveQuestion(bool recording, const std::string& dataFile, bool publishing, int unacknowledgedAlarms) {
  std::string stops;
  if (recording) stops += "— запись данных в файл " + dataFile + ";\n";
  if (publishing) stops += "— публикация данных по MQTT;\n";
  if (unacknowledgedAlarms > 0)
    stops += "— контроль аварий: не квитировано аварий: " + std::to_string(unacknowledgedAlarms) + ";\n";
  // Empty means nothing stops, so the caller can leave without asking.
  if (stops.empty()) return {};
  return "При выходе из программы остановятся:\n" + stops + "\nВыйти из программы?";
}

std::string ResumedFileName(const std::string& old, const std::function<bool(const std::string&)>& exists) {
  const fs::path path(old);
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  // For example, "/d/Данные.txt" tries "/d/Данные (2).txt", then "(3)", and so on; the loop ends
  // only when exists returns false.
  for (int n = 2;; ++n) {
    const std::string name = (path.parent_path() / (stem + " (" + std::to_string(n) + ")" + extension)).string();
    if (!exists(name)) return name;
  }
}

std::string DefaultRunStatePath(const char* xdgStateHome, const char* home) {
  fs::path folder;
  // A relative path is ignored. For example, with XDG_STATE_HOME unset and home "/home/u", the
  // result is "/home/u/.local/state/Velmarsk/Kolvat1/run-state".
  if (xdgStateHome != nullptr && fs::path(xdgStateHome).is_absolute())
    folder = xdgStateHome;
  else if (home != nullptr && fs::path(home).is_absolute())
    folder = fs::path(home) / ".local" / "state";
  else
    return {};
  return (folder / "Velmarsk" / "Kolvat1" / "run-state").string();
}

void ResumeRun(CKolvatDoc& doc, const RunState& last) {
  if (last.extended && !doc.ExtendedRecording) doc.ToggleExtendedRecording();
  // The log first, so that it holds the entries of what is resumed after it.
  if (last.log && !doc.LogOn) doc.ResumeCommandLog(last.logFile);
  if (last.recording && !doc.RecordingOn) {
    const auto exists = [](const std::string& name) {
      std::error_code error;
      // An error while checking counts as existing, so a name that cannot be checked is skipped
      // rather than written over.
      return fs::exists(fs::path(name), error) || error;
    };
    doc.ResumeRecording(ResumedFileName(last.dataFile, exists));
  }
  // Monitoring is switched on last, after the log and recording are in place.
  if (last.monitoring && !doc.MonitoringOn) doc.ToggleMonitoring();
}

RunState RunStateFile::Last() const {
  std::ifstream in(path_, std::ios::binary);
  // With no file, the default state is clean and idle, so nothing is offered.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRunState(text.str());
}

void RunStateFile::Note(RunState now, std::time_t time) {
  RunState compared = now;
  // seen is left out of the comparison, so only a change of switches or staleness forces a write.
  // A clock set back (time < seen) also counts as stale. For example, with seen at 1000 and time
  // at 1060, something running is written again.
  compared.seen = written_.seen;
  const bool stale = now.Resumable() && (time < written_.seen || time - written_.seen >= kSeenRefresh);
  if (haveWritten_ && compared == written_ && !stale) return;
  now.seen = time;
  // A failed write leaves written_ unchanged, so the next Note tries again.
  if (Write(now)) {
    written_ = now;
    haveWritten_ = true;
  }
}

void RunStateFile::MarkClean(std::time_t time) {
  RunState state;
  state.seen = time;
  if (Write(state)) {
    written_ = state;
    haveWritten_ = true;
  }
}

bool RunStateFile::Write(const RunState& state) {
  if (path_.empty()) return false;
  std::error_code error;
  // The error is ignored here; a missing folder makes the open below fail.
  fs::create_directories(fs::path(path_).parent_path(), error);
  const std::string temporary = path_ + ".new";
  // O_TRUNC overwrites a leftover ".new" from an earlier failed write; mode 0600 lets only the
  // owner read it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = RunStateText(state);
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // On disk before the rename, so a power cut never leaves the name on an empty file.
  const bool synced = written && ::fsync(fd) == 0;
  ::close(fd);
  // On any failure the temporary file is removed and the old state file stays whole.
  if (!synced || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Counts only writes that reached the file's name through the rename.
  ++writes_;
  return true;
}

}  // namespace kolvat
