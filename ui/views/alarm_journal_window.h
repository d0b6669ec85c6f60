#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <span>

class QLabel;
class QPushButton;
class QTableView;

namespace kolvat {

class AlarmJournal;
struct AlarmEvent;

// The journal's events as rows, newest first. Raised alarms and signals not yet acknowledged
// stand in red; cleared ones and acknowledged ones are plain.
class AlarmJournalModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { Time, Counter, Point, Event, Input, Name, Value, Level, Regime, ColumnCount };

  explicit AlarmJournalModel(const AlarmJournal& journal, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The journal gained its newest `count` events (and may have dropped its oldest); 0: only
  // acknowledgements changed.
  void EventsAdded(std::size_t count);
  // The journal index of a row.
  std::size_t EventOfRow(int row) const;
  static QString CellText(const AlarmEvent& event, int column);

private:
  const AlarmJournal& journal_;
  int rows_ = 0;
};

// "Журнал аварий и сигналов": the events newest first, "Квитировать" for the selected raised
// events (all of them when none is selected), the counts below. Ctrl+C copies the selected rows
// with the headings as tab-separated lines. The main window shows the live journal, the data-file
// viewer the one rebuilt from its file.
class AlarmJournalWindow : public QWidget {
  Q_OBJECT
public:
  using Acknowledge = std::function<void(std::span<const std::size_t> events)>;
  using AcknowledgeAll = std::function<void()>;

  AlarmJournalWindow(const AlarmJournal& journal, Acknowledge acknowledge, AcknowledgeAll acknowledgeAll,
                     QWidget* parent = nullptr);

  void EventsAdded(std::size_t count);
  QTableView& View() const { return *view_; }
  AlarmJournalModel& Model() const { return *model_; }
  // The selected rows (or, with none selected, none) as the clipboard gets them.
  QString SelectedRowsText() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AcknowledgeSelected();
  void ShowCounts();

  const AlarmJournal& journal_;
  Acknowledge acknowledge_;
  AcknowledgeAll acknowledgeAll_;
  AlarmJournalModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QLabel* counts_ = nullptr;
};

// The counts the status bar and the journal show: "Аварий: 2, не квитировано: 1".
QString AlarmCountsText(int active, int unacknowledged);

}  // namespace kolvat
