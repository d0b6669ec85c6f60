#include "ui/app/main_frame.h"

namespace kolvat {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kolvat1"));
  resize(760, 560);
}

}  // namespace kolvat
