#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace kolvat {

class CKolvatDoc;

// What was running, kept in a small file of its own, so that a start after a crash, a kill or a
// power cut can say what stopped and offer to go on with it.
struct RunState {
  bool monitoring = false;
  bool recording = false;
  std::string dataFile;
  bool log = false;
  std::string logFile;
  bool extended = false;
  bool publishing = false;
  std::time_t seen = 0;  // when the program last wrote the state while running
  bool clean = true;     // the program ended normally
  bool operator==(const RunState&) const = default;

  // What a start can take up again. Publishing follows its own setting at every start, and the
  // extended columns alone record nothing.
  bool Resumable() const { return monitoring || recording || log; }
};

// The document's switches now.
RunState RunningNow(const CKolvatDoc& doc, bool publishing);

// The file's text: one "key=value" line each. Reading takes what it knows and gives the rest its
// default, so a cut or hand-edited file never starts anything it does not clearly name.
std::string RunStateText(const RunState& state);
RunState ParseRunState(std::string_view text);

// The question asked after an unclean end, naming what ran and when it was last seen running
// (seenLocal, local time).
std::string ResumeQuestion(const RunState& last, const std::tm& seenLocal);

// The question before the program is left while leaving stops something: recording (into
// dataFile), publishing, or unacknowledged alarms, which nobody would then see. "" when none holds.
std::string LeaveQuestion(bool recording, const std::string& dataFile, bool publishing, int unacknowledgedAlarms);

// A name for the recording after a resume, beside the old file and never one that exists:
// "Данные.txt" becomes "Данные (2).txt", or "(3)" and on while those exist.
std::string ResumedFileName(const std::string& old, const std::function<bool(const std::string&)>& exists);

// Where the state is kept: the user's state folder ($XDG_STATE_HOME, else ~/.local/state), under
// "Velmarsk/Kolvat1"; "" without either.
std::string DefaultRunStatePath(const char* xdgStateHome, const char* home);

// Takes up what the last run left running: the extended columns, the command log (appended to,
// as always), recording into a new file beside the old one, then monitoring. The user is told of
// what could not be resumed (a file that cannot be opened).
void ResumeRun(CKolvatDoc& doc, const RunState& last);

// The state's file. Each write goes to a temporary file that then replaces the old one, so a
// kill at any moment leaves either the old state or the new one, whole.
class RunStateFile {
public:
  // While something runs the state is written again after this many seconds even without a
  // change, so "last seen running" is at most this old.
  static constexpr std::time_t kSeenRefresh = 60;

  explicit RunStateFile(std::string path) : path_(std::move(path)) {}
  // The state the last run left; a clean, idle state when there is no file.
  RunState Last() const;
  // Writes now (stamped with the time) when it differs from what was written last, or when that
  // is kSeenRefresh old and something runs.
  void Note(RunState now, std::time_t time);
  // A normal end: nothing is left to resume.
  void MarkClean(std::time_t time);
  const std::string& Path() const { return path_; }
  // Writes that reached the disk, for tests.
  int Writes() const { return writes_; }

private:
  bool Write(const RunState& state);

  std::string path_;
  RunState written_;
  bool haveWritten_ = false;
  int writes_ = 0;
};

}  // namespace kolvat
