#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QAbstractScrollArea>

#include <vector>

#include "core/doc/doc_changes.h"

class QHeaderView;

namespace kolvat {

class HistorySource;

// The table's rows are a history's points (the live one or a recorded file's), read where they
// lie: no copy and no item per cell, so a week of points costs the table nothing per row and a
// paint reads only the rows in view. The columns are taken when they are built, as the table
// shows them until the next build.
class HistoryTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit HistoryTableModel(const HistorySource& source, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The columns as the source gives them now; the rows stay.
  void BuildColumns();
  // The rows catch up with the history (one per accumulated point).
  void AddRows();
  void ClearRows();
  const HistorySource& Source() const { return source_; }
private:
  const HistorySource& source_;
  std::vector<int> keys_;
  std::vector<QString> headings_;
  int rows_ = 0;
  QFont cellFont_;
};

// The data table: the "Time" column and one column per recorded parameter, one row per point
// (in the main window's lower left pane, the live history with the parameters in use). It paints the rows in view itself, straight from the model: an
// item view would keep a record per row and walk all of them on every new row, and a week of
// running is 600,000 rows. The headings are a header view over the same model, so they can be
// dragged to another place and resized.
class CMListView : public QAbstractScrollArea, public DocumentListener {
  Q_OBJECT
public:
  explicit CMListView(const HistorySource& source, QWidget* parent = nullptr);
  ~CMListView() override;

  // Over the live history, the document's changes: rows follow the points, columns the settings.
  void PointAppended() override;
  void HistoryReset() override;
  void SettingsChanged(unsigned mask) override;

  // Returns the number of columns, "Time" included.
  int BuildColumns();
  // The rows catch up with the source; keepEndVisible scrolls to the last.
  void AddRow(bool keepEndVisible);
  void ClearRows();

  int ColumnCount = 0;
  int RowCount() const { return model_->rowCount(); }
  HistoryTableModel& Model() const { return *model_; }
  QHeaderView& Header() const { return *header_; }
  int RowHeight() const { return rowHeight_; }
  // Width of the columns after "Time"; "Time" has 50/60 of it.
  int ValueColumnWidth() const { return valueWidth_; }
  // The first row in view, the rows that fit, and the selected row (-1: none).
  int FirstVisibleRow() const;
  int VisibleRows() const;
  int SelectedRow() const { return selected_; }
  void SelectRow(int row);
  void ScrollToRow(int row);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void UpdateGeometry();
  void UpdateScrollBars();

  HistoryTableModel* model_ = nullptr;
  QHeaderView* header_ = nullptr;
  QFont cellFont_;
  int rowHeight_ = 0;
  int valueWidth_ = 0;
  int selected_ = -1;
};

}  // namespace kolvat
