/*
 * Tab widgets that ask before switching. GuardedTabBar keeps shown_, the last index that was
 * allowed, and asking_, which is true while mayChange runs so that nested requests and signals are
 * ignored. Clicks and keys go through RequestIndex, which asks first and then calls
 * setCurrentIndex. Any other change reaches the currentChanged handler, which asks afterwards and
 * reverts with signals blocked. GuardedTabs routes mayChange to mayLeave, builds each page on its
 * first Show, and expects its AddTab calls to be followed by Start.
 */
#include "ui/regimes/guarded_tabs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kolvat {

GuardedTabBar::GuardedTabBar(QWidget* parent) : QTabBar(parent) {
  setDrawBase(true);
  setUsesScrollButtons(false);
  setExpanding(false);
  connect(this, &QTabBar::currentChanged, this, [this](int index) {
    // RequestIndex sets shown_ before it calls setCurrentIndex, so its own changes return here
    // without a second question.
    if (index == shown_ || asking_) return;
    // Changed behind our back: ask now, and go back when refused.
    const int before = shown_;
    asking_ = true;
    // before < 0 means no tab has been shown yet, so that first change is let through without
    // asking.
    const bool allowed = before < 0 || !mayChange || mayChange(index);
    asking_ = false;
    if (!allowed) {
      // Blocking keeps the revert from emitting currentChanged. This handler was connected first,
      // so GuardedTabs' handler then sees a currentIndex different from the index it was given and
      // does not show a page.
      const QSignalBlocker quiet(this);
      setCurrentIndex(before);
      return;
    }
    shown_ = index;
  });
}

bool GuardedTabBar::RequestIndex(int index) {
  // An out-of-range or nested request changes nothing; it reports true only when index is already
  // current.
  if (index < 0 || index >= count() || asking_) return index == currentIndex();
  // Asking about the current tab is skipped; recording it in shown_ is what Start relies on.
  if (index == currentIndex()) {
    shown_ = index;
    return true;
  }
  asking_ = true;
  const bool allowed = !mayChange || mayChange(index);
  asking_ = false;
  if (!allowed) return false;
  shown_ = index;
  setCurrentIndex(index);
  return true;
}

void GuardedTabBar::mousePressEvent(QMouseEvent* e) {
  // A left press is never passed on to QTabBar, so the bar cannot switch by itself before the
  // question is asked.
  if (e->button() != Qt::LeftButton) return QTabBar::mousePressEvent(e);
  const int index = tabAt(e->position().toPoint());
  if (index >= 0) RequestIndex(index);
  e->accept();
}

void GuardedTabBar::keyPressEvent(QKeyEvent* e) {
  int target = -1;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: target = currentIndex() - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: target = currentIndex() + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count() - 1; break;
    default: return QTabBar::keyPressEvent(e);
  }
  // There is no wrap at the ends: Left on tab 0 gives -1, which is ignored, but the key is still
  // consumed.
  if (target >= 0 && target < count()) RequestIndex(target);
  e->accept();
}

// Ignoring the wheel passes it to the parent, so scrolling over the bar never switches tabs.
void GuardedTabBar::wheelEvent(QWheelEvent* e) { e->ignore(); }

GuardedTabs::GuardedTabs(QWidget* parent)
    : QWidget(parent), bar_(new GuardedTabBar(this)), stack_(new QStackedWidget(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar_);
  column->addWidget(stack_, 1);
  stack_->setFrameShape(QFrame::StyledPanel);
  // from is read while asking, and it is still the old tab because RequestIndex asks before it
  // changes the index.
  bar_->mayChange = [this](int to) { return !mayLeave || mayLeave(bar_->currentIndex(), to); };
  connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index == bar_->currentIndex()) Show(index);
  });
  const auto step = [this](int delta) {
    const int n = bar_->count();
    // Wraps at both ends: with n = 3, tab 0 and delta -1 give (0 - 1 + 3) % 3 = 2.
    if (n > 0) bar_->RequestIndex((bar_->currentIndex() + delta + n) % n);
  };
  const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                               {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                               {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [key, delta] : keys) {
    auto* shortcut = new QShortcut(key, this, [step, delta] { step(delta); });
    // The shortcuts work only while focus is inside this widget.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  }
}

void GuardedTabs::AddTab(const QString& caption, std::function<QWidget*()> make) {
  makers_.push_back(std::move(make));
  pages_.push_back(nullptr);
  // Adding the first tab makes it current; blocking keeps that from showing a page before Start.
  const QSignalBlocker quiet(bar_);
  bar_->addTab(caption);
}

void GuardedTabs::Start() {
  if (bar_->count() == 0) return;
  {
    const QSignalBlocker quiet(bar_);
    bar_->setCurrentIndex(0);
  }
  // The bar is already at 0, so this takes the no-question path and sets shown_ to 0.
  bar_->RequestIndex(0);  // marks the first tab as shown
  Show(0);
}

QWidget* GuardedTabs::Page(int i) const {
  return i >= 0 && i < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(i)] : nullptr;
}

void GuardedTabs::Show(int index) {
  // Each page is made once and then stays in stack_, while activated is called on every showing.
  // index must be valid: the only callers are Start and the currentChanged handler with index >=
  // 0.
  QWidget*& page = pages_[static_cast<std::size_t>(index)];
  if (page == nullptr) {
    page = makers_[static_cast<std::size_t>(index)]();
    stack_->addWidget(page);
  }
  stack_->setCurrentWidget(page);
  if (activated) activated(index);
}

}  // namespace kolvat
