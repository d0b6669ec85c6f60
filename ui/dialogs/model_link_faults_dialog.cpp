/*
 * Lists one check box per link operation. Each box is named by LinkOpName so tests can find it,
 * and is ticked when the model fails that operation always. OK writes the boxes back through Apply
 * and then accepts. Cancel only rejects, so the model is left as it was.
 */
#include "ui/dialogs/model_link_faults_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

ModelLinkFaultsDialog::ModelLinkFaultsDialog(ControllerModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("ModelLinkFaults"));
  setWindowTitle(QStringLiteral("Отказы связи модели блока"));
  auto* layout = new QVBoxLayout(this);
  auto* help =
      new QLabel(QStringLiteral("Отмеченные операции модель блока не выполняет, пока отметка не снята."), this);
  help->setWordWrap(true);
  layout->addWidget(help);
  for (int i = 0; i < kLinkOpCount; ++i) {
    const auto op = static_cast<LinkOp>(i);
    auto* box = new QCheckBox(QString::fromLatin1(LinkOpName(op)), this);
    box->setObjectName(QString::fromLatin1(LinkOpName(op)));
    // Only Always ticks the box; any other failure kind shows unticked.
    box->setChecked(model_.FailureOf(op) == ControllerModel::Failure::Always);
    // Indexed by operation number, the same order that Box(op) uses.
    boxes_[static_cast<std::size_t>(i)] = box;
    layout->addWidget(box);
  }
  const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
  connect(buttons.ok, &QPushButton::clicked, this, &ModelLinkFaultsDialog::Apply);
  layout->addLayout(buttons.row);
}

void ModelLinkFaultsDialog::Apply() {
  for (int i = 0; i < kLinkOpCount; ++i) {
    const auto op = static_cast<LinkOp>(i);
    const bool fail = boxes_[static_cast<std::size_t>(i)]->isChecked();
    // A one-shot failure a test set stays as it is unless the box changes it.
    if (fail || model_.FailureOf(op) == ControllerModel::Failure::Always)
      model_.FailOperation(op, fail ? ControllerModel::Failure::Always : ControllerModel::Failure::None);
  }
  accept();
}

}  // namespace kolvat
