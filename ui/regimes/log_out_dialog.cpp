/*
 * Builds dialog 141, the levels of the four logic outputs in the working regime. The dialog works
 * on logOutData_, a copy of WorkRegim.LogOutData. Each up-down step flips one bit, and ShowLevel
 * redraws that output's level and level name from the bit. The level names are looked up once, in
 * the constructor. OK writes the byte into result_, which was copied from WorkRegim at
 * construction, so Cancel leaves Result() equal to that copy.
 */
#include "ui/regimes/log_out_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/doc/kolvat_doc.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/regimes/up_down_control.h"

namespace kolvat {

namespace {

struct OutputIds {
  int nick, level, upDown, levelName;
};
// One entry per output, indexed by j.
constexpr OutputIds kIds[kLogOutputs] = {
    {1108, 1120, 1115, 1116}, {1109, 1123, 1121, 1117}, {1111, 1124, 1122, 1118}, {1113, 1125, 1126, 1119}};

// A static that shows a value: sunken, so it reads as a field rather than a caption.
QLabel* ValueStatic(int id, QWidget* parent) {
  auto* l = WithId(new QLabel(parent), id);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Sized to six W's, so that an empty value still shows as a field.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
  return l;
}

}  // namespace

LogOutDialog::LogOutDialog(const CKolvatDoc& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), result_(doc.WorkRegim), logOutData_(doc.WorkRegim.LogOutData) {
  setObjectName(QStringLiteral("141"));
  setModal(true);
  setWindowTitle(QStringLiteral("Изменение логических выходов"));

  auto* groups = new QGridLayout;
  for (int j = 0; j < kLogOutputs; ++j) {
    for (int level = 0; level < 2; ++level) {
      // Both names are fetched up front, so ShowLevel only has to pick one by the bit's value.
      levelNames_[j][level] = ToQt(LogOutLevelNameText(doc_.Params, j, level));
    }
    auto* group = new QGroupBox(QStringLiteral("Лог выход %1").arg(j), this);
    auto* nick = ValueStatic(kIds[j].nick, group);
    nick->setText(ToQt(LogOutNick(doc_.Params, j)));
    levels_[j] = ValueStatic(kIds[j].level, group);
    levelNameLabels_[j] = ValueStatic(kIds[j].levelName, group);
    auto* upDown = WithId(new UpDownControl(group), kIds[j].upDown);
    upDown->SetAccessibleNames(QStringLiteral("Уровень выхода %1").arg(j));
    // Either arrow flips the level.
    connect(upDown, &UpDownControl::Stepped, this, [this, j] {
      // XOR flips the bit: for example, 0b0101 with j = 1 gives 0b0111. Either arrow has the same
      // effect.
      logOutData_ = static_cast<std::uint8_t>(logOutData_ ^ (1u << j));
      ShowLevel(j);
    });
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Название выхода"), group), 0, 0);
    grid->addWidget(nick, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Уровень Выхода"), group), 1, 0);
    grid->addWidget(levels_[j], 1, 1);
    grid->addWidget(upDown, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Название уровня"), group), 2, 0);
    grid->addWidget(levelNameLabels_[j], 2, 1);
    grid->setColumnStretch(1, 1);
    // The groups sit two to a row: j = 3 lands in row 1, column 1.
    groups->addWidget(group, j / 2, j % 2);
    ShowLevel(j);
  }

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    // Only LogOutData changes; every other field of result_ stays as WorkRegim was when the dialog
    // opened.
    result_.LogOutData = logOutData_;
    accept();
  });
  auto* all = new QVBoxLayout(this);
  all->addLayout(groups);
  all->addLayout(buttons.row);
}

void LogOutDialog::ShowLevel(int output) {
  // level is 0 or 1, which is the index into levelNames_[output].
  const int level = (logOutData_ >> output) & 1;
  levels_[output]->setText(level ? QStringLiteral("1") : QStringLiteral("0"));
  levelNameLabels_[output]->setText(levelNames_[output][level]);
}

}  // namespace kolvat
