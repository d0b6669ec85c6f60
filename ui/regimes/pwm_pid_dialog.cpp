/*
 * Builds dialog 139, which edits PWM channel r and PID regulator r of the working regime. The
 * constructor keeps the values as shown: shownPid_, setValue_, coefficientTexts_ and pwmTexts_.
 * Accept passes these back to the Read* functions along with the edited text. Accept builds a
 * fresh copy of WorkRegim and assigns result_ only after every field has read; at the first
 * failure it returns and the dialog stays open. When r is not a channel, both groups are disabled
 * and OK accepts with result_ unchanged.
 */
#include "ui/regimes/pwm_pid_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

#include "core/doc/kolvat_doc.h"
#include "core/regimes/field_rules.h"
#include "core/regimes/quick_edit_texts.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

QLineEdit* Edit(int id, QWidget* parent) { return LimitedEdit(id, kEditTextLimit, parent); }

// For example, bits 0b0001 with bit 2 on gives 0b0101; turning it off clears only that bit.
void SetBit(std::uint8_t& bits, int bit, bool on) {
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  bits = static_cast<std::uint8_t>(on ? bits | mask : bits & ~mask);
}

}  // namespace

PwmPidDialog::PwmPidDialog(int r, const CKolvatDoc& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), result_(doc.WorkRegim), r_(r), channel_(r >= 0 && r < kPwmChannels) {
  setObjectName(QStringLiteral("139"));
  setModal(true);
  const EepParams& params = doc_.Params;
  const RegimData& regim = doc_.WorkRegim;
  if (channel_) shownPid_ = regim.Pid[static_cast<std::size_t>(r)];
  // The dialog offers sixteen inputs; a stored number beyond them selects nothing.
  const int input = shownPid_.InpParNum & 0x7F;
  // Masking with 0x7F drops bit 7 before the input number is used: for example, 0x83 gives input
  // 3.
  setValue_ = ShowLevel(shownPid_.SetValue, ScaleOfQuickPidInput(input, params));
  coefficientTexts_ = {ShownCoefficient(shownPid_.Kp), ShownCoefficient(shownPid_.Ki), ShownCoefficient(shownPid_.Kd)};

  setWindowTitle(ToQt(PwmPidCaption(r, params)));

  auto* pidGroup = WithId(new QGroupBox(ToQt(PidGroupCaption(r)), this), 1315);
  input_ = EntryCombo(1188, pidGroup);
  for (int p = 0; p < kQuickPidInputs; ++p) input_->addItem(ToQt(NickNameText(params, QuickPidInputNickSlot(p))));
  // A stored input number past the list shows no selection, and Accept then keeps the stored
  // number.
  input_->setCurrentIndex(input < kQuickPidInputs ? input : -1);
  setValueEdit_ = Edit(1189, pidGroup);
  setValueEdit_->setText(ToQt(setValue_.text));
  auto* pidForm = new QFormLayout(pidGroup);
  pidForm->addRow(QStringLiteral("Входн.Парам."), input_);
  pidForm->addRow(QStringLiteral("Уставка"), setValueEdit_);
  const char* const coefficientLabels[] = {"Кпроп", "Кинт", "Кдиф"};
  for (std::size_t k = 0; k < coefficientEdits_.size(); ++k) {
    coefficientEdits_[k] = Edit(1190 + static_cast<int>(k), pidGroup);
    coefficientEdits_[k]->setText(ToQt(coefficientTexts_[k]));
    pidForm->addRow(QString::fromUtf8(coefficientLabels[k]), coefficientEdits_[k]);
  }

  auto* pwmGroup = WithId(new QGroupBox(QString::fromUtf8(PwmChannelName(r)), this), 1316);
  auto_ = WithId(new QCheckBox(QStringLiteral("Авто/Ручн"), pwmGroup), 1193);
  inverse_ = WithId(new QCheckBox(QStringLiteral("Инверсия"), pwmGroup), 1194);
  manual_ = Edit(1195, pwmGroup);
  set0_ = Edit(1196, pwmGroup);
  set100_ = Edit(1197, pwmGroup);
  // Without a channel, the PWM edits stay empty and the group is disabled.
  if (channel_) {
    const auto k = static_cast<std::size_t>(r);
    auto_->setChecked(((regim.PwmAuto >> r) & 1) != 0);
    inverse_->setChecked(((regim.PwmInverse >> r) & 1) != 0);
    pwmTexts_ = {ShownPwmManual(regim.PwmManual[k]), ShownPwmSetting(regim.PwmSet0[k]),
                 ShownPwmSetting(regim.PwmSet100[k])};
    manual_->setText(ToQt(pwmTexts_[0]));
    set0_->setText(ToQt(pwmTexts_[1]));
    set100_->setText(ToQt(pwmTexts_[2]));
  }
  auto* pwmForm = new QFormLayout(pwmGroup);
  pwmForm->addRow(auto_);
  pwmForm->addRow(inverse_);
  pwmForm->addRow(QStringLiteral("Ручн.Уст"), manual_);
  pwmForm->addRow(QStringLiteral("Уст.0"), set0_);
  pwmForm->addRow(QStringLiteral("Уст.100"), set100_);

  pidGroup->setEnabled(channel_);
  pwmGroup->setEnabled(channel_);

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &PwmPidDialog::Accept);
  auto* groups = new QHBoxLayout;
  // The PID group gets three parts of the width and the PWM group two.
  groups->addWidget(pidGroup, 3);
  groups->addWidget(pwmGroup, 2);
  auto* all = new QVBoxLayout(this);
  all->addLayout(groups);
  all->addLayout(buttons.row);
}

void PwmPidDialog::Accept() {
  if (channel_) {
    RegimData regim = doc_.WorkRegim;
    const auto k = static_cast<std::size_t>(r_);
    PidReg& pid = regim.Pid[k];
    // With nothing selected the stored number stays: setting it to 0xFF would also set bit 7,
    // the regulator's copy of the automatic flag.
    if (input_->currentIndex() >= 0) pid.InpParNum = static_cast<std::uint8_t>(input_->currentIndex());
    // Recomputed after the combo may have changed it, so the set point is read with the scale of
    // the newly chosen input.
    const int input = pid.InpParNum & 0x7F;
    // These bits are written before any field is read. A later failed read discards them with the
    // local copy.
    SetBit(regim.PwmInverse, r_, inverse_->isChecked());
    SetBit(regim.PwmAuto, r_, auto_->isChecked());
    UserInterface& ui = doc_.Ui();
    const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
    if (!TakeTyped(ui, setValueEdit_,
                   ReadLevelEdit(text(setValueEdit_), ScaleOfQuickPidInput(input, doc_.Params), setValue_, "Уставка"),
                   pid.SetValue))
      return;
    const char* const labels[] = {"Кпроп", "Кинт", "Кдиф"};
    const std::array<float*, 3> coefficients = {&pid.Kp, &pid.Ki, &pid.Kd};
    // The shown values come from the regulator as it was when the dialog opened, not from the
    // fresh copy.
    const std::array<float, 3> shown = {shownPid_.Kp, shownPid_.Ki, shownPid_.Kd};
    for (std::size_t c = 0; c < coefficients.size(); ++c) {
      QLineEdit* edit = coefficientEdits_[c];
      if (!TakeTyped(ui, edit, ReadCoefficientEdit(text(edit), coefficientTexts_[c], shown[c], labels[c]),
                     *coefficients[c]))
        return;
    }
    // All three integers are read as long long and narrowed only after all of them have succeeded.
    const struct {
      QLineEdit* edit;
      const char* label;
      FieldKind kind;
      long long stored;
    } integers[] = {{manual_, "Ручн.Уст", FieldKind::PwmManual, regim.PwmManual[k]},
                    {set0_, "Уст.0", FieldKind::PwmSetting, regim.PwmSet0[k]},
                    {set100_, "Уст.100", FieldKind::PwmSetting, regim.PwmSet100[k]}};
    std::array<long long, 3> values{};
    for (std::size_t c = 0; c < values.size(); ++c) {
      const auto& f = integers[c];
      if (!TakeTyped(ui, f.edit, ReadIntegerEdit(text(f.edit), pwmTexts_[c], f.stored, f.kind, f.label), values[c]))
        return;
    }
    // The rules keep each value within its field.
    regim.PwmManual[k] = static_cast<std::uint8_t>(values[0]);
    regim.PwmSet0[k] = static_cast<std::uint16_t>(values[1]);
    regim.PwmSet100[k] = static_cast<std::uint16_t>(values[2]);
    // The whole regime is stored; only channel r_'s fields and regulator r_ differ from WorkRegim.
    result_ = regim;
  }
  // When r_ is not a channel, this accepts with result_ still the copy taken at construction.
  accept();
}

}  // namespace kolvat
