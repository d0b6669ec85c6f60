#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "core/doc/doc_changes.h"
#include "ui/views/frame_services.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTimer;
class QToolBar;

namespace kolvat {

class CKolvatDoc;
class LiveHistory;
class MqttService;
class WebService;
class CRS;
class CGView;
class HRD;
class CDialFormView;
class CMListView;
class AlarmJournalWindow;
class ControllerModel;
class UserInterface;
struct RegimeFileRecords;

// The program's one top-level window: the menus and tool bars from the command table, the graph
// selector, the status panes, the three views in their splitters, and the one-second timer that
// drives the document's acquisition.
// The status bar's panes after the message line, by what they show; each keeps its control id as
// its object name.
// Mqtt is hidden while publishing is off.
enum class StatusPaneId {
  ReadoutX = 141,
  ReadoutY = 142,
  RunTime = 140,
  SampleClock = 102,
  Alarms = 143,
  Mqtt = 144,
};

class CMainFrame : public QMainWindow, public FrameServices, public DocumentListener {
  Q_OBJECT
public:
  static constexpr int kTimerId = 101;
  static constexpr int kTimerPeriodMs = 1000;
  // The panel column's width, and its width when the client area is lower than kLowClient.
  static constexpr int kPanelWidth = 200;
  static constexpr int kLowPanelWidth = 220;
  static constexpr int kLowClient = 515;

  CMainFrame(CKolvatDoc& doc, HRD& link, CRS& port, ControllerModel& model, UserInterface& ui);
  ~CMainFrame() override;

  // Gives a command its handler; a command without one stays disabled.
  void Handle(int id, std::function<void()> handler);
  QAction* Action(int id) const;
  // Check marks and enabled states from the document, as before a menu is shown.
  void UpdateCommandStates();

  // One acquisition tick: the timer's handler, which tests call directly.
  void OnTimer();
  void RebuildGraphSelector();
  QLabel* StatusPane(StatusPaneId pane) const;
  // The live-data publisher whose link the MQTT pane shows and whose settings "Публикация MQTT..."
  // edits; null takes both away.
  void SetMqtt(MqttService* mqtt);
  // The web view whose settings "Веб-просмотр..." edits; null takes the command away.
  void SetWeb(WebService* web);

  CDialFormView& Panel() const { return *panel_; }
  CMListView& Table() const { return *table_; }
  CGView& Graph() const { return *graph_; }
  QSplitter& MainSplitter() const { return *mainSplitter_; }
  QComboBox& GraphSelector() const { return *graphSelector_; }
  QTimer& Timer() const { return *timer_; }

  int SoundOnLinkError = 1;
  int ClientReady = 0;

  // FrameServices
  UserInterface& Prompts() override { return ui_; }
  void ShowReadout(std::string_view x, std::string_view y) override;

  // The document's changes the frame shows: the status panes and line, the graph selector; the
  // views it holds listen for themselves.
  void CurrentDataRead(bool ok) override;
  void SettingsChanged(unsigned mask) override;
  void StatusChanged() override;
  // New alarm and signal events: the journal window and the counts follow; a new alarm sounds
  // (when switched on) and, while this window is not the active one, shows a desktop notification.
  void AlarmEventsAdded(std::size_t count) override;
  // The monitoring command's text and the check marks follow a switch made elsewhere (a resume).
  void RunningChanged() override;

  // "Журнал аварий и сигналов", made on first use and kept.
  AlarmJournalWindow& ShowAlarmJournal();
  // While an alarm not shelved waits for acknowledgement the warning repeats every
  // kAlarmRepeatMs, until it is acknowledged or silenced; a new alarm ends the silence.
  static constexpr int kAlarmRepeatMs = 5000;
  QTimer& AlarmRepeatTimer() const { return *alarmRepeat_; }
  void SilenceAlarms();
  bool AlarmsSilenced() const { return silenced_; }
  // "Квитировать все": asks, naming how many alarms and signals, then acknowledges them.
  void AcknowledgeAllAlarms();
  // Desktop notifications sent for new alarms (a test counts them).
  int AlarmNotificationsSent = 0;

  // Before the program is left by the close box, "Exit" or the panel's "Выход": while it records,
  // publishes or holds unacknowledged alarms, asks once what will stop. True to leave.
  bool ConfirmLeave();
  // A signal or the session's end: the close that follows asks nothing.
  void SkipLeaveQuestion();

  // "S&plit": the arrow keys move the splitter bars (left and right the panel column's, up and
  // down the one between the graphs and the table) until Enter keeps or Escape undoes them.
  void StartKeyboardSplit();
  bool KeyboardSplitActive() const { return splitting_; }

signals:
  // A file dropped on the window (the application opens it).
  void fileDropped(const QString& path);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // What the first frame does without: the desktop theme's pictures for the commands.
  void AfterFirstFrame();
  bool firstFrameShown_ = false;
  void BuildClient();
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void BuildStatusBar();
  void HandleFrameCommands();
  void LayOutColumns();
  void OnGraphSelected(int index);
  void ToggleMonitoring();
  void EditGraphSettings();
  void EditParamNames();
  void EditTableColumns();
  void EditViewParams();
  void EditRegimes();
  void EditAdcCalibration();
  // The "Сервис" menu's regimes file works on the document's records.
  RegimeFileRecords RegimeFileRecordsOfDoc();
  void LoadRegimesFromFile();
  void FocusPane(int step);
  void ShowDocumentStatus();
  void ShowAlarmCounts();
  void UpdateAlarmSound();
  void ShowMqttState();
  void EditMqttSettings();
  void EditWebView();

  CKolvatDoc& doc_;
  std::unique_ptr<LiveHistory> live_;  // the document's history as the table and graphs read it
  HRD& link_;
  CRS& port_;
  ControllerModel& model_;
  UserInterface& ui_;
  MqttService* mqtt_ = nullptr;
  WebService* web_ = nullptr;

  std::map<int, QAction*> actions_;
  std::map<int, std::function<void()>> handlers_;
  QSplitter* mainSplitter_ = nullptr;
  QSplitter* graphSplitter_ = nullptr;
  CDialFormView* panel_ = nullptr;
  CMListView* table_ = nullptr;
  CGView* graph_ = nullptr;
  QToolBar* mainToolBar_ = nullptr;
  QToolBar* graphSelectorBar_ = nullptr;
  QComboBox* graphSelector_ = nullptr;
  QLabel* documentStatus_ = nullptr;
  AlarmJournalWindow* alarmJournal_ = nullptr;
  QTimer* alarmRepeat_ = nullptr;
  bool silenced_ = false;
  std::map<StatusPaneId, QLabel*> panes_;
  QTimer* timer_ = nullptr;
  bool leaveSettled_ = false;  // the leave question was answered Yes, or needs no asking
  bool splitting_ = false;
  QList<int> mainSizesBeforeSplit_;
  QList<int> graphSizesBeforeSplit_;
};

}  // namespace kolvat
