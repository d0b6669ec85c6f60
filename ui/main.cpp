#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/doc/clock.h"
#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/platform/qt_user_interface.h"

// The built-in controller lives for the whole program and starts from its factory contents.
static kolvat::ControllerModel controllerModel;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The program speaks Russian, so Qt's own dialogs (file choice, questions) do too.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTexts);
  kolvat::CRS port;
  kolvat::HRD link(port, controllerModel);
  kolvat::QtSettingsBackend settings;
  kolvat::QtUserInterface ui;
  kolvat::SystemClock clock;
  kolvat::CKolvatDoc doc(link, settings, ui, clock);
  kolvat::CMainFrame frame;
  ui.SetParent(&frame);
  frame.show();
  return app.exec();
}
