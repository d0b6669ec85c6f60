#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/alarm_states.h"
#include "core/doc/catalogue.h"
#include "core/doc/command_marks.h"
#include "core/doc/display_settings.h"
#include "core/doc/doc_changes.h"
#include "core/doc/graph_settings.h"
#include "core/doc/history_point.h"
#include "core/doc/point_history.h"
#include "core/doc/text_file.h"
#include "core/link/records.h"
#include "core/platform/file_folders.h"
#include "core/platform/user_interface.h"

namespace kolvat {

class AlarmStore;
class Clock;
class HRD;
class SettingsBackend;
struct DocTestAccess;

// What a history reset is asked for: the command itself, or new table columns, which would not
// match the rows held.
enum class ResetCause { Command, NewColumns };

// The question asked before a reset discards points held, with their number.
std::string ResetHistoryQuestion(std::size_t points, ResetCause cause);

// What one acquisition tick did, so the frame knows which views to refresh.
enum class TickResult {
  Skipped,      // not a sampling tick
  Reentered,    // a tick arrived while one was running (from a box the tick showed): ignored
  ReadFailed,   // the current data could not be read: only the link indicator changes
  Shown,        // the panel shows the new record; nothing accumulated
  Accumulated,  // the point was also appended to the history (and recorded if recording is on)
};

// The one in-memory store every window shares: copies of the controller's records, the
// acquisition history, the display settings, the live graph view's state, the data file and the
// command log.
class CKolvatDoc : public GraphViewState {
public:
  // Loads the settings, then reads the working regime and the parameter block through the link.
  CKolvatDoc(HRD& link, SettingsBackend& settings, UserInterface& ui, Clock& clock);
  ~CKolvatDoc();
  CKolvatDoc(const CKolvatDoc&) = delete;
  CKolvatDoc& operator=(const CKolvatDoc&) = delete;

  // --- Display settings, in the groups they are saved in. LoadSettings sets each key from the
  // store or from its own default.
  ParamNameSettings Names;             // mask 0x0001
  ColumnSettings Columns;              // mask 0x0006
  PanelFieldSettings Panel;            // mask 0x0008
  LogInpColourSettings LogInpColours;  // mask 0x0010
  // Graphs (mask 0x7FE0) and the live graph view's state are the GraphViewState part.
  AlarmSettings Alarm;     // mask 0x8000
  int KeepEndVisible = 1;  // not persisted

  // --- Acquisition counters and times
  int PointCount = 0;
  int SampleDivisor = 1;
  std::time_t StartTime = 0;
  std::time_t StopTime = 0;
  std::time_t SampleTime = 0;

  // --- Controller records
  RegimData WorkRegim;
  std::array<RegimData, 8> Regims{};
  CurData Current;
  EepParams Params;
  std::uint32_t TimeCounter = 0;
  int WorkRegimValid = 0;
  int RegimsValid = 0;
  int CurDataValid = 0;
  int ParamsValid = 0;

  // --- Recording, log and monitoring state
  int RecordingOn = 0;
  int LogOn = 0;
  int ExtendedRecording = 0;
  TextFile DataFile;
  TextFile LogFile;
  std::string DataFileName;
  std::string LogFileName;
  // Where each file dialog opens: the folder of the last file used for its purpose.
  FileFolders Folders;
  int MonitoringOn = 0;
  int ResetPending = 0;

  // --- History
  HistoryPoint NewPoint;

  // --- Change announcements: every window that shows the document listens here.
  DocumentChanges Changes;

  // --- Acquisition
  // One timer tick, at the document's clock. The timer goes on inside modal boxes, so a tick
  // can arrive while this one shows a box: that tick is skipped and counted in ReenteredTicks.
  // A tick that read (or failed to read) the current data announces it, then the point it
  // appended, then the status.
  TickResult Tick();
  int ReenteredTicks = 0;
  // Command "СтартМон." / "СтопМон.": inverts monitoring and logs it.
  void ToggleMonitoring();
  // Command "СбросДанных": clears the history and restarts the time counter; announced.
  void ResetHistory();
  // The switches "Видеть Конец Списка" and "Расшир.запись данных".
  void ToggleKeepEndVisible() { KeepEndVisible = KeepEndVisible ? 0 : 1; }
  void ToggleExtendedRecording() {
    ExtendedRecording = ExtendedRecording ? 0 : 1;
    Changes.RunningChanged();
  }
  // The switch "Звук при аварии"; saved at once.
  void ToggleAlarmSound();
  // A quick edit's working regime, as its dialog took it; announced before it is written.
  void ChangeWorkRegim(const RegimData& regim);
  // The regime sheet edits the records in place, page by page, writing them as it goes: when it
  // closes, what it may have changed is announced.
  void RegimeSheetClosed() { Changes.RecordsChanged(kRegimsRecord | kWorkRegimRecord | kParamsRecord); }
  // Before a reset: true when the history is empty, or when the user answers Yes to the question
  // that names the points it holds.
  bool ConfirmResetHistory(ResetCause cause);

  HistoryPoint MakePoint(const CurData& cur) const;
  // False when no memory was left; the points held are kept and accumulation stops until the
  // history is cleared.
  bool AppendPoint(const HistoryPoint& p);
  std::size_t HistorySize() const { return History.Size(); }
  const HistoryPoint& PointAt(std::size_t i) const { return History.At(i); }
  const PointHistory& Points() const { return History; }
  // Removes every point and releases the storage, and the command marks with them;
  // accumulation may go on.
  void ClearHistory();
  // The commands logged while monitoring, at the points they came before.
  const CommandMarks& Marks() const { return marks_; }
  // The alarm and signal events (the newest AlarmJournal::kLimit) and each alarm's state. Each
  // tick that reads the current data compares its alarm and signal words with the last known
  // ones: at the first record after start every set bit rises "активна при запуске" unless the
  // store brought it back still active; after a link loss the words are compared with those
  // before it, the edges noted "во время потери связи". A failed read raises the link alarm, the
  // next good one clears it. Events are logged while the log is on, raised alarms are marked at
  // their point while monitoring, and everything goes to the store when one is open.
  const AlarmJournal& Alarms() const { return alarms_; }
  const AlarmStates& AlarmStateTable() const { return alarmStates_; }
  const CommandMarks& AlarmMarks() const { return alarmMarks_; }
  // The summary: every alarm not normal and not shelved; the shelved ones on their own.
  std::vector<AlarmSummaryRow> AlarmSummaryRows() const { return AlarmSummary(alarmStates_, Now()); }
  std::vector<AlarmSummaryRow> ShelvedAlarmRows() const { return ShelvedAlarms(alarmStates_, Now()); }
  // Acknowledges each named alarm (by slot) that waits for it, once however often it is named:
  // each is a journal row with OperatorLogin, a log line and an announced event. Returns how many.
  int AcknowledgeAlarms(std::span<const int> alarmSlots);
  // Every alarm and signal waiting for acknowledgement.
  int AcknowledgeAllAlarms();
  // Shelves an alarm for 1 s .. kMaxShelveSeconds with a reason (not empty); false when refused.
  // It comes back by itself at the first tick after the time.
  bool ShelveAlarm(int slot, std::time_t seconds, const std::string& reason);
  // Opens the alarm store at path and takes the journal and states it holds; false (and the
  // status line says why) when it cannot. Without a store the journal lives only in memory.
  bool OpenAlarmStore(const std::string& path);
  // Who acknowledges and shelves: the desktop user.
  std::string OperatorLogin = DesktopLoginName();
  // Alarm bits raised in the last record read.
  int ActiveAlarms() const;
  // The names and records events are described with now; a recorded file's viewer takes them too.
  AlarmSources CurrentAlarmSources() const;

  // --- Status: what the frame's status line says about the history and the recording. Each
  // source keeps its own text ("" when all is well); StatusText is what is current.
  const std::string& HistoryStatus() const { return historyStatus_; }
  const std::string& RecordingStatus() const { return recordingStatus_; }
  std::string StatusText() const;

  // --- Status panes, "%H:%M:%S": the time since StartTime (the hours beyond whole days) and the
  // local clock time of the last sample.
  std::string RunTimeText() const;
  std::string SampleClockText() const;

  // --- Catalogue
  // Fills the requested outputs (each may be null); 0 for a bad index or before Params is read.
  int GetParamInfo(int index, std::string* longName, std::string* kindCode, std::string* nickName) const;
  float ParamValue(int index) const;
  float PointParamValue(int index, const HistoryPoint& p) const;

  // --- Data recording file
  int StartDataFile();
  int StopDataFile();
  int WriteDataLine();
  // The panel's "Файл" button changed to checked; returns whether recording is now on.
  bool SwitchRecording(bool checked);
  // Recording after an unclean end, without the dialog, into a file at path that does not exist
  // yet; as the switch does, with its entry. False when it cannot be made (the user is told).
  bool ResumeRecording(const std::string& path);
  std::string DataHeaderLine() const;  // without the line end
  std::string DataLine() const;        // without the line end

  // --- Command log
  // Writes the entry when the log is on; during monitoring the entry is also kept as a command
  // mark at the next history point.
  void LogCommand(std::string_view text);
  int StartCommandLog();
  int StopCommandLog();
  // Menu item "Лог команд".
  void ToggleCommandLog();
  // The log after an unclean end, without the dialog: appended to at path, as the menu item does.
  bool ResumeCommandLog(const std::string& path);

  // --- Settings store
  // 1 when no key was missing. Missing keys take their defaults.
  int LoadSettings();
  // 1 when every write succeeded; otherwise the user is told (kSettingsWriteError) and the
  // program goes on with the settings it holds.
  int SaveSettings(unsigned mask);

  HRD& Link() const { return link_; }
  UserInterface& Ui() const { return ui_; }
  // The document's one clock, for the commands that stamp StartTime and StopTime.
  std::time_t Now() const;

private:
  friend struct DocTestAccess;  // tests limit the history to reach its out-of-memory path

  // Which fields a data line carries: the extended block and the parameters in use.
  struct DataColumns {
    bool extended = false;
    std::array<bool, kParamCount> used{};
    bool operator==(const DataColumns&) const = default;
  };
  DataColumns CurrentDataColumns() const;
  TickResult TickOnce();
  TickResult AccumulateCurrent();
  void NoteAlarmEdges(const std::vector<AlarmEdge>& edges, bool accumulated, bool first, bool afterLinkLoss);
  // Applies the edge or the acknowledgement (none for shelving) to the alarm's state and records
  // the event: the journal, the log, the mark, the store.
  void RecordAlarmEvent(AlarmEvent event, std::optional<AlarmInput> input);
  void NoteLinkRead(bool ok);
  void ExpireShelving();
  // Writes this tick's events and changed states to the store.
  void SaveAlarms();
  // Writes a log entry stamped with the sample's time and counter; false when the log is off.
  bool WriteLogEntry(std::string_view text);

  // Asks for a file name with the save-file dialog, offering name's file name in the purpose's
  // folder, and opens the chosen file; name takes the chosen path. False when the user cancels or
  // the file cannot be opened (then the user is told).
  // The first lines of a data file just opened; false when it cannot take them.
  bool BeginDataFile();
  void BeginCommandLog();
  bool ChooseAndOpen(TextFile& file, std::string& name, FilePurpose purpose, const char* title,
                     UserInterface::ExistingFile existing, TextFile::Mode mode);

  HRD& link_;
  SettingsBackend& settings_;
  UserInterface& ui_;
  Clock& clock_;
  PointHistory History;
  CommandMarks marks_;
  AlarmJournal alarms_;
  AlarmStates alarmStates_;
  AlarmWatch alarmWatch_;
  std::unique_ptr<AlarmStore> alarmStore_;
  std::vector<AlarmEvent> unsavedAlarms_;
  std::uint64_t unsavedSlots_ = 0;
  std::size_t savedSincePrune_ = 0;
  bool linkLost_ = false;
  std::string alarmStoreStatus_;
  CommandMarks alarmMarks_;
  std::size_t newAlarmEvents_ = 0;  // by the tick running now
  bool historyFull_ = false;
  bool ticking_ = false;
  std::string historyStatus_;
  std::string recordingStatus_;
  DataColumns headerColumns_;  // the columns of the header last written to the data file
};

}  // namespace kolvat
