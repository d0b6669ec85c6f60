#pragma once

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QFont>

#include <algorithm>
#include <utility>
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
//
// The keyboard moves a current cell; the selection is a run of whole rows from an anchor to the
// current row. Assistive technology reads the table through an interface of its own
// (table_accessible.h), in the column order the header shows.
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
  // The first row in view, the rows that fit, and the selected row (-1: none), which is the
  // current cell's row.
  int FirstVisibleRow() const;
  int VisibleRows() const;
  int SelectedRow() const { return currentRow_; }
  // Selects the row alone and makes it current (-1: no selection).
  void SelectRow(int row);
  void ScrollToRow(int row);

  // The current cell: its row (-1: none) and its column as the header shows it (0 is leftmost).
  int CurrentColumn() const;
  // Moves the current cell (clamped into the table); extend keeps the selection's anchor, so the
  // rows from it to the new row are selected.
  void SetCurrentCell(int row, int shownColumn, bool extend);
  // The selected rows: first..last, or -1..-2 (none).
  int SelectionFirst() const { return currentRow_ < 0 ? -1 : std::min(anchorRow_, currentRow_); }
  int SelectionLast() const { return currentRow_ < 0 ? -2 : std::max(anchorRow_, currentRow_); }
  bool IsRowSelected(int row) const { return row >= SelectionFirst() && row <= SelectionLast(); }
  // The headings and the selected rows as tab-separated lines, each ending with "\n".
  QString SelectedRowsText() const;

  // Cells by the column order the header shows; row -1 is the heading. Outside the table: "".
  QString ShownText(int row, int shownColumn) const;
  // The cell's rectangle in the viewport's coordinates (row -1: in the header's).
  QRect ShownCellRect(int row, int shownColumn) const;
  // The cell under a point of the viewport: {row, shown column}, or {-1, -1}.
  std::pair<int, int> ShownCellAt(QPoint viewportPoint) const;
  // Counts up whenever the rows or the columns are renumbered (cleared, built again): what was
  // said about a cell before no longer holds.
  quint64 Layout() const { return layout_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void UpdateGeometry();
  void UpdateScrollBars();
  void ScrollToColumn(int logicalColumn);
  void AnnounceCurrentCell(bool selectionExtended);
  void AnnounceFocus();
  void AnnounceReset();

  HistoryTableModel* model_ = nullptr;
  QHeaderView* header_ = nullptr;
  QFont cellFont_;
  int rowHeight_ = 0;
  int valueWidth_ = 0;
  int currentRow_ = -1;
  int currentColumn_ = 0;  // the model's column, so that it follows its heading when dragged
  int anchorRow_ = -1;
  quint64 layout_ = 0;
};

}  // namespace kolvat
