/*
 * Builds one editable combo box per panel field. Each box holds the same entries from
 * ViewParamEntries and starts on the entry that ViewParamEntryOf gives for the field's stored
 * number. Result reads back only each box's index, not its text. NoInsert keeps typed text from
 * adding entries, so the index stays a position in that shared list.
 */
#include "ui/dialogs/view_params_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/doc/param_dialogs.h"
#include "core/text/format.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

// The boxes' object ids, in field order.
constexpr int kBoxIds[kPanelFields] = {1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256};

}  // namespace

ViewParamsDialog::ViewParamsDialog(const PanelFieldSettings& fields, const ParamNameSettings& names,
                                   const EepParams& params, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("145"));
  setModal(true);
  setWindowTitle(QStringLiteral("Установка выводимых параметров"));

  QStringList entries;
  for (const std::string& e : ViewParamEntries(names, params)) entries << ToQt(e);
  auto* grid = new QGridLayout;
  for (std::size_t k = 0; k < boxes_.size(); ++k) {
    QComboBox* box = WithId(new QComboBox(this), kBoxIds[k]);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    box->addItems(entries);
    box->setCurrentIndex(ViewParamEntryOf(fields.ViewParamsNum[k]));
    auto* label = new QLabel(ToQt(Format("Параметр %d", static_cast<int>(k + 1))), this);
    label->setBuddy(box);
    grid->addWidget(label, static_cast<int>(k), 0);
    grid->addWidget(box, static_cast<int>(k), 1);
    boxes_[k] = box;
  }
  grid->setColumnStretch(1, 1);

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addStretch();
  all->addLayout(buttons.row);
}

PanelFieldSettings ViewParamsDialog::Result() const {
  PanelFieldSettings result;
  // The result starts from a default PanelFieldSettings and sets only ViewParamsNum, so any other
  // member keeps its default rather than the value passed in.
  for (std::size_t k = 0; k < boxes_.size(); ++k) result.ViewParamsNum[k] = boxes_[k]->currentIndex();
  return result;
}

}  // namespace kolvat
