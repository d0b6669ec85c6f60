// A week of one-second ticks (604,800) driven as fast as they go through the whole program: the
// document accumulating and recording, the table adding rows, the graph view drawing each new
// point. KOLVAT_SOAK_TICKS sets the number (the test suite runs a short soak; scripts/soak.sh the
// week). At the end the memory the run took is held against its budget per point.
#include <QtTest>

#include <cstddef>

#include <QAction>
#include <QTemporaryDir>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime; GCC installs no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/views/table_view.h"

namespace {

// Bytes the program holds on its heap. Resident memory would also count what the sanitizer keeps
// back after it was freed.
long long HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// What a point may cost: its 72 bytes in the history, the graph's block extremes (about a byte
// for each shown graph), the table's row and the growth of the indexes that hold them.
constexpr double kBudgetBytesPerPoint = 128.0;

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT
private slots:
  void aWeekOfTicks() {
    const long ticks = std::getenv("KOLVAT_SOAK_TICKS") ? std::atol(std::getenv("KOLVAT_SOAK_TICKS")) : 10000;
    QTemporaryDir dir;
    auto fakeUi = std::make_unique<kolvat::test::FakeUi>();
    auto fakeClock = std::make_unique<kolvat::test::FakeClock>();
    kolvat::test::FakeUi& ui = *fakeUi;
    kolvat::test::FakeClock& clock = *fakeClock;
    kolvat::CKolvatApp::Services services;
    auto settings =
        std::make_unique<kolvat::QtSettingsBackend>(dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat);
    settings->WriteInt("Settings", "MaxNumPnt", 1000000);
    settings->WriteInt("RS-232", "ComPortNumber", 0);
    services.settings = std::move(settings);
    services.ui = std::move(fakeUi);
    services.clock = std::move(fakeClock);
    kolvat::CKolvatApp app(std::move(services));
    QVERIFY(app.Start(""));
    kolvat::CKolvatDoc& doc = app.Doc();
    kolvat::CMainFrame& frame = app.Frame();
    frame.resize(1280, 900);
    frame.show();
    const std::string data = dir.filePath(QStringLiteral("data.txt")).toStdString();
    const std::string log = dir.filePath(QStringLiteral("log.txt")).toStdString();
    ui.fileChoices = {log, data};
    frame.Action(32799)->trigger();  // the command log
    QVERIFY(doc.SwitchRecording(true));
    frame.Action(32798)->trigger();  // monitoring
    QCoreApplication::processEvents();

    const long long before = HeapBytes();
    QElapsedTimer elapsed;
    elapsed.start();
    for (long i = 0; i < ticks; ++i) {
      ++clock.now;
      frame.OnTimer();
      if (i % 500 == 0) QCoreApplication::processEvents();  // the views paint now and then
    }
    QCoreApplication::processEvents();
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    const long long taken = HeapBytes() - before;
    const double perPoint = static_cast<double>(taken) / static_cast<double>(doc.HistorySize());
    std::printf(
        "soak: %ld ticks in %.1f s (%.1f us a tick), %zu points, %zu table rows; memory %.1f B per point "
        "(history %.1f B per point)\n",
        ticks, seconds, seconds * 1e6 / static_cast<double>(ticks), doc.HistorySize(),
        static_cast<std::size_t>(frame.Table().RowCount()), perPoint,
        static_cast<double>(doc.Points().BytesHeld()) / static_cast<double>(doc.HistorySize()));

    // The frame's own timer adds a point now and then while the views paint.
    const auto points = static_cast<long>(doc.HistorySize());
    QVERIFY(points >= ticks);
    QCOMPARE(static_cast<long>(frame.Table().RowCount()), points);
    QVERIFY(ui.messages.empty());
    QVERIFY2(perPoint < kBudgetBytesPerPoint, qPrintable(QString::number(perPoint)));
    // Every point recorded one whole line after the start line and the heading.
    std::ifstream file(data, std::ios::binary);
    std::string line;
    long lines = 0;
    while (std::getline(file, line)) {
      QVERIFY(!line.empty() && line.back() == '\r');
      ++lines;
    }
    QCOMPARE(lines, points + 2);
  }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
