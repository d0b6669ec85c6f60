/*
 * Lists each field in which a regimes file differs from the controller, in a read-only table. Each
 * FieldDifference gives one row: its record, its field, the controller's value and the file's
 * value, in the order of the header labels. A button box then offers accepting or rejecting, and
 * the dialog's result carries the choice.
 */
#include "ui/dialogs/regime_differences_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/platform/qt_convert.h"

namespace kolvat {

RegimeDifferencesDialog::RegimeDifferencesDialog(const std::vector<FieldDifference>& differences, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQt("Загрузка режимов из файла"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(ToQt("Файл отличается от блока в этих полях. Записать их в блок?"), this));

  table_ = new QTableWidget(static_cast<int>(differences.size()), 4, this);
  table_->setHorizontalHeaderLabels({ToQt("Запись"), ToQt("Поле"), ToQt("В блоке"), ToQt("В файле")});
  table_->setAccessibleName(ToQt("Отличия файла от блока"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // The row count was set from differences.size(), so every row index stays within the vector.
  for (int row = 0; row < table_->rowCount(); ++row) {
    const FieldDifference& d = differences[static_cast<std::size_t>(row)];
    int column = 0;
    for (const std::string* text : {&d.record, &d.field, &d.controller, &d.file})
      table_->setItem(row, column++, new QTableWidgetItem(ToQt(*text)));
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ToQt("Записать в блок"), QDialogButtonBox::AcceptRole);
  buttons->addButton(ToQt("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 360);
}

}  // namespace kolvat
