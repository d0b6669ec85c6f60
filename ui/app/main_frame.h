#pragma once

#include <QMainWindow>

namespace kolvat {

// The program's main window. For now a plain frame; views, bars and the timer come with it later.
class CMainFrame : public QMainWindow {
  Q_OBJECT
public:
  explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace kolvat
