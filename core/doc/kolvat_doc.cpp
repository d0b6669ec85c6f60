/*
 * Runs the document's acquisition and alarm logic. Each timer Tick reads the controller's current
 * record through the link and passes its alarm and signal words to the alarm watch. While
 * monitoring is on it also appends a point to the in-memory history, then announces through
 * Changes what happened. Word edges, link loss, expired shelving, acknowledgements and shelving
 * all go through RecordAlarmEvent, which updates the slot's state, the journal, the log, the alarm
 * marks and the unsaved batch that SaveAlarms writes to the store. The history and its marks are
 * cleared together, and a full history stops accumulation until ClearHistory runs.
 */
#include "core/doc/kolvat_doc.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>

#include "core/doc/alarm_store.h"
#include "core/doc/settings_store.h"
#include "core/link/hrd.h"
#include "core/platform/clock.h"
#include "core/text/format.h"
#include "core/text/typed_name.h"

namespace kolvat {

namespace {
// Shown in a box only once, when History.Append first fails, and kept as the history status until
// the history is cleared.
constexpr const char* kHistoryFullText =
    "Недостаточно памяти для накопления данных: накопление остановлено, накопленные точки сохранены";

// "точку", "точки" or "точек" after a count, as the object of "содержит".
const char* PointsWord(std::size_t n) {
  // The teens are tested first because they take "точек" even though they end in 1..4: 111 gives
  // 111 % 100 = 11 and so "точек", 21 gives "точку", 23 gives "точки", 25 gives "точек".
  if (n % 100 >= 11 && n % 100 <= 14) return "точек";
  if (n % 10 == 1) return "точку";
  if (n % 10 >= 2 && n % 10 <= 4) return "точки";
  return "точек";
}

}  // namespace

// For 3 points and ResetCause::Command the text is "История содержит 3 точки.\n" followed by the
// plain reset question; NewColumns asks about changing the columns instead.
std::string ResetHistoryQuestion(std::size_t points, ResetCause cause) {
  const std::string held = "История содержит " + std::to_string(points) + " " + PointsWord(points) + ".\n";
  if (cause == ResetCause::NewColumns) return held + "Новые колонки сбросят накопленные данные. Сменить колонки?";
  return held + "Сбросить накопленные данные?";
}

// All three times start out equal, so RunTimeText shows 00:00:00 until the first sample is taken.
CKolvatDoc::CKolvatDoc(HRD& link, SettingsBackend& settings, UserInterface& ui, Clock& clock)
    : link_(link), settings_(settings), ui_(ui), clock_(clock) {
  StartTime = StopTime = SampleTime = clock_.Now();
  // Every display setting comes from the store or, key by key, from its own default, so what
  // was found is kept even when other keys are missing.
  LoadSettings();
  DataFileName = "Данные.txt";
  LogFileName = "ЛогКоманд.txt";

  // A failed read is only reported: its Valid flag stays 0, so catalogue lookups and alarm
  // descriptions leave that record out.
  if (link_.ReadCurRegimData(WorkRegim))
    WorkRegimValid = 1;
  else
    ui_.MessageBox("Error ReadCurRegimData");
  if (link_.ReadEepParams(Params))
    ParamsValid = 1;
  else
    ui_.MessageBox("Error ReadEepParams");
}

// An open data file is closed without its stop line; the command log is not written.
CKolvatDoc::~CKolvatDoc() = default;

// Skipped and Reentered announce nothing. newAlarmEvents_ holds the count made by this call's
// TickOnce, and it is announced before StatusChanged on both the failed and the good path.
TickResult CKolvatDoc::Tick() {
  const TickResult result = TickOnce();
  switch (result) {
    case TickResult::Skipped:
    case TickResult::Reentered: break;
    case TickResult::ReadFailed:
      Changes.CurrentDataRead(false);
      if (newAlarmEvents_ > 0) Changes.AlarmEventsAdded(newAlarmEvents_);
      Changes.StatusChanged();
      break;
    case TickResult::Shown:
    case TickResult::Accumulated:
      Changes.CurrentDataRead(true);
      if (result == TickResult::Accumulated) Changes.PointAppended();
      if (newAlarmEvents_ > 0) Changes.AlarmEventsAdded(newAlarmEvents_);
      Changes.StatusChanged();
      break;
  }
  return result;
}

TickResult CKolvatDoc::TickOnce() {
  // ticking_ is set below and reset by Done's destructor on every return path of this method, so
  // an early return can never leave ticks blocked.
  if (ticking_) {
    ++ReenteredTicks;
    return TickResult::Reentered;
  }
  ticking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{ticking_};

  // The counter advances on every tick, including skipped ones. With SampleDivisor 5, only the
  // ticks where it reaches 5, 10, 15... go on to stamp SampleTime and read the record.
  ++TimeCounter;
  if (SampleDivisor > 1 && TimeCounter % static_cast<std::uint32_t>(SampleDivisor) != 0) return TickResult::Skipped;
  SampleTime = clock_.Now();

  // Zeroed after the skip test, so the count covers this sampling tick only, including the
  // shelving that expires just below.
  newAlarmEvents_ = 0;
  ExpireShelving();
  CurData read;
  // On failure Current and CurDataValid keep the last good record, so the panel and the alarm
  // descriptions still have values to use.
  if (!link_.ReadCurData(read)) {
    // The states and the last known words stay: the next good record is compared with them.
    NoteLinkRead(false);
    SaveAlarms();
    return TickResult::ReadFailed;
  }
  Current = read;
  CurDataValid = 1;
  NoteLinkRead(true);
  // Both flags are taken before they change: Next makes the watch known, and linkLost_ is cleared
  // here so only this first good read after an outage counts as afterLinkLoss.
  const bool first = !alarmWatch_.Known();
  const bool afterLinkLoss = linkLost_;
  linkLost_ = false;
  const std::vector<AlarmEdge> edges = alarmWatch_.Next(Current.AvarState, Current.SignalState);
  // Accumulating before the edges are noted lets NoteAlarmEdges know whether a point was appended,
  // and so mark the edge at that point.
  const TickResult result = AccumulateCurrent();
  NoteAlarmEdges(edges, result == TickResult::Accumulated, first, afterLinkLoss);
  SaveAlarms();
  return result;
}

// Returns Shown when monitoring is off, so the panel updates but nothing is recorded or appended.
TickResult CKolvatDoc::AccumulateCurrent() {
  if (!MonitoringOn) return TickResult::Shown;

  // Set by ToggleMonitoring on an empty history and by ResetHistory: the first point accumulated
  // afterwards gets Time 0.
  if (ResetPending) {
    ResetPending = 0;
    TimeCounter = 0;
  }
  // The data line is written before the append, so recording goes on even after the history is
  // full.
  if (RecordingOn) WriteDataLine();
  NewPoint = MakePoint(Current);
  if (!AppendPoint(NewPoint)) return TickResult::Shown;
  // PointCount counts only points that were actually appended.
  ++PointCount;
  return TickResult::Accumulated;
}

// Each record is added only when its Valid flag is set; the regime number also needs a good
// current record.
AlarmSources CKolvatDoc::CurrentAlarmSources() const {
  AlarmSources sources;
  sources.names = Names;
  if (ParamsValid) sources.params = Params;
  if (WorkRegimValid && CurDataValid) {
    sources.workRegim = WorkRegim;
    sources.workRegimNumber = Current.WorkRegNum;
  }
  if (RegimsValid) sources.regims = Regims;
  return sources;
}

// Marks and events get the point index History.Size() - 1 when this tick accumulated, and -1
// otherwise.
void CKolvatDoc::NoteAlarmEdges(const std::vector<AlarmEdge>& edges, bool accumulated, bool first, bool afterLinkLoss) {
  std::vector<AlarmEdge> seen = edges;
  const char* note = afterLinkLoss ? kDuringLinkLoss : "";
  if (first) {
    // At the first record the edges are the set bits. One the store brought back still active
    // holds as it was; one it held active that is clear now fell while the program was not running.
    note = kFoundAtStart;
    // At the first record, rising edges are dropped for slots the store already holds active, so
    // they are not raised twice.
    std::erase_if(seen,
                  [this](const AlarmEdge& e) { return Active(alarmStates_.At(AlarmSlot(e.kind, e.input)).state); });
    for (int slot = 0; slot < kAlarmSlots - 1; ++slot) {
      const AlarmEdge edge = EdgeOfSlot(slot, false);
      const std::uint16_t word = edge.kind == AlarmKind::Alarm ? Current.AvarState : Current.SignalState;
      if (Active(alarmStates_.At(slot).state) && (word >> edge.input & 1u) == 0) seen.push_back(edge);
    }
  }
  if (seen.empty()) return;
  const AlarmSources sources = CurrentAlarmSources();
  // -1 makes RecordAlarmEvent place no mark, because no point shows this record.
  const std::int64_t point = accumulated ? static_cast<std::int64_t>(History.Size()) - 1 : -1;
  for (const AlarmEdge& edge : seen) {
    const int index = CatalogueIndexOfInput(edge.input);
    // Analogue values need the calibration of the parameter block: none before it is read.
    AlarmEvent event = sources.Describe(edge, Current.WorkRegNum,
                                        ParamsValid ? std::optional<float>(ParamValue(index)) : std::nullopt);
    event.time = SampleTime;
    event.point = point;
    event.timeCounter = TimeCounter;
    event.note = first && !edge.raised ? kClearedBeforeStart : note;
    RecordAlarmEvent(std::move(event), edge.raised ? AlarmInput::Rise : AlarmInput::Clear);
  }
}

// A failed read sets linkLost_ only after at least one known record. A failed first read therefore
// does not mark later edges as happening during a link loss.
void CKolvatDoc::NoteLinkRead(bool ok) {
  const int slot = AlarmSlot(AlarmKind::Link, 0);
  if (!ok) linkLost_ = linkLost_ || alarmWatch_.Known();
  // Returns when the link slot already matches the read, so one outage gives exactly one Rise and
  // recovery gives exactly one Clear.
  if (ok == !Active(alarmStates_.At(slot).state)) return;
  AlarmEvent event;
  event.edge = EdgeOfSlot(slot, !ok);
  event.time = SampleTime;
  event.timeCounter = TimeCounter;
  event.regime = CurDataValid ? Current.WorkRegNum : 0;
  RecordAlarmEvent(std::move(event), ok ? AlarmInput::Clear : AlarmInput::Rise);
}

// An edge whose slot is below 0 is dropped completely: no state change, log line or journal row.
void CKolvatDoc::RecordAlarmEvent(AlarmEvent event, std::optional<AlarmInput> input) {
  const int slot = AlarmSlot(event.edge.kind, event.edge.input);
  if (slot < 0) return;
  if (input) alarmStates_.Apply(slot, *input, event.time, event.timeCounter);
  if (input == AlarmInput::Acknowledge) alarms_.AcknowledgeRowsOf(event.edge.kind, event.edge.input);
  const std::string text = AlarmEventText(event);
  WriteLogEntry(text);
  // A raised alarm is marked at the point that first shows it.
  if (event.point >= 0 && event.action == AlarmAction::Edge && event.edge.kind == AlarmKind::Alarm && event.edge.raised)
    alarmMarks_.Add(event.point, text);
  alarms_.Add(event);
  // The id is read back from the journal's newest row, so the copy kept in last and in
  // unsavedAlarms_ carries the journal's id.
  event.id = alarms_.All().back().id;
  // Only edges replace last. Acknowledge and shelve events later copy their names and regime from
  // it.
  if (event.action == AlarmAction::Edge) alarmStates_.At(slot).last = event;
  unsavedSlots_ |= std::uint64_t{1} << slot;
  unsavedAlarms_.push_back(std::move(event));
  ++newAlarmEvents_;
}

// A shelvedUntil of 0 means the slot is not shelved. A time equal to now counts as expired.
void CKolvatDoc::ExpireShelving() {
  const std::time_t now = clock_.Now();
  for (int slot = 0; slot < kAlarmSlots; ++slot) {
    AlarmStatus& status = alarmStates_.At(slot);
    if (status.shelvedUntil == 0 || status.shelvedUntil > now) continue;
    status.shelvedUntil = 0;
    status.shelveReason.clear();
    AlarmEvent event = status.last;
    event.id = 0;
    event.edge = EdgeOfSlot(slot, Active(status.state));
    event.action = AlarmAction::Unshelve;
    event.time = now;
    event.point = -1;
    event.timeCounter = TimeCounter;
    event.note = "срок истёк";
    event.user.clear();
    // There is no input, so the alarm's state is unchanged: only the shelving ends, recorded with
    // the names of the last edge.
    RecordAlarmEvent(std::move(event), std::nullopt);
  }
}

// Without a store the batch is dropped; the events still stay in the in-memory journal.
void CKolvatDoc::SaveAlarms() {
  if (alarmStore_ == nullptr || (unsavedAlarms_.empty() && unsavedSlots_ == 0)) {
    unsavedAlarms_.clear();
    unsavedSlots_ = 0;
    return;
  }
  const std::size_t count = unsavedAlarms_.size();
  const bool ok = alarmStore_->Write(unsavedAlarms_, alarmStates_, unsavedSlots_);
  // The batch is cleared even when the write fails. The status line then reports the store's own
  // Pending count.
  unsavedAlarms_.clear();
  unsavedSlots_ = 0;
  alarmStoreStatus_ =
      ok ? std::string()
         : alarmStore_->Error() + " (события ждут записи: " + std::to_string(alarmStore_->Pending()) + ")";
  if (!ok) return;
  // Pruning runs once at least 1000 events have been saved since the last prune: 998 + 3 = 1001
  // triggers it and resets the count to 0.
  savedSincePrune_ += count;
  if (savedSincePrune_ < 1000) return;
  savedSincePrune_ = 0;
  std::vector<std::uint64_t> pinned;
  // The latest rise of each unacknowledged slot is pinned so that pruning cannot remove the row an
  // acknowledgement refers to.
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (Unacknowledged(alarmStates_.At(slot).state) && alarms_.LatestRise(slot) != 0)
      pinned.push_back(alarms_.LatestRise(slot));
  if (!alarmStore_->Prune(AlarmJournal::kLimit, pinned)) alarmStoreStatus_ = alarmStore_->Error();
}

bool CKolvatDoc::OpenAlarmStore(const std::string& path) {
  auto store = std::make_unique<AlarmStore>();
  const bool ok = store->Open(path) && store->Load(alarms_, alarmStates_);
  alarmStoreStatus_ = ok ? std::string() : store->Error();
  // A store that opened but failed to load is still kept, so new events go on being written while
  // the status shows the error.
  if (store->IsOpen()) alarmStore_ = std::move(store);
  // Nothing new: the rows and states of the last run are only shown again.
  Changes.AlarmEventsAdded(0);
  Changes.StatusChanged();
  return ok;
}

int CKolvatDoc::AcknowledgeAlarms(std::span<const int> alarmSlots) {
  newAlarmEvents_ = 0;
  std::uint64_t done = 0;
  for (int slot : alarmSlots) {
    // Out-of-range slots are skipped, and the done mask makes a slot named twice acknowledged only
    // once.
    if (slot < 0 || slot >= kAlarmSlots || (done >> slot & 1u) != 0) continue;
    const AlarmStatus& status = alarmStates_.At(slot);
    if (!Unacknowledged(status.state)) continue;
    done |= std::uint64_t{1} << slot;
    AlarmEvent event;
    event.edge = EdgeOfSlot(slot, Active(status.state));
    event.nickName = status.last.nickName;
    event.longName = status.last.longName;
    event.regime = status.last.regime;
    event.action = AlarmAction::Acknowledge;
    event.time = Now();
    event.timeCounter = TimeCounter;
    event.user = OperatorLogin;
    RecordAlarmEvent(std::move(event), AlarmInput::Acknowledge);
  }
  SaveAlarms();
  // The result is newAlarmEvents_, one for each event recorded by the loop above.
  const int acknowledged = static_cast<int>(newAlarmEvents_);
  Changes.AlarmEventsAdded(newAlarmEvents_);
  Changes.StatusChanged();
  newAlarmEvents_ = 0;
  return acknowledged;
}

int CKolvatDoc::AcknowledgeAllAlarms() {
  std::vector<int> alarmSlots;
  for (int slot = 0; slot < kAlarmSlots; ++slot)
    if (Unacknowledged(alarmStates_.At(slot).state)) alarmSlots.push_back(slot);
  return AcknowledgeAlarms(alarmSlots);
}

bool CKolvatDoc::ShelveAlarm(int slot, std::time_t seconds, const std::string& reason) {
  // The reason must contain at least one character other than a space or tab.
  if (slot < 0 || slot >= kAlarmSlots || seconds < 1 || seconds > kMaxShelveSeconds ||
      reason.find_first_not_of(" \t") == std::string::npos)
    return false;
  newAlarmEvents_ = 0;
  AlarmStatus& status = alarmStates_.At(slot);
  status.shelvedUntil = Now() + seconds;
  status.shelveReason = reason;
  AlarmEvent event;
  event.edge = EdgeOfSlot(slot, Active(status.state));
  event.nickName = status.last.nickName;
  event.longName = status.last.longName;
  event.regime = status.last.regime;
  event.action = AlarmAction::Shelve;
  event.time = Now();
  event.timeCounter = TimeCounter;
  // Minutes are rounded up: 61 s gives (61 + 59) / 60 = 2, so "на 2 мин".
  event.note = Format("на %d мин: %s", static_cast<int>((seconds + 59) / 60), reason);
  event.user = OperatorLogin;
  RecordAlarmEvent(std::move(event), std::nullopt);
  SaveAlarms();
  Changes.AlarmEventsAdded(newAlarmEvents_);
  Changes.StatusChanged();
  newAlarmEvents_ = 0;
  return true;
}

// Only the alarm group is saved and announced.
void CKolvatDoc::ToggleAlarmSound() {
  Alarm.AlarmSound = Alarm.AlarmSound ? 0 : 1;
  SaveSettings(kSaveAlarmSettings);
  Changes.SettingsChanged(kSaveAlarmSettings);
}

// Counts the set bits of the alarm word only, not the signal word; it is 0 before any good read.
int CKolvatDoc::ActiveAlarms() const { return CurDataValid ? std::popcount(Current.AvarState) : 0; }

void CKolvatDoc::ToggleMonitoring() {
  const bool wasOn = MonitoringOn != 0;
  MonitoringOn = wasOn ? 0 : 1;
  // Starting on an empty history schedules the time counter restart, so the first point has Time
  // 0.
  if (MonitoringOn && History.Empty()) ResetPending = 1;
  LogCommand(wasOn ? "Мониторинг остановлен" : "Мониторинг запущен");
  Changes.RunningChanged();
}

// ResetPending also restarts the counter at the next accumulated point, whatever ticks pass before
// it. Paging and redraw go back to the start.
void CKolvatDoc::ResetHistory() {
  ClearHistory();
  TimeCounter = 0;
  ResetPending = 1;
  LogCommand("Очищены накопленные данные");
  PointCount = 0;
  GraphHPos = 0;
  GraphRedraw = 1;
  Changes.HistoryReset();
  Changes.StatusChanged();
}

void CKolvatDoc::ChangeWorkRegim(const RegimData& regim) {
  WorkRegim = regim;
  Changes.RecordsChanged(kWorkRegimRecord);
}

bool CKolvatDoc::ConfirmResetHistory(ResetCause cause) {
  // An empty history is reset without asking.
  if (History.Empty()) return true;
  return ui_.Question(ResetHistoryQuestion(History.Size(), cause), UserInterface::Buttons::YesNo) ==
         UserInterface::Answer::Yes;
}

// The marks hold point indices, so they go together with the points.
void CKolvatDoc::ClearHistory() {
  History.Clear();
  marks_.Clear();  // their points are gone with the history
  alarmMarks_.Clear();
  // The memory is back, so accumulation may resume.
  historyFull_ = false;
  historyStatus_.clear();
}

HistoryPoint CKolvatDoc::MakePoint(const CurData& cur) const {
  HistoryPoint p = MeasuredValues(cur, Params);
  // Time is the tick counter, so with a divisor above 1 the point times step by SampleDivisor.
  p.Time = TimeCounter;
  p.PwmAuto = cur.PwmAuto;
  p.WorkRegNum = cur.WorkRegNum;
  p.WrkStart = cur.WrkStart;
  const std::tm local = clock_.Local(SampleTime);
  p.Second = static_cast<std::uint8_t>(local.tm_sec);
  p.Minute = static_cast<std::uint8_t>(local.tm_min);
  p.Hour = static_cast<std::uint8_t>(local.tm_hour);
  p.AvarState = cur.AvarState;
  p.SignalState = cur.SignalState;
  p.RegTime = cur.RegTime;
  return p;
}

bool CKolvatDoc::AppendPoint(const HistoryPoint& p) {
  // After running out once, accumulation stays stopped until the history is cleared, so the
  // history never gets a silent gap.
  if (historyFull_) return false;
  if (History.Append(p)) return true;
  // Out of memory: the points held stay, accumulation stops, and the user hears of it once.
  historyFull_ = true;
  historyStatus_ = kHistoryFullText;
  ui_.MessageBox(kHistoryFullText);
  return false;
}

// Joins the non-empty texts with "; " in the order history, recording, alarm store; when only the
// last two are set, the result is "recording; store".
std::string CKolvatDoc::StatusText() const {
  std::string text;
  for (const std::string* part : {&historyStatus_, &recordingStatus_, &alarmStoreStatus_})
    if (!part->empty()) text += (text.empty() ? "" : "; ") + *part;
  return text;
}

std::time_t CKolvatDoc::Now() const { return clock_.Now(); }

// C++ % keeps the sign, so kDay is added before the second %. A difference of -10 s gives 86390,
// shown as 23:59:50; 90061 s gives 3661, shown as 01:01:01.
std::string CKolvatDoc::RunTimeText() const {
  constexpr std::time_t kDay = 24 * 60 * 60;
  // A clock set back shows as the time to the next whole day, as a broken-down difference would.
  const std::time_t seconds = ((SampleTime - StartTime) % kDay + kDay) % kDay;
  std::tm t{};
  t.tm_hour = static_cast<int>(seconds / 3600);
  t.tm_min = static_cast<int>(seconds / 60 % 60);
  t.tm_sec = static_cast<int>(seconds % 60);
  return FormatTime("%H:%M:%S", t);
}

std::string CKolvatDoc::SampleClockText() const { return FormatTime("%H:%M:%S", clock_.Local(SampleTime)); }

bool CKolvatDoc::ChooseAndOpen(TextFile& file, std::string& name, FilePurpose purpose, const char* title,
                               UserInterface::ExistingFile existing, TextFile::Mode mode) {
  const UserInterface::SaveFileRequest request{
      .title = title,
      .defaultExtension = "txt",
      .initialName = std::filesystem::path(name).filename().string(),
      .filter = kTextFilesFilter,
      .existing = existing,
      .folder = Folders.LastUsed(purpose),
  };
  const std::optional<std::string> path = ui_.ChooseSaveFile(request);
  if (!path) return false;
  if (const std::string refusal = FileNameRefusal(*path); !refusal.empty()) {
    ui_.MessageBox(refusal);
    return false;
  }
  // name takes the chosen path before the open, so it is kept even when the open fails.
  name = *path;
  if (!file.Open(name, mode)) {
    ui_.MessageBox(Format("Error open %s", name));
    return false;
  }
  return true;
}

int CKolvatDoc::GetParamInfo(int index, std::string* longName, std::string* kindCode, std::string* nickName) const {
  // Returns 0 and leaves every output untouched for a bad index or before Params is read.
  if (!IsParamIndex(index) || !ParamsValid) return 0;
  if (longName) *longName = Names.ParamName[index];
  if (kindCode) *kindCode = KindCode(index);
  if (nickName) *nickName = NickNameText(Params, NickSlotOfParam(index));
  return 1;
}

float CKolvatDoc::ParamValue(int index) const {
  // Returns -1.0f when the index is bad or either record has not been read.
  if (!IsParamIndex(index) || !CurDataValid || !ParamsValid) return -1.0f;
  return ParamValueFrom(index, Current, Params);
}

// Reads from the stored point, so no Valid flag is checked here.
float CKolvatDoc::PointParamValue(int index, const HistoryPoint& p) const { return PointValue(index, p); }

}  // namespace kolvat
