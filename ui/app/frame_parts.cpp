#include "ui/app/frame_parts.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <utility>

#include "ui/app/command_table.h"
#include "ui/platform/qt_convert.h"
#include "ui/res/command_icons.h"

namespace kolvat {

QAction* MakeCommandAction(const Command& command, QObject* parent) {
  auto* action = new QAction(ToQt(command.text), parent);
  action->setData(command.id);
  action->setObjectName(QString::number(command.id));
  action->setStatusTip(ToQt(command.prompt));
  action->setToolTip(ToQt(command.prompt));
  action->setCheckable(command.checkable);
  QList<QKeySequence> keys;
  for (const QString& k : ToQt(command.shortcuts).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    keys << QKeySequence(k, QKeySequence::PortableText);
  action->setShortcuts(keys);
  action->setIcon(CommandIcon(command.id));
  action->setIconVisibleInMenu(false);
  return action;
}

void TriggerActionsWhenToggled(QToolBar& bar) {
  for (QAction* action : bar.actions()) {
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
    if (button == nullptr || !action->isCheckable()) continue;
    // A click triggers the action within the toggle's own call; anything else has not by the
    // time the event loop runs again, and is triggered then, from the state before the toggle.
    auto pending = std::make_shared<bool>(false);
    QObject::connect(action, &QAction::triggered, button, [pending] { *pending = false; });
    QObject::connect(button, &QAbstractButton::toggled, button, [button, action, pending](bool on) {
      if (ProgramSetsChecks::Active()) return;
      *pending = true;
      QTimer::singleShot(0, button, [action, pending, on] {
        if (!std::exchange(*pending, false)) return;
        if (action->isChecked() == on) {
          const ProgramSetsChecks back;
          action->setChecked(!on);
        }
        action->trigger();
      });
    });
  }
}

QLabel* AddStatusPane(QStatusBar& bar, const char* sizingText) {
  auto* pane = new QLabel(&bar);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  pane->setAlignment(Qt::AlignCenter);
  pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(sizingText)) + 8);
  bar.addPermanentWidget(pane);
  return pane;
}

}  // namespace kolvat
