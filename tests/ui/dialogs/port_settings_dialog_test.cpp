/*
 * Tests the port settings dialog against a real serial port object that reads its settings from
 * memory and looks for devices and the device tree under a temporary folder. Rig builds that port
 * and a fake user, and its Dialog method hands the dialog a lister that returns fixed entries in
 * place of a device search. Controls are found by object names made from numeric ids. The tests
 * cover the layout and validators, how a list entry becomes a port number, the checks that run
 * before OK accepts, opening a pseudo terminal, Close ComPort followed by Cancel, and Return in
 * the modal loop.
 */
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/link/serial_port.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temp_dir.h"
#include "ui/dialogs/port_settings_dialog.h"

using kolvat::PortSettingsDialog;

namespace {

// A port that opened nothing at its start ("COM7" leads into an empty temporary folder) and the
// fake user that answers both the port and the dialog.
struct Rig {
  // Owns the folder that the port's device prefix and device tree point into, so it must outlive
  // port; members are destroyed in reverse order, so port goes first.
  kolvat::test::TempDir dir;
  kolvat::test::MemorySettings settings;
  kolvat::test::FakeUi ui;
  std::unique_ptr<kolvat::CRS> port;

  Rig() {
    // The port reads number 7 while it is being built; tests later expect PortName "COM7",
    // ComPortNumber 7 and BaudRate 9600 whenever a dialog changes nothing.
    settings.values["RS-232/ComPortNumber"] = 7;
    port = std::make_unique<kolvat::CRS>(
        settings, ui, kolvat::SerialPaths{.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.File("sys")});
  }
  std::unique_ptr<PortSettingsDialog> Dialog(std::vector<std::string> names) {
    // The lister lambda copies names, appends them to the output vector and returns their count,
    // which makes the entries and their order exactly those given. The third argument is null.
    return std::make_unique<PortSettingsDialog>(*port, ui, nullptr, [names](std::vector<std::string>& out) {
      out.insert(out.end(), names.begin(), names.end());
      return static_cast<int>(names.size());
    });
  }
};

template <class W>
W* Control(QWidget& dialog, int id) {
  // Looks a control up by the object name that is its id in decimal, so 1005 finds the child named
  // "1005"; the result is null when no child of type W has that name.
  return dialog.findChild<W*>(QString::number(id));
}

QStringList Entries(QWidget& dialog) {
  QStringList out;
  auto* list = Control<QListWidget>(dialog, 1013);
  // A missing list yields an empty result, so the comparison fails instead of crashing.
  for (int i = 0; list != nullptr && i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Only Invalid counts as refused, so partial input that the validator rates Intermediate (such as
// a lone "-") is admitted; pos is required by validate() and is otherwise unused.
bool Admits(QLineEdit* edit, QString text) {
  int pos = 0;
  return edit->validator()->validate(text, pos) != QValidator::Invalid;
}

}  // namespace

class PortSettingsDialogTest : public QObject {
  Q_OBJECT
private slots:
  void showsItsControlsWithThePortsValues() {
    Rig r;
    r.port->EnbMsg = 0;
    r.port->BaudRate = 4800;
    auto d = r.Dialog({"COM3"});
    QCOMPARE(d->windowTitle(), QStringLiteral("Установка параметров"));
    QVERIFY(d->isModal());
    auto* group = d->findChild<QGroupBox*>();
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), QStringLiteral("ComPort Settings"));
    QStringList labels;
    for (const QLabel* l : group->findChildren<QLabel*>()) labels << l->text();
    QCOMPARE(labels, (QStringList{"ComPortNumber (1...)", "BaudRate (2400..115200)"}));
    // The port-number edit (1000) and the baud edit (1005) must both sit directly in the group
    // box.
    for (const int id : {1000, 1005}) QCOMPARE(Control<QLineEdit>(*d, id)->parent(), group);
    QCOMPARE(Control<QCheckBox>(*d, 1001)->parent(), group);
    QCOMPARE(Control<QCheckBox>(*d, 1001)->text(), QStringLiteral("Enable Messages"));
    QVERIFY(!Control<QCheckBox>(*d, 1001)->isChecked());
    QCOMPARE(Control<QLineEdit>(*d, 1005)->text(), QStringLiteral("4800"));
    QVERIFY(!Control<QListWidget>(*d, 1013)->isSortingEnabled());
    const struct {
      int id;
      const char* text;
    } buttons[] = {
        {1004, "Close ComPort"}, {1002, "GetDefaultSettings"}, {1003, "SetAsDefault"}, {1, "OK"}, {2, "Cancel"}};
    for (const auto& b : buttons) {
      auto* button = Control<QPushButton>(*d, b.id);
      QVERIFY2(button != nullptr, b.text);
      QCOMPARE(button->text(), QString::fromUtf8(b.text));
      // OK (id 1) must be the only default button, which is what lets Return accept the dialog.
      QCOMPARE(button->isDefault(), b.id == 1);
    }

    auto* portEdit = Control<QLineEdit>(*d, 1000);
    auto* baudEdit = Control<QLineEdit>(*d, 1005);
    // The port-number edit admits a leading minus and any number of digits while the user types,
    // "123456" included; the range -1..32 is enforced only when OK is pressed.
    for (const char* ok : {"-1", "-", "0", "32", "123456"}) QVERIFY2(Admits(portEdit, ok), ok);
    for (const char* bad : {"1-", "a", "+1", " 1", "1.5"}) QVERIFY2(!Admits(portEdit, bad), bad);
    QVERIFY(Admits(baudEdit, "115200"));
    // The baud edit admits digits alone, with no sign and no blanks.
    for (const char* bad : {"-1", "-", "9600a", "96 00"}) QVERIFY2(!Admits(baudEdit, bad), bad);

    // A fresh rig with EnbMsg 5 shows that any nonzero value checks the box, not just 1.
    Rig on;
    on.port->EnbMsg = 5;
    QVERIFY(Control<QCheckBox>(*on.Dialog({}), 1001)->isChecked());
  }

  void listsThePortsFoundAndFollowsTheSelection() {
    Rig r;
    // The expected numbers, traced: "COM12" gives 12, "/dev/ttyS2" gives 2+1=3, "/dev/ttyUSB0"
    // gives the port's own 7, and "/dev/ttyS10" gives 11.
    auto d = r.Dialog({"COM12", "/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyS10"});
    QCOMPARE(Entries(*d), (QStringList{"COM12", "/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyS10"}));
    auto* list = Control<QListWidget>(*d, 1013);
    auto* portEdit = Control<QLineEdit>(*d, 1000);
    // The first entry starts out selected, and its number is already in the edit before the user
    // does anything.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(portEdit->text(), QStringLiteral("12"));
    const struct {
      int row;
      const char* number;
    } steps[] = {{1, "3"}, {2, "7"}, {3, "11"}, {0, "12"}};
    for (const auto& s : steps) {
      list->setCurrentRow(s.row);
      QCOMPARE(portEdit->text(), QString::fromUtf8(s.number));
    }
    // Changing the selection while the edits hold valid values produces no message.
    QVERIFY(r.ui.messages.empty());

    // Nothing found: the one entry says so and the number is -1.
    auto none = r.Dialog({});
    // An empty lister still leaves one selectable row, so the list is never empty.
    QCOMPARE(Entries(*none), QStringList{"Нет СОМ портов"});
    QCOMPARE(Control<QListWidget>(*none, 1013)->currentRow(), 0);
    QCOMPARE(Control<QLineEdit>(*none, 1000)->text(), QStringLiteral("-1"));

    // Without a lister the dialog asks the port, which reads the device tree.
    const std::filesystem::path tty = std::filesystem::path(r.dir.Dir()) / "sys" / "class" / "tty";
    // Only tty entries that have device/driver folders are set up; ttyS1 also gets a type file so
    // that the port's own search counts it.
    std::filesystem::create_directories(tty / "ttyUSB0" / "device" / "driver");
    std::filesystem::create_directories(tty / "ttyS1" / "device" / "driver");
    kolvat::test::WriteBytes((tty / "ttyS1" / "type").string(), "4\n");
    // Built with no lister, the dialog asks the port for entries, which lists them ttyS1 first;
    // ttyS1 then gives 1+1=2.
    PortSettingsDialog own(*r.port, r.ui);
    QCOMPARE(Entries(own), (QStringList{"/dev/ttyS1", "/dev/ttyUSB0"}));
    QCOMPARE(Control<QLineEdit>(own, 1000)->text(), QStringLiteral("2"));
  }

  void anEntrysPortNumber() {
    const struct {
      const char* entry;
      int number;
    } cases[] = {
        {"COM3", 3},
        {"COM12", 12},
        {"COM", 0},
        {"COMx", 0},
        {"COM-4", -4},
        {"COM 5", 5},
        {"COM99999999999", INT_MAX},
        {"/dev/ttyS0", 1},
        {"/dev/ttyS31", 32},
        {"/dev/ttyUSB0", 7},
        {"/dev/ttyS", 7},
        {"/dev/ttyS2x", 7},
        {"/dev/pts/3", 7},
        {"Нет СОМ портов", -1},
    };
    // 7 is the number returned for entries that name no number. A "COM" entry is read from its
    // digits (a leading blank and a minus are accepted, text gives 0, overflow clamps to INT_MAX).
    // "/dev/ttyS<n>" gives n+1 only when digits alone follow. The no-ports text gives -1.
    for (const auto& c : cases) QCOMPARE(PortSettingsDialog::PortNumberOf(QString::fromUtf8(c.entry), 7), c.number);
  }

  // Each row sets both edits and presses OK. The port number must lie in -1..32 and the baud in
  // 2400..115200, and when both are bad only the port message appears.
  void okChecksTheEditsFirst_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("message");  // empty: accepted
    const QString baudRange = QStringLiteral("Please enter an integer between 2400 and 115200.");
    const QString portRange = QStringLiteral("Please enter an integer between -1 and 32.");
    const QString notANumber = QStringLiteral("Please enter an integer.");
    QTest::newRow("baud 1200") << "1"
                               << "1200" << baudRange;
    QTest::newRow("baud 230400") << "1"
                                 << "230400" << baudRange;
    QTest::newRow("baud 2400") << "1"
                               << "2400"
                               << "";
    QTest::newRow("baud 115200") << "32"
                                 << "115200"
                                 << "";
    QTest::newRow("baud huge") << "1"
                               << "99999999999999999999999" << baudRange;
    QTest::newRow("baud empty") << "1"
                                << "" << notANumber;
    QTest::newRow("baud negative") << "1"
                                   << "-9600" << baudRange;
    QTest::newRow("port 33") << "33"
                             << "9600" << portRange;
    QTest::newRow("port -2") << "-2"
                             << "9600" << portRange;
    QTest::newRow("port -1") << "-1"
                             << "9600"
                             << "";
    QTest::newRow("port 0") << "0"
                            << "4800"
                            << "";
    QTest::newRow("port minus") << "-"
                                << "9600" << notANumber;
    QTest::newRow("both bad: the port first") << "33"
                                              << "1200" << portRange;
  }
  void okChecksTheEditsFirst() {
    QFETCH(QString, port);
    QFETCH(QString, baud);
    QFETCH(QString, message);
    Rig r;
    r.port->EnbMsg = 0;
    // A path that does not exist lets OK be accepted without opening a device, and EnbMsg 0 keeps
    // the port's own reports out of ui.messages so only validation messages are counted.
    auto d = r.Dialog({"/dev/kolvat-no-such-port"});
    d->show();
    Control<QLineEdit>(*d, 1000)->setText(port);
    Control<QLineEdit>(*d, 1005)->setText(baud);
    Control<QPushButton>(*d, 1)->click();
    if (message.isEmpty()) {
      QVERIFY(r.ui.messages.empty());
      QCOMPARE(d->result(), int(QDialog::Accepted));
      QVERIFY(!d->isVisible());
      // The number comes from the edit even though PortName is the selected entry, so the two can
      // disagree.
      QCOMPARE(r.port->ComPortNumber, port.toInt());
      QCOMPARE(r.port->BaudRate, baud.toInt());
      QCOMPARE(r.port->PortName, std::string("/dev/kolvat-no-such-port"));
    } else {
      QCOMPARE(r.ui.messages, std::vector<std::string>{message.toStdString()});
      QVERIFY(d->isVisible());
      QCOMPARE(d->result(), int(QDialog::Rejected));
      // A refused OK leaves every port field as the rig set it, so nothing is written half-way.
      QCOMPARE(r.port->ComPortNumber, 7);
      QCOMPARE(r.port->BaudRate, 9600);
      QCOMPARE(r.port->PortName, std::string("COM7"));
    }
  }

  // The edits are read before the number follows the new entry, so a bad value is told about
  // even though the port number is then replaced.
  void aNewSelectionReadsTheEditsFirst() {
    Rig r;
    auto d = r.Dialog({"COM4", "/dev/ttyS5"});
    // 100 is below the baud range; the selection change that follows must report it.
    Control<QLineEdit>(*d, 1005)->setText(QStringLiteral("100"));
    Control<QListWidget>(*d, 1013)->setCurrentRow(1);
    QCOMPARE(r.ui.messages, std::vector<std::string>{"Please enter an integer between 2400 and 115200."});
    // The number still follows the new entry: "/dev/ttyS5" gives 5+1=6.
    QCOMPARE(Control<QLineEdit>(*d, 1000)->text(), QStringLiteral("6"));
    // The bad baud is not stored; the port keeps 9600.
    QCOMPARE(r.port->BaudRate, 9600);
  }

  void okOpensTheSelectedEntry() {
    // The pseudo terminal gives a real tty that can be opened; an empty path means it could not be
    // created.
    kolvat::test::PseudoTerminal pty;
    QVERIFY(!pty.path.empty());
    // Runs once with messages enabled and once with them disabled, each on a fresh rig.
    for (const bool shown : {true, false}) {
      Rig r;
      auto d = r.Dialog({"COM5", pty.path});
      Control<QListWidget>(*d, 1013)->setCurrentRow(1);
      Control<QCheckBox>(*d, 1001)->setChecked(shown);
      Control<QLineEdit>(*d, 1005)->setText(QStringLiteral("19200"));
      d->show();
      Control<QPushButton>(*d, 1)->click();
      QCOMPARE(d->result(), int(QDialog::Accepted));
      QCOMPARE(r.port->PortOpen, 1);
      QCOMPARE(r.port->PortName, pty.path);
      QCOMPARE(r.port->EnbMsg, shown ? 1 : 0);
      QCOMPARE(r.port->BaudRate, 19200);
      // A /dev/pts path names no number, so the number stays at the port's 7.
      QCOMPARE(r.port->ComPortNumber, 7);
      QVERIFY(r.port->PortMsg.starts_with("Success opening port hCom="));
      QVERIFY(
          r.port->PortMsg.ends_with("\nSecond DCB: BaudRate=9600 ByteSize=8 Parity=0 StopBits=2\nSuccess Init RS232"));
      // The open report is shown to the user only when Enable Messages is checked.
      QCOMPARE(r.ui.messages, shown ? std::vector<std::string>{r.port->PortMsg} : std::vector<std::string>{});
      const termios t = pty.Get();
      // The device itself is expected at 9600 although BaudRate reads 19200, which matches the
      // "Second DCB" line of the report.
      QCOMPARE(cfgetospeed(&t), speed_t{B9600});
      // A device no port number names is the one opened at the next start.
      QCOMPARE(r.port->ChosenDevice, pty.path);
    }
  }

  void closeComPortActsAtOnceAndCancelKeepsTheRest() {
    kolvat::test::PseudoTerminal pty;
    QVERIFY(!pty.path.empty());
    Rig r;
    // The pty is opened directly, before the dialog exists, so that Close ComPort has an open port
    // to close.
    QCOMPARE(r.port->OpenPort(pty.path, false), 1);
    auto d = r.Dialog({"COM3"});
    d->show();
    Control<QLineEdit>(*d, 1000)->setText(QStringLiteral("5"));
    Control<QLineEdit>(*d, 1005)->setText(QStringLiteral("4800"));
    Control<QCheckBox>(*d, 1001)->setChecked(false);
    // Close ComPort acts on the port at once: it closes the port and releases the device lock
    // while the dialog stays open.
    Control<QPushButton>(*d, 1004)->click();
    QCOMPARE(r.port->PortOpen, 0);
    QVERIFY(!pty.Locked());
    QVERIFY(d->isVisible());
    // Neither default-settings button closes the dialog.
    for (const int id : {1002, 1003}) Control<QPushButton>(*d, id)->click();
    QVERIFY(d->isVisible());

    // Cancel discards the edited 5, 4800 and the cleared box, but the closing done earlier stays
    // in effect; PortName keeps the pty path.
    Control<QPushButton>(*d, 2)->click();
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(r.port->PortOpen, 0);
    QCOMPARE(r.port->PortName, pty.path);
    QCOMPARE(r.port->ComPortNumber, 7);
    QCOMPARE(r.port->BaudRate, 9600);
    QCOMPARE(r.port->EnbMsg, 1);
    QVERIFY(r.ui.messages.empty());
  }

  // Run as the program runs it: modal, and Return presses the default button.
  void returnConfirmsTheModalDialog() {
    Rig r;
    r.port->EnbMsg = 0;
    auto d = r.Dialog({"COM9"});
    // Both timers take the dialog as their context, so they are dropped if it is destroyed. The
    // first presses Return once exec() is running its event loop.
    QTimer::singleShot(0, d.get(), [&d] { QTest::keyClick(d.get(), Qt::Key_Return); });
    // The fallback ends exec() with -1 after five seconds, so a dialog that ignores Return fails
    // the test instead of hanging.
    QTimer::singleShot(5000, d.get(), [&d] { d->done(-1); });
    QCOMPARE(d->exec(), int(QDialog::Accepted));
    QCOMPARE(r.port->PortName, std::string("COM9"));
    // "COM9" gives both the port name and the number 9.
    QCOMPARE(r.port->ComPortNumber, 9);
  }
};

// QTEST_MAIN creates the QApplication that widget tests need.
QTEST_MAIN(PortSettingsDialogTest)
#include "port_settings_dialog_test.moc"
