/*
 * Builds a viewer window over one recorded history source. A vertical splitter holds a graph view
 * and a data table over that same source, and a menu and tool bar carry the graph commands. The
 * status bar shows the file's remarks and the X/Y readouts that the graph reports back through
 * ShowReadout. The window owns the source and the alarm journal. Its graph state and parameter
 * names are derived once, at construction, from the live view's settings together with the source,
 * and the graph selector is rebuilt from them whenever the graph reports a selection.
 */
#include "ui/app/data_file_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <span>
#include <utility>

#include "core/doc/history_source.h"
#include "core/graph/graph_selector.h"
#include "core/graph/recorded_view.h"
#include "ui/app/command_table.h"
#include "ui/app/frame_parts.h"
#include "ui/platform/qt_convert.h"
#include "ui/platform/qt_user_interface.h"
#include "ui/res/command_icons.h"
#include "ui/views/alarm_journal_window.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_picture_dialog.h"
#include "ui/views/graph_selector_box.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

namespace kolvat {

// source_ is declared before state_ and names_, so it has already been moved in when their
// initializers dereference it; reordering those fields would make them read an empty pointer.
DataFileWindow::DataFileWindow(std::unique_ptr<HistorySource> source, const GraphViewState& live,
                               const ParamNameSettings& liveNames, const std::string& title, const std::string& remarks,
                               UserInterface& prompts, QWidget* parent, AlarmJournal alarms)
    : QMainWindow(parent, Qt::Window),
      source_(std::move(source)),
      alarms_(std::move(alarms)),
      state_(RecordedViewState(live, *source_)),
      names_(RecordedParamNames(*source_, liveNames)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("DataFileWindow"));
  // Closing the window destroys it, and with it the source, the views and the journal window it
  // parents, so a pointer to the viewer must not be used after close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt(title));
  setWindowIcon(ApplicationIcon());

  auto* splitter = new QSplitter(Qt::Vertical, this);
  // The graph is given this window as its frame services, so its readouts land in the status panes
  // built below and its prompts go through prompts_.
  graph_ = new CGView(state_, *source_, *this, splitter);
  // Keeps the combo box in step with selections made by clicking in the graph itself.
  connect(graph_, &CGView::graphSelected, this, &DataFileWindow::RebuildGraphSelector);
  table_ = new CMListView(*source_, splitter);
  table_->AddRow(false);
  splitter->setSizes({300, 200});
  setCentralWidget(splitter);

  AddGraphCommands();

  QStatusBar* bar = statusBar();
  auto* remarksLabel = new QLabel(ToQt(remarks), bar);
  remarksLabel->setObjectName(QStringLiteral("Remarks"));
  bar->addWidget(remarksLabel, 1);
  readoutX_ = AddStatusPane(*bar, kReadoutXSizing);
  readoutX_->setObjectName(QStringLiteral("ReadoutX"));
  readoutY_ = AddStatusPane(*bar, kReadoutYSizing);
  readoutY_->setObjectName(QStringLiteral("ReadoutY"));
  resize(900, 650);
  graph_->setFocus();
}

DataFileWindow::~DataFileWindow() = default;

void DataFileWindow::AddGraphCommands() {
  // The same actions stand in a menu, so that the keyboard reaches them too.
  QMenu* menu = menuBar()->addMenu(QStringLiteral("&Графики"));
  menu->setObjectName(QStringLiteral("GraphsMenu"));
  QToolBar* tools = addToolBar(QStringLiteral("Graphs"));
  tools->setObjectName(QStringLiteral("ViewerToolBar"));
  tools->setIconSize(QSize(16, 16));
  // The graph commands of the main window that a history which does not grow keeps: automatic X
  // scaling and shifting follow new points, and there are none.
  const std::pair<int, std::function<void()>> commands[] = {
      {cmd::kGrid, [this] { graph_->ToggleGrid(); }},
      {cmd::kZoomInX, [this] { graph_->ZoomXBy(Zoom::In); }},
      {cmd::kZoomOutX, [this] { graph_->ZoomXBy(Zoom::Out); }},
      {cmd::kZoomInY, [this] { graph_->ZoomYBy(Zoom::In); }},
      {cmd::kZoomOutY, [this] { graph_->ZoomYBy(Zoom::Out); }},
      {cmd::kAutoScaleY, [this] { graph_->AutoScaleSelectedY(); }},
      {cmd::kCommandMarks, [this] { graph_->ToggleMarks(); }},
  };
  for (const auto& [id, handler] : commands) {
    // Each id must be in the command table, since the result of FindCommand is dereferenced
    // unchecked.
    QAction* action = MakeCommandAction(*FindCommand(id), this);
    connect(action, &QAction::triggered, this, handler);
    tools->addAction(action);
    menu->addAction(action);
  }
  QAction* journal = MakeCommandAction(*FindCommand(cmd::kAlarmJournal), this);
  connect(journal, &QAction::triggered, this, [this] { ShowAlarmJournal(); });
  tools->addAction(journal);
  menu->addAction(journal);
  // Wires only the actions the bar holds at this call, so it comes after the journal action; the
  // picture commands added below stand in the menu only and are not affected.
  TriggerActionsWhenToggled(*tools);
  menu->addSeparator();
  QAction* close = menu->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);
  close->setObjectName(QStringLiteral("Close"));
  close->setShortcuts(QKeySequence::Close);
  // Pictures of the graphs and the values under the mouse, as in the main window.
  menu->addSeparator();
  const std::pair<int, std::function<void()>> pictureCommands[] = {
      {cmd::kSaveGraphImage,
       [this] { SaveGraphPictureAs(*graph_, prompts_, AskPictureSizeOver(this, prompts_), folders_); }},
      {cmd::kCopyGraphImage, [this] { CopyGraphPicture(*graph_); }},
      {cmd::kHoverValues, [this] { graph_->SetHoverValues(!graph_->HoverValues()); }},
  };
  for (const auto& [id, handler] : pictureCommands) {
    QAction* action = MakeCommandAction(*FindCommand(id), this);
    connect(action, &QAction::triggered, this, handler);
    menu->addAction(action);
  }
  // The switches show the state they toggle.
  const auto syncChecks = [this] {
    // Marks these setChecked calls as the program's own, so toggling a tool bar button here does
    // not trigger its command again.
    const ProgramSetsChecks shown;
    Action(cmd::kGrid)->setChecked(state_.GridOn == 1);
    Action(cmd::kCommandMarks)->setChecked(state_.MarksOn == 1);
    Action(cmd::kHoverValues)->setChecked(graph_->HoverValues());
  };
  // Connected after each command's own handler, and Qt runs slots in connection order, so the
  // check is read after the handler has flipped the state.
  for (int id : {cmd::kGrid, cmd::kCommandMarks, cmd::kHoverValues})
    connect(Action(id), &QAction::triggered, this, syncChecks);
  syncChecks();

  tools->addSeparator();
  graphSelector_ = MakeGraphSelector(tools);
  tools->addWidget(graphSelector_);
  connect(graphSelector_, &QComboBox::activated, this,
          [this](int index) { graph_->SelectGraph(ValidGraph(graphSelector_->itemData(index).toInt()), false); });
  // The first fill; later fills come only from the graph's graphSelected signal.
  RebuildGraphSelector();
}

// Its frame is known from the first showing on: centred then, it is centred whole.
void DataFileWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and they must not move a window the user has placed; placed_ limits centring to the
  // first program-driven show.
  if (placed_ || event->spontaneous()) return;
  placed_ = true;
  CentreOver(*this, parentWidget());
}

QAction* DataFileWindow::Action(int commandId) const {
  // Finds the action by the object name MakeCommandAction gave it, the command id as a decimal
  // string; the result is null for a command this window never added.
  return findChild<QAction*>(QString::number(commandId), Qt::FindDirectChildrenOnly);
}

// A recorded file's events are history: nothing to acknowledge, silence or shelve.
AlarmJournalWindow& DataFileWindow::ShowAlarmJournal() {
  // Created on first use and kept as a child of the viewer, so later calls only show and raise the
  // same window.
  if (alarmJournal_ == nullptr) {
    alarmJournal_ = new AlarmJournalWindow(alarms_, {}, this);
    alarmJournal_->setWindowTitle(windowTitle() + QStringLiteral(": журнал аварий и сигналов"));
  }
  alarmJournal_->show();
  alarmJournal_->raise();
  return *alarmJournal_;
}

void DataFileWindow::RebuildGraphSelector() {
  // Lists the names from names_, which the viewer derived for itself, not the main window's live
  // names.
  FillGraphSelector(*graphSelector_, names_, state_.Graphs, state_.SelGraph);
}

void DataFileWindow::ShowReadout(std::string_view x, std::string_view y) {
  readoutX_->setText(ToQt(x));
  readoutY_->setText(ToQt(y));
}

}  // namespace kolvat
