#include "ui/platform/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kolvat {

namespace {

// Before the window manager has framed a window its frame is unknown: room for a title bar.
constexpr QSize kFrameAllowance(8, 40);
constexpr const char* kPlacedProperty = "kolvatPlaced";

// The frame as the window system has it now (none before the window is framed).
QSize FrameOf(const QWidget& window) { return (window.frameGeometry().size() - window.size()).expandedTo(QSize(0, 0)); }

}  // namespace

void PlaceWindow(QWidget& window, const QWidget* over) {
  const QWidget* host = over != nullptr ? over->window() : nullptr;
  const QScreen* screen = host != nullptr ? host->screen() : window.screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const QSize frame = FrameOf(window);
  // The size leaves room for a frame the window system has yet to add.
  const QSize room = (free.size() - (frame.height() > 0 ? frame : kFrameAllowance)).expandedTo(QSize(1, 1));
  if (window.width() > room.width() || window.height() > room.height()) {
    // Fixed-size parts of a layout could hold the window larger: the screen wins.
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(window.size().boundedTo(room));
  }
  const QSize outer = window.size() + frame;
  QPoint at = window.frameGeometry().topLeft();
  if (host != nullptr && host != &window) {
    const QRect hostFrame = host->frameGeometry();
    at = hostFrame.topLeft() +
         QPoint((hostFrame.width() - outer.width()) / 2, (hostFrame.height() - outer.height()) / 2);
  }
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
  window.move(at);
}

WindowPlacer::WindowPlacer(QWidget& mainWindow, QObject* parent) : QObject(parent), main_(mainWindow) {
  qApp->installEventFilter(this);
}

WindowPlacer::~WindowPlacer() { qApp->removeEventFilter(this); }

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  const Qt::WindowType type = window->windowType();
  if (!window->isWindow() || window == &main_ || (type != Qt::Window && type != Qt::Dialog)) return false;
  if (window->property(kPlacedProperty).toBool()) return false;
  window->setProperty(kPlacedProperty, true);
  const QWidget* parent = window->parentWidget();
  PlaceWindow(*window, parent != nullptr ? parent->window() : &main_);
  return false;
}

}  // namespace kolvat
