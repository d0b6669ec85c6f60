#include "ui/app/frame_parts.h"

#include <QAction>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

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
  action->setIcon(DrawnCommandIcon(command.id));  // the theme's after the first frame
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

namespace {

constexpr int kPanePadding = 8;

// A pane that may be narrower than its text: the text is then cut with an ellipsis.
class ShrinkingPane : public QLabel {
public:
  ShrinkingPane(const QString& sizing, QWidget* parent) : QLabel(parent), sizing_(sizing) {}

  QSize sizeHint() const override {
    const int text = std::max(fontMetrics().horizontalAdvance(sizing_), fontMetrics().horizontalAdvance(this->text()));
    return {text + kPanePadding + 2 * frameWidth(), QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("Аварий…")) + kPanePadding + 2 * frameWidth(),
            QLabel::minimumSizeHint().height()};
  }

protected:
  // Cut short, the whole text shows as the tool tip (unless the pane has a tip of its own).
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() &&
        fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    const QRect room = contentsRect();
    p.drawText(room, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
  }

private:
  QString sizing_;
};

}  // namespace

QLabel* AddStatusPane(QStatusBar& bar, const char* sizingText, PaneFit fit) {
  const QString sizing = QString::fromUtf8(sizingText);
  QLabel* pane = fit == PaneFit::Shrinks ? new ShrinkingPane(sizing, &bar) : new QLabel(&bar);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  pane->setAlignment(Qt::AlignCenter);
  if (fit == PaneFit::Whole) pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sizing) + kPanePadding);
  bar.addPermanentWidget(pane);
  return pane;
}

void ReserveMessageRoom(QStatusBar& bar, const char* sizingText) {
  auto* room = new QWidget(&bar);
  room->setObjectName(QStringLiteral("MessageRoom"));
  room->setMinimumWidth(bar.fontMetrics().horizontalAdvance(QString::fromUtf8(sizingText)) + kPanePadding);
  // The bar hides its left-hand widgets while it shows a message: the room stays all the same.
  QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  policy.setRetainSizeWhenHidden(true);
  room->setSizePolicy(policy);
  bar.addWidget(room);
}

}  // namespace kolvat
