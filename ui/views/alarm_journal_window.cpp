#include "ui/views/alarm_journal_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

constexpr const char* kHeadings[AlarmJournalModel::ColumnCount] = {"Время",    "Счетчик",  "Точка",   "Событие", "Вход",
                                                                   "Параметр", "Значение", "Уровень", "Режим"};

bool Unacknowledged(const AlarmEvent& e) { return e.edge.raised && !e.acknowledged; }

}  // namespace

QString AlarmCountsText(int active, int unacknowledged) {
  return QStringLiteral("Аварий: %1, не квитировано: %2").arg(active).arg(unacknowledged);
}

AlarmJournalModel::AlarmJournalModel(const AlarmJournal& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal), rows_(static_cast<int>(journal.Size())) {}

int AlarmJournalModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int AlarmJournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

std::size_t AlarmJournalModel::EventOfRow(int row) const { return static_cast<std::size_t>(rows_ - 1 - row); }

QString AlarmJournalModel::CellText(const AlarmEvent& e, int column) {
  switch (column) {
    case Time:
      // A recorded file carries no clock.
      return e.time == 0 ? QString()
                         : QDateTime::fromSecsSinceEpoch(e.time).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case Counter: return QString::number(e.timeCounter);
    case Point: return e.point < 0 ? QString() : QString::number(e.point);
    case Event: return QString::fromUtf8(AlarmEdgeName(e.edge));
    case Input: return e.nickName.empty() ? QString::number(e.edge.input) : ToQt(e.nickName);
    case Name: return ToQt(e.longName);
    case Value: return ToQt(e.valueText);
    case Level: return ToQt(e.levelText);
    case Regime: return QString::number(e.regime);
    default: return {};
  }
}

QVariant AlarmJournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const std::size_t i = EventOfRow(index.row());
  if (i >= journal_.Size()) return {};
  const AlarmEvent& e = journal_.At(i);
  switch (role) {
    case Qt::DisplayRole: return CellText(e, index.column());
    case Qt::ForegroundRole:
      if (Unacknowledged(e)) return QColor(0xa0, 0x00, 0x00);
      break;
    case Qt::BackgroundRole:
      if (Unacknowledged(e)) return QColor(0xff, 0xd8, 0xd8);
      break;
    case Qt::TextAlignmentRole:
      if (index.column() == Counter || index.column() == Point || index.column() == Value || index.column() == Level ||
          index.column() == Regime)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      break;
    default: break;
  }
  return {};
}

QVariant AlarmJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
  return QString::fromUtf8(kHeadings[section]);
}

// Newest first: new events come in at the top; the journal drops its oldest at the bottom.
void AlarmJournalModel::EventsAdded(std::size_t count) {
  const int size = static_cast<int>(journal_.Size());
  const int added = static_cast<int>(std::min<std::size_t>(count, journal_.Size()));
  const int kept = size - added;  // rows that stay, of those shown before
  if (kept < rows_) {
    beginRemoveRows({}, kept, rows_ - 1);
    rows_ = kept;
    endRemoveRows();
  }
  if (added > 0) {
    beginInsertRows({}, 0, added - 1);
    rows_ = size;
    endInsertRows();
  }
  if (count == 0 && rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
}

AlarmJournalWindow::AlarmJournalWindow(const AlarmJournal& journal, Acknowledge acknowledge,
                                       AcknowledgeAll acknowledgeAll, QWidget* parent)
    : QWidget(parent, Qt::Window),
      journal_(journal),
      acknowledge_(std::move(acknowledge)),
      acknowledgeAll_(std::move(acknowledgeAll)) {
  setObjectName(QStringLiteral("AlarmJournal"));
  setWindowTitle(QStringLiteral("Журнал аварий и сигналов"));
  model_ = new AlarmJournalModel(journal, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("AlarmJournalTable"));
  view_->setAccessibleName(QStringLiteral("События аварий и сигналов"));
  view_->setModel(model_);
  view_->installEventFilter(this);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->horizontalHeader()->setSectionResizeMode(AlarmJournalModel::Name, QHeaderView::Stretch);

  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("AlarmCounts"));
  auto* ack = new QPushButton(QStringLiteral("&Квитировать"), this);
  ack->setObjectName(QStringLiteral("Acknowledge"));
  ack->setToolTip(QStringLiteral("Квитировать выбранные аварии, а если ничего не выбрано, то все"));
  connect(ack, &QPushButton::clicked, this, &AlarmJournalWindow::AcknowledgeSelected);
  auto* ackAll = new QPushButton(QStringLiteral("Квитировать &все"), this);
  ackAll->setObjectName(QStringLiteral("AcknowledgeAll"));
  connect(ackAll, &QPushButton::clicked, this, [this] {
    if (acknowledgeAll_) acknowledgeAll_();
  });
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(counts_, 1);
  buttons->addWidget(ack);
  buttons->addWidget(ackAll);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(view_);
  all->addLayout(buttons);
  ShowCounts();
  resize(900, 360);
}

void AlarmJournalWindow::EventsAdded(std::size_t count) {
  model_->EventsAdded(count);
  ShowCounts();
}

void AlarmJournalWindow::ShowCounts() {
  counts_->setText(QStringLiteral("Событий: %1, не квитировано аварий: %2")
                       .arg(journal_.Size())
                       .arg(journal_.UnacknowledgedAlarms()));
}

void AlarmJournalWindow::AcknowledgeSelected() {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    if (acknowledgeAll_) acknowledgeAll_();
    return;
  }
  std::vector<std::size_t> events;
  for (const QModelIndex& r : rows) events.push_back(model_->EventOfRow(r.row()));
  if (acknowledge_) acknowledge_(events);
}

QString AlarmJournalWindow::SelectedRowsText() const {
  QList<int> rows;
  for (const QModelIndex& r : view_->selectionModel()->selectedRows()) rows.push_back(r.row());
  if (rows.isEmpty()) return {};
  std::sort(rows.begin(), rows.end());
  QString text;
  for (int c = 0; c < AlarmJournalModel::ColumnCount; ++c)
    text += QString::fromUtf8(kHeadings[c]) + (c + 1 < AlarmJournalModel::ColumnCount ? "\t" : "\n");
  for (int row : rows) {
    const AlarmEvent& e = journal_.At(model_->EventOfRow(row));
    for (int c = 0; c < AlarmJournalModel::ColumnCount; ++c)
      text += AlarmJournalModel::CellText(e, c) + (c + 1 < AlarmJournalModel::ColumnCount ? "\t" : "\n");
  }
  return text;
}

// The view would copy its current cell alone: the journal copies whole rows.
bool AlarmJournalWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    if (event->type() == QEvent::KeyPress) {
      const QString text = SelectedRowsText();
      if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    }
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kolvat
