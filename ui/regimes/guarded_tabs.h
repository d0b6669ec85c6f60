#pragma once

#include <QTabBar>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;

namespace kolvat {

// A tab bar that asks before it changes tab: a page that says no keeps its tab, and the bar
// never shows the other tab meanwhile. Clicks, the arrow keys and Home/End are asked first;
// a change made any other way (an assistive tool pressing a tab) is asked after and undone
// when refused.
class GuardedTabBar : public QTabBar {
  Q_OBJECT
public:
  explicit GuardedTabBar(QWidget* parent = nullptr);

  // Asked with the tab that would become current; true lets it.
  std::function<bool(int)> mayChange;
  // Changes to index if mayChange allows; true when index is current afterwards.
  bool RequestIndex(int index);

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

private:
  int shown_ = -1;
  bool asking_ = false;
};

// Tabs over pages made when their tab is first shown. Ctrl+Tab, Ctrl+Shift+Tab and
// Ctrl+PgDown/PgUp move between tabs through the same question.
class GuardedTabs : public QWidget {
  Q_OBJECT
public:
  explicit GuardedTabs(QWidget* parent = nullptr);

  // Adds a tab whose page make() builds on first showing.
  void AddTab(const QString& caption, std::function<QWidget*()> make);
  // Shows the first tab (making its page).
  void Start();

  GuardedTabBar* Bar() const { return bar_; }
  int Current() const { return bar_->currentIndex(); }
  // The page of tab i, or null when it was never shown.
  QWidget* Page(int i) const;
  bool RequestIndex(int index) { return bar_->RequestIndex(index); }

  // Asked before leaving the current tab (the index it would go to is given).
  std::function<bool(int from, int to)> mayLeave;
  // A tab became current (also at Start).
  std::function<void(int)> activated;

private:
  void Show(int index);

  GuardedTabBar* bar_;
  QStackedWidget* stack_;
  std::vector<std::function<QWidget*()>> makers_;
  std::vector<QWidget*> pages_;
};

}  // namespace kolvat
