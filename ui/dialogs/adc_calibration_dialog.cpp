/*
 * Builds the ADC calibration dialog as a 2×2 grid of channel groups. Each group holds a nickname
 * static and two length-limited edits, all named by ids from kAdcChannelIds. ShowAdcCalibration
 * turns the parameter block into control states, which are set by id. On OK, ReadAdcCalibration
 * gets the controls read back together with the states first shown. It either stores them into the
 * parameter block or returns a refusal, which shows its message, puts the focus on the refused
 * edit and keeps the dialog open.
 */
#include "ui/dialogs/adc_calibration_dialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/doc/kolvat_doc.h"
#include "core/regimes/adc_calibration.h"
#include "core/text/parse.h"
#include "ui/dialogs/control_states.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

AdcCalibrationDialog::AdcCalibrationDialog(CKolvatDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  // The object name is the dialog's number.
  setObjectName(QStringLiteral("142"));
  setWindowTitle(QStringLiteral("Установка параметров АЦП"));
  setModal(true);
  auto* grid = new QGridLayout;
  for (int k = 0; k < 4; ++k) {
    const AdcChannelIds& ids = kAdcChannelIds[static_cast<std::size_t>(k)];
    auto* group = new QGroupBox(QStringLiteral("АЦП %1").arg(k), this);
    auto* form = new QFormLayout(group);
    form->addRow(WithId(new QLabel(QStringLiteral("--"), group), ids.nick));
    // The four channels' edits have the same labels: their names tell the channel too.
    const auto edit = [form, group](const QString& label, int id, std::size_t limit) {
      QLineEdit* e = LimitedEdit(id, limit, group);
      // For example, "Смещение (целое) АЦП 2", so that four edits with the same label still
      // differ.
      e->setAccessibleName(QStringLiteral("%1 %2").arg(label, group->title()));
      form->addRow(label, e);
    };
    edit(QStringLiteral("Смещение (целое)"), ids.offset, kShortTextLimit);
    edit(QStringLiteral("Множитель (дробное)"), ids.mult, kValueTextLimit);
    // k / 2 picks the row and k % 2 the column: channels 0 and 1 go on the first row, 2 and 3 on
    // the second.
    grid->addWidget(group, k / 2, k % 2);
  }
  // Kept so that OK can hand ReadAdcCalibration the states as first shown, next to the ones read
  // back.
  shown_ = ShowAdcCalibration(doc_.Params);
  // Has to follow building the groups, because ShowControls finds each control by its id among
  // this dialog's children.
  ShowControls(this, shown_);

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    if (const std::optional<Refusal> refusal = ReadAdcCalibration(ReadControls(this), shown_, doc_.Params)) {
      doc_.Ui().MessageBox(refusal->message);
      FocusEdit(this, refusal->id);
      return;
    }
    accept();
  });
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addLayout(buttons.row);
}

}  // namespace kolvat
