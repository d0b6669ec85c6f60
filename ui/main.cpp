#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  // The program speaks Russian, so Qt's own dialogs (file choice, questions) do too.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qtApp.installTranslator(&qtTexts);
  kolvat::CKolvatApp app;
  app.Frame().show();
  return qtApp.exec();
}
