#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/alarm_states.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/recorded_alarms.h"
#include "core/doc/recorded_data.h"
#include "core/link/controller_model.h"
#include "tests/support/test_app.h"
#include "ui/app/command_table.h"
#include "ui/app/data_file_open.h"
#include "ui/app/data_file_window.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/alarm_journal_window.h"
#include "ui/views/graph_view.h"

using kolvat::AlarmEvent;
using kolvat::AlarmJournalWindow;
using kolvat::StatusPaneId;
using kolvat::test::TestApp;

// Stands in for the desktop's notification service on the session bus and counts what it is told.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
  QStringList summaries;
  QStringList bodies;
public slots:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
              const QVariantMap&, int) {
    summaries << summary;
    bodies << body;
    return static_cast<uint>(summaries.size());
  }
};

namespace {

// A running program ticked by hand (its own second stopped), monitoring.
struct Running : TestApp {
  Running() {
    Frame().Timer().stop();
    Trigger(kolvat::cmd::kMonitoring);
    Tick();
  }
  void Raise(std::uint16_t alarms, std::uint16_t signalBits) {
    app->Model().RaiseStates(alarms, signalBits);
    Tick();
  }
  QString Pane() const { return Frame().StatusPane(StatusPaneId::Alarms)->text(); }
};

// A row as an operator reads it, written out from the event's fields.
// Edges only; the point as the readout numbers it (the first is 1).
QStringList ExpectedRow(const AlarmEvent& e) {
  const char* what[2][2] = {{"Авария снята", "Авария"}, {"Сигнал снят", "Сигнал"}};
  return {e.time == 0 ? QString() : QDateTime::fromSecsSinceEpoch(e.time).toString("dd.MM.yyyy HH:mm:ss"),
          QString::number(e.timeCounter),
          e.point < 0 ? QString() : QString::number(e.point + 1),
          QString::fromUtf8(what[e.edge.kind == kolvat::AlarmKind::Alarm ? 0 : 1][e.edge.raised ? 1 : 0]),
          QString::fromStdString(e.nickName),
          QString::fromStdString(e.longName),
          QString::fromStdString(e.valueText),
          QString::fromStdString(e.levelText),
          QString::number(e.regime),
          QString::fromStdString(e.note)};
}

QStringList RowOf(const AlarmJournalWindow& w, int row) {
  QStringList cells;
  for (int c = 0; c < w.Model().columnCount(); ++c) cells << w.Model().index(row, c).data().toString();
  return cells;
}

bool Red(const AlarmJournalWindow& w, int row) { return w.Model().index(row, 0).data(Qt::BackgroundRole).isValid(); }

}  // namespace

class AlarmJournalTest : public QObject {
  Q_OBJECT
private slots:
  // Events newest first with every field; raised rows red until acknowledged, selected or all;
  // the counts in the status bar; a beep per tick that raised an alarm, while switched on.
  void journalShowsAcknowledgesCountsAndSounds() {
    Running r;
    const int beeps = r.ui->beeps;
    r.Raise(0x0003, 0x0100);  // alarms 0 and 1 and signal 8 rise
    QCOMPARE(r.ui->beeps, beeps + 1);
    r.Raise(0x0002, 0x0100);  // alarm 0 falls
    QCOMPARE(r.ui->beeps, beeps + 1);
    const auto& events = r.Doc().Alarms().All();
    QCOMPARE(events.size(), std::size_t{4});
    QCOMPARE(r.Pane(), QStringLiteral("Аварий: 1, не квитировано: 2"));

    r.Trigger(kolvat::cmd::kAlarmJournal);
    auto* w = r.Frame().findChild<AlarmJournalWindow*>();
    QVERIFY(w != nullptr && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Журнал аварий и сигналов"));
    QCOMPARE(w->Model().rowCount(), 4);
    for (int row = 0; row < 4; ++row) QCOMPARE(RowOf(*w, row), ExpectedRow(events[3 - static_cast<std::size_t>(row)]));
    QCOMPARE(RowOf(*w, 0)[3], QStringLiteral("Авария снята"));
    const bool red[] = {false, true, true, true};
    for (int row = 0; row < 4; ++row) QCOMPARE(Red(*w, row), red[row]);

    // A new event comes in at the top while the window is open.
    r.Raise(0x0002, 0x0000);
    QCOMPARE(w->Model().rowCount(), 5);
    QCOMPARE(RowOf(*w, 0), ExpectedRow(events.back()));

    auto* ack = w->findChild<QPushButton*>(QStringLiteral("Acknowledge"));
    QVERIFY(!ack->isEnabled());  // nothing selected
    w->View().selectRow(3);      // alarm 1 rose
    QVERIFY(ack->isEnabled());
    ack->click();
    QVERIFY(events[1].acknowledged);
    QVERIFY(!events[0].acknowledged);
    QCOMPARE(RowOf(*w, 0)[3], QStringLiteral("Квитирование"));
    QVERIFY(RowOf(*w, 0)[9].startsWith(QStringLiteral("пользователь ")));
    QVERIFY(!Red(*w, 4) && Red(*w, 5));
    QCOMPARE(r.Pane(), QStringLiteral("Аварий: 1, не квитировано: 1"));
    w->View().clearSelection();
    QVERIFY(!ack->isEnabled());

    // "Квитировать все" asks first, naming what it acknowledges: alarm 0 and signal 8.
    auto* ackAll = w->findChild<QPushButton*>(QStringLiteral("AcknowledgeAll"));
    r.ui->questions.clear();
    r.ui->answers = {kolvat::UserInterface::Answer::No};
    ackAll->click();
    QCOMPARE(r.ui->questions, std::vector<std::string>{"Квитировать все неквитированные: аварий — 1, сигналов — 1?"});
    QCOMPARE(r.Doc().AlarmStateTable().UnacknowledgedAlarms(), 1);
    r.ui->answers = {kolvat::UserInterface::Answer::Yes};
    ackAll->click();
    QCOMPARE(r.Doc().AlarmStateTable().UnacknowledgedAlarms(), 0);
    QCOMPARE(r.Doc().AlarmStateTable().UnacknowledgedSignals(), 0);
    for (int row = 0; row < w->Model().rowCount(); ++row) QVERIFY(!Red(*w, row));
    QCOMPARE(r.Pane(), QStringLiteral("Аварий: 1, не квитировано: 0"));
    const int rowsNow = w->Model().rowCount();
    QCOMPARE(rowsNow, 8);  // five edges and three acknowledgements

    // Ctrl+C: the headings and the selected rows, tab-separated.
    w->View().setSelectionMode(QAbstractItemView::MultiSelection);
    w->View().selectRow(3);
    w->View().selectRow(5);
    QTest::keyClick(&w->View(), Qt::Key_C, Qt::ControlModifier);
    const QString expected =
        QStringLiteral("Время\tTime\tТочка\tСобытие\tВход\tПараметр\tЗначение\tУровень\tРежим\tПримечание\n") +
        ExpectedRow(events[4]).join('\t') + '\n' + ExpectedRow(events[2]).join('\t') + '\n';
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // Sound off, saved as its key; no beep for the next alarm.
    r.Trigger(kolvat::cmd::kAlarmSound);
    QCOMPARE(r.Doc().Alarm.AlarmSound, 0);
    QVERIFY(!r.Frame().Action(kolvat::cmd::kAlarmSound)->isChecked());
    r.Raise(0x0006, 0x0000);
    QCOMPARE(r.ui->beeps, beeps + 1);
    QVERIFY(!r.Frame().AlarmRepeatTimer().isActive());
    QSettings stored(r.dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Settings/AlarmSound")).toInt(), 0);
  }

  // While an alarm waits, the warning repeats; acknowledging stops it, and so does "Заглушить"
  // until the next new alarm. The summary lists the alarm with its state.
  void repeatingSoundStopsOnAcknowledgementAndSilence() {
    Running r;
    QTimer& repeat = r.Frame().AlarmRepeatTimer();
    QVERIFY(!repeat.isActive());
    r.Raise(0x0001, 0);
    QVERIFY(repeat.isActive());
    QCOMPARE(repeat.interval(), 5000);
    const int beeps = r.ui->beeps;
    QVERIFY(QMetaObject::invokeMethod(&repeat, "timeout"));
    QCOMPARE(r.ui->beeps, beeps + 1);
    AlarmJournalWindow& w = r.Frame().ShowAlarmJournal();
    QCOMPARE(w.Summary().rowCount(), 1);
    QCOMPARE(w.Summary().item(0, 1)->text(), QStringLiteral("активна, не квитирована"));
    w.Summary().selectRow(0);
    w.findChild<QPushButton*>(QStringLiteral("Acknowledge"))->click();
    QVERIFY(!repeat.isActive());
    QCOMPARE(w.Summary().item(0, 1)->text(), QStringLiteral("активна, квитирована"));

    r.Raise(0x0003, 0);
    QVERIFY(repeat.isActive());
    w.findChild<QPushButton*>(QStringLiteral("Silence"))->click();
    QVERIFY(!repeat.isActive());
    QVERIFY(r.Frame().AlarmsSilenced());
    r.Raise(0x0003, 0x0001);  // a signal does not end the silence
    QVERIFY(!repeat.isActive());
    r.Raise(0x0007, 0x0001);  // a new alarm does
    QVERIFY(repeat.isActive());
    QVERIFY(!r.Frame().AlarmsSilenced());
  }

  // "Отказы связи модели...": a box per link operation; ReadCurData checked, the link alarm
  // rises, and clears once the box is unchecked.
  void modelLinkFaultsRaiseTheLinkAlarm() {
    Running r;
    QAction* item = r.Frame().Action(kolvat::cmd::kModelLinkFaults);
    QVERIFY(item != nullptr && item->isEnabled());
    QCOMPARE(item->text(), QStringLiteral("Отказы связи модели..."));
    const auto setReadFails = [&](bool fail) {
      QTimer::singleShot(0, [fail] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ReadCurData"));
        QVERIFY(box != nullptr);
        QCOMPARE(dialog->findChildren<QCheckBox*>().size(), 9);
        box->setChecked(fail);
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
      });
      item->trigger();
    };
    setReadFails(true);
    r.Tick();
    const AlarmEvent& lost = r.Doc().Alarms().All().back();
    QCOMPARE(QString::fromUtf8(kolvat::AlarmEventName(lost)), QStringLiteral("Нет связи с блоком"));
    QVERIFY(r.Frame().AlarmRepeatTimer().isActive());
    AlarmJournalWindow& w = r.Frame().ShowAlarmJournal();
    QVERIFY(w.Model().index(0, 3).data(Qt::ToolTipRole).toString().contains(QStringLiteral("узнать нельзя")));
    setReadFails(false);
    r.Tick();
    QCOMPARE(QString::fromUtf8(kolvat::AlarmEventName(r.Doc().Alarms().All().back())),
             QStringLiteral("Связь восстановлена"));
  }

  // A raised alarm is a full-height line of its own colour on its point's column.
  void raisedAlarmsAreMarkedOnTheGraph() {
    Running r;
    r.Doc().Graphs.AlarmMarkColor = 0x2020C0;
    for (int i = 0; i < 40; ++i) r.Tick();
    r.Raise(0x0010, 0);
    for (int i = 0; i < 40; ++i) r.Tick();
    QCOMPARE(r.Doc().AlarmMarks().All().size(), std::size_t{1});
    const std::int64_t point = r.Doc().AlarmMarks().All().front().point;
    kolvat::CGView& view = r.Frame().Graph();
    view.Redraw();
    view.DrawPass();
    const QImage& canvas = view.Canvas();
    const QRgb ink = kolvat::ToQColor(0x2020C0).rgb();
    const auto inkIn = [&](int x) {
      int n = 0;
      for (int y = 0; y < canvas.height(); ++y) n += canvas.pixel(x, y) == ink;
      return n;
    };
    const int x = static_cast<int>(static_cast<double>(point) * view.PlotWidth() / 1000.0);
    QVERIFY2(inkIn(x) > canvas.height() / 2, qPrintable(QString::number(inkIn(x))));
    QVERIFY(inkIn(x + 20) < canvas.height() / 4);  // a label at most, no line
  }

  // A file recorded with the extended columns gives the viewer the live events and marks.
  void viewerRebuildsTheEventsOfAnExtendedFile() {
    Running r;
    const QString data = r.dir.filePath(QStringLiteral("Данные.txt"));
    r.Doc().ExtendedRecording = 1;
    r.Doc().Columns.ParamUse.fill(1);  // the values the events name are in the file
    r.ui->fileChoices = {data.toStdString()};
    QVERIFY(r.Doc().SwitchRecording(true));
    const std::uint16_t words[][2] = {{0x0001, 0}, {0x0003, 0x0100}, {0x0002, 0x0100}, {0, 0}};
    for (const auto& w : words) r.Raise(w[0], w[1]);
    r.Doc().SwitchRecording(false);

    auto* window = kolvat::ShowDataFile(data.toStdString(), r.Doc(), *r.ui, &r.Frame());
    QVERIFY(window != nullptr);
    // The file's first row finds alarm 0 standing, as a start would; every later event is live's.
    const auto& file = dynamic_cast<const kolvat::RecordedData&>(window->Source());
    std::vector<AlarmEvent> live;
    for (const AlarmEvent& e : r.Doc().Alarms().All())
      if (e.timeCounter >= file.TimeAt(0)) live.push_back(e);
    QCOMPARE(live.size(), std::size_t{6});
    live[0].note = kolvat::kFoundAtStart;
    QCOMPARE(window->Alarms().Size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
      AlarmEvent expected = live[i];
      expected.time = window->Alarms().At(i).time;  // from the file's "Start:" line
      QVERIFY(std::abs(expected.time - live[i].time) <= 1);
      expected.value = window->Alarms().At(i).value;
      expected.point = window->Alarms().At(i).point;  // rows count from the file's first
      QCOMPARE(ExpectedRow(window->Alarms().At(i)), ExpectedRow(expected));
    }
    QCOMPARE(window->Source().AlarmMarks().All().size(), std::size_t{2});  // alarms 0 and 1 rose
    AlarmJournalWindow& journal = window->ShowAlarmJournal();
    QCOMPARE(journal.Model().rowCount(), static_cast<int>(live.size()));
    window->Action(kolvat::cmd::kAlarmJournal)->trigger();
    QVERIFY(journal.isVisible());
    window->close();
  }

  // While another window is active, a new alarm is told to the desktop's notification service.
  void newAlarmNotifiesTheDesktopWhileInactive() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) QSKIP("no session bus (the test runs under dbus-run-session in ctest)");
    FakeNotifications service;
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    Running r;
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!r.Frame().isActiveWindow());
    r.Raise(0x0020, 0);
    QTRY_COMPARE(service.summaries.size(), 1);
    QCOMPARE(service.summaries[0], QStringLiteral("Kolvat1: авария"));
    QCOMPARE(service.bodies[0], QString::fromStdString(kolvat::AlarmEventText(r.Doc().Alarms().All().back())));
    QCOMPARE(r.Frame().AlarmNotificationsSent, 1);

    // A cleared alarm and a raised signal tell nothing.
    r.Raise(0x0000, 0x0001);
    QTest::qWait(100);
    QCOMPARE(service.summaries.size(), 1);
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }
};

QTEST_MAIN(AlarmJournalTest)
#include "alarm_journal_test.moc"
