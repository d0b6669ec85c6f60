#pragma once

#include <QObject>

class QWidget;

namespace kolvat {

// The one rule for where a top-level window opens: its saved or default size reduced to the free
// area of the screen it opens on (less its frame), centred on over's window (or left where it is
// when over is null), and kept inside that free area. Desktops that place windows themselves would
// put it anywhere; a high scale would push a large window off a small screen.
void PlaceWindow(QWidget& window, const QWidget* over);

// Places every top-level window of the program by PlaceWindow when it is first shown: dialogs,
// boxes, the alarm journal, the data-file viewer, the regime sheet. Each is centred on its
// parent's window, or on the main window when it has none. Menus, lists and tips are left alone.
class WindowPlacer : public QObject {
public:
  WindowPlacer(QWidget& mainWindow, QObject* parent);
  ~WindowPlacer() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget& main_;
};

}  // namespace kolvat
