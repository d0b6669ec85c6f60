/*
 * Builds the program's main window from the command table: each command becomes an action placed
 * in the menus and tool bar, the graph view and the table share a vertical splitter beside the
 * panel column, and labelled panes follow the status bar's message line. An action stays disabled
 * until Handle gives it a handler, and after every triggered handler the check marks are read
 * again from the document. A one-second timer calls the document's Tick, and the document then
 * tells its listeners (this frame, the table and the graph view, in the order they registered)
 * what changed, so each refreshes itself. New alarm edges start a repeat timer that beeps while
 * unacknowledged alarms are sounding, and can raise desktop notifications. Closing, like the
 * panel's leave request, goes through ConfirmLeave, whose Yes answer is remembered so the question
 * is asked once.
 */
#include "ui/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <span>
#include <vector>

#include "core/doc/alarm_states.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/doc/param_dialogs.h"
#include "core/doc/run_state.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/doc/transfer_commands.h"
#include "core/graph/graph_selector.h"
#include "core/graph/graph_settings_edit.h"
#include "core/platform/user_interface.h"
#include "core/publish/mqtt_service.h"
#include "core/regimes/regime_file_commands.h"
#include "core/web/web_service.h"
#include "ui/app/command_table.h"
#include "ui/app/data_file_open.h"
#include "ui/app/frame_parts.h"
#include "ui/dialogs/adc_calibration_dialog.h"
#include "ui/dialogs/model_link_faults_dialog.h"
#include "ui/dialogs/model_states_dialog.h"
#include "ui/dialogs/mqtt_settings_dialog.h"
#include "ui/dialogs/param_names_dialog.h"
#include "ui/dialogs/port_settings_dialog.h"
#include "ui/dialogs/regime_differences_dialog.h"
#include "ui/dialogs/view_params_dialog.h"
#include "ui/dialogs/web_view_dialog.h"
#include "ui/platform/desktop_notification.h"
#include "ui/platform/qt_convert.h"
#include "ui/regimes/regime_sheet_dialog.h"
#include "ui/res/command_icons.h"
#include "ui/views/alarm_journal_window.h"
#include "ui/views/column_settings_dialog.h"
#include "ui/views/dial_form_view.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_picture_dialog.h"
#include "ui/views/graph_selector_box.h"
#include "ui/views/graph_settings_dialog.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

namespace kolvat {

namespace {

// The graph's colour square as the selector shows it before the name: 9 x 8 in a 12-pixel cell,
// drawn at whatever size is asked, so a scaled screen gets sharp edges rather than a smoothed
// stretch of the 12-pixel picture.
// Status panes after the message line: id and the text that sizes the pane.
struct PaneSpec {
  StatusPaneId pane;
  const char* sizingText;
  PaneFit fit;
};
// The panes are appended in this order, so it is their left-to-right order on the status bar; each
// sizing text sets its pane's width.
constexpr PaneSpec kPanes[] = {{StatusPaneId::ReadoutX, kReadoutXSizing, PaneFit::Whole},
                               {StatusPaneId::ReadoutY, kReadoutYSizing, PaneFit::Whole},
                               {StatusPaneId::RunTime, "00:00:00", PaneFit::Whole},
                               {StatusPaneId::SampleClock, "00:00:00", PaneFit::Whole},
                               {StatusPaneId::Alarms, "Аварий: 16, не квитировано: 100", PaneFit::Shrinks},
                               {StatusPaneId::Mqtt, "MQTT: подключение...", PaneFit::Shrinks}};
// The message line keeps room for an operation's text beside the panes.
constexpr const char* kMessageSizing = "Чтение текущих параметров блока";

}  // namespace

// The document, link, port, model and interface are held by reference and must outlive the frame;
// live_ is made in the initializer list because BuildClient hands *live_ to the graph view and the
// table.
CMainFrame::CMainFrame(CKolvatDoc& doc, HRD& link, CRS& port, ControllerModel& model, UserInterface& ui)
    : doc_(doc), live_(std::make_unique<LiveHistory>(doc)), link_(link), port_(port), model_(model), ui_(ui) {
  setWindowTitle(QStringLiteral("Kolvat1"));
  setWindowIcon(ApplicationIcon());
  // The order of listening is the order a tick refreshes in: the status panes, the panel (which
  // listens as it is made), the table, the graph view; the status line comes with its own event.
  doc_.Changes.Listen(*this);
  BuildClient();
  // table_ and graph_ exist only after BuildClient, so they can register only here.
  doc_.Changes.Listen(*table_);
  doc_.Changes.Listen(*graph_);
  BuildActions();
  BuildMenus();
  BuildToolBars();
  BuildStatusBar();
  // This must follow BuildActions: Handle enables a command through Action(id), which returns null
  // before the actions exist, and the command would then stay disabled.
  HandleFrameCommands();
  // BuildToolBars has made graphSelector_ by now; RebuildGraphSelector dereferences it.
  RebuildGraphSelector();
  UpdateCommandStates();
  setAcceptDrops(true);

  // The timer is a child of the frame, so Qt deletes it with the frame; its object name carries
  // kTimerId as text.
  timer_ = new QTimer(this);
  timer_->setObjectName(QString::number(kTimerId));
  timer_->setInterval(kTimerPeriodMs);
  connect(timer_, &QTimer::timeout, this, &CMainFrame::OnTimer);
  timer_->start();

  alarmRepeat_ = new QTimer(this);
  alarmRepeat_->setObjectName(QStringLiteral("AlarmRepeat"));
  alarmRepeat_->setInterval(kAlarmRepeatMs);
  // Every kAlarmRepeatMs the state is checked again first; if UpdateAlarmSound has just stopped
  // the timer (alarms acknowledged or silenced), isActive is false and no stale beep follows.
  connect(alarmRepeat_, &QTimer::timeout, this, [this] {
    UpdateAlarmSound();
    if (alarmRepeat_->isActive()) ui_.Beep();
  });
  // An alarm already waiting when the frame is built starts the repeat at once.
  UpdateAlarmSound();
}

CMainFrame::~CMainFrame() {
  // These are the same three listeners the constructor registered, removed so the document is left
  // with no reference to the frame or its views.
  for (DocumentListener* l : std::initializer_list<DocumentListener*>{this, table_, graph_}) doc_.Changes.Forget(*l);
}

void CMainFrame::BuildClient() {
  mainSplitter_ = new QSplitter(Qt::Horizontal, this);
  mainSplitter_->setObjectName(QStringLiteral("MainSplitter"));
  graphSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
  graphSplitter_->setObjectName(QStringLiteral("GraphSplitter"));
  graph_ = new CGView(doc_, *live_, *this, graphSplitter_);
  // A graph chosen on the graph view itself is mirrored into the selector box.
  connect(graph_, &CGView::graphSelected, this, &CMainFrame::RebuildGraphSelector);
  connect(graph_, &CGView::autoShiftCleared, this, &CMainFrame::UpdateCommandStates);
  table_ = new CMListView(*live_, graphSplitter_);
  panel_ = new CDialFormView(doc_, mainSplitter_);
  // The panel's leave request goes through close(), so closeEvent's ConfirmLeave applies to it
  // too; the leave check lets the panel ask first, and leaveSettled_ keeps the question from being
  // asked a second time.
  connect(panel_, &CDialFormView::leaveRequested, this, &QWidget::close);
  panel_->SetLeaveCheck([this] { return ConfirmLeave(); });
  // Sizes given before the window is shown act as a ratio, so the graphs get four fifths of the
  // height and the table the rest.
  graphSplitter_->setSizes({200, 50});
  // These starting widths hold only until the first resize, when LayOutColumns sets the panel
  // column to its rule's width.
  mainSplitter_->setSizes({500, kPanelWidth});
  // A wider window gives its room to the graphs and the table; the panel keeps its column.
  mainSplitter_->setStretchFactor(0, 1);
  mainSplitter_->setStretchFactor(1, 0);
  for (QSplitter* s : {mainSplitter_, graphSplitter_})
    for (int i = 0; i < s->count(); ++i) s->setCollapsible(i, true);
  setCentralWidget(mainSplitter_);
  graph_->setFocus();
  // Set last, so that resizeEvent lays out nothing until both splitters exist.
  ClientReady = 1;
}

void CMainFrame::BuildActions() {
  for (const Command& c : Commands()) {
    QAction* action = MakeCommandAction(c, this);
    action->setEnabled(false);  // until a handler is given
    connect(action, &QAction::triggered, this, [this, id = c.id] {
      auto it = handlers_.find(id);
      // A command whose handler was removed (see SetMqtt and SetWeb) does nothing if it is
      // triggered.
      if (it == handlers_.end()) return;
      it->second();
      // Any handler can flip a document flag, so the check marks are synced after each one.
      UpdateCommandStates();
    });
    addAction(action);  // shortcuts work wherever the focus is in the window
    actions_[c.id] = action;
  }
}

void CMainFrame::BuildMenus() {
  QMenuBar* bar = menuBar();
  for (const MenuBarEntry& entry : MenuBar()) {
    if (entry.title == nullptr) {
      // An entry with no title is a single command placed directly on the menu bar. at() requires
      // every id listed in the menu table to have an action.
      bar->addAction(actions_.at(entry.items.front()));
      continue;
    }
    QMenu* menu = bar->addMenu(ToQt(entry.title));
    menu->setObjectName(ToQt(entry.title));
    for (int id : entry.items) {
      if (id == kSeparator)
        menu->addSeparator();
      else
        menu->addAction(actions_.at(id));
    }
    // Check marks are refreshed each time a menu opens, so they match flags changed by the panel
    // or the document.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }
}

void CMainFrame::BuildToolBars() {
  mainToolBar_ = addToolBar(QStringLiteral("Main"));
  mainToolBar_->setObjectName(QStringLiteral("MainToolBar"));
  mainToolBar_->setIconSize(QSize(16, 16));
  for (int id : MainToolBarButtons()) {
    if (id == kSeparator)
      mainToolBar_->addSeparator();
    else
      mainToolBar_->addAction(actions_.at(id));
  }
  TriggerActionsWhenToggled(*mainToolBar_);

  graphSelectorBar_ = addToolBar(QStringLiteral("GraphSelectorBar"));
  graphSelectorBar_->setObjectName(QStringLiteral("GraphSelectorBar"));
  graphSelector_ = MakeGraphSelector(graphSelectorBar_);
  graphSelectorBar_->addWidget(graphSelector_);
  // activated fires only on the user's choice, so refilling the box in RebuildGraphSelector does
  // not loop back into OnGraphSelected.
  connect(graphSelector_, &QComboBox::activated, this, &CMainFrame::OnGraphSelected);
}

void CMainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  documentStatus_ = new QLabel(bar);
  documentStatus_->setObjectName(QStringLiteral("DocumentStatus"));
  documentStatus_->setStyleSheet(QStringLiteral("color: #b00000;"));
  // Hidden until ShowDocumentStatus has something to show.
  documentStatus_->hide();
  bar->addWidget(documentStatus_);
  ReserveMessageRoom(*bar, kMessageSizing);
  for (const PaneSpec& spec : kPanes) {
    QLabel* pane = AddStatusPane(*bar, spec.sizingText, spec.fit);
    // The object name is the pane's numeric id; for example, the Alarms pane is named "143".
    pane->setObjectName(QString::number(static_cast<int>(spec.pane)));
    panes_[spec.pane] = pane;
  }
  // Stays hidden until ShowMqttState finds a status text.
  panes_.at(StatusPaneId::Mqtt)->hide();
  // With nothing to say, the message line says the idle text.
  connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
    // Clearing the message, by a timeout or clearMessage, emits an empty text; putting the idle
    // text back emits a non-empty one, so the handler does not recurse.
    if (text.isEmpty()) bar->showMessage(QString::fromLatin1(kIdleStatusText));
  });
  bar->showMessage(QString::fromLatin1(kIdleStatusText));
  ShowAlarmCounts();
}

void CMainFrame::Handle(int id, std::function<void()> handler) {
  // A second call for the same id replaces the earlier handler.
  handlers_[id] = std::move(handler);
  if (QAction* a = Action(id)) a->setEnabled(true);
}

QAction* CMainFrame::Action(int id) const {
  // Unlike actions_.at, an unknown id gives null here rather than throwing.
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QLabel* CMainFrame::StatusPane(StatusPaneId pane) const {
  auto it = panes_.find(pane);
  return it == panes_.end() ? nullptr : it->second;
}

void CMainFrame::HandleFrameCommands() {
  using namespace cmd;
  // These toggles only flip visibility; the UpdateCommandStates that follows each handler sets
  // their check marks.
  Handle(kViewToolbar, [this] { mainToolBar_->setHidden(!mainToolBar_->isHidden()); });
  Handle(kViewStatusBar, [this] { statusBar()->setHidden(!statusBar()->isHidden()); });
  Handle(kSplit, [this] { StartKeyboardSplit(); });
  Handle(kNextPane, [this] { FocusPane(1); });
  Handle(kPrevPane, [this] { FocusPane(-1); });

  Handle(kSetCom, [this] {
    PortSettingsDialog dialog(port_, ui_, this);
    dialog.exec();
  });
  Handle(kTestRs, [this] { TestRs(link_, ui_); });
  Handle(kTestReadCurData, [this] { TestReadCurData(link_, ui_); });
  Handle(kTestRdCurRegimData, [this] { TestReadCurRegimData(link_, ui_); });
  Handle(kTestRdEepRegNum, [this] { TestReadEepRegimData(link_, ui_); });
  Handle(kTestRdEepParams, [this] { TestReadEepParams(link_, ui_); });

  Handle(kModelStates, [this] {
    ModelStatesDialog dialog(model_, this);
    dialog.exec();
  });
  Handle(kModelLinkFaults, [this] {
    ModelLinkFaultsDialog dialog(model_, this);
    dialog.exec();
  });

  Handle(kReadAll, [this] { ReadAllFromController(doc_); });
  Handle(kReadData, [this] { ReadCurrentData(doc_); });
  Handle(kReadParams, [this] { ReadCurrentParams(doc_); });
  Handle(kReadRegimParams, [this] { ReadCurrentRegimParams(doc_); });
  Handle(kWriteParams, [this] { WriteParamsToController(doc_); });
  Handle(kWriteRegim, [this] { WriteWorkRegimToController(doc_); });

  Handle(kGraphSettings, [this] { EditGraphSettings(); });
  Handle(kNamesSettings, [this] { EditParamNames(); });
  Handle(kColumnSettings, [this] { EditTableColumns(); });
  Handle(kViewParamsSettings, [this] { EditViewParams(); });
  Handle(kRegimeSettings, [this] { EditRegimes(); });
  Handle(kAdcSettings, [this] { EditAdcCalibration(); });
  Handle(kSaveRegimesToFile, [this] { SaveRegimesToFile(RegimeFileRecordsOfDoc()); });
  Handle(kLoadRegimesFromFile, [this] { LoadRegimesFromFile(); });
  Handle(kOpenDataFile, [this] { OpenDataFileViewer(doc_, ui_, this); });
  Handle(kResetData, [this] {
    // The history is cleared only once the user has confirmed.
    if (doc_.ConfirmResetHistory(ResetCause::Command)) doc_.ResetHistory();
  });
  Handle(kKeepEndVisible, [this] { doc_.ToggleKeepEndVisible(); });
  Handle(kMonitoring, [this] { ToggleMonitoring(); });
  Handle(kCommandLog, [this] { doc_.ToggleCommandLog(); });
  Handle(kExtendedRecording, [this] { doc_.ToggleExtendedRecording(); });
  // This keeps the flag strictly at 0 or 1, the value UpdateCommandStates compares with.
  Handle(kSoundOnLinkError, [this] { SoundOnLinkError = SoundOnLinkError ? 0 : 1; });
  Handle(kAlarmSound, [this] { doc_.ToggleAlarmSound(); });
  Handle(kAlarmJournal, [this] { ShowAlarmJournal(); });

  Handle(kGrid, [this] { graph_->ToggleGrid(); });
  Handle(kZoomInX, [this] { graph_->ZoomXBy(Zoom::In); });
  Handle(kZoomOutX, [this] { graph_->ZoomXBy(Zoom::Out); });
  Handle(kZoomInY, [this] { graph_->ZoomYBy(Zoom::In); });
  Handle(kZoomOutY, [this] { graph_->ZoomYBy(Zoom::Out); });
  Handle(kAutoScaleX, [this] { graph_->ToggleAutoScaleX(); });
  Handle(kAutoShiftX, [this] { graph_->ToggleAutoShiftX(); });
  Handle(kAutoScaleY, [this] { graph_->AutoScaleSelectedY(); });
  Handle(kCommandMarks, [this] { graph_->ToggleMarks(); });
  Handle(kHoverValues, [this] { graph_->SetHoverValues(!graph_->HoverValues()); });
  // The picture size is asked for first and its result handed to the save, together with the
  // document's folders.
  Handle(kSaveGraphImage, [this] { SaveGraphPictureAs(*graph_, ui_, AskPictureSizeOver(this, ui_), &doc_.Folders); });
  Handle(kCopyGraphImage, [this] { CopyGraphPicture(*graph_); });
}

void CMainFrame::UpdateCommandStates() {
  using namespace cmd;
  // Each pair is a command id and whether its action should be checked, read from the document,
  // the graph view or the frame.
  const std::pair<int, bool> checks[] = {
      {kViewToolbar, mainToolBar_ != nullptr && !mainToolBar_->isHidden()},
      {kViewStatusBar, !statusBar()->isHidden()},
      {kKeepEndVisible, doc_.KeepEndVisible == 1},
      {kCommandLog, doc_.LogOn != 0},
      {kExtendedRecording, doc_.ExtendedRecording == 1},
      {kGrid, doc_.GridOn == 1},
      {kAutoScaleX, doc_.AutoScaleX == 1},
      {kAutoShiftX, doc_.AutoShiftX == 1},
      {kSoundOnLinkError, SoundOnLinkError == 1},
      {kCommandMarks, doc_.MarksOn == 1},
      {kAlarmSound, doc_.Alarm.AlarmSound == 1},
      {kHoverValues, graph_->HoverValues()},
  };
  // The object lives until the function returns, so it spans every setChecked call below.
  const ProgramSetsChecks shown;
  for (const auto& [id, checked] : checks)
    if (QAction* a = Action(id)) a->setChecked(checked);
}

// The item stands on the menu bar, so its text is set as the command is given, from the state
// before it: afterwards it names what the next use will do.
void CMainFrame::ToggleMonitoring() {
  Action(cmd::kMonitoring)->setText(QString::fromUtf8(doc_.MonitoringOn ? kMonitoringStartText : kMonitoringStopText));
  doc_.ToggleMonitoring();
}

// Dialog 147, then the apply step: the copy goes into the document (asking to save when anything
// changed), which announces it: the graph view makes its pens again and draws anew, and the
// frame rebuilds the selector.
void CMainFrame::EditGraphSettings() {
  GraphSettingsDialog dialog(doc_, ui_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // RememberSettings is given kSaveGraphSettings as its mask, naming which settings group to
  // store.
  ApplyGraphSettings(doc_, doc_.Changes, dialog.Copy(), nullptr,
                     [this] { RememberSettings(doc_, kSaveGraphSettings); });
}

// The headings are rebuilt even after Cancel, where the names are unchanged and not announced.
void CMainFrame::EditParamNames() {
  ParamNamesDialog dialog(doc_.Names, doc_.Params, ui_, this);
  if (dialog.exec() == QDialog::Accepted)
    ApplyParamNames(doc_, dialog.Names());
  else
    table_->BuildColumns();
}

// New columns would not match the rows already held, so the history starts again.
void CMainFrame::EditTableColumns() {
  ColumnSettingsDialog dialog(doc_, this);
  // Short-circuit: Cancel never reaches ApplyTableColumns, and the history is reset only when that
  // call returns true.
  if (dialog.exec() == QDialog::Accepted && ApplyTableColumns(doc_, dialog.Result())) doc_.ResetHistory();
}

void CMainFrame::EditViewParams() {
  ViewParamsDialog dialog(doc_.Panel, doc_.Names, doc_.Params, this);
  if (dialog.exec() == QDialog::Accepted) ApplyViewParams(doc_, dialog.Result());
}

void CMainFrame::EditRegimes() {
  // The sheet opens only when the regimes could be read first.
  if (!ReadForRegimeSheet(doc_)) return;
  {
    RegimeSheetDialog sheet(doc_, this);
    sheet.exec();
  }
  ui_.SetIdleStatus();
  doc_.RegimeSheetClosed();
}

RegimeFileRecords CMainFrame::RegimeFileRecordsOfDoc() {
  // The initializer follows the order of RegimeFileRecords' fields; its lambdas capture this, so
  // the records must not outlive the frame.
  return {doc_.Regims,
          doc_.WorkRegim,
          doc_.Params,
          doc_.Link(),
          doc_.Ui(),
          doc_.Folders,
          [this] { return ReadForRegimeSheet(doc_); },
          [this](std::string_view text) { doc_.LogCommand(text); },
          &doc_.Changes};
}

void CMainFrame::LoadRegimesFromFile() {
  // The qualified name reaches the free function, not this member of the same name. The callback
  // returns true only when the user accepts the list of differences.
  kolvat::LoadRegimesFromFile(RegimeFileRecordsOfDoc(), [this](const std::vector<FieldDifference>& d) {
    RegimeDifferencesDialog dialog(d, this);
    return dialog.exec() == QDialog::Accepted;
  });
}

void CMainFrame::EditAdcCalibration() {
  // Calibration needs the parameters to have been read from the controller first.
  if (!ParamsReadBefore(doc_)) return;
  AdcCalibrationDialog dialog(doc_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Nothing is written unless the dialog was accepted.
  WriteAdcCalibration(doc_);
}

// The document announces what the tick did; the listeners refresh in the order they listen.
void CMainFrame::OnTimer() {
  doc_.Tick();
  // Runs after the document's listeners, so the MQTT pane shows the link state as it stands after
  // this tick.
  ShowMqttState();
}

void CMainFrame::SetMqtt(MqttService* mqtt) {
  mqtt_ = mqtt;
  // A non-null publisher enables its settings command through Handle; null removes the handler and
  // disables the action directly, since Handle is the only call that enables it.
  if (mqtt_ != nullptr) {
    Handle(cmd::kMqttSettings, [this] { EditMqttSettings(); });
  } else {
    handlers_.erase(cmd::kMqttSettings);
    Action(cmd::kMqttSettings)->setEnabled(false);
  }
  ShowMqttState();
}

// The link's state as of this tick; the pane is hidden while publishing is off.
void CMainFrame::ShowMqttState() {
  QLabel* pane = panes_.at(StatusPaneId::Mqtt);
  // With no publisher the text is empty, which hides the pane below.
  const std::string text = mqtt_ != nullptr ? mqtt_->StatusText() : std::string();
  pane->setText(ToQt(text));
  pane->setToolTip(mqtt_ != nullptr ? ToQt(mqtt_->Details()) : QString());
  pane->setVisible(!text.empty());
}

void CMainFrame::SetWeb(WebService* web) {
  web_ = web;
  if (web_ != nullptr) {
    Handle(cmd::kWebView, [this] { EditWebView(); });
  } else {
    handlers_.erase(cmd::kWebView);
    Action(cmd::kWebView)->setEnabled(false);
  }
}

void CMainFrame::EditWebView() {
  // Starts true and is ANDed with each ReplaceKey result, so one failed replacement among several
  // keeps it false; the capture by reference is valid because the dialog lives only within this
  // function.
  bool keyStored = true;
  WebViewDialog dialog(
      web_->Settings(), web_->StatusText(), LocalAddresses(),
      [this, &keyStored] {
        keyStored = web_->ReplaceKey() && keyStored;
        return web_->Settings().key;
      },
      ui_, this);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The error is reported once, after the dialog closes, even when it was cancelled, because the
  // key was already replaced.
  if (!keyStored) ui_.MessageBox(kSettingsWriteError);
  // Apply runs only on acceptance and when the settings differ from the current ones; a failure
  // gives the same message.
  if (accepted && dialog.Result() != web_->Settings() && !web_->Apply(dialog.Result()))
    ui_.MessageBox(kSettingsWriteError);
}

void CMainFrame::EditMqttSettings() {
  MqttSettingsDialog dialog(mqtt_->Settings(), ui_, mqtt_->KeyringAvailable(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!mqtt_->Apply(dialog.Result())) ui_.MessageBox(kSettingsWriteError);
  // The pane is refreshed after Apply whether it succeeded or not.
  ShowMqttState();
}

void CMainFrame::CurrentDataRead(bool ok) {
  // Each read refreshes both clocks; a failed read beeps only while SoundOnLinkError is nonzero.
  panes_.at(StatusPaneId::RunTime)->setText(ToQt(doc_.RunTimeText()));
  panes_.at(StatusPaneId::SampleClock)->setText(ToQt(doc_.SampleClockText()));
  if (!ok && SoundOnLinkError) ui_.Beep();
  ShowAlarmCounts();
}

void CMainFrame::AlarmEventsAdded(std::size_t count) {
  if (alarmJournal_ != nullptr) alarmJournal_->EventsAdded(count);
  ShowAlarmCounts();
  const auto& events = doc_.Alarms().All();
  const AlarmStates& states = doc_.AlarmStateTable();
  const std::time_t now = doc_.Now();
  // Clamping keeps the start index events.size() - fresh from underflowing; for example, count 5
  // with 3 events held gives fresh 3, and the loop starts at 0.
  const std::size_t fresh = std::min(count, events.size());
  std::vector<const AlarmEvent*> raised;  // alarms and the link alarm, to be told
  bool risen = false;                     // anything to sound once, signals included
  bool onlyLink = true;                   // the failed read beeps for the link already, when switched on
  for (std::size_t i = events.size() - fresh; i < events.size(); ++i) {
    const AlarmEvent& e = events[i];
    const int slot = AlarmSlot(e.edge.kind, e.edge.input);
    // Events other than raising edges, and slots that are shelved at this moment, are neither
    // sounded nor told.
    if (e.action != AlarmAction::Edge || !e.edge.raised || states.Shelved(slot, now)) continue;
    risen = true;
    // This stays true only while every risen event is a link alarm.
    onlyLink = onlyLink && e.edge.kind == AlarmKind::Link;
    // A chattering alarm stays in the summary with its count; the desktop is not told each time.
    if (e.edge.kind != AlarmKind::Signal && !states.Chattering(slot, now)) raised.push_back(&e);
    // Signals never end a silence; any other raised alarm does.
    if (e.edge.kind != AlarmKind::Signal) silenced_ = false;
  }
  // Silence may have just been cleared, so the repeat timer is checked again before the early
  // return.
  UpdateAlarmSound();
  if (!risen) return;
  // One beep per batch, however many edges it holds; a batch of link alarms alone stays quiet when
  // SoundOnLinkError is on, since CurrentDataRead has already beeped.
  if (doc_.Alarm.AlarmSound && !(onlyLink && SoundOnLinkError)) ui_.Beep();
  if (raised.empty() || isActiveWindow()) return;
  QString body;
  // One line per alarm; for example, two raised alarms give a two-line body under the plural
  // title.
  for (const AlarmEvent* e : raised) body += (body.isEmpty() ? "" : "\n") + ToQt(AlarmEventText(*e));
  // The counter grows only when NotifyDesktop reports success.
  if (NotifyDesktop(raised.size() == 1 ? QStringLiteral("Kolvat1: авария") : QStringLiteral("Kolvat1: аварии"), body))
    ++AlarmNotificationsSent;
}

void CMainFrame::UpdateAlarmSound() {
  // Sound requires the switch on, no silence, and an unacknowledged alarm that the state table
  // says is sounding now.
  const bool sounding =
      doc_.Alarm.AlarmSound != 0 && !silenced_ && doc_.AlarmStateTable().AnyUnacknowledgedAlarmSounding(doc_.Now());
  // An already running timer is left alone, so repeated calls do not push back the next beep.
  if (sounding && !alarmRepeat_->isActive()) alarmRepeat_->start();
  if (!sounding) alarmRepeat_->stop();
}

void CMainFrame::SilenceAlarms() {
  // The silence lasts until a new non-signal alarm edge clears it in AlarmEventsAdded.
  silenced_ = true;
  UpdateAlarmSound();
}

void CMainFrame::AcknowledgeAllAlarms() {
  const AlarmStates& states = doc_.AlarmStateTable();
  // With nothing unacknowledged, no question is asked.
  if (states.UnacknowledgedAlarms() + states.UnacknowledgedSignals() == 0) return;
  if (ui_.Question(AcknowledgeAllQuestion(states.UnacknowledgedAlarms(), states.UnacknowledgedSignals()),
                   UserInterface::Buttons::YesNo) != UserInterface::Answer::Yes)
    return;
  doc_.AcknowledgeAllAlarms();
}

// Alarms standing in the last record, and alarms waiting for acknowledgement: red while any waits.
void CMainFrame::ShowAlarmCounts() {
  QLabel* pane = panes_.at(StatusPaneId::Alarms);
  const int unacknowledged = doc_.AlarmStateTable().UnacknowledgedAlarms();
  pane->setText(AlarmCountsText(doc_.ActiveAlarms(), unacknowledged));
  // An empty style sheet returns the pane to its default look once nothing is waiting.
  pane->setStyleSheet(unacknowledged > 0 ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

AlarmJournalWindow& CMainFrame::ShowAlarmJournal() {
  // The journal is built once, as a child of the frame, and kept; later calls only show, raise and
  // activate it.
  if (alarmJournal_ == nullptr) {
    AlarmJournalActions actions;
    // The journal's commands are routed back into the document and the frame, so the same
    // confirmation and silence rules apply.
    actions.acknowledge = [this](std::span<const int> alarmSlots) { doc_.AcknowledgeAlarms(alarmSlots); };
    actions.acknowledgeAll = [this] { AcknowledgeAllAlarms(); };
    actions.silence = [this] { SilenceAlarms(); };
    actions.shelve = [this](int slot, std::time_t seconds, const std::string& reason) {
      doc_.ShelveAlarm(slot, seconds, reason);
    };
    actions.summary = [this] { return doc_.AlarmSummaryRows(); };
    actions.shelved = [this] { return doc_.ShelvedAlarmRows(); };
    alarmJournal_ = new AlarmJournalWindow(doc_.Alarms(), std::move(actions), this);
  }
  alarmJournal_->show();
  alarmJournal_->raise();
  alarmJournal_->activateWindow();
  return *alarmJournal_;
}

void CMainFrame::RunningChanged() {
  // The text is set from the state after the switch, the opposite reading to ToggleMonitoring,
  // which sets it before the switch.
  Action(cmd::kMonitoring)->setText(QString::fromUtf8(doc_.MonitoringOn ? kMonitoringStopText : kMonitoringStartText));
  UpdateCommandStates();
}

void CMainFrame::SettingsChanged(unsigned mask) {
  // Only graph settings and parameter names change what the selector lists.
  if (mask & (kSaveGraphSettings | kSaveParamNames)) RebuildGraphSelector();
}

void CMainFrame::StatusChanged() {
  ShowDocumentStatus();
  ShowAlarmCounts();
}

// What the document says about its history and its recording stays in view beside the panes.
void CMainFrame::ShowDocumentStatus() {
  const QString text = ToQt(doc_.StatusText());
  documentStatus_->setText(text);
  documentStatus_->setVisible(!text.isEmpty());
}

void CMainFrame::RebuildGraphSelector() { FillGraphSelector(*graphSelector_, doc_.Names, doc_.Graphs, doc_.SelGraph); }

void CMainFrame::OnGraphSelected(int index) {
  // ValidGraph is applied to the item's data before the graph view is told.
  const int g = ValidGraph(graphSelector_->itemData(index).toInt());
  graph_->SelectGraph(g, false);
}

void CMainFrame::ShowReadout(std::string_view x, std::string_view y) {
  panes_.at(StatusPaneId::ReadoutX)->setText(ToQt(x));
  panes_.at(StatusPaneId::ReadoutY)->setText(ToQt(y));
}

void CMainFrame::FocusPane(int step) {
  QWidget* panes[] = {graph_, table_, panel_};
  int current = 0;
  for (int i = 0; i < 3; ++i)
    if (panes[i]->isAncestorOf(focusWidget()) || panes[i] == focusWidget()) current = i;
  // Adding 3 keeps the index non-negative; for example, stepping -1 from the graph view gives (0 -
  // 1 + 3) % 3 = 2, the panel.
  panes[(current + step + 3) % 3]->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::StartKeyboardSplit() {
  // A second start while the mode is running is ignored, so the saved sizes stay the ones from
  // before the split.
  if (splitting_) return;
  splitting_ = true;
  // These saved sizes are what Escape restores.
  mainSizesBeforeSplit_ = mainSplitter_->sizes();
  graphSizesBeforeSplit_ = graphSplitter_->sizes();
  // An application-wide filter sees key presses whichever widget has the focus.
  qApp->installEventFilter(this);
}

bool CMainFrame::event(QEvent* event) {
  // firstFrameShown_ limits this to the first paint; the zero-delay shot runs AfterFirstFrame once
  // control is back in the event loop, after that paint.
  if (event->type() == QEvent::Paint && !firstFrameShown_) {
    firstFrameShown_ = true;
    QTimer::singleShot(0, this, &CMainFrame::AfterFirstFrame);
  }
  return QMainWindow::event(event);
}

void CMainFrame::AfterFirstFrame() {
  for (const auto& [id, action] : actions_)
    if (const QIcon themed = ThemedCommandIcon(id); !themed.isNull()) action->setIcon(themed);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Outside the split, and for anything but key presses, the normal filtering applies.
  if (!splitting_ || event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  constexpr int kStep = 8;
  const auto move = [](QSplitter* s, int by) {
    QList<int> sizes = s->sizes();
    by = std::clamp(by, -sizes[0], sizes[1]);
    sizes[0] += by;
    sizes[1] -= by;
    s->setSizes(sizes);
  };
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left: move(mainSplitter_, -kStep); break;
    case Qt::Key_Right: move(mainSplitter_, kStep); break;
    case Qt::Key_Up: move(graphSplitter_, -kStep); break;
    case Qt::Key_Down: move(graphSplitter_, kStep); break;
    // Escape restores the saved sizes, then falls through to end the mode the way Enter does.
    case Qt::Key_Escape:
      mainSplitter_->setSizes(mainSizesBeforeSplit_);
      graphSplitter_->setSizes(graphSizesBeforeSplit_);
      [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
      splitting_ = false;
      qApp->removeEventFilter(this);
      break;
    default: break;
  }
  return true;  // every key belongs to the split while it lasts
}

void CMainFrame::LayOutColumns() {
  // The client area is the window below its menu bar; the tool bars and the status bar are in it.
  const QWidget* menu = menuWidget();
  // Height 600 with a 25-pixel menu bar gives 575, which is not below kLowClient, so the panel is
  // 200 wide; a height of 500 gives 475 and the 220 width.
  const int client = height() - (menu != nullptr && !menu->isHidden() ? menu->height() : 0);
  const int w = client < kLowClient ? kLowPanelWidth : kPanelWidth;
  // The graphs get what the handle and the panel leave, never less than zero.
  const int left = mainSplitter_->width() - mainSplitter_->handleWidth() - w;
  mainSplitter_->setSizes({left > 0 ? left : 0, w});
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Maximised or full screen too: the panel column keeps its rule's width, the graphs take the rest.
  if (ClientReady && (windowState() & Qt::WindowMinimized) == 0) LayOutColumns();
}

bool CMainFrame::ConfirmLeave() {
  // Once answered Yes, or once skipped, later calls return true without asking.
  if (leaveSettled_) return true;
  // Publishing counts only when the service reports a state.
  const bool publishing = mqtt_ != nullptr && mqtt_->State().has_value();
  const std::string question = LeaveQuestion(doc_.RecordingOn != 0, doc_.DataFileName, publishing,
                                             doc_.AlarmStateTable().UnacknowledgedAlarms());
  // An empty question means nothing needs stopping, so leaving is allowed without asking.
  leaveSettled_ =
      question.empty() || ui_.Question(question, UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes;
  return leaveSettled_;
}

void CMainFrame::SkipLeaveQuestion() { leaveSettled_ = true; }

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!ConfirmLeave()) {
    event->ignore();
    return;
  }
  // The timer is stopped once the close is accepted, so no tick runs on a closing window.
  timer_->stop();
  QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; dropEvent then picks the first local file.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    // Non-local URLs are skipped, and a drop with no local file is not accepted.
    if (url.isLocalFile()) {
      emit fileDropped(url.toLocalFile());
      event->acceptProposedAction();
      return;  // one document at a time: the first file is opened
    }
  }
}

}  // namespace kolvat
