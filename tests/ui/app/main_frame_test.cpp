#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"

using kolvat::CKolvatApp;

namespace {

// The program's object graph with scripted prompts, a still clock and a settings file of its own.
struct TestApp {
  QTemporaryDir dir;
  kolvat::test::FakeUi* ui = nullptr;
  std::unique_ptr<CKolvatApp> app;

  TestApp() {
    auto fakeUi = std::make_unique<kolvat::test::FakeUi>();
    ui = fakeUi.get();
    CKolvatApp::Services services;
    auto settings = std::make_unique<kolvat::QtSettingsBackend>(dir.filePath(QStringLiteral("Kolvat1.ini")),
                                                                QSettings::IniFormat);
    // "COM0" names no device: the program's serial port opens nothing of the machine's.
    settings->WriteInt("RS-232", "ComPortNumber", 0);
    services.settings = std::move(settings);
    services.ui = std::move(fakeUi);
    services.clock = std::make_unique<kolvat::test::FakeClock>();
    app = std::make_unique<CKolvatApp>(std::move(services));
  }
};

}  // namespace

class MainFrameTest : public QObject {
  Q_OBJECT
private slots:
  void opensTitledAtItsStartSize() {
    TestApp t;
    kolvat::CMainFrame& frame = t.app->Frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kolvat1"));
    QCOMPARE(frame.size(), QSize(760, 560));
  }

  // One application object at a time, reached from anywhere; the document it built read the
  // working regime and the parameter block through its own link and model.
  void assemblesTheProgramInOnePlace() {
    QCOMPARE(CKolvatApp::Instance(), nullptr);
    {
      TestApp t;
      QCOMPARE(CKolvatApp::Instance(), t.app.get());
      QCOMPARE(&t.app->Link().Port(), &t.app->Port());
      QCOMPARE(t.app->Doc().WorkRegimValid, 1);
      QCOMPARE(t.app->Doc().ParamsValid, 1);
      QVERIFY(t.ui->messages.empty());
      t.app->Model().FailOperation(kolvat::LinkOp::ReadCurData, kolvat::ControllerModel::Failure::Once);
      QCOMPARE(t.app->Doc().Tick(), kolvat::TickResult::ReadFailed);
      QCOMPARE(t.app->Doc().Tick(), kolvat::TickResult::Shown);
    }
    QCOMPARE(CKolvatApp::Instance(), nullptr);
  }

  // Each application starts from the built-in controller's factory contents: nothing of one
  // run's model reaches the next.
  void eachApplicationHasItsOwnController() {
    std::uint32_t firstSteps = 0;
    {
      TestApp t;
      t.app->Doc().Tick();
      t.app->Doc().Tick();
      firstSteps = t.app->Model().StepCounter();
    }
    TestApp again;
    QCOMPARE(firstSteps, 2u);
    QCOMPARE(again.app->Model().StepCounter(), 0u);
  }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
