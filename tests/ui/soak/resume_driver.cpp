// The whole program for tests/resume_test.sh, with its settings and its run state in the folder
// given. "run": switches on the command log (log.txt), recording (data.txt) and monitoring, then
// ticks for ever, printing the points recorded after each tick, to be killed. "start yes|no":
// starts as after whatever ended the last run, answering every question so ("unattended": no
// answers, with the setting that resumes without the question on); prints how many
// questions were asked, what runs and the data file, ticks three times and ends normally.
#include <QAction>
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"

int main(int argc, char* argv[]) {
  if (argc < 3) return 2;
  const std::string folder = argv[1];
  const std::string mode = argv[2];
  const bool yes = argc > 3 && std::strcmp(argv[3], "yes") == 0;
  QApplication qtApp(argc, argv);
  auto fakeUi = std::make_unique<kolvat::test::FakeUi>();
  auto fakeClock = std::make_unique<kolvat::test::FakeClock>();
  kolvat::test::FakeUi& ui = *fakeUi;
  kolvat::test::FakeClock& clock = *fakeClock;
  kolvat::CKolvatApp::Services services;
  auto settings = std::make_unique<kolvat::QtSettingsBackend>(QString::fromStdString(folder + "/Kolvat1.ini"),
                                                              QSettings::IniFormat);
  settings->WriteInt("RS-232", "ComPortNumber", 0);  // no device of the machine's
  // "start unattended": "При запуске возобновлять без вопроса" is on.
  if (argc > 3 && std::strcmp(argv[3], "unattended") == 0)
    settings->WriteInt(kolvat::CKolvatApp::kResumeSection, kolvat::CKolvatApp::kResumeWithoutAskingKey, 1);
  services.settings = std::move(settings);
  services.ui = std::move(fakeUi);
  services.clock = std::move(fakeClock);
  services.runStatePath = folder + "/run-state";
  const auto answer = yes ? kolvat::UserInterface::Answer::Yes : kolvat::UserInterface::Answer::No;
  for (int i = 0; i < 8; ++i) ui.answers.push_back(answer);
  kolvat::CKolvatApp app(std::move(services));
  if (!app.Start("")) return 3;
  kolvat::CKolvatDoc& doc = app.Doc();
  kolvat::CMainFrame& frame = app.Frame();

  if (mode == "run") {
    ui.fileChoices = {folder + "/log.txt", folder + "/data.txt"};
    frame.Action(32799)->trigger();  // the command log
    if (!doc.SwitchRecording(true)) return 5;
    frame.Action(32798)->trigger();  // monitoring
    for (;;) {
      ++clock.now;
      frame.OnTimer();
      QCoreApplication::processEvents();
      std::printf("%zu\n", doc.HistorySize());
      std::fflush(stdout);
    }
  }

  std::printf("asked %zu\n", ui.questions.size());
  std::printf("monitoring=%d recording=%d log=%d\n", doc.MonitoringOn, doc.RecordingOn, doc.LogOn);
  std::printf("data=%s\n", doc.RecordingOn ? doc.DataFileName.c_str() : "");
  for (int i = 0; i < 3; ++i) {
    ++clock.now;
    frame.OnTimer();
  }
  std::printf("points=%zu\n", doc.HistorySize());
  frame.SkipLeaveQuestion();
  frame.close();
  return 0;
}
