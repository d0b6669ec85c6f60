#include <QApplication>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ui/app/command_line.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/quit_signals.h"

namespace {

std::vector<std::string> Arguments(int argc, char* argv[]) { return {argv + 1, argv + argc}; }

// Help and version are answered, and a wrong option refused, on the terminal: no display needed.
int Answer(const kolvat::StartRequest& request) {
  using kolvat::StartAction;
  if (request.action == StartAction::ShowHelp) std::fputs(kolvat::HelpText().c_str(), stdout);
  if (request.action == StartAction::ShowVersion) std::fputs(kolvat::VersionText().c_str(), stdout);
  if (request.action == StartAction::Refuse) {
    std::fputs(request.problem.c_str(), stderr);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const kolvat::StartRequest early = kolvat::ReadLongOptions(Arguments(argc, argv));
  if (early.action != kolvat::StartAction::Run) return Answer(early);

  QApplication qtApp(argc, argv);  // takes Qt's own options out of argv
  const kolvat::StartRequest request = kolvat::ReadArguments(Arguments(argc, argv));
  if (request.action != kolvat::StartAction::Run) return Answer(request);
  // Wayland desktops find the window's launcher entry, and so its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("kolvat1"));

  // The program speaks Russian, so Qt's own dialogs (file choice, questions) do too.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qtApp.installTranslator(&qtTexts);
  kolvat::CKolvatApp::Services services;
  services.alarmStore = kolvat::CKolvatApp::DefaultAlarmStorePath();
  kolvat::CKolvatApp app(std::move(services));
  if (!app.Start(request.file)) return 1;
  // A logout, a shutdown or Ctrl+C closes the program as its close box does: the data file and
  // the command log end with their last whole line, and the port is closed.
  kolvat::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &kolvat::QuitSignals::Quit, &qtApp, [&app] { kolvat::CloseForSignal(app.Frame()); });
  // The session ending asks nothing either.
  QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &qtApp,
                   [&app](QSessionManager&) { app.Frame().SkipLeaveQuestion(); });
  return qtApp.exec();
}
