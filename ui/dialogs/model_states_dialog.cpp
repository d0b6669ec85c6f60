/*
 * Shows the model's raised alarm and signal masks as two hex edits. On OK both are parsed and
 * passed to RaiseStates in a single call before the dialog accepts. Cancel goes straight to
 * reject, leaving the model untouched.
 */
#include "ui/dialogs/model_states_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/link/controller_model.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

QLineEdit* MaskEdit(std::uint16_t value, const QString& name, QWidget* parent) {
  // Field width 4, base 16, padded with zeros: 0x2A shows as "002a".
  auto* edit = new QLineEdit(QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')), parent);
  edit->setObjectName(name);
  // Zero to four hex digits, so a value never exceeds 0xFFFF. An empty text is accepted as well.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), edit));
  return edit;
}

}  // namespace

ModelStatesDialog::ModelStatesDialog(ControllerModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Аварии и сигналы модели блока"));
  alarms_ = MaskEdit(model_.RaisedAlarms(), QStringLiteral("AvarState"), this);
  signals_ = MaskEdit(model_.RaisedSignals(), QStringLiteral("SignalState"), this);
  auto* help = new QLabel(QStringLiteral("Бит n — параметр n (0…15), шестнадцатеричное число; 0 снимает все."), this);
  help->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Аварии (AvarState):"), alarms_);
  form->addRow(QStringLiteral("&Сигналы (SignalState):"), signals_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Only Cancel's text is replaced; Ok keeps the button box's own text.
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(kCancelText));
  connect(buttons, &QDialogButtonBox::accepted, this, &ModelStatesDialog::Apply);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(help);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void ModelStatesDialog::Apply() {
  // An empty text fails to parse and gives 0, so an emptied edit clears all bits. For example,
  // "8001" gives bits 15 and 0.
  const auto bits = [](const QLineEdit* edit) { return static_cast<std::uint16_t>(edit->text().toUInt(nullptr, 16)); };
  model_.RaiseStates(bits(alarms_), bits(signals_));
  accept();
}

}  // namespace kolvat
