/*
 * Builds the modal dialog for one input's alarm and signal settings: a grid with a row for each
 * block (alarm, signal), four mask check boxes and a level edit per row. The constructor fills
 * each box from bit i of the matching mask, and each level edit from the stored level, using a
 * read-only copy of WorkRegim. Accept takes its own fresh copy of WorkRegim and rewrites only bit
 * i of the eight masks and the two levels. It stores that copy in result_ only when every level
 * reads; Cancel leaves Result() equal to WorkRegim as it was at construction.
 */
#include "ui/regimes/alarm_signal_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

#include "core/doc/kolvat_doc.h"
#include "core/regimes/quick_edit_texts.h"
#include "core/text/format.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

// Indexed [block][column] in the order Masks returns, so the box stored in checks_[b][c] later
// writes mask c of block b.
constexpr int kCheckIds[2][4] = {{1198, 1200, 1202, 1204}, {1199, 1201, 1203, 1205}};
constexpr int kLevelIds[2] = {1206, 1207};
constexpr const char* kColumns[] = {"Разрешение", "Инверсия", "РазрФикс", "РазрЗвука", "Уровень"};
constexpr const char* kRows[] = {"Авария", "Сигнал"};

// The four masks of a block in column order.
std::array<std::uint16_t*, 4> Masks(AvSgStr& s) { return {&s.Enb, &s.Inverse, &s.Fix, &s.SoundEnb}; }

}  // namespace

AlarmSignalDialog::AlarmSignalDialog(int i, const CKolvatDoc& doc, QWidget* parent)
    : QDialog(parent),
      doc_(doc),
      result_(doc.WorkRegim),
      i_(i),
      input_(i >= 0 && i < kAlarmInputs),
      hasLevel_(i >= 0 && i < kLevelInputs) {
  setObjectName(QStringLiteral("140"));
  setModal(true);
  const EepParams& params = doc_.Params;
  RegimData regim = doc_.WorkRegim;
  setWindowTitle(ToQt(AlarmSignalCaption(i, params)));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  for (int c = 0; c < 5; ++c)
    grid->addWidget(new QLabel(QString::fromUtf8(kColumns[c]), this), 0, c + 1, Qt::AlignCenter);
  AvSgStr* blocks[2] = {&regim.AvarStr, &regim.SignalStr};
  for (int b = 0; b < 2; ++b) {
    grid->addWidget(new QLabel(QString::fromUtf8(kRows[b]), this), b + 1, 0);
    const std::array<std::uint16_t*, 4> masks = Masks(*blocks[b]);
    for (int c = 0; c < 4; ++c) {
      QCheckBox* box = WithId(new QCheckBox(this), kCheckIds[b][c]);
      box->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromUtf8(kColumns[c]), QString::fromUtf8(kRows[b])));
      // When i is out of range, input_ is false and short-circuits the test, so the shift by i
      // never runs; the box stays unchecked and disabled.
      box->setChecked(input_ && ((*masks[c] >> i) & 1) != 0);
      box->setEnabled(input_);
      checks_[b][c] = box;
      grid->addWidget(box, b + 1, c + 1, Qt::AlignCenter);
    }
    QLineEdit* edit = LimitedEdit(kLevelIds[b], kEditTextLimit, this);
    edit->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromUtf8(kColumns[4]), QString::fromUtf8(kRows[b])));
    if (hasLevel_) {
      // The shown form is kept in levels_[b] so that Accept can hand it back to ReadLevelEdit
      // together with the edited text.
      levels_[b] = ShowLevel(blocks[b]->Levels[static_cast<std::size_t>(i)], ScaleOfCtrlParam(i, params));
      edit->setText(ToQt(levels_[b].text));
    }
    // Edits are made even for inputs without a level, so levelEdits_ never holds null and the grid
    // keeps its sixth column.
    edit->setVisible(hasLevel_);
    levelEdits_[b] = edit;
    grid->addWidget(edit, b + 1, 5);
  }
  // Logic inputs have no level: the column goes with its edits.
  grid->itemAtPosition(0, 5)->widget()->setVisible(hasLevel_);

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &AlarmSignalDialog::Accept);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addStretch();
  all->addLayout(buttons.row);
}

void AlarmSignalDialog::Accept() {
  if (input_) {
    RegimData regim = doc_.WorkRegim;
    // For example, i_ = 3 gives 0x0008. Setting with | and clearing with & ~bit touches only that
    // input, so other inputs' bits stay as they are in WorkRegim.
    const auto bit = static_cast<std::uint16_t>(1u << i_);
    AvSgStr* blocks[2] = {&regim.AvarStr, &regim.SignalStr};
    for (int b = 0; b < 2; ++b) {
      const std::array<std::uint16_t*, 4> masks = Masks(*blocks[b]);
      for (int c = 0; c < 4; ++c) {
        *masks[c] = static_cast<std::uint16_t>(checks_[b][c]->isChecked() ? *masks[c] | bit : *masks[c] & ~bit);
      }
      if (hasLevel_) {
        QLineEdit* edit = levelEdits_[static_cast<std::size_t>(b)];
        const Typed<std::int16_t> level =
            ReadLevelEdit(edit->text().toStdString(), ScaleOfCtrlParam(i_, doc_.Params),
                          levels_[static_cast<std::size_t>(b)], Format("Уровень (%s)", kRows[b]));
        // A level that fails to read returns before result_ and accept(), so the dialog stays
        // open. Changes already made to the local copy, such as the alarm block's masks, are
        // dropped.
        if (!TakeTyped(doc_.Ui(), edit, level, blocks[b]->Levels[static_cast<std::size_t>(i_)])) return;
      }
    }
    // The whole regime is stored, but only bit i_ of the masks and level i_ of each block differ
    // from WorkRegim.
    result_ = regim;
  }
  accept();
}

}  // namespace kolvat
