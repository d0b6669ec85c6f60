/*
 * Builds dialog 138: an editable combo holding the first 16 nicknames of the parameter block.
 * chosen_ starts at the field's current parameter and changes only when a real entry gets
 * selected. OK just accepts, and the caller then reads ChosenParam.
 */
#include "ui/dialogs/field_param_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/link/records.h"
#include "core/text/format.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

// Catalogue parameters 0..15 (temperatures, differences, analogue channels) are NickName slots
// 0..15 in the same order.
constexpr int kFieldParams = 16;

}  // namespace

FieldParamDialog::FieldParamDialog(int field, int currentParam, const EepParams& params, QWidget* parent)
    : QDialog(parent), chosen_(currentParam) {
  setObjectName(QStringLiteral("138"));
  setModal(true);
  setWindowTitle(ToQt(Format("Изменение параметра, выводимого в поле %1u", field)));

  auto* label = new QLabel(QStringLiteral("Параметр"), this);
  combo_ = WithId(new QComboBox(this), 1185);
  combo_->setEditable(true);
  // Set up the same way as EntryCombo: typing never adds an entry.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  // Entry index p is parameter p, so a selected index can be stored as the parameter itself.
  for (int p = 0; p < kFieldParams; ++p) combo_->addItem(ToQt(NickNameText(params, p)));
  // A parameter outside 0..15 (from edited settings) selects nothing and is kept unless changed.
  combo_->setCurrentIndex(currentParam >= 0 && currentParam < kFieldParams ? currentParam : -1);
  label->setBuddy(combo_);
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 leaves chosen_ alone. For example, a current parameter of 20 is still returned
    // after OK if no entry was picked.
    if (index >= 0) chosen_ = index;
  });

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  // Stretch factor 1 gives the combo the row's spare width.
  row->addWidget(combo_, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(row);
  all->addStretch();
  all->addLayout(buttons.row);
}

}  // namespace kolvat
