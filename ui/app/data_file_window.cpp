#include "ui/app/data_file_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <map>

#include "core/doc/history_source.h"
#include "core/graph/graph_selector.h"
#include "core/graph/recorded_view.h"
#include "ui/app/command_table.h"
#include "ui/platform/qt_convert.h"
#include "ui/res/command_icons.h"
#include "ui/views/graph_selector_box.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

namespace kolvat {

namespace {

// The graph commands of the main window that a history which does not grow keeps: automatic X
// scaling and shifting follow new points, and there are none.
constexpr int kViewerCommands[] = {cmd::kGrid,    cmd::kZoomInX,     cmd::kZoomOutX,     cmd::kZoomInY,
                                   cmd::kZoomOutY, cmd::kAutoScaleY, cmd::kCommandMarks};

}  // namespace

DataFileWindow::DataFileWindow(std::unique_ptr<HistorySource> source, const GraphViewState& live,
                               const ParamNameSettings& liveNames, const std::string& title,
                               const std::string& remarks, UserInterface& prompts, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      source_(std::move(source)),
      state_(RecordedViewState(live, *source_)),
      names_(RecordedParamNames(*source_, liveNames)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("DataFileWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt(title));
  setWindowIcon(ApplicationIcon());

  auto* splitter = new QSplitter(Qt::Vertical, this);
  graph_ = new CGView(state_, *source_, *this, splitter);
  graph_->OnSelectionRebuild = [this] { RebuildGraphSelector(); };
  table_ = new CMListView(*source_, splitter);
  table_->AddRow(false);
  splitter->setSizes({300, 200});
  setCentralWidget(splitter);

  AddGraphCommands();

  QStatusBar* bar = statusBar();
  auto* remarksLabel = new QLabel(ToQt(remarks), bar);
  remarksLabel->setObjectName(QStringLiteral("Remarks"));
  bar->addWidget(remarksLabel, 1);
  readoutX_ = new QLabel(bar);
  readoutY_ = new QLabel(bar);
  for (auto [label, name, sizing] : {std::tuple{readoutX_, "ReadoutX", "X=000000"}, {readoutY_, "ReadoutY", "Y=0000.00"}}) {
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1String(sizing)) + 8);
    bar->addPermanentWidget(label);
  }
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
  const std::map<int, std::function<void()>> handlers{
      {cmd::kGrid, [this] { graph_->ToggleGrid(); }},
      {cmd::kZoomInX, [this] { graph_->ZoomXBy(Zoom::In); }},
      {cmd::kZoomOutX, [this] { graph_->ZoomXBy(Zoom::Out); }},
      {cmd::kZoomInY, [this] { graph_->ZoomYBy(Zoom::In); }},
      {cmd::kZoomOutY, [this] { graph_->ZoomYBy(Zoom::Out); }},
      {cmd::kAutoScaleY, [this] { graph_->AutoScaleSelectedY(); }},
      {cmd::kCommandMarks, [this] { graph_->ToggleMarks(); }},
  };
  for (int id : kViewerCommands) {
    const Command* c = FindCommand(id);
    auto* action = new QAction(CommandIcon(id), ToQt(c->text), this);
    action->setObjectName(QString::number(id));
    action->setToolTip(ToQt(c->prompt));
    action->setStatusTip(ToQt(c->prompt));
    action->setCheckable(c->checkable);
    connect(action, &QAction::triggered, this, handlers.at(id));
    tools->addAction(action);
    menu->addAction(action);
  }
  menu->addSeparator();
  QAction* close = menu->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);
  close->setObjectName(QStringLiteral("Close"));
  close->setShortcuts(QKeySequence::Close);
  // The switches show the state they toggle.
  const auto syncChecks = [this] {
    Action(cmd::kGrid)->setChecked(state_.GridOn == 1);
    Action(cmd::kCommandMarks)->setChecked(state_.MarksOn == 1);
  };
  for (int id : {cmd::kGrid, cmd::kCommandMarks}) connect(Action(id), &QAction::triggered, this, syncChecks);
  syncChecks();

  tools->addSeparator();
  graphSelector_ = new QComboBox(tools);
  graphSelector_->setObjectName(QStringLiteral("103"));
  graphSelector_->setAccessibleName(QStringLiteral("Выбранный график"));
  graphSelector_->setMinimumWidth(150);
  graphSelector_->setMaxVisibleItems(12);
  graphSelector_->setIconSize(QSize(12, 12));
  tools->addWidget(graphSelector_);
  connect(graphSelector_, &QComboBox::activated, this, [this](int index) {
    graph_->SelectGraph(ValidGraph(graphSelector_->itemData(index).toInt()), false);
  });
  RebuildGraphSelector();
}

QAction* DataFileWindow::Action(int commandId) const {
  return findChild<QAction*>(QString::number(commandId), Qt::FindDirectChildrenOnly);
}

void DataFileWindow::RebuildGraphSelector() {
  FillGraphSelector(*graphSelector_, names_, state_.Graphs, state_.SelGraph);
}

void DataFileWindow::ShowReadout(std::string_view x, std::string_view y) {
  readoutX_->setText(ToQt(x));
  readoutY_->setText(ToQt(y));
}

}  // namespace kolvat
