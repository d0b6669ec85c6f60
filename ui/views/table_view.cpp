/*
 * Shows the point history as a scrolled table. HistoryTableModel reads cells and headings from the
 * HistorySource, holding only a row count that AddRows raises and ClearRows resets; CMListView
 * paints the rows itself under a movable QHeaderView, each row one line of a fixed-pitch font. The
 * view keeps a current cell (row plus logical column) and an anchor row bounding one selected run,
 * moves them by mouse and keys and scrolls them into view. A layout counter bumped on every
 * renumbering, plus events announcing each change, keep the accessible table installed in the
 * constructor in step.
 */
#include "ui/views/table_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <span>

#include "core/doc/history_source.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "ui/views/table_accessible.h"

namespace kolvat {

HistoryTableModel::HistoryTableModel(const HistorySource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source), cellFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

// rows_ trails the source: it grows only in AddRows and drops to 0 in ClearRows, so a new point is
// not a row until AddRows runs.
int HistoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Display, font and alignment are the only roles answered; every other role gives an empty
  // QVariant.
  switch (role) {
    case Qt::DisplayRole: break;
    // Fixed-pitch digits keep the padded numbers of a column under one another.
    case Qt::FontRole: return cellFont_;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
  }
  const int column = index.column();
  // The history is cleared a moment before the rows are: a row without its point shows nothing.
  if (index.row() >= source_.PointCount() || column < 0 || column >= static_cast<int>(keys_.size())) return {};
  // The text is written into a 32-byte stack buffer and n, the returned count, is taken as its
  // UTF-8 length.
  char text[32];
  const std::size_t n = source_.CellTextInto(text, index.row(), keys_[static_cast<std::size_t>(column)]);
  return QString::fromUtf8(text, static_cast<qsizetype>(n));
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headings exist; rows have none.
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(headings_.size())) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole) return {};
  return headings_[static_cast<std::size_t>(section)];
}

void HistoryTableModel::BuildColumns() {
  // A full reset, since keys and headings can change in number and order; rows_ is left as it is.
  beginResetModel();
  keys_.clear();
  headings_.clear();
  for (const TableColumn& c : source_.TableColumns()) {
    keys_.push_back(c.key);
    headings_.push_back(QString::fromStdString(c.heading));
  }
  endResetModel();
}

void HistoryTableModel::AddRows() {
  // The point count is clamped to 0..INT_MAX because model row numbers are int.
  const int points = static_cast<int>(std::clamp<std::int64_t>(source_.PointCount(), 0, INT_MAX));
  // Rows only ever grow here; as many or fewer points than rows insert nothing.
  if (points <= rows_) return;
  // E.g. 10 rows and 13 points announce rows 10..12 as inserted.
  beginInsertRows(QModelIndex(), rows_, points - 1);
  rows_ = points;
  endInsertRows();
}

void HistoryTableModel::ClearRows() {
  // Already empty: no reset is sent.
  if (rows_ == 0) return;
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

CMListView::CMListView(const HistorySource& source, QWidget* parent)
    : QAbstractScrollArea(parent), cellFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
  // Installed before the widget can be queried as accessible; later views call it again to no
  // effect.
  InstallTableAccessible();
  setAccessibleName(QStringLiteral("Таблица данных"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  model_ = new HistoryTableModel(source, this);

  // A child header placed by hand in the viewport's top margin by UpdateGeometry and scrolled by
  // setOffset.
  header_ = new QHeaderView(Qt::Horizontal, this);
  header_->setModel(model_);
  header_->setSectionsMovable(true);  // the columns' headings can be dragged to another place
  header_->setDefaultAlignment(Qt::AlignCenter);
  header_->setHighlightSections(false);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setStretchLastSection(false);
  // A resize changes widths and scroll ranges, so geometry is redone; a move keeps the widths, so
  // a repaint is enough.
  connect(header_, &QHeaderView::sectionResized, this, [this] { UpdateGeometry(); });
  connect(header_, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
  connect(header_, &QHeaderView::geometriesChanged, this, [this] { UpdateGeometry(); });

  // Every row is one line of the cell font: no row is ever measured. A value column holds
  // "%8.4g" (ten characters at most) with room to spare; "Time" keeps the proportion 50 : 60.
  const QFontMetrics cells(cellFont_);
  // E.g. a cell font 16 px high gives rows of 20 px.
  rowHeight_ = cells.height() + 4;
  // Eleven zero widths plus 8 px, e.g. 11 * 8 + 8 = 96 px for 8-px digits.
  valueWidth_ = cells.horizontalAdvance(QString(11, QLatin1Char('0'))) + 8;
  BuildColumns();
}

// The header outlives this part of the table as a child widget; its last signals must not
// reach a table that is half gone.
CMListView::~CMListView() { header_->disconnect(this); }

// FollowsNewest decides whether the last row is kept in view as points arrive.
void CMListView::PointAppended() { AddRow(model_->Source().FollowsNewest()); }

void CMListView::HistoryReset() { ClearRows(); }

void CMListView::SettingsChanged(unsigned mask) {
  // Only name and column-set changes rebuild the columns; other settings leave the table alone.
  if (mask & (kSaveParamNames | kSaveTableColumns)) BuildColumns();
}

int CMListView::BuildColumns() {
  model_->BuildColumns();
  ColumnCount = model_->columnCount();
  // currentColumn_ is logical; a number past the new set falls back to column 0.
  if (currentColumn_ >= ColumnCount) currentColumn_ = 0;
  // Bumping layout_ invalidates every accessible cell made before; the reset event then tells
  // readers to drop theirs.
  ++layout_;
  AnnounceReset();
  // Column 0 is sized to a value column scaled by kTimeColumnWidth / kValueColumnWidth, every
  // other column to valueWidth_.
  header_->resizeSection(0, valueWidth_ * kTimeColumnWidth / kValueColumnWidth);
  for (int c = 1; c < ColumnCount; ++c) header_->resizeSection(c, valueWidth_);
  UpdateGeometry();
  return ColumnCount;
}

void CMListView::AddRow(bool keepEndVisible) {
  const int before = model_->rowCount();
  model_->AddRows();
  // No new points: no event, no scroll and no repaint.
  if (model_->rowCount() == before) return;
  // The event names the new rows across every column, which lets the accessible table keep its
  // cached cells.
  if (QAccessible::isActive()) {
    QAccessibleTableModelChangeEvent added(this, QAccessibleTableModelChangeEvent::RowsInserted);
    added.setFirstRow(before);
    added.setLastRow(model_->rowCount() - 1);
    added.setFirstColumn(0);
    added.setLastColumn(ColumnCount - 1);
    QAccessible::updateAccessibility(&added);
  }
  UpdateScrollBars();
  if (keepEndVisible) ScrollToRow(model_->rowCount() - 1);
  // Only rows in view need painting; a row below them costs nothing until it is scrolled to.
  const int first = FirstVisibleRow();
  // A repaint happens only if the first new row can be on screen, e.g. with rows 100..119 in view
  // and 150 rows before the append, nothing is repainted.
  if (before <= first + VisibleRows()) viewport()->update();
}

void CMListView::ClearRows() {
  model_->ClearRows();
  // The current cell and anchor go, and layout_ is bumped because row numbers start again.
  currentRow_ = -1;
  anchorRow_ = -1;
  ++layout_;
  AnnounceReset();
  UpdateScrollBars();
  viewport()->update();
}

int CMListView::FirstVisibleRow() const { return verticalScrollBar()->value(); }

// Whole rows only, at least 1: a 95-px viewport with 20-px rows gives 4.
int CMListView::VisibleRows() const { return std::max(1, viewport()->height() / rowHeight_); }

void CMListView::SelectRow(int row) {
  // Any row outside the table, such as -1, clears the current row and the anchor.
  if (row < 0 || row >= model_->rowCount()) {
    currentRow_ = -1;
    anchorRow_ = -1;
    viewport()->update();
    return;
  }
  SetCurrentCell(row, CurrentColumn(), false);
}

// Gives the shown position of the logical current column, or 0 when the header has no such section
// and visualIndex returns -1.
int CMListView::CurrentColumn() const { return std::max(0, header_->visualIndex(currentColumn_)); }

void CMListView::SetCurrentCell(int row, int shownColumn, bool extend) {
  const int rows = model_->rowCount();
  // An empty table has no cell to move to, so the call changes nothing.
  if (rows == 0 || ColumnCount == 0) return;
  row = std::clamp(row, 0, rows - 1);
  shownColumn = std::clamp(shownColumn, 0, ColumnCount - 1);
  // Extending needs an existing current row; otherwise the anchor moves to the new row and the run
  // is that row alone.
  const bool extended = extend && currentRow_ >= 0;
  if (!extended) anchorRow_ = row;
  currentRow_ = row;
  // Stored as logical, so the same column stays current when headings are dragged.
  currentColumn_ = header_->logicalIndex(shownColumn);
  ScrollToRow(row);
  ScrollToColumn(currentColumn_);
  viewport()->update();
  AnnounceCurrentCell(extended);
}

QString CMListView::SelectedRowsText() const {
  if (currentRow_ < 0) return {};
  // Tab-separated lines: the heading line first, then each selected row, with cells in shown
  // column order.
  const auto line = [this](int row) {
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c) cells << ShownText(row, c);
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  };
  QString text = line(-1);
  for (int r = SelectionFirst(); r <= SelectionLast(); ++r) text += line(r);
  return text;
}

QString CMListView::ShownText(int row, int shownColumn) const {
  if (shownColumn < 0 || shownColumn >= ColumnCount || row < -1 || row >= model_->rowCount()) return {};
  const int column = header_->logicalIndex(shownColumn);
  // Row -1 reads the heading; other rows go through the model, which gives empty text for a row
  // whose point is already cleared.
  const QVariant text = row < 0 ? model_->headerData(column, Qt::Horizontal) : model_->index(row, column).data();
  return text.toString();
}

QRect CMListView::ShownCellRect(int row, int shownColumn) const {
  if (shownColumn < 0 || shownColumn >= ColumnCount) return {};
  const int column = header_->logicalIndex(shownColumn);
  // sectionViewportPosition already subtracts the header's horizontal offset.
  const int x = header_->sectionViewportPosition(column);
  const int w = header_->sectionSize(column);
  if (row < 0) return QRect(x, 0, w, header_->height());
  // Rows above the view lie at negative y; the arithmetic is wide enough for any row count.
  const qint64 y = (qint64{row} - FirstVisibleRow()) * rowHeight_;
  return QRect(x, static_cast<int>(std::clamp<qint64>(y, INT_MIN / 2, INT_MAX / 2)), w, rowHeight_);
}

std::pair<int, int> CMListView::ShownCellAt(QPoint viewportPoint) const {
  if (!viewport()->rect().contains(viewportPoint)) return {-1, -1};
  // With the view at row 10 and 20-px rows, y = 45 falls on row 12.
  const int row = FirstVisibleRow() + viewportPoint.y() / rowHeight_;
  const int column = header_->logicalIndexAt(viewportPoint.x());
  // A point below the last row or right of the last column is no cell.
  if (row >= model_->rowCount() || column < 0) return {-1, -1};
  return {row, header_->visualIndex(column)};
}

void CMListView::ScrollToColumn(int logicalColumn) {
  QScrollBar* bar = horizontalScrollBar();
  // Section positions ignore scrolling, so they share units with the horizontal bar's value.
  const int left = header_->sectionPosition(logicalColumn);
  const int right = left + header_->sectionSize(logicalColumn);
  const int width = viewport()->width();
  // A column left of the view aligns its left edge; one past the right aligns its right edge, but
  // never past its left edge when it is wider than the viewport.
  if (left < bar->value())
    bar->setValue(left);
  else if (right > bar->value() + width)
    bar->setValue(std::min(left, right - width));
}

// A reader follows the current cell: it has the focus while the table has it, and the selection
// is either that cell's row alone or a run that just grew or shrank.
void CMListView::AnnounceCurrentCell(bool selectionExtended) {
  if (!QAccessible::isActive()) return;
  // TableChildIndex gives -1 for no current row or an index past int, and then nothing is sent.
  const int child = TableChildIndex(currentRow_, CurrentColumn(), model_->rowCount(), ColumnCount);
  if (child < 0) return;
  AnnounceFocus();
  QAccessibleEvent selection(this, selectionExtended ? QAccessible::SelectionWithin : QAccessible::Selection);
  // A run that grew or shrank is reported as a change within the table; a lone row names its cell.
  if (!selectionExtended) selection.setChild(child);
  QAccessible::updateAccessibility(&selection);
}

void CMListView::AnnounceFocus() {
  // Focus is announced only while the table has the keyboard.
  if (!hasFocus() || !QAccessible::isActive()) return;
  const int child = TableChildIndex(currentRow_, CurrentColumn(), model_->rowCount(), ColumnCount);
  if (child < 0) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild(child);
  QAccessible::updateAccessibility(&focus);
}

void CMListView::AnnounceReset() {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&reset);
}

void CMListView::ScrollToRow(int row) {
  QScrollBar* bar = verticalScrollBar();
  // The bar's value is the top row: e.g. showing 10..29 (20 rows), row 35 sets the value to 35 -
  // 20 + 1 = 16.
  if (row < bar->value())
    bar->setValue(row);
  else if (row >= bar->value() + VisibleRows())
    bar->setValue(row - VisibleRows() + 1);
}

void CMListView::UpdateGeometry() {
  // The header's hint height becomes the viewport's top margin, and the header is placed in that
  // strip across the viewport's width.
  const int h = header_->sizeHint().height();
  setViewportMargins(0, h, 0, 0);
  const QRect vg = viewport()->geometry();
  header_->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
  UpdateScrollBars();
  viewport()->update();
}

void CMListView::UpdateScrollBars() {
  QScrollBar* v = verticalScrollBar();
  const int page = VisibleRows();
  v->setPageStep(page);
  v->setSingleStep(1);
  // The vertical bar counts rows, not pixels: 100 rows with 20 shown give the range 0..80.
  v->setRange(0, std::max(0, model_->rowCount() - page));
  QScrollBar* h = horizontalScrollBar();
  const int width = viewport()->width();
  h->setPageStep(width);
  h->setSingleStep(std::max(1, valueWidth_ / 4));
  // The horizontal bar counts pixels across the header's total length.
  h->setRange(0, std::max(0, header_->length() - width));
  // Setting the range can move the value, so the header offset is taken again afterwards.
  header_->setOffset(h->value());
}

void CMListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateGeometry();
}

// The deltas are not used: the viewport is repainted from the bars' values.
void CMListView::scrollContentsBy(int, int) {
  header_->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void CMListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.setFont(cellFont_);
  const QPalette& pal = palette();
  const QColor grid = pal.color(QPalette::Mid);
  const int rows = model_->rowCount();
  // Only rows meeting the exposed area are drawn, e.g. the view at row 50 with 20-px rows and area
  // 0..99 gives rows 50..54, capped at the last row.
  const int first = FirstVisibleRow() + area.top() / rowHeight_;
  const int last = std::min(rows - 1, FirstVisibleRow() + area.bottom() / rowHeight_);
  const int columns = header_->count();
  for (int r = first; r <= last; ++r) {
    const int y = (r - FirstVisibleRow()) * rowHeight_;
    const bool selected = IsRowSelected(r);
    if (selected)
      painter.fillRect(QRect(0, y, viewport()->width(), rowHeight_), pal.color(QPalette::Active, QPalette::Highlight));
    // The selection shows whether or not the table has the focus.
    painter.setPen(pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    for (int v = 0; v < columns; ++v) {
      const int c = header_->logicalIndex(v);
      const int x = header_->sectionViewportPosition(c);
      const int w = header_->sectionSize(c);
      // Columns wholly outside the exposed area are skipped.
      if (x + w < area.left() || x > area.right()) continue;
      const QString text = model_->index(r, c).data().toString();
      painter.drawText(QRect(x + 2, y, w - 4, rowHeight_), Qt::AlignCenter, text);
      // The current cell is framed inside its highlighted row; the frame is solid while the
      // table has the keyboard and dotted when it has not.
      if (r == currentRow_ && c == currentColumn_) {
        const QPen pen = painter.pen();
        painter.setPen(QPen(pen.color(), 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
        painter.drawRect(QRect(x + 1, y + 1, w - 4, rowHeight_ - 4));
        painter.setPen(pen);
      }
    }
  }
  // Grid lines: under every row in view and at the right of every column.
  painter.setPen(grid);
  // Horizontal lines stop at the bottom of the last drawn row or of the area, whichever is higher.
  const int bottom = std::min(area.bottom(), (last - FirstVisibleRow() + 1) * rowHeight_);
  for (int v = 0; v < columns; ++v) {
    const int c = header_->logicalIndex(v);
    const int x = header_->sectionViewportPosition(c) + header_->sectionSize(c) - 1;
    painter.drawLine(x, area.top(), x, area.bottom());
  }
  // Horizontal lines reach the right edge of the last column in viewport coordinates.
  const int right = header_->length() - header_->offset() - 1;
  for (int y = rowHeight_ - 1; y <= bottom; y += rowHeight_) painter.drawLine(0, y, right, y);
}

void CMListView::mousePressEvent(QMouseEvent* event) {
  // Focus is taken even by a click below the last row, which moves no cell.
  setFocus(Qt::MouseFocusReason);
  const QPoint at = event->position().toPoint();
  const int row = FirstVisibleRow() + at.y() / rowHeight_;
  if (row >= model_->rowCount()) return;
  const int column = header_->logicalIndexAt(at.x());
  // A click right of the last column keeps the current column; Shift extends the run from the
  // anchor.
  SetCurrentCell(row, column < 0 ? CurrentColumn() : header_->visualIndex(column),
                 event->modifiers() & Qt::ShiftModifier);
}

void CMListView::keyPressEvent(QKeyEvent* event) {
  // Copy needs a current row; the key is consumed either way.
  if (event->matches(QKeySequence::Copy)) {
    if (currentRow_ >= 0) QApplication::clipboard()->setText(SelectedRowsText());
    return;
  }
  const bool control = event->modifiers() & Qt::ControlModifier;
  // Wide enough that a page past the last of INT_MAX rows still compares; clamped below.
  qint64 row = currentRow_;
  int column = CurrentColumn();
  switch (event->key()) {
    case Qt::Key_Up: row = std::max<qint64>(0, row - 1); break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row = std::max<qint64>(0, row - VisibleRows()); break;
    case Qt::Key_PageDown: row += VisibleRows(); break;
    // Left from column 0 gives -1 and Right past the last gives ColumnCount; SetCurrentCell clamps
    // both back into range.
    case Qt::Key_Left: --column; break;
    case Qt::Key_Right: ++column; break;
    // Home and End go to the first and the last row, as in a list; with Ctrl to the table's first
    // and last cell.
    case Qt::Key_Home:
      row = 0;
      if (control) column = 0;
      break;
    case Qt::Key_End:
      // End on an empty table gives -1; SetCurrentCell ignores an empty table anyway.
      row = model_->rowCount() - 1;
      if (control) column = ColumnCount - 1;
      break;
    // Other keys go to the scroll area unchanged.
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  // Down or PageDown past the end is clamped to the last row inside SetCurrentCell.
  SetCurrentCell(static_cast<int>(std::min<qint64>(row, INT_MAX)), column, event->modifiers() & Qt::ShiftModifier);
}

void CMListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The current cell's frame turns solid, so the viewport is repainted before focus is announced.
  viewport()->update();
  AnnounceFocus();
}

void CMListView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Repainted so the current cell's frame turns dotted.
  viewport()->update();
}

}  // namespace kolvat
