// The whole program with recording and the command log on, ticking as fast as it can and saving
// its settings now and then, for tests/kill_test.sh to kill at random moments. Files go in the
// folder given. It first prints "intact" when it found every setting it saved before, "first"
// otherwise; then after each tick the number of points recorded, once their line has reached
// the file. With the alarm store in the same folder, it raises alarm 0 (never acknowledged) and
// toggles signal 0 every tick; after "intact" or "first" it prints "alarms U N" (U: 1 when alarm 0
// came back unacknowledged, N: the newest journal row the store gave back), and after each tick
// "events N", the newest row id once the tick's rows are committed.
#include <QAction>
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/doc/alarm_states.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/link/controller_model.h"
#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"

namespace {

// A value of our own in the settings, to find again after a kill.
constexpr int kMaxNumPnt = 123457;

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  QApplication qtApp(argc, argv);
  auto fakeUi = std::make_unique<kolvat::test::FakeUi>();
  auto fakeClock = std::make_unique<kolvat::test::FakeClock>();
  kolvat::test::FakeUi& ui = *fakeUi;
  kolvat::test::FakeClock& clock = *fakeClock;
  kolvat::CKolvatApp::Services services;
  auto settings = std::make_unique<kolvat::QtSettingsBackend>(QString::fromStdString(folder + "/Kolvat1.ini"),
                                                              QSettings::IniFormat);
  services.settings = std::move(settings);
  services.ui = std::move(fakeUi);
  services.clock = std::move(fakeClock);
  services.alarmStore = folder + "/alarms.sqlite";
  kolvat::CKolvatApp app(std::move(services));
  if (!app.Start("")) return 3;
  kolvat::CKolvatDoc& doc = app.Doc();

  const bool intact = doc.LoadSettings() == 1 && doc.Graphs.MaxNumPnt == kMaxNumPnt;
  std::printf("%s\n", intact ? "intact" : "first");
  const auto newestRow = [&doc] { return doc.Alarms().Size() == 0 ? std::uint64_t{0} : doc.Alarms().All().back().id; };
  const bool waiting = kolvat::Unacknowledged(doc.AlarmStateTable().At(0).state);
  std::printf("alarms %d %llu\n", waiting ? 1 : 0, static_cast<unsigned long long>(newestRow()));
  std::fflush(stdout);
  if (!intact) {
    // Every setting written once, ours included.
    doc.Graphs.MaxNumPnt = kMaxNumPnt;
    if (doc.SaveSettings(kolvat::kSaveAllSettings) != 1) return 4;
  }
  ui.fileChoices = {folder + "/log.txt", folder + "/data.txt"};
  app.Frame().Action(32799)->trigger();  // the command log
  if (!doc.SwitchRecording(true)) return 5;
  app.Frame().Action(32798)->trigger();  // monitoring
  for (long i = 0;; ++i) {
    ++clock.now;
    app.Model().RaiseStates(0x0001, static_cast<std::uint16_t>(i % 2));
    app.Frame().OnTimer();
    if (i % 50 == 0) {
      doc.SaveSettings(kolvat::kSaveAllSettings);
      doc.LogCommand("Настройки сохранены");
      QCoreApplication::processEvents();
    }
    std::printf("%zu\nevents %llu\n", doc.HistorySize(), static_cast<unsigned long long>(newestRow()));
    std::fflush(stdout);
  }
}
