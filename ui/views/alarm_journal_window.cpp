/*
 * Shows the alarm journal in its own window: a table model lists the journal's events newest
 * first, beside two side tables for the alarms out of norm and those shelved, with buttons to
 * acknowledge, silence and shelve. The window only reads the journal; every change goes out
 * through the AlarmJournalActions callbacks, and without an acknowledge callback the side tables
 * and action buttons are hidden. The owner calls EventsAdded after the journal grows, which lets
 * the model trim and insert rows, then refills the side tables, the counts, the column widths and
 * the button states, in that order. Selections in all three tables are merged into one list of
 * alarm slots for the actions.
 */
#include "ui/views/alarm_journal_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/alarm_states.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

// Indexed by AlarmJournalModel's column numbers, so this order must match the model's columns;
// headerData and the copied text both read it.
constexpr const char* kHeadings[AlarmJournalModel::ColumnCount] = {
    "Время", "Time", "Точка", "Событие", "Вход", "Параметр", "Значение", "Уровень", "Режим", "Примечание"};
// The long name last: it is the widest and the least needed to tell the alarms apart.
constexpr const char* kSummaryHeadings[] = {"Вход", "Состояние", "С", "Значение", "Уровень", "Повторы", "Параметр"};
// MakeTable gets this count, four, by hand, as it gets seven for the summary headings.
constexpr const char* kShelvedHeadings[] = {"Вход", "Состояние", "До", "Причина"};

// Only a raised edge that nobody acknowledged counts; falls and non-edge actions never do, so only
// those rows turn red.
bool Unacknowledged(const AlarmEvent& e) { return e.action == AlarmAction::Edge && e.edge.raised && !e.acknowledged; }

// Zero means no time and gives an empty cell; any other value is shown in local time to the
// second.
QString TimeText(std::time_t t) {
  return t == 0 ? QString() : QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The alarm's input as the summary names it: the nickname, or "Сигнал n" / "Авария n".
QString SubjectOf(const AlarmSummaryRow& row) {
  // The edge is rebuilt from the slot rather than taken from the last event, so a row still names
  // its input when last holds a default event, as in ShelveSelected when no summary row matches.
  AlarmEvent e = row.status.last;
  e.edge = EdgeOfSlot(row.slot, true);
  const QString subject = ToQt(AlarmSubject(e));
  // Only signals get the prefix here; every other kind shows AlarmSubject's text unchanged.
  if (e.edge.kind == AlarmKind::Signal) return QStringLiteral("сигнал ") + subject;
  return subject;
}

// headings must hold at least columns entries. The table is read-only, selects whole rows, several
// at once, and stretches its last column over the rest of the width.
QTableWidget* MakeTable(const char* const* headings, int columns, const QString& name, const QString& accessible,
                        QWidget* parent) {
  auto* table = new QTableWidget(0, columns, parent);
  table->setObjectName(name);
  table->setAccessibleName(accessible);
  QStringList labels;
  for (int c = 0; c < columns; ++c) labels << QString::fromUtf8(headings[c]);
  table->setHorizontalHeaderLabels(labels);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The shelving's time and reason.
class ShelveDialog : public QDialog {
public:
  ShelveDialog(const QString& subject, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShelveAlarm"));
    setWindowTitle(QStringLiteral("Отложить аварию"));
    minutes_ = new QSpinBox(this);
    // kMaxShelveSeconds / 60 truncates, so a limit that is not a whole number of minutes rounds
    // down.
    minutes_->setRange(1, static_cast<int>(kMaxShelveSeconds / 60));
    minutes_->setValue(60);
    minutes_->setSuffix(QStringLiteral(" мин"));
    minutes_->setAccessibleName(QStringLiteral("На время"));
    reason_ = new QLineEdit(this);
    reason_->setAccessibleName(QStringLiteral("Причина"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Авария:"), new QLabel(subject, this));
    form->addRow(QStringLiteral("&На время (до 8 ч):"), minutes_);
    form->addRow(QStringLiteral("&Причина:"), reason_);
    const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
    // OK stays disabled until the reason has non-blank text, so the dialog cannot be accepted
    // without a reason; Reason() trims in the same way.
    buttons.ok->setEnabled(false);
    connect(reason_, &QLineEdit::textChanged, this,
            [ok = buttons.ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
  }
  // Widened to time_t before multiplying: 60 minutes gives 3600 seconds.
  std::time_t Seconds() const { return static_cast<std::time_t>(minutes_->value()) * 60; }
  std::string Reason() const { return reason_->text().trimmed().toStdString(); }

private:
  QSpinBox* minutes_ = nullptr;
  QLineEdit* reason_ = nullptr;
};

}  // namespace

QString AlarmCountsText(int active, int unacknowledged) {
  return QStringLiteral("Аварий: %1, не квитировано: %2").arg(active).arg(unacknowledged);
}

// rows_ starts at the journal's size and changes only in EventsAdded, so the view never sees a row
// count the model has not announced.
AlarmJournalModel::AlarmJournalModel(const AlarmJournal& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal), rows_(static_cast<int>(journal.Size())) {}

// A flat table: a valid parent has no children.
int AlarmJournalModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int AlarmJournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Rows run newest first: with 5 rows shown, row 0 is event 4 and row 4 is event 0. It counts from
// rows_, not the journal's live size, so it agrees with what the view was told.
std::size_t AlarmJournalModel::EventOfRow(int row) const { return static_cast<std::size_t>(rows_ - 1 - row); }

// Shared by the view's display role and by SelectedRowsText, so copied text matches the cells.
QString AlarmJournalModel::CellText(const AlarmEvent& e, int column) {
  const bool edge = e.action == AlarmAction::Edge;
  const bool link = e.edge.kind == AlarmKind::Link;
  switch (column) {
    case Time: return TimeText(e.time);  // a recorded file carries no clock
    case Counter: return QString::number(e.timeCounter);
    // Points are kept from zero and shown from one; a negative point leaves the cell empty.
    case Point: return e.point < 0 ? QString() : QString::number(e.point + 1);
    case Event: return QString::fromUtf8(AlarmEventName(e));
    case Input: {
      // A link's edge row leaves the input empty; its other events name the link.
      if (link) return edge ? QString() : QString::fromUtf8(AlarmEdgeName({AlarmKind::Link, 0, true}));
      // Falls back to the input number without a nickname; only non-edge events of kinds other
      // than Alarm get the "сигнал" prefix.
      const QString subject = e.nickName.empty() ? QString::number(e.edge.input) : ToQt(e.nickName);
      return edge || e.edge.kind == AlarmKind::Alarm ? subject : QStringLiteral("сигнал ") + subject;
    }
    case Name: return ToQt(e.longName);
    case Value: return edge ? ToQt(e.valueText) : QString();
    case Level: return edge ? ToQt(e.levelText) : QString();
    case Regime: return edge && !link ? QString::number(e.regime) : QString();
    case Note: {
      QString note = ToQt(e.note);
      // The user follows the note after a comma, or stands alone when there is no note.
      if (!e.user.empty()) note += (note.isEmpty() ? "" : ", ") + QStringLiteral("пользователь ") + ToQt(e.user);
      return note;
    }
    default: return {};
  }
}

QVariant AlarmJournalModel::data(const QModelIndex& index, int role) const {
  // Both the announced row count and the journal's current size are checked, since the journal can
  // change before EventsAdded reaches the model.
  if (!index.isValid() || index.row() >= rows_) return {};
  const std::size_t i = EventOfRow(index.row());
  if (i >= journal_.Size()) return {};
  const AlarmEvent& e = journal_.At(i);
  switch (role) {
    case Qt::DisplayRole: return CellText(e, index.column());
    case Qt::ToolTipRole:
      // Only a link's edge rows carry the link-loss tooltip.
      if (e.edge.kind == AlarmKind::Link && e.action == AlarmAction::Edge) return QString::fromUtf8(kLinkLossTip);
      break;
    case Qt::ForegroundRole:
      // Unacknowledged rises are drawn dark red on pink; every other row keeps the view's colours.
      if (Unacknowledged(e)) return QColor(0xa0, 0x00, 0x00);
      break;
    case Qt::BackgroundRole:
      if (Unacknowledged(e)) return QColor(0xff, 0xd8, 0xd8);
      break;
    case Qt::TextAlignmentRole:
      // Numeric columns are right-aligned so their digits line up.
      if (index.column() == Counter || index.column() == Point || index.column() == Value || index.column() == Level ||
          index.column() == Regime)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      break;
    default: break;
  }
  return {};
}

QVariant AlarmJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the column headings are given; the vertical header is hidden anyway.
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
  if (role == Qt::ToolTipRole && section == Counter)
    return QStringLiteral("Счетчик времени записи: столбец «Time» файла данных");
  return {};
}

// Newest first: new events come in at the top; the journal drops its oldest near the bottom
// (past the rises still waiting, which it keeps), so the bottom rows are shown anew.
void AlarmJournalModel::EventsAdded(std::size_t count) {
  // Example: 100 rows shown, 3 new events, the journal kept at 100: added 3, kept 97, rows 97 to
  // 99 go first, then rows 0 to 2 are inserted and rows_ is 100 again. A count larger than the
  // journal is clamped, so every old row goes.
  const int size = static_cast<int>(journal_.Size());
  const int added = static_cast<int>(std::min<std::size_t>(count, journal_.Size()));
  const int kept = size - added;  // rows that stay, of those shown before
  // When the journal only grew, kept is at least rows_ and nothing is removed.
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
  // Each remaining row index can now show a different event, so every cell is refreshed, not only
  // the new ones.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
}

AlarmJournalWindow::AlarmJournalWindow(const AlarmJournal& journal, AlarmJournalActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(journal), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("AlarmJournal"));
  setWindowTitle(QStringLiteral("Журнал аварий и сигналов"));
  model_ = new AlarmJournalModel(journal, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("AlarmJournalTable"));
  view_->setAccessibleName(QStringLiteral("События аварий и сигналов"));
  view_->setModel(model_);
  // The filter takes the Copy key so whole rows are copied (eventFilter).
  view_->installEventFilter(this);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  // Columns are fitted to their content as rows arrive (FitColumns), not kept at the first rows'.
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->setWordWrap(false);  // a note on one line, scrolled to rather than cut
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AlarmJournalWindow::UpdateButtons);

  // Any callback may be empty; the acknowledge one decides whether the window acts at all or only
  // browses.
  const bool live = static_cast<bool>(actions_.acknowledge);
  summary_ = MakeTable(kSummaryHeadings, 7, QStringLiteral("AlarmSummary"), QStringLiteral("Сводка аварий"), this);
  shelved_ = MakeTable(kShelvedHeadings, 4, QStringLiteral("ShelvedAlarms"), QStringLiteral("Отложенные аварии"), this);
  connect(summary_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AlarmJournalWindow::UpdateButtons);
  connect(shelved_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AlarmJournalWindow::UpdateButtons);
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* summaryLabel = new QLabel(QStringLiteral("&Сводка: аварии не в норме"), side);
  summaryLabel->setBuddy(summary_);
  auto* shelvedLabel = new QLabel(QStringLiteral("&Отложенные"), side);
  shelvedLabel->setBuddy(shelved_);
  sideLayout->addWidget(summaryLabel);
  // The summary gets three times the height of the shelved list.
  sideLayout->addWidget(summary_, 3);
  sideLayout->addWidget(shelvedLabel);
  sideLayout->addWidget(shelved_, 1);
  auto* journalSide = new QWidget(this);
  auto* journalLayout = new QVBoxLayout(journalSide);
  journalLayout->setContentsMargins(0, 0, 0, 0);
  auto* journalLabel = new QLabel(QStringLiteral("&Журнал событий"), journalSide);
  journalLabel->setBuddy(view_);
  journalLayout->addWidget(journalLabel);
  journalLayout->addWidget(view_);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("AlarmJournalSplitter"));
  splitter->addWidget(side);
  splitter->addWidget(journalSide);
  // The journal side gets the larger share when the splitter grows.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  side->setVisible(live);

  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("AlarmCounts"));
  acknowledge_ = new QPushButton(QStringLiteral("&Квитировать"), this);
  acknowledge_->setObjectName(QStringLiteral("Acknowledge"));
  acknowledge_->setToolTip(QStringLiteral("Квитировать аварии выбранных строк"));
  connect(acknowledge_, &QPushButton::clicked, this, &AlarmJournalWindow::AcknowledgeSelected);
  auto* ackAll = new QPushButton(QStringLiteral("Квитировать &все"), this);
  ackAll->setObjectName(QStringLiteral("AcknowledgeAll"));
  // Each action checks its callback first, since an empty std::function must not be called.
  connect(ackAll, &QPushButton::clicked, this, [this] {
    if (actions_.acknowledgeAll) actions_.acknowledgeAll();
  });
  auto* silence = new QPushButton(QStringLiteral("&Заглушить"), this);
  silence->setObjectName(QStringLiteral("Silence"));
  silence->setToolTip(QStringLiteral("Остановить повторяющийся звук до следующей новой аварии"));
  connect(silence, &QPushButton::clicked, this, [this] {
    if (actions_.silence) actions_.silence();
  });
  shelve_ = new QPushButton(QStringLiteral("&Отложить..."), this);
  shelve_->setObjectName(QStringLiteral("Shelve"));
  shelve_->setToolTip(QStringLiteral("Отложить выбранную аварию на время, до 8 ч, с причиной"));
  connect(shelve_, &QPushButton::clicked, this, &AlarmJournalWindow::ShelveSelected);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  for (QPushButton* b : {acknowledge_, ackAll, silence, shelve_}) b->setVisible(live);

  // The counts stand on a line of their own, so the buttons' row stays narrow enough for a small
  // screen at scale 2.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(acknowledge_);
  buttons->addWidget(ackAll);
  buttons->addWidget(silence);
  buttons->addWidget(shelve_);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(splitter);
  all->addWidget(counts_);
  all->addLayout(buttons);
  // The side tables are filled before FitColumns and UpdateButtons, which read what they hold;
  // FitColumns(true) sets every width this first time.
  ShowSummary();
  ShowCounts();
  FitColumns(true);
  UpdateButtons();
  // Wider when live, to make room for the side tables; FitOnScreen then fits the window to the
  // screen.
  resize(live ? 1100 : 900, 420);
  FitOnScreen(*this);
}

// The model goes first, so its rows match the journal before the selection is read; UpdateButtons
// comes last, since removed rows can change the selection.
void AlarmJournalWindow::EventsAdded(std::size_t count) {
  model_->EventsAdded(count);
  ShowSummary();
  ShowCounts();
  FitColumns();
  UpdateButtons();
}

// Each column as wide as its widest shown text, so a cleared row's "Авария снята" is never cut
// to the width the first rows gave it. The view measures only the rows in sight.
void AlarmJournalWindow::FitColumns(bool exactly) {
  const QAbstractItemView& view = *view_;  // QTableView hides the measure the base class offers
  for (int c = 0; c < AlarmJournalModel::ColumnCount; ++c) {
    // The heading's own hint is included, so a column is never narrower than its title.
    const int wanted = std::max(view.sizeHintForColumn(c), view_->horizontalHeader()->sectionSizeHint(c));
    // Exactly sets every column; otherwise columns only widen, so nothing shrinks as rows scroll
    // out of sight and a width the user dragged wider stays.
    if (exactly || view_->columnWidth(c) < wanted) view_->setColumnWidth(c, wanted);
  }
}

void AlarmJournalWindow::ShowCounts() {
  int unacknowledged = 0;
  // Counted over the summary's states, one per alarm slot, not over journal events; the bool adds
  // 0 or 1.
  if (actions_.summary)
    for (const AlarmSummaryRow& row : actions_.summary()) unacknowledged += kolvat::Unacknowledged(row.status.state);
  // Without a summary callback only the event count is shown.
  counts_->setText(actions_.summary
                       ? QStringLiteral("Событий: %1, не квитировано: %2").arg(journal_.Size()).arg(unacknowledged)
                       : QStringLiteral("Событий: %1").arg(journal_.Size()));
}

void AlarmJournalWindow::ShowSummary() {
  // Every refill rebuilds all items; each cell carries its slot in UserRole, so SelectedAlarms can
  // read the slot from any selected row.
  const auto fill = [](QTableWidget& table, const std::vector<AlarmSummaryRow>& rows, bool shelved) {
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const AlarmSummaryRow& row = rows[static_cast<std::size_t>(r)];
      QStringList cells;
      if (shelved) {
        cells << SubjectOf(row) << QString::fromUtf8(AlarmStateName(row.status.state))
              << TimeText(row.status.shelvedUntil) << ToQt(row.status.shelveReason);
      } else {
        // The last slot is the link, which has no value or level to show.
        const bool link = row.slot == kAlarmSlots - 1;
        cells << SubjectOf(row) << QString::fromUtf8(AlarmStateName(row.status.state)) << TimeText(row.status.since)
              << (link ? QString() : ToQt(row.status.last.valueText))
              << (link ? QString() : ToQt(row.status.last.levelText))
              << (row.chattering ? QStringLiteral("%1, дребезг").arg(row.status.rises)
                                 : QString::number(row.status.rises))
              << ToQt(row.status.last.longName);
      }
      for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(Qt::UserRole, row.slot);
        // Only the summary is coloured; shelved alarms are not painted as unacknowledged.
        if (!shelved && kolvat::Unacknowledged(row.status.state)) {
          item->setForeground(QColor(0xa0, 0x00, 0x00));
          item->setBackground(QColor(0xff, 0xd8, 0xd8));
        }
        if (!shelved && row.slot == kAlarmSlots - 1) item->setToolTip(QString::fromUtf8(kLinkLossTip));
        table.setItem(r, c, item);
      }
    }
  };
  if (actions_.summary) fill(*summary_, actions_.summary(), false);
  if (actions_.shelved) fill(*shelved_, actions_.shelved(), true);
}

std::vector<int> AlarmJournalWindow::SelectedAlarms() const {
  std::vector<int> alarmSlots;
  // Negative slots are skipped and duplicates are dropped, so one alarm selected in the journal
  // and in the summary counts once.
  const auto take = [&alarmSlots](int slot) {
    if (slot >= 0 && std::find(alarmSlots.begin(), alarmSlots.end(), slot) == alarmSlots.end())
      alarmSlots.push_back(slot);
  };
  for (const QModelIndex& r : view_->selectionModel()->selectedRows()) {
    const std::size_t i = model_->EventOfRow(r.row());
    // Rows past the journal's current size are ignored rather than read.
    if (i < journal_.Size()) take(AlarmSlot(journal_.At(i).edge.kind, journal_.At(i).edge.input));
  }
  for (const QTableWidget* table : {summary_, shelved_})
    for (const QModelIndex& r : table->selectionModel()->selectedRows()) take(r.data(Qt::UserRole).toInt());
  return alarmSlots;
}

void AlarmJournalWindow::UpdateButtons() {
  // Counts distinct slots: two journal rows of the same input still allow shelving, one row each
  // of two inputs does not.
  const std::size_t selected = SelectedAlarms().size();
  acknowledge_->setEnabled(selected > 0);
  shelve_->setEnabled(selected == 1);
}

void AlarmJournalWindow::AcknowledgeSelected() {
  const std::vector<int> alarmSlots = SelectedAlarms();
  if (!alarmSlots.empty() && actions_.acknowledge) actions_.acknowledge(alarmSlots);
}

void AlarmJournalWindow::ShelveSelected() {
  const std::vector<int> alarmSlots = SelectedAlarms();
  // Shelving takes exactly one distinct slot and a shelve callback.
  if (alarmSlots.size() != 1 || !actions_.shelve) return;
  AlarmSummaryRow row;
  row.slot = alarmSlots.front();
  // With no summary row for the slot, row keeps only its slot, which SubjectOf can still name.
  for (const AlarmSummaryRow& r : actions_.summary())
    if (r.slot == row.slot) row = r;
  ShelveDialog dialog(SubjectOf(row), this);
  // Only an accepted dialog shelves; Cancel changes nothing.
  if (dialog.exec() == QDialog::Accepted) actions_.shelve(row.slot, dialog.Seconds(), dialog.Reason());
}

QString AlarmJournalWindow::SelectedRowsText() const {
  QList<int> rows;
  for (const QModelIndex& r : view_->selectionModel()->selectedRows()) rows.push_back(r.row());
  if (rows.isEmpty()) return {};
  // Rows come in the order they were selected; sorting puts the copied lines in the view's order,
  // newest first, under one tab-separated heading line.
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
  // ShortcutOverride is accepted too, so the Copy key reaches the view as a key press instead of
  // firing a shortcut; the text is copied only on the key press.
  if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    if (event->type() == QEvent::KeyPress) {
      const QString text = SelectedRowsText();
      if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    }
    // Consumed even when nothing is selected, so the view never copies its single current cell.
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kolvat
