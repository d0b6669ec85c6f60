// Publishing switched on from the "Сервис" menu: the dialog, its check, the status pane.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>

#include "core/publish/mqtt_service.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/stalling_resolver.h"
#include "tests/support/test_app.h"
#include "ui/dialogs/mqtt_settings_dialog.h"

using kolvat::StatusPaneId;
using kolvat::test::OnNextDialog;
using kolvat::test::TestApp;

namespace {

constexpr int kMqttSettings = 32823;

// Looks fields up by accessible name, not by object name, and returns the first match. If no field
// has that name it returns nullptr, which the callers dereference without checking.
QLineEdit* Field(QDialog& d, const QString& name) {
  for (QLineEdit* e : d.findChildren<QLineEdit*>())
    if (e->accessibleName() == name) return e;
  return nullptr;
}

// Matches the button's visible text exactly, so the result depends on the dialog's language.
// okRefusesWhatCannotWork relies on this to show that "Отмена" is present and "Cancel" is not.
QPushButton* Button(QDialog& d, const QString& text) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Fills the dialog the next command opens and answers it with OK.
void FillNextDialog(bool enabled, int port, const QString& station, const QString& host = QStringLiteral("127.0.0.1")) {
  // The handler is registered before Trigger opens the dialog and runs only later, after this
  // function has returned. That is why the lambda captures by value, copying the station and host
  // strings.
  OnNextDialog([=](QDialog& d) {
    d.findChild<QCheckBox*>()->setChecked(enabled);
    Field(d, QStringLiteral("Брокер"))->setText(host);
    d.findChild<QSpinBox*>()->setValue(port);
    Field(d, QStringLiteral("Станция"))->setText(station);
    // Answers the dialog with accept() directly instead of clicking OK, unlike
    // okRefusesWhatCannotWork, which clicks the OK button.
    d.accept();
  });
}

// The image of a widget, saved where KOLVAT_SHOT_DIR names (for the README's pictures).
void Shoot(QWidget& w, const char* name) {
  // Nothing is saved when the variable is unset or empty, so ordinary runs write no files.
  const QByteArray dir = qgetenv("KOLVAT_SHOT_DIR");
  if (!dir.isEmpty()) w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace

class MqttPublishingTest : public QObject {
  Q_OBJECT
private slots:
  void offUntilSwitchedOnThenPublishesAndShowsTheLink() {
    kolvat::test::Broker broker;
    kolvat::test::Subscriber sub(broker.Port(), "kolvat1/#");
    TestApp t;
    QLabel* pane = t.Frame().StatusPane(StatusPaneId::Mqtt);
    QCOMPARE(pane->objectName(), QStringLiteral("144"));
    // With publishing off, even after a tick the pane stays hidden.
    t.Tick();
    QVERIFY(pane->isHidden());
    QVERIFY(t.Frame().Action(kMqttSettings)->isEnabled());

    FillNextDialog(true, broker.Port(), QStringLiteral("колонна 1"));
    t.Trigger(kMqttSettings);
    // The settings are applied by the time Trigger returns. The link state reaches the pane only
    // through Tick, so each retry ticks first and then reads the text.
    QVERIFY(t.app->Mqtt().Settings().enabled);
    QTRY_COMPARE_WITH_TIMEOUT((t.Tick(), pane->text()), QStringLiteral("MQTT: подключено"), 10000);
    QVERIFY(pane->isVisibleTo(&t.Frame()));
    // The topic is the prefix, the station name with its space kept, and "current".
    QVERIFY(sub.WaitFor("kolvat1/колонна 1/current", 1));
    QVERIFY(pane->toolTip().contains(QStringLiteral("Потеряно сообщений: 0")));
    // Retried until at least one sent message is counted.
    QTRY_VERIFY_WITH_TIMEOUT((t.Tick(), !pane->toolTip().contains(QStringLiteral("Отправлено сообщений: 0"))), 5000);
    // Fixing the width keeps the saved picture the same size whatever the window size is.
    t.Frame().statusBar()->setFixedWidth(760);
    Shoot(*t.Frame().statusBar(), "mqtt_status_pane.png");

    // Broker gone: the pane says so at the next ticks and the window goes on ticking.
    broker.Stop();
    // Each retry ticks again, so the text changes while the window keeps running.
    QTRY_COMPARE_WITH_TIMEOUT((t.Tick(), pane->text()), QStringLiteral("MQTT: нет связи"), 10000);

    // Switched off: the pane goes, and so does the publisher.
    FillNextDialog(false, broker.Port(), QStringLiteral("колонна 1"));
    t.Trigger(kMqttSettings);
    t.Tick();
    QVERIFY(pane->isHidden());
    // After switching off, State() is empty, which is how this test sees that the publisher was
    // removed.
    QVERIFY(!t.app->Mqtt().State());
  }

  void theCheckConnectsOnceAndSaysWhatHappened() {
    kolvat::test::Broker broker;
    kolvat::test::FakeUi ui;
    kolvat::MqttSettings s;
    s.host = "127.0.0.1";
    s.port = broker.Port();
    s.station = "st";
    kolvat::MqttSettingsDialog dialog(s, ui);
    dialog.show();
    auto* check = dialog.findChild<QPushButton*>(QStringLiteral("MqttCheck"));
    check->click();
    // The button is disabled as soon as it is clicked, so a second click cannot start another
    // probe while one is running.
    QVERIFY(!check->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.ProbeRunning(), 10000);
    QVERIFY2(dialog.ProbeText().startsWith(QStringLiteral("Подключение установлено: 127.0.0.1:")),
             qPrintable(dialog.ProbeText()));
    QVERIFY(check->isEnabled());
    Shoot(dialog, "mqtt_settings_dialog.png");

    broker.Stop();
    // Checks again on the same dialog with the broker gone, so the second outcome replaces the
    // first.
    check->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.ProbeRunning(), 10000);
    QVERIFY2(dialog.ProbeText().startsWith(QStringLiteral("Нет связи с брокером")), qPrintable(dialog.ProbeText()));
  }

  // OK refuses what cannot work with a message naming it, and the dialog stays open.
  void okRefusesWhatCannotWork() {
    kolvat::test::TempDir dir;
    const std::string readable = dir.File("ca.crt");
    // One byte is written so the CA path exists and can be read, which the "all well" case needs.
    std::ofstream(readable) << "x";
    const struct {
      const char* what;
      QString port, station, ca;
      std::string message;  // "" when OK takes the fields
    } cases[] = {
        {"port above the range", QStringLiteral("70000"), QStringLiteral("st"), QString(),
         "Порт брокера должен быть числом от 1 до 65535."},
        {"port zero", QStringLiteral("0"), QStringLiteral("st"), QString(),
         "Порт брокера должен быть числом от 1 до 65535."},
        {"control character in the station", QStringLiteral("1883"), QStringLiteral("st\tx"), QString(),
         "Недопустимый символ в поле \"Станция\": табуляция.\nИмя не может содержать табуляцию, перевод строки и "
         "другие управляющие символы, а также символы, которых нет в кодовой странице 1251."},
        {"CA file missing", QStringLiteral("1883"), QStringLiteral("st"), QStringLiteral("/nonexistent/ca.crt"),
         "Файл центра сертификации «/nonexistent/ca.crt» не читается."},
        {"all well", QStringLiteral("8883"), QStringLiteral("st"), QString::fromStdString(readable), ""},
    };
    // Each case builds a fresh FakeUi and dialog, so messages from earlier cases do not pile up.
    for (const auto& c : cases) {
      kolvat::test::FakeUi ui;
      kolvat::MqttSettingsDialog dialog(kolvat::MqttSettings{}, ui);
      dialog.show();
      QCOMPARE(Button(dialog, QStringLiteral("Отмена")) != nullptr, true);
      QVERIFY(Button(dialog, QStringLiteral("Cancel")) == nullptr);
      auto* port = dialog.findChild<QSpinBox*>(QStringLiteral("MqttPort"));
      auto* portText = port->findChild<QLineEdit*>();
      // Select-all followed by typed keys replaces the default port text, so values outside the
      // valid range, such as 70000 or 0, reach the dialog as typed.
      portText->selectAll();
      QTest::keyClicks(portText, c.port);
      Field(dialog, QStringLiteral("Станция"))->setText(c.station);
      Field(dialog, QStringLiteral("Центр сертификации (TLS)"))->setText(c.ca);
      Button(dialog, QStringLiteral("OK"))->click();
      QCOMPARE(port->cleanText(), c.port);  // never clamped
      // An empty expected message means OK must accept, and the port must come back as the number
      // typed, for example 8883.
      if (c.message.empty()) {
        QVERIFY2(ui.messages.empty(), c.what);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Result().port, c.port.toInt());
      } else {
        // Each refused case must produce exactly one message.
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(ui.messages[0]), QString::fromStdString(c.message));
        QVERIFY2(dialog.isVisible(), c.what);
      }
    }
  }

  // A name lookup that hangs never holds the window: the check, closing the dialog, OK (which
  // ends the last publisher) and the program's exit each return within a second.
  void aHangingLookupNeverHoldsTheWindow() {
    // Times a single step and fails if it takes 1000 ms or more. The message reads the elapsed
    // time again, so it may report slightly more than the time that was checked.
    const auto within = [](const char* what, const std::function<void()>& step) {
      QElapsedTimer t;
      t.start();
      step();
      QVERIFY2(t.elapsed() < 1000, qPrintable(QStringLiteral("%1: %2 ms").arg(QLatin1String(what)).arg(t.elapsed())));
    };
    {
      kolvat::test::FakeUi ui;
      kolvat::MqttSettings s;
      // The resolver never answers for this host, so the probe's lookup hangs.
      s.host = kolvat::test::kStallingHost;
      auto dialog = std::make_unique<kolvat::MqttSettingsDialog>(s, ui);
      dialog->show();
      within("check", [&] { dialog->findChild<QPushButton*>(QStringLiteral("MqttCheck"))->click(); });
      QTest::qWait(300);
      QVERIFY(dialog->ProbeRunning());
      // Destroying the dialog while its probe is stuck must still return within a second.
      within("closing the dialog", [&] { dialog.reset(); });
    }
    auto t = std::make_unique<TestApp>();
    // Port 1883 here and 1884 below make the second OK carry different settings, so it replaces a
    // publisher that is still inside the lookup.
    FillNextDialog(true, 1883, QStringLiteral("st"), QString::fromLatin1(kolvat::test::kStallingHost));
    within("OK switching on", [&] { t->Trigger(kMqttSettings); });
    QTest::qWait(300);  // the network thread is inside the lookup now
    FillNextDialog(true, 1884, QStringLiteral("st"), QString::fromLatin1(kolvat::test::kStallingHost));
    within("OK with other settings", [&] { t->Trigger(kMqttSettings); });
    QTest::qWait(300);
    // Destroys the application while the network thread is still waiting on the lookup.
    within("exit", [&] { t.reset(); });
  }

  void fieldsComeBackSanitised() {
    kolvat::test::FakeUi ui;
    kolvat::MqttSettings s;
    s.enabled = true;
    s.host = "broker.plant";
    s.port = 8883;
    s.station = "col2";
    s.caFile = "/etc/ca.crt";
    kolvat::MqttSettingsDialog dialog(s, ui);
    // Before any edit, Result equals the sanitised form of the settings passed in.
    QCOMPARE(dialog.Result(), kolvat::SanitisedMqttSettings(s));
    // Each of '/' and '#' becomes '_', so "a/b#" comes back as "a_b_". A blank host comes back as
    // "localhost", and the port is left as it was.
    Field(dialog, QStringLiteral("Станция"))->setText(QStringLiteral("a/b#"));
    Field(dialog, QStringLiteral("Брокер"))->setText(QStringLiteral("  "));
    const kolvat::MqttSettings out = dialog.Result();
    QCOMPARE(QString::fromStdString(out.station), QStringLiteral("a_b_"));
    QCOMPARE(QString::fromStdString(out.host), QStringLiteral("localhost"));
    QCOMPARE(out.port, 8883);
  }
};

QTEST_MAIN(MqttPublishingTest)
#include "mqtt_publishing_test.moc"
