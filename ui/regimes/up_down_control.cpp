/*
 * Builds the two-arrow stepper as a column of fixed-size arrow buttons whose clicks become
 * Stepped(+1) or Stepped(-1); the control keeps no value, so whoever listens applies each step.
 */
#include "ui/regimes/up_down_control.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kolvat {

namespace {

QToolButton* Arrow(Qt::ArrowType arrow, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setArrowType(arrow);
  // Holding an arrow does not repeat: one click gives one step.
  b->setAutoRepeat(false);
  b->setFixedSize(18, 12);
  return b;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(Arrow(Qt::UpArrow, this)), down_(Arrow(Qt::DownArrow, this)) {
  auto* column = new QVBoxLayout(this);
  // No margins and no spacing, so the two 12-pixel-high arrows stack into one column 24 pixels
  // high.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(up_);
  column->addWidget(down_);
  connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

void UpDownControl::SetAccessibleNames(const QString& value) {
  setAccessibleName(value);
  up_->setAccessibleName(QStringLiteral("%1 вверх").arg(value));
  down_->setAccessibleName(QStringLiteral("%1 вниз").arg(value));
}

}  // namespace kolvat
