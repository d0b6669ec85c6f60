/*
 * Shows a modal dialog over a ColumnDialogModel built from the document, listing its rows in a
 * five-column list with a check box in the first column. The buttons call the model's Up, Down,
 * ClearAll and ResetOrder, and then Fill rebuilds the whole list from the model's rows. Up and
 * Down also restore the selection, because the rebuild loses it. A click on a check box reaches
 * the model through CheckChanged; the list's own check states, set by Fill, are kept out of it by
 * the model's Filling flag.
 */
#include "ui/views/column_settings_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

// Each entry gives a column's heading, its alignment (used for the heading and for every item) and
// a base width that the scale below multiplies.
struct ListColumn {
  const char* heading;
  Qt::Alignment alignment;
  int width;  // in the original's pixels; the dialog keeps the proportions
};
constexpr ListColumn kListColumns[] = {
    {"ДлИмя", Qt::AlignCenter, 100}, {"Имя", Qt::AlignLeft, 50},        {"Ник", Qt::AlignLeft, 50},
    {"НомПарам", Qt::AlignLeft, 80}, {"НомКолонки", Qt::AlignLeft, 80},
};

}  // namespace

ColumnSettingsDialog::ColumnSettingsDialog(const CKolvatDoc& doc, QWidget* parent) : QDialog(parent), model_(doc) {
  setObjectName(QStringLiteral("144"));
  setModal(true);
  setWindowTitle(QStringLiteral("Установка колонок в таблице"));

  list_ = WithId(new QTreeWidget(this), 1244);
  list_->setAccessibleName(QStringLiteral("Колонки таблицы"));
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setColumnCount(5);
  list_->header()->setSectionsMovable(false);
  list_->header()->setStretchLastSection(false);
  QPalette pal = list_->palette();  // the selection stays visible while a button has the focus
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  list_->setPalette(pal);
  // The widest heading sets the scale, so every heading fits and the proportions hold.
  const QFontMetrics fm(list_->header()->font());
  // The widest heading plus 16 pixels, divided by that column's base width of 80, gives the scale,
  // and it is never below 1. For example, a heading 104 pixels wide gives 120 / 80 = 1.5, so the
  // widths become 150, 75, 75, 120 and 120, and the list is at least 564 pixels wide.
  const double scale = std::max(1.0, (fm.horizontalAdvance(QStringLiteral("НомКолонки")) + 16) / 80.0);
  QStringList headings;
  for (const ListColumn& c : kListColumns) headings << QString::fromUtf8(c.heading);
  list_->setHeaderLabels(headings);
  int total = 0;
  for (int c = 0; c < 5; ++c) {
    list_->headerItem()->setTextAlignment(c, kListColumns[c].alignment | Qt::AlignVCenter);
    const int w = static_cast<int>(kListColumns[c].width * scale);
    list_->setColumnWidth(c, w);
    total += w;
  }
  list_->setMinimumSize(total + 24, 360);

  // Only column 0 has a check box. Fill sets Filling to 0 before it rebuilds, so check states set
  // during a rebuild are ignored. The range check and the comparison with the model's row mean
  // CheckChanged runs only for a real change of a known row.
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column != 0 || model_.Filling == 0) return;
    const int row = list_->indexOfTopLevelItem(item);
    const bool checked = item->checkState(0) == Qt::Checked;
    if (row >= 0 && static_cast<std::size_t>(row) < model_.Rows().size() &&
        model_.Rows()[static_cast<std::size_t>(row)].checked != checked)
      model_.CheckChanged(row, checked);
  });

  auto* up = WithId(new QPushButton(QStringLiteral("Вверх"), this), 1245);
  auto* down = WithId(new QPushButton(QStringLiteral("Вниз"), this), 1246);
  auto* clear = WithId(new QPushButton(QStringLiteral("Очистить все"), this), 1247);
  auto* reset = WithId(new QPushButton(QStringLiteral("СбросПорядка"), this), 1248);
  // Without auto-default, Enter pressed while one of these has the focus does not press it.
  for (QPushButton* b : {up, down, clear, reset}) b->setAutoDefault(false);
  connect(up, &QPushButton::clicked, this, [this] {
    // The model returns the moved row's new index, or a negative value when it moved nothing (for
    // example with no row selected, where SelectedRow gives -1). In that case the list is left as
    // it is; otherwise it is rebuilt and the row is selected again.
    const int row = model_.Up(SelectedRow());
    if (row < 0) return;
    Fill();
    SelectRow(row);
  });
  connect(down, &QPushButton::clicked, this, [this] {
    const int row = model_.Down(SelectedRow());
    if (row < 0) return;
    Fill();
    SelectRow(row);
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.ClearAll();
    Fill();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    model_.ResetOrder();
    Fill();
  });

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {up, down, clear, reset}) side->addWidget(b);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(side);
  auto* all = new QVBoxLayout(this);
  all->addLayout(row, 1);
  all->addLayout(buttons.row);

  // The model is refilled from the document first, so the list starts from its current state.
  model_.Refill();
  Fill();
}

// Shows the model's rows; the check states set here are the list's own, not the user's.
void ColumnSettingsDialog::Fill() {
  // Zeroing Filling before clear() keeps the itemChanged handler from treating the items being
  // created as the user's clicks.
  model_.Filling = 0;
  list_->clear();
  for (const ColumnDialogRow& r : model_.Rows()) {
    auto* item = new QTreeWidgetItem(list_);
    const std::string* cells[] = {&r.longName, &r.kindCode, &r.nickName, &r.paramText, &r.slotText};
    for (int c = 0; c < 5; ++c) {
      item->setText(c, ToQt(*cells[c]));
      item->setTextAlignment(c, kListColumns[c].alignment | Qt::AlignVCenter);
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
  }
  model_.FillDone();
}

int ColumnSettingsDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  // The list allows a single selection only, so the first selected item is the selected row.
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void ColumnSettingsDialog::SelectRow(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // A row outside the list has no item, and then nothing is selected.
  if (item == nullptr) return;
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
}

}  // namespace kolvat
