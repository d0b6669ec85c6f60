#include "ui/app/frame_parts.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>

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
  action->setIcon(DrawnCommandIcon(command.id));  // the theme's after the first frame
  action->setIconVisibleInMenu(false);
  return action;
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
