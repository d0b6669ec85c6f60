#include "ui/dialogs/dialog_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kolvat {

QLineEdit* LimitedEdit(int id, std::size_t maxChars, QWidget* parent) {
  auto* edit = WithId(new QLineEdit(parent), id);
  edit->setMaxLength(static_cast<int>(maxChars));
  return edit;
}

void FocusEdit(QWidget* page, int id) {
  if (page == nullptr) return;
  FocusEdit(page->findChild<QLineEdit*>(QString::number(id)));
}

void FocusEdit(QLineEdit* edit) {
  if (edit == nullptr) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

QComboBox* EntryCombo(int id, QWidget* parent) {
  auto* combo = WithId(new QComboBox(parent), id);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

OkCancelButtons MakeOkCancel(QDialog* dialog) {
  OkCancelButtons b;
  b.ok = WithId(new QPushButton(QStringLiteral("OK"), dialog), 1);
  b.ok->setDefault(true);
  b.cancel = WithId(new QPushButton(QStringLiteral("Cancel"), dialog), 2);
  b.cancel->setAutoDefault(false);
  QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  b.row = new QHBoxLayout;
  b.row->setContentsMargins(0, 8, 0, 0);  // apart from the controls above
  b.row->addStretch();
  b.row->addWidget(b.ok);
  b.row->addWidget(b.cancel);
  return b;
}

}  // namespace kolvat
