#include "ui/views/table_view.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <span>

#include "core/doc/kolvat_doc.h"
#include "core/doc/table_settings.h"

namespace kolvat {

HistoryTableModel::HistoryTableModel(const CKolvatDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc), cellFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

int HistoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1 + static_cast<int>(params_.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: break;
    // Fixed-pitch digits keep the padded numbers of a column under one another.
    case Qt::FontRole: return cellFont_;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  const int column = index.column();
  // The history is cleared a moment before the rows are: a row without its point shows nothing.
  if (row >= doc_.HistorySize() || column < 0 || column > static_cast<int>(params_.size())) return {};
  const HistoryPoint& point = doc_.PointAt(row);
  char text[32];
  const std::size_t n = column == 0
                            ? TableTimeTextInto(text, point.Time)
                            : TableValueTextInto(text, params_[static_cast<std::size_t>(column - 1)], point);
  return QString::fromLatin1(text, static_cast<qsizetype>(n));
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section > static_cast<int>(headings_.size())) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole) return {};
  return section == 0 ? QString::fromLatin1(kTimeHeading) : headings_[static_cast<std::size_t>(section - 1)];
}

void HistoryTableModel::BuildColumns() {
  beginResetModel();
  params_ = TableColumnParams(doc_.Columns);
  headings_.clear();
  for (int p : params_) headings_.push_back(QString::fromStdString(doc_.Names.ParamName[static_cast<std::size_t>(p)]));
  endResetModel();
}

void HistoryTableModel::AddRows() {
  const int points = static_cast<int>(std::min<std::size_t>(doc_.HistorySize(), INT_MAX));
  if (points <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, points - 1);
  rows_ = points;
  endInsertRows();
}

void HistoryTableModel::ClearRows() {
  if (rows_ == 0) return;
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

CMListView::CMListView(CKolvatDoc& doc, QWidget* parent) : QTableView(parent), doc_(doc) {
  setAccessibleName(QStringLiteral("Таблица данных"));
  model_ = new HistoryTableModel(doc_, this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // The selection stays visible when the focus is elsewhere.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);

  // Every row is one line of the cell font: no row is ever measured.
  const QFontMetrics cells(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(cells.height() + 4);

  QHeaderView* heads = horizontalHeader();
  heads->setSectionsMovable(true);  // the columns' headings can be dragged to another place
  heads->setDefaultAlignment(Qt::AlignCenter);
  heads->setHighlightSections(false);
  heads->setSectionResizeMode(QHeaderView::Interactive);
  heads->setStretchLastSection(false);
  // A value column holds "%8.4g" (nine characters at most) with room to spare; "Time" keeps
  // the proportion 50 : 60.
  valueWidth_ = cells.horizontalAdvance(QString(11, QLatin1Char('0'))) + 8;
  BuildColumns();
}

int CMListView::BuildColumns() {
  model_->BuildColumns();
  ColumnCount = model_->columnCount();
  QHeaderView* heads = horizontalHeader();
  heads->resizeSection(0, valueWidth_ * kTimeColumnWidth / kValueColumnWidth);
  for (int c = 1; c < ColumnCount; ++c) heads->resizeSection(c, valueWidth_);
  return ColumnCount;
}

void CMListView::AddRow() {
  model_->AddRows();
  if (doc_.KeepEndVisible == 1) scrollToBottom();
}

void CMListView::ClearRows() { model_->ClearRows(); }

}  // namespace kolvat
