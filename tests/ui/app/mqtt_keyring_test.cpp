// The MQTT password: typed once, kept in the desktop's keyring (a real Secret Service on the test's
// own D-Bus session, see keyring_session.sh), never in the settings file, and used to log in to a
// broker that demands it, also after a restart. Without a keyring it lasts the session, and the
// dialog says so.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/publish/mqtt_service.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/test_app.h"
#include "ui/dialogs/mqtt_settings_dialog.h"
#include "ui/platform/qt_keychain_store.h"

using kolvat::StatusPaneId;
using kolvat::test::OnNextDialog;
using kolvat::test::TestApp;

namespace {

constexpr int kMqttSettings = 32823;
const QString kUser = QStringLiteral("оператор");
const QString kPassword = QStringLiteral("пароль-испытания-7");

QLineEdit* Field(QDialog& d, const QString& name) {
  for (QLineEdit* e : d.findChildren<QLineEdit*>())
    if (e->accessibleName() == name) return e;
  return nullptr;
}

// A broker that lets in only the operator with the test's password.
struct LockedBroker {
  kolvat::test::TempDir dir;
  std::string passwords = dir.File("passwords");
  bool made = std::system(("mosquitto_passwd -c -b '" + passwords + "' '" + kUser.toStdString() + "' '" +
                           kPassword.toStdString() + "' >/dev/null 2>&1")
                              .c_str()) == 0;
  kolvat::test::Broker broker{"allow_anonymous false\npassword_file " + passwords + "\n"};
};

void LogInWithNextDialog(int port, const QString& password, QString* keyringNote = nullptr) {
  OnNextDialog([=](QDialog& d) {
    d.findChild<QCheckBox*>()->setChecked(true);
    Field(d, QStringLiteral("Брокер"))->setText(QStringLiteral("127.0.0.1"));
    d.findChild<QSpinBox*>()->setValue(port);
    Field(d, QStringLiteral("Станция"))->setText(QStringLiteral("st"));
    Field(d, QStringLiteral("Имя пользователя"))->setText(kUser);
    Field(d, QStringLiteral("Пароль"))->setText(password);
    if (keyringNote) *keyringNote = d.findChild<QLabel*>(QStringLiteral("MqttKeyring"))->text();
    d.accept();
  });
}

std::optional<QString> ReadKeyring(const kolvat::MqttSettings& s) {
  kolvat::QtKeychainStore store;
  bool done = false;
  std::optional<QString> found;
  store.Read(kolvat::MqttService::PasswordKey(s), [&](kolvat::SecretStore::Outcome o, std::string secret) {
    done = true;
    if (o == kolvat::SecretStore::Outcome::Found) found = QString::fromStdString(secret);
  });
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 10000) QTest::qWait(20);
  return found;
}

QByteArray SettingsFile(TestApp& t) {
  QFile f(t.dir.filePath(QStringLiteral("Kolvat1.ini")));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class MqttKeyringTest : public QObject {
  Q_OBJECT
private slots:
  void thePasswordLivesInTheKeyringAndLogsIn() {
    LockedBroker locked;
    QVERIFY(locked.made);
    auto t = std::make_unique<TestApp>();
    QLabel* pane = t->Frame().StatusPane(StatusPaneId::Mqtt);
    LogInWithNextDialog(locked.broker.Port(), kPassword);
    t->Trigger(kMqttSettings);
    QTRY_COMPARE_WITH_TIMEOUT((t->Tick(), pane->text()), QStringLiteral("MQTT: подключено"), 10000);
    const kolvat::MqttSettings settings = t->app->Mqtt().Settings();
    QTRY_COMPARE_WITH_TIMEOUT(ReadKeyring(settings), std::optional<QString>(kPassword), 10000);
    QVERIFY(t->app->Mqtt().KeyringAvailable());
    const QByteArray stored = SettingsFile(*t);
    QVERIFY(stored.contains(kUser.toUtf8()) || stored.contains("User="));
    QVERIFY(!stored.contains(kPassword.toUtf8()));
    QVERIFY(!stored.toLower().contains("password"));

    // Started again from the same settings: the password comes from the keyring alone.
    t.reset();
    TestApp again(stored);
    QLabel* paneAgain = again.Frame().StatusPane(StatusPaneId::Mqtt);
    QTRY_COMPARE_WITH_TIMEOUT((again.Tick(), paneAgain->text()), QStringLiteral("MQTT: подключено"), 10000);
    QCOMPARE(QString::fromStdString(again.app->Mqtt().Settings().password), kPassword);

    // A wrong password is refused by the broker, in Russian.
    LogInWithNextDialog(locked.broker.Port(), QStringLiteral("неверный"));
    again.Trigger(kMqttSettings);
    QTRY_VERIFY_WITH_TIMEOUT(
        (again.Tick(), paneAgain->toolTip().contains(QStringLiteral("Брокер отказал: нет прав на подключение"))),
        10000);
  }

  // Run with no session bus at all: nothing answers for the keyring.
  void withoutAKeyringThePasswordLastsTheSession() {
    LockedBroker locked;
    QVERIFY(locked.made);
    TestApp t;
    QLabel* pane = t.Frame().StatusPane(StatusPaneId::Mqtt);
    LogInWithNextDialog(locked.broker.Port(), kPassword);
    t.Trigger(kMqttSettings);
    QTRY_COMPARE_WITH_TIMEOUT((t.Tick(), pane->text()), QStringLiteral("MQTT: подключено"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!t.app->Mqtt().KeyringAvailable(), 10000);
    QVERIFY(!SettingsFile(t).contains(kPassword.toUtf8()));
    QString note;
    LogInWithNextDialog(locked.broker.Port(), kPassword, &note);
    t.Trigger(kMqttSettings);
    QCOMPARE(note, QStringLiteral("Связка ключей рабочего стола не отвечает: пароль хранится только до выхода из "
                                  "программы."));
  }
};

QTEST_MAIN(MqttKeyringTest)
#include "mqtt_keyring_test.moc"
