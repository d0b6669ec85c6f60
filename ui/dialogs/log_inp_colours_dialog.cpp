/*
 * Builds dialog 146 as a grid: a header row with the two state names, then one row per logic input
 * with its label and two picture buttons. The dialog edits state_, its own table taken from
 * LogInpStateBmp. Each lamp click moves that cell to NextLampColour and redraws the lamps from
 * state_. Nothing is written back here, so Cancel leaves the document as it was.
 */
#include "ui/dialogs/log_inp_colours_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/doc/kolvat_doc.h"
#include "core/doc/lamp_colours.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/picture_button.h"

namespace kolvat {

namespace {

// Lamp ids by [state][input].
constexpr int kLampIds[2][kLogInputs] = {{1250, 1251, 1252, 1253}, {1254, 1255, 1256, 1257}};

}  // namespace

LogInpColoursDialog::LogInpColoursDialog(const CKolvatDoc& doc, QWidget* parent)
    : QDialog(parent), state_(doc.LogInpColours.LogInpStateBmp) {
  setObjectName(QStringLiteral("146"));
  setModal(true);
  setWindowTitle(QStringLiteral("Установка цвета индикаторов ЛогВходов"));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const QString states[2] = {QStringLiteral("Лог.Ноль"), QStringLiteral("Лог.Единица")};
  // Columns 1 and 2 hold states 0 and 1; column 0 holds the input names.
  for (int s = 0; s < 2; ++s) grid->addWidget(new QLabel(states[s], this), 0, s + 1, Qt::AlignCenter);
  for (int j = 0; j < kLogInputs; ++j) {
    const QString input = QStringLiteral("ЛогВход%1").arg(j + 1);
    grid->addWidget(new QLabel(input, this), j + 1, 0);
    for (int s = 0; s < 2; ++s) {
      // For example, input 3 at state 1 gets id kLampIds[1][2], which is 1256.
      auto* lamp = WithId(new PictureButton(state_[s][j], this), kLampIds[s][j]);
      lamp->setAccessibleName(QStringLiteral("%1 %2").arg(input, states[s]));
      lamps_[s][j] = lamp;
      grid->addWidget(lamp, j + 1, s + 1, Qt::AlignCenter);
      // s and j are captured by value, so each lambda keeps its own cell.
      connect(lamp, &PictureButton::clicked, this, [this, s, j] {
        state_[s][j] = NextLampColour(state_[s][j]);
        // Redraws every lamp from state_ even though only one changed.
        ShowLamps();
      });
    }
  }

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addStretch();
  all->addLayout(buttons.row);
}

void LogInpColoursDialog::ShowLamps() {
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < kLogInputs; ++j) lamps_[s][j]->SetPicture(state_[s][j]);
}

}  // namespace kolvat
