/*
 * Exposes each CMListView to assistive technology as a table whose children are a heading row
 * followed by the data rows, numbered (row + 1) * columns + shown column. A factory, installed
 * once, makes a TableAccessible for each view. That table hands out TableCellAccessible objects on
 * demand, registers them with QAccessible and caches their ids by (row, shown column) in a hash
 * plus an age queue capped at kKeptCells. Cells read their text and rectangle from the view each
 * time and remember the view's layout counter, so the cache is dropped when that counter changes
 * or a non-append model change arrives.
 */
#include "ui/views/table_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <climits>
#include <cstdint>
#include <deque>
#include <utility>

#include "ui/views/table_view.h"

namespace kolvat {

namespace {

// Cells a reader asked for that are kept alive: a few screens of them, whatever the row count.
constexpr int kKeptCells = 1024;

class TableAccessible;

// One cell, or a column's heading (row -1). It holds only its place; its text is read from the
// table each time, and it stops being valid once the table renumbers its rows or columns.
class TableCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
  TableCellAccessible(CMListView* view, int row, int column)
      : view_(view), row_(row), column_(column), layout_(view->Layout()) {}

  // Valid only while the view lives, its layout counter is unchanged and the place still fits the
  // table; the lower bounds are not checked here because Cell refuses rows below -1 and negative
  // columns before making a cell.
  bool isValid() const override {
    return view_ && view_->Layout() == layout_ && row_ < view_->RowCount() && column_ < view_->ColumnCount;
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return view_->ShownText(row_, column_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->ShownCellRect(row_, column_);
    // A heading's rectangle is in header coordinates and a data cell's in viewport coordinates, so
    // each is mapped to global from its own widget.
    const QWidget* surface = row_ < 0 ? static_cast<QWidget*>(&view_->Header()) : view_->viewport();
    return QRect(surface->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    // Offscreen when the cell's rectangle misses the visible part of its surface, e.g. a row
    // scrolled above the view has negative y and meets nothing.
    const QRect shown = row_ < 0 ? view_->Header().rect() : view_->viewport()->rect();
    s.offscreen = !view_->ShownCellRect(row_, column_).intersects(shown);
    // Headings stop here: they are never selectable, focusable or selected.
    if (row_ < 0) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = view_->IsRowSelected(row_);
    // The current column is compared as a shown position, since CurrentColumn converts the view's
    // logical column through the header.
    s.focused = view_->hasFocus() && row_ == view_->SelectedRow() && column_ == view_->CurrentColumn();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Only data cells report row and column through the table-cell interface; headings get
    // nullptr.
    if (t == QAccessible::TableCellInterface && row_ >= 0) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override { return isValid() && view_->IsRowSelected(row_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  int Row() const { return row_; }
  int Column() const { return column_; }

private:
  // QPointer becomes null when the view is deleted, which is why every method checks view_ before
  // use.
  QPointer<CMListView> view_;
  const int row_;
  const int column_;
  const quint64 layout_;
};

class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit TableAccessible(CMListView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  // Every cell this table registered is deleted with it.
  ~TableAccessible() override { DropCells(); }

  CMListView* View() const { return static_cast<CMListView*>(widget()); }

  // The cell (row -1: the heading) as one interface per place while it is kept.
  QAccessibleInterface* Cell(int row, int column) const {
    CMListView* view = View();
    // Row -1 is the heading row; any place outside it and the data rows gets nullptr rather than a
    // cell.
    if (row < -1 || row >= view->RowCount() || column < 0 || column >= view->ColumnCount) return nullptr;
    // A changed layout counter means rows or columns were renumbered, so every kept cell is
    // deleted before a new one is made; otherwise a cached cell could answer for a place that now
    // holds other data.
    if (layout_ != view->Layout()) {
      DropCells();
      layout_ = view->Layout();
    }
    const std::pair<int, int> place{row, column};
    // A kept place is found again by its registered id, so one place yields the same interface
    // pointer for as long as it stays cached.
    if (const auto found = cells_.constFind(place); found != cells_.constEnd())
      return QAccessible::accessibleInterface(found.value());
    // The oldest go first: a list asked for in one call stays whole as long as it is shorter
    // than what is kept.
    while (order_.size() >= static_cast<std::size_t>(kKeptCells)) {
      // With 1024 kept, asking for a new place deletes the place asked for first; take removes its
      // id from the hash and deleteAccessibleInterface frees the cell.
      QAccessible::deleteAccessibleInterface(cells_.take(order_.front()));
      order_.pop_front();
    }
    // Once registered, the cell is owned by QAccessible; the hash keeps only its id and the queue
    // its place, both updated together.
    auto* cell = new TableCellAccessible(view, row, column);
    cells_.insert(place, QAccessible::registerAccessibleInterface(cell));
    order_.push_back(place);
    return cell;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The children are the headings and the cells, row by row; the scroll bars are not content.
  int childCount() const override {
    // Worked number: 3 rows and 4 columns give (3 + 1) * 4 = 16 children, the first 4 the
    // headings; the product is taken in 64 bits and capped at INT_MAX.
    const std::int64_t n = (std::int64_t{View()->RowCount()} + 1) * View()->ColumnCount;
    return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
  }
  QAccessibleInterface* child(int index) const override {
    const int columns = View()->ColumnCount;
    if (index < 0 || columns <= 0) return nullptr;
    // Index 9 with 4 columns gives row 9 / 4 - 1 = 1 and column 9 % 4 = 1; indexes 0..3 give row
    // -1, the headings.
    return Cell(index / columns - 1, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const TableCellAccessible*>(child);
    // A cell left over from an earlier layout, or one belonging to another table, gets -1.
    if (!cell || !cell->isValid() || cell->parent() != this) return -1;
    return TableChildIndex(cell->Row(), cell->Column(), View()->RowCount(), View()->ColumnCount);
  }
  // Where the keyboard is: the current cell while the table has the focus.
  QAccessibleInterface* focusChild() const override {
    // No focus child while another widget has the keyboard or no row is current.
    if (!View()->hasFocus() || View()->SelectedRow() < 0) return nullptr;
    return Cell(View()->SelectedRow(), View()->CurrentColumn());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint global(x, y);
    const QHeaderView& header = View()->Header();
    const QPoint inHeader = header.mapFromGlobal(global);
    // A point on the header is mapped to a logical section and then to its shown position, because
    // cells are addressed by shown column.
    if (header.rect().contains(inHeader)) {
      const int logical = header.logicalIndexAt(inHeader.x());
      return logical < 0 ? nullptr : Cell(-1, header.visualIndex(logical));
    }
    // ShownCellAt gives row -1 for points outside the viewport, below the last row or past the
    // last column.
    const auto [row, column] = View()->ShownCellAt(View()->viewport()->mapFromGlobal(global));
    return row < 0 ? nullptr : Cell(row, column);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // cellAt serves data cells only; headings are reached through child() and columnHeaderCells().
  QAccessibleInterface* cellAt(int row, int column) const override { return row < 0 ? nullptr : Cell(row, column); }
  int selectedCellCount() const override {
    // Whole rows are selected, so the count is rows times columns, e.g. a run of 3 rows with 4
    // columns gives 12, capped at INT_MAX.
    const std::int64_t n = std::int64_t{selectedRowCount()} * View()->ColumnCount;
    return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
  }
  // The first of the selected cells, no more than are kept at once: a reader that wants a long
  // selection reads its rows.
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> out;
    const int columns = View()->ColumnCount;
    for (int r = View()->SelectionFirst(); r <= View()->SelectionLast(); ++r)
      for (int c = 0; c < columns; ++c) {
        // Stops at half of kKeptCells, 512, so making these cells never evicts one already put in
        // this list.
        if (out.size() >= kKeptCells / 2) return out;
        if (QAccessibleInterface* cell = Cell(r, c)) out << cell;
      }
    return out;
  }
  QString columnDescription(int column) const override { return View()->ShownText(-1, column); }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  // Counts the inclusive run, e.g. SelectionFirst 5 and SelectionLast 7 give 3.
  int selectedRowCount() const override { return View()->SelectionLast() - View()->SelectionFirst() + 1; }
  int columnCount() const override { return View()->ColumnCount; }
  int rowCount() const override { return View()->RowCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> out;
    for (int r = View()->SelectionFirst(); r <= View()->SelectionLast(); ++r) out << r;
    return out;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return View()->IsRowSelected(row); }
  // One run of rows is selected at a time: selecting a row selects it alone.
  bool selectRow(int row) override {
    if (row < 0 || row >= View()->RowCount()) return false;
    // SelectRow makes the row current without extending, which moves the anchor there, so any
    // earlier run collapses to this row.
    View()->SelectRow(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    // Only a row that is the sole selected one can be unselected; SelectRow(-1) clears the current
    // and anchor rows.
    if (!View()->IsRowSelected(row) || selectedRowCount() != 1) return false;
    View()->SelectRow(-1);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  // Appended rows leave every cell where it was; a reset renumbers them.
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    // Appended rows keep every existing place, so only other change types, such as a reset, drop
    // the cache.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted) DropCells();
  }

private:
  // Const with mutable members because the const lookups (child, cellAt, focusChild, childAt)
  // create and evict cells.
  void DropCells() const {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
    order_.clear();
  }

  // cells_ maps (row, shown column) to a registered id; order_ holds the same places oldest first.
  mutable QHash<std::pair<int, int>, QAccessible::Id> cells_;
  mutable std::deque<std::pair<int, int>> order_;
  // Starts at 0; the first Cell call adopts the view's counter if it differs, dropping nothing
  // from the still-empty cache.
  mutable quint64 layout_ = 0;
};

QList<QAccessibleInterface*> TableCellAccessible::columnHeaderCells() const {
  if (!isValid()) return {};
  // The heading is fetched through the table, so it is cached, shared and evicted like any other
  // cell.
  auto* table = dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(view_.data()));
  QAccessibleInterface* heading = table ? table->Cell(-1, column_) : nullptr;
  return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* MakeTableAccessible(const QString& className, QObject* object) {
  // The factory answers only for CMListView's exact class name and returns nullptr for every other
  // object.
  if (className != QLatin1String(CMListView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<CMListView*>(object);
  return view ? new TableAccessible(view) : nullptr;
}

}  // namespace

void InstallTableAccessible() {
  // A function-local static runs the lambda once, so the factory is installed a single time
  // however many views are built.
  static const bool installed = [] {
    QAccessible::installFactory(MakeTableAccessible);
    return true;
  }();
  (void)installed;
}

int TableChildIndex(int row, int shownColumn, int rows, int columns) {
  if (row < -1 || row >= rows || shownColumn < 0 || shownColumn >= columns) return -1;
  // Row -1 maps to 0..columns-1; row 0, column 2 with 4 columns gives (0 + 1) * 4 + 2 = 6; an
  // index above INT_MAX gives -1.
  const std::int64_t index = (std::int64_t{row} + 1) * columns + shownColumn;
  return index > INT_MAX ? -1 : static_cast<int>(index);
}

}  // namespace kolvat
