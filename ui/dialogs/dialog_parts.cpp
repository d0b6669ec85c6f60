#include "ui/dialogs/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kolvat {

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
