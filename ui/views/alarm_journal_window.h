#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <cstddef>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace kolvat {

class AlarmJournal;
struct AlarmEvent;
struct AlarmSummaryRow;

// The journal's events as rows, newest first. Raised alarms and signals not yet acknowledged
// stand in red; cleared ones and acknowledged ones are plain. The point is numbered as the
// readout numbers it (the first point is 1); "Time" is the record's time counter.
class AlarmJournalModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { Time, Counter, Point, Event, Input, Name, Value, Level, Regime, Note, ColumnCount };

  explicit AlarmJournalModel(const AlarmJournal& journal, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The journal gained its newest `count` events (and may have dropped some of its oldest); the
  // rows already shown may have changed too (acknowledgements).
  void EventsAdded(std::size_t count);
  // The journal index of a row.
  std::size_t EventOfRow(int row) const;
  static QString CellText(const AlarmEvent& event, int column);

private:
  const AlarmJournal& journal_;
  int rows_ = 0;
};

// What the live journal can do; the viewer's journal of a recorded file does none of it.
struct AlarmJournalActions {
  std::function<void(std::span<const int> alarmSlots)> acknowledge;
  std::function<void()> acknowledgeAll;  // asks first
  std::function<void()> silence;
  std::function<void(int slot, std::time_t seconds, const std::string& reason)> shelve;
  std::function<std::vector<AlarmSummaryRow>()> summary;
  std::function<std::vector<AlarmSummaryRow>()> shelved;
};

// "Журнал аварий и сигналов": the alarm summary (one row per alarm not normal) and the shelved
// alarms beside the chronological events, newest first. "Квитировать" acknowledges the alarms of
// the selected rows (of either table), "Квитировать все" every one after a question, "Заглушить"
// stops the repeating sound until the next new alarm, "Отложить..." shelves the selected alarm.
// Ctrl+C copies the selected events with the headings as tab-separated lines.
class AlarmJournalWindow : public QWidget {
  Q_OBJECT
public:
  AlarmJournalWindow(const AlarmJournal& journal, AlarmJournalActions actions, QWidget* parent = nullptr);

  void EventsAdded(std::size_t count);
  QTableView& View() const { return *view_; }
  AlarmJournalModel& Model() const { return *model_; }
  QTableWidget& Summary() const { return *summary_; }
  QTableWidget& Shelved() const { return *shelved_; }
  // The selected rows (or, with none selected, none) as the clipboard gets them.
  QString SelectedRowsText() const;
  // The alarms (alarmSlots) of the selected rows of the journal and the summary, each once.
  std::vector<int> SelectedAlarms() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AcknowledgeSelected();
  void ShelveSelected();
  void ShowCounts();
  void ShowSummary();
  void UpdateButtons();
  // Widens the columns to what they show (exactly: also narrows them, as the window opens).
  void FitColumns(bool exactly = false);

  const AlarmJournal& journal_;
  AlarmJournalActions actions_;
  AlarmJournalModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QTableWidget* summary_ = nullptr;
  QTableWidget* shelved_ = nullptr;
  QLabel* counts_ = nullptr;
  QPushButton* acknowledge_ = nullptr;
  QPushButton* shelve_ = nullptr;
};

// The counts the status bar shows: "Аварий: 2, не квитировано: 1".
QString AlarmCountsText(int active, int unacknowledged);

// What the link alarm's row says on hovering: what the journal cannot know of the outage.
inline constexpr const char* kLinkLossTip =
    "Пока связи не было, слова аварий не читались: бит, который поднялся и снова снялся за это "
    "время, узнать нельзя, и его в журнале нет. Первая запись после связи сравнивается с последней "
    "до потери: такие события помечены «во время потери связи».";

}  // namespace kolvat
