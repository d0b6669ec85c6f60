/*
 * Drives the whole program through a TestApp. The TestApp supplies a fake UI that records
 * questions, messages, beeps and status texts, along with a fake clock and a settings file in a
 * temporary folder. Each slot builds its own TestApp, runs commands by id with Trigger and timer
 * seconds with Tick, then checks the document's fields, the frame's widgets, the fake UI's records
 * and the files written. Scripted answers and file choices are queued on t.ui before the command
 * that uses them. Modal dialogs are handled by a lambda queued with QTimer::singleShot(0) or with
 * OnNextDialog before the command that opens them.
 */
#include <QtTest>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/test_app.h"
#include "tests/support/ui_controls.h"
#include "ui/app/command_line.h"
#include "ui/app/command_table.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/quit_signals.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/views/dial_form_view.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

using kolvat::CKolvatApp;
using kolvat::CMainFrame;
using kolvat::LinkOp;
using Failure = kolvat::ControllerModel::Failure;

namespace {

using kolvat::test::OnNextDialog;
using kolvat::test::TestApp;

// The pane is looked up by its id, so a check names the pane it means rather than a label found in
// the status bar.
QString PaneText(const CMainFrame& f, kolvat::StatusPaneId pane) { return f.StatusPane(pane)->text(); }

// The command log's entries after their time stamps.
QStringList LogEntries(const QString& path) {
  QFile f(path);
  // If the log has not been created yet or cannot be read, the list is empty.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  // The log is kept in CP1251. It is converted to UTF-8 before splitting so its Cyrillic entries
  // compare equal to the QStringLiteral texts below.
  const QString text = QString::fromStdString(kolvat::Cp1251ToUtf8(f.readAll().toStdString()));
  // Lines end with CR LF. SkipEmptyParts drops the empty piece after the last line break, so the
  // final entry is the last element.
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // Only the first "; " separates stamp from entry, so an entry that itself contains "; "
    // survives whole. A line with no separator is left out.
    const qsizetype stamp = line.indexOf(QStringLiteral("; "));
    if (stamp >= 0) out << line.mid(stamp + 2);
  }
  return out;
}

}  // namespace

// Every slot owns its TestApp, and the application exists once at a time, so no state carries from
// one slot into the next.
class MainFrameTest : public QObject {
  Q_OBJECT
private slots:
  // Start with an empty file name opens an untitled document, shows the frame at 760 x 560 and
  // starts the timer at one tick per 1000 ms.
  void startsTitledAtItsSizeWithTheTimerRunning() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    CMainFrame& frame = t.Frame();
    // Title and size are read only after the window is exposed, so they are the shown window's and
    // not values set before show.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Kolvat1"));
    QCOMPARE(frame.size(), QSize(760, 560));
    QVERIFY(frame.Timer().isActive());
    QCOMPARE(frame.Timer().interval(), 1000);
    QCOMPARE(frame.ClientReady, 1);
    QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
  }

  // One application object at a time; each starts from the built-in controller's factory state.
  void assemblesTheProgramInOnePlace() {
    // The previous slot's TestApp is already destroyed here, so no instance is left over.
    QCOMPARE(CKolvatApp::Instance(), nullptr);
    {
      TestApp t;
      QCOMPARE(CKolvatApp::Instance(), t.app.get());
      // The link talks through the very port the application owns, not through a copy of it.
      QCOMPARE(&t.app->Link().Port(), &t.app->Port());
      QCOMPARE(t.Doc().WorkRegimValid, 1);
      QCOMPARE(t.Doc().ParamsValid, 1);
      t.Tick();
      t.Tick();
      // Two ticks step the built-in controller twice. The fresh TestApp below starts again at 0,
      // so the model is not shared between application objects.
      QCOMPARE(t.app->Model().StepCounter(), 2u);
    }
    QCOMPARE(CKolvatApp::Instance(), nullptr);
    TestApp again;
    QCOMPARE(again.app->Model().StepCounter(), 0u);
  }

  // The client area is the window below its menu bar, the tool bars and the status bar inside
  // it; the threshold is pinned on either side with the menu bar's own height.
  void panelColumnFollowsTheClientHeight() {
    TestApp t;
    t.app->Start("");
    CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const int menu = frame.menuBar()->height();
    QVERIFY(menu > 0);
    // Client heights and the panel width each must give. At 515 the panel stays at 200; one pixel
    // less (514) widens it to 220, which pins the threshold between them.
    const struct { int client, panel; } cases[] = {{600, 200}, {500, 220}, {515, 200}, {514, 220}};
    for (const auto& c : cases) {
      frame.resize(760, menu + c.client);
      // The resize must take exactly, or a minimum size would shift the client height being
      // tested.
      QCOMPARE(frame.height(), menu + c.client);
      // With the menu bar height unchanged, the client height is exactly the frame height minus
      // that menu height.
      QCOMPARE(frame.menuBar()->height(), menu);
      const QList<int> sizes = frame.MainSplitter().sizes();
      // The panel, its column, and the two columns with the handle across the whole splitter.
      const QString record = QStringLiteral("client %1: panel %2, column %3, across %4");
      const QSplitter& splitter = frame.MainSplitter();
      const int across = sizes.at(0) + sizes.at(1) + splitter.handleWidth();
      // Both sides are formatted into one string, so a failure prints the panel, its column and
      // the total width together. The panel must equal its splitter column, and the two columns
      // plus the handle must fill the whole splitter.
      QCOMPARE(record.arg(c.client).arg(frame.Panel().width()).arg(sizes.at(1)).arg(across),
               record.arg(c.client).arg(c.panel).arg(c.panel).arg(splitter.width()));
    }
  }

  // The item on the menu bar names what its next use will do.
  void monitoringTwiceWithTheMenuTexts() {
    TestApp t;
    QAction* monitoring = t.Frame().Action(32798);
    // The menu-bar item itself is the switch. Its text names the next action, so after starting it
    // reads "СтопМон. " with a trailing space, which is part of the expected text.
    QCOMPARE(monitoring->text(), QStringLiteral("СтартМон."));
    QVERIFY(t.Frame().menuBar()->actions().contains(monitoring));
    t.Trigger(32798);
    QCOMPARE(t.Doc().MonitoringOn, 1);
    QCOMPARE(monitoring->text(), QStringLiteral("СтопМон. "));
    t.Tick();
    t.Tick();
    // Each tick while monitoring adds one history point and one table row, so two ticks give 2 of
    // each.
    QCOMPARE(t.Doc().HistorySize(), 2u);
    QCOMPARE(t.Frame().Table().RowCount(), 2);
    QVERIFY(t.Frame().Graph().PassPending());  // each accumulated point asks for a pass
    QCOMPARE(t.Doc().GraphRedraw, 1);          // the first pass is a full one
    t.Trigger(32798);
    QCOMPARE(t.Doc().MonitoringOn, 0);
    QCOMPARE(monitoring->text(), QStringLiteral("СтартМон."));
    t.Tick();
    // After stopping, a tick adds nothing, so the counts stay at 2.
    QCOMPARE(t.Doc().HistorySize(), 2u);
    QCOMPARE(t.Frame().Table().RowCount(), 2);

    // Points are held, so the reset asks first; the queued Yes lets it discard them.
    t.ui->answers = {kolvat::UserInterface::Answer::Yes};
    t.Trigger(32796);  // "СбросДанных"
    QCOMPARE(t.Doc().HistorySize(), 0u);
    QCOMPARE(t.Frame().Table().RowCount(), 0);
    // After a reset, ResetPending is 1.
    QCOMPARE(t.Doc().ResetPending, 1);
  }

  // "СбросДанных" asks before it discards points held; No keeps them, table and log included. An
  // empty history is reset without a question.
  void resetDataAsksWhilePointsAreHeld() {
    TestApp t;
    const QString log = t.dir.filePath(QStringLiteral("log.txt"));
    // The log command 32799 takes the first queued file choice as the log's file.
    t.ui->fileChoices.push_back(log.toStdString());
    t.Trigger(32799);
    // With no points held, the reset asks nothing but still writes its log entry.
    t.Trigger(32796);
    QVERIFY(t.ui->questions.empty());
    QCOMPARE(LogEntries(log).last(), QStringLiteral("Очищены накопленные данные"));
    t.Trigger(32798);
    for (int i = 0; i < 3; ++i) t.Tick();
    const QStringList logBefore = LogEntries(log);

    // The question counts the points held: three ticks give "3 точки".
    const std::string asked = "История содержит 3 точки.\nСбросить накопленные данные?";
    t.ui->answers = {kolvat::UserInterface::Answer::No};
    t.Trigger(32796);
    QCOMPARE(t.ui->questions, std::vector<std::string>{asked});
    QCOMPARE(t.Doc().HistorySize(), 3u);
    QCOMPARE(t.Frame().Table().RowCount(), 3);
    QCOMPARE(t.Doc().ResetPending, 0);
    // The log is compared whole, so No must add no entry at all.
    QCOMPARE(LogEntries(log), logBefore);

    t.ui->answers = {kolvat::UserInterface::Answer::Yes};
    t.Trigger(32796);
    // Questions accumulate in the fake UI, so the second reset shows the same question twice in
    // the list.
    QCOMPARE(t.ui->questions, (std::vector<std::string>{asked, asked}));
    QCOMPARE(t.Doc().HistorySize(), 0u);
    QCOMPARE(t.Frame().Table().RowCount(), 0);
    QCOMPARE(LogEntries(log), logBefore + QStringList{QStringLiteral("Очищены накопленные данные")});
  }

  void statusPanesCountRunTimeAndClock() {
    TestApp t;
    // The run time is taken from the fake clock.
    t.clock->now += 3724;  // 15:09:13 UTC
    t.Tick();
    // 3724 s is 1 h 2 min 4 s. The pane reads 01:02:05, one second more, the same step the next
    // tick adds (01:02:06).
    QCOMPARE(PaneText(t.Frame(), kolvat::StatusPaneId::RunTime), QStringLiteral("01:02:05"));
    QCOMPARE(PaneText(t.Frame(), kolvat::StatusPaneId::SampleClock), QStringLiteral("15:09:14"));
    t.clock->now += 86400;  // whole days do not show
    t.Tick();
    // A whole day added leaves the run time's hours within the day, so only the tick's second
    // changes it.
    QCOMPARE(PaneText(t.Frame(), kolvat::StatusPaneId::RunTime), QStringLiteral("01:02:06"));
    // ShowReadout puts both texts in their panes as given, spaces included.
    t.Frame().ShowReadout("X=12", "Y=   78.25");
    QCOMPARE(PaneText(t.Frame(), kolvat::StatusPaneId::ReadoutX), QStringLiteral("X=12"));
    QCOMPARE(PaneText(t.Frame(), kolvat::StatusPaneId::ReadoutY), QStringLiteral("Y=   78.25"));
  }

  // A failed read changes only the link indicator, and beeps while the option is on.
  void aFailedReadBeepsOnlyWithTheOption() {
    TestApp t;
    t.Tick();
    // The phase is taken after one good tick, as a baseline for the failures below.
    const int phase = t.Frame().Panel().LinkPhase;
    QVERIFY(t.Frame().Action(32812)->isChecked());
    // Once makes only the next ReadCurData fail, so the tick after it succeeds again.
    t.app->Model().FailOperation(LinkOp::ReadCurData, Failure::Once);
    t.Tick();
    // On a failure the indicator shows picture 3 and the phase does not move.
    QCOMPARE(t.Frame().Panel().PictureOf(1238), 3);
    QCOMPARE(t.Frame().Panel().LinkPhase, phase);
    // The failure gives one beep while option 32812 is checked, and no message box.
    QCOMPARE(t.ui->beeps, 1);
    QVERIFY(t.ui->messages.empty());

    // Option 32812 is switched off, so the next failure must not beep.
    t.Trigger(32812);
    QVERIFY(!t.Frame().Action(32812)->isChecked());
    t.app->Model().FailOperation(LinkOp::ReadCurData, Failure::Once);
    t.Tick();
    QCOMPARE(t.ui->beeps, 1);
    t.Tick();
    // Both failures left the phase as it was, so the good tick shows 4 plus that phase and then
    // advances it. With phase 3 the picture is 7 and LinkPhase becomes 0.
    QCOMPARE(t.Frame().Panel().PictureOf(1238), 4 + phase);
    QCOMPARE(t.Frame().Panel().LinkPhase, (phase + 1) % 4);
  }

  // The whole menu bar, written out apart from the command table: titles, ids, texts with their
  // shortcuts, separators as "-".
  void menuTreeTextsAndIds() {
    TestApp t;
    QStringList seen;
    // A top-level action either opens a menu or is a command placed straight on the menu bar, like
    // "32796 СбросДанных". The second kind is written unindented.
    for (QAction* top : t.Frame().menuBar()->actions()) {
      if (QMenu* menu = top->menu()) {
        seen << menu->title();
        for (QAction* a : menu->actions()) {
          if (a->isSeparator()) {
            seen << QStringLiteral("  -");
            continue;
          }
          QString text = a->text();
          // The shortcut is written after a tab in PortableText form, so the expected strings do
          // not depend on the platform's key names.
          if (!a->shortcut().isEmpty()) text += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
          // The command id is taken from the action's data, which keeps the menu and the command
          // table tied together.
          seen << QStringLiteral("  %1 %2").arg(a->data().toInt()).arg(text);
        }
      } else {
        seen << QStringLiteral("%1 %2").arg(top->data().toInt()).arg(top->text());
      }
    }
    const QStringList expected = {
        "&File",
        "  57600 &New\tCtrl+N",
        "  57601 &Open...\tCtrl+O",
        "  57603 &Save\tCtrl+S",
        "  57604 Save &As...",
        "  -",
        "  57607 &Print...\tCtrl+P",
        "  57609 Print Pre&view",
        "  57606 P&rint Setup...",
        "  -",
        "  57616 Recent File",
        "  -",
        "  57665 E&xit",
        "&Edit",
        "  57643 &Undo\tCtrl+Z",
        "  -",
        "  57635 Cu&t\tCtrl+X",
        "  57634 &Copy\tCtrl+C",
        "  57637 &Paste\tCtrl+V",
        "&View",
        "  59392 &Toolbar",
        "  59393 &Status Bar",
        "  57653 S&plit",
        "  -",
        "  32797 Видеть Конец Списка",
        "  32814 Метки команд",
        "  32822 Значения под курсором",
        "Сервис",
        "  32815 Сохранить режимы в файл...",
        "  32816 Загрузить режимы из файла...",
        "  32817 Открыть файл данных...",
        "  32820 Сохранить график как изображение...",
        "  32821 Копировать график\tCtrl+Shift+C",
        "  -",
        "  32818 Журнал аварий и сигналов",
        "  -",
        "  32823 Публикация MQTT...",
        "  32830 Веб-просмотр...",
        "&Help",
        "  57664 &About Kolvat1...",
        "32771 SetCom",
        "Test",
        "  32772 Test RS",
        "  32773 ReadCurData",
        "  32774 RdCurRegimData",
        "  32775 RdEepRegNum",
        "  32776 RdEepRarams",
        "  -",
        "  32813 Аварии и сигналы модели...",
        "  32840 Отказы связи модели...",
        "УстПарам.",
        "  32777 Уст.Режимов",
        "  32792 Уст.АЦП",
        "  32793 Уст.Имен",
        "  32794 Уст.Колонок",
        "  32795 Уст. Вывод.Парам",
        "  32799 Лог команд",
        "  32800 Расшир.запись данных",
        "  32812 Разреш звук.сигн. при ошибке связи",
        "  32819 Звук при аварии",
        "  32841 При запуске возобновлять без вопроса",
        "32796 СбросДанных",
        "32798 СтартМон.",
        "32801 УпрГраф",
    };
    QCOMPARE(seen, expected);
    QCOMPARE(t.Frame().Action(32777)->statusTip(), QStringLiteral("Усановки параметров режимов работы"));
    QCOMPARE(t.Frame().Action(32798)->statusTip(), QStringLiteral("Включение/отключение накопления данных"));
    // Undo has a second shortcut. Only the first shows in the menu text above.
    const QList<QKeySequence> undo = t.Frame().Action(57643)->shortcuts();
    QCOMPARE(undo, (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z")),
                                        QKeySequence(QStringLiteral("Alt+Backspace"))}));
    // Command 57680 appears in no menu, but its action still exists and answers F6.
    QCOMPARE(t.Frame().Action(57680)->shortcut(), QKeySequence(Qt::Key_F6));
  }

  void toolBarsInOrder() {
    TestApp t;
    const QList<QToolBar*> bars = t.Frame().findChildren<QToolBar*>();
    // The frame has exactly two tool bars. The first holds the commands and the second the graph
    // selector.
    QCOMPARE(bars.size(), 2);
    QStringList buttons;
    // Each button is written as its command id, and each separator as "-".
    for (QAction* a : bars.at(0)->actions()) buttons << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    QCOMPARE(buttons.join(QLatin1Char(' ')),
             QStringLiteral("57600 57601 57603 - 32786 32787 32788 32789 32790 32791 - 32802 32803 32804 32805 "
                            "32806 - 32807 32808 32811 - 32818"));
    QCOMPARE(t.Frame().toolBarArea(bars.at(1)), Qt::TopToolBarArea);
    QVERIFY(bars.at(1)->isAncestorOf(&t.Frame().GraphSelector()));
    // 59392 hides the first bar and leaves the selector's bar shown.
    t.Trigger(59392);  // "&Toolbar" hides the main tool bar only
    QVERIFY(bars.at(0)->isHidden());
    QVERIFY(!bars.at(1)->isHidden());
  }

  // Commands of later views and dialogs, printing and editing wait disabled; the rest work.
  void disabledUntilTheirViewsExist() {
    TestApp t;
    // These commands start disabled. Every other command in the table must start enabled, which
    // the loop below checks.
    const int disabled[] = {57607, 57609, 57643, 57635, 57634, 57637, 57616};
    for (int id : disabled) QVERIFY2(!t.Frame().Action(id)->isEnabled(), qPrintable(QString::number(id)));
    for (const kolvat::Command& c : kolvat::Commands()) {
      if (std::find(std::begin(disabled), std::end(disabled), c.id) != std::end(disabled)) continue;
      QVERIFY2(t.Frame().Action(c.id)->isEnabled(), qPrintable(QString::number(c.id)));
    }
    t.Doc().GridOn = 1;
    t.Doc().AutoShiftX = 1;
    // Check marks follow the document only when UpdateCommandStates runs. After it, 32802 and
    // 32808 are checked and 32807 is not.
    t.Frame().UpdateCommandStates();
    QVERIFY(t.Frame().Action(32802)->isChecked());
    QVERIFY(!t.Frame().Action(32807)->isChecked());
    QVERIFY(t.Frame().Action(32808)->isChecked());
  }

  // "Метки команд" switches the graph's command marks, checked while they are drawn.
  void commandMarksSwitch() {
    TestApp t;
    QVERIFY(t.Frame().Action(32814)->isCheckable());
    // Command marks start on, so the first trigger turns them off.
    QVERIFY(t.Frame().Action(32814)->isChecked());
    t.Trigger(32814);
    QCOMPARE(t.Doc().MarksOn, 0);
    QVERIFY(!t.Frame().Action(32814)->isChecked());
    t.Trigger(32814);
    QCOMPARE(t.Doc().MarksOn, 1);
    QVERIFY(t.Frame().Action(32814)->isChecked());
  }

  // Ctrl+Shift+C puts the graphs' picture at screen size on the clipboard wherever the focus is;
  // "Значения под курсором" is a switch of the graph view's.
  void graphPictureAndHoverCommands() {
    TestApp t;
    t.app->Start("");
    CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Focus is put in the table so the shortcut is shown to work away from the graph.
    frame.Table().setFocus();
    // The clipboard is cleared first, so an image left there earlier cannot pass the check.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&frame.Table(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copied picture has the graph's screen picture size, which is as wide as the graph's
    // viewport.
    QCOMPARE(copied.size(), kolvat::ScreenPictureSize(frame.Graph()));
    QCOMPARE(copied.width(), frame.Graph().viewport()->width());
    QVERIFY(frame.Action(kolvat::cmd::kSaveGraphImage)->isEnabled());
    // Hover values start off.
    QVERIFY(!frame.Graph().HoverValues());
    t.Trigger(kolvat::cmd::kHoverValues);
    QVERIFY(frame.Graph().HoverValues());
    QVERIFY(frame.Action(kolvat::cmd::kHoverValues)->isChecked());
    t.Trigger(kolvat::cmd::kHoverValues);
    QVERIFY(!frame.Action(kolvat::cmd::kHoverValues)->isChecked());
  }

  // "S&plit" moves the bars with the arrow keys; Escape puts them back, Enter keeps them.
  void splitWithTheKeyboard() {
    TestApp t;
    t.app->Start("");
    CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QList<int> before = frame.MainSplitter().sizes();
    // 57653 starts the keyboard split, which takes the arrow keys until Escape or Return ends it.
    t.Trigger(57653);
    QVERIFY(frame.KeyboardSplitActive());
    QTest::keyClick(&frame, Qt::Key_Left);
    QTest::keyClick(&frame, Qt::Key_Left);
    // Two Left presses widen the second column by 16, which is 8 pixels a press.
    QCOMPARE(frame.MainSplitter().sizes().at(1), before.at(1) + 16);
    QTest::keyClick(&frame, Qt::Key_Escape);
    QVERIFY(!frame.KeyboardSplitActive());
    // Escape restores the sizes from before the split exactly.
    QCOMPARE(frame.MainSplitter().sizes(), before);
    t.Trigger(57653);
    QTest::keyClick(&frame, Qt::Key_Right);
    QTest::keyClick(&frame, Qt::Key_Return);
    // One Right press narrows the column by 8, and Return keeps that change.
    QCOMPARE(frame.MainSplitter().sizes().at(1), before.at(1) - 8);
    QTest::keyClick(&frame, Qt::Key_Right);  // the split is over: keys go where they went
    QCOMPARE(frame.MainSplitter().sizes().at(1), before.at(1) - 8);
  }

  void checkMarksFollowTheDocument() {
    TestApp t;
    // "Видеть Конец Списка" starts checked. The first trigger clears both the mark and
    // KeepEndVisible.
    QVERIFY(t.Frame().Action(32797)->isChecked());
    t.Trigger(32797);
    QCOMPARE(t.Doc().KeepEndVisible, 0);
    QVERIFY(!t.Frame().Action(32797)->isChecked());
    t.Trigger(32800);
    QCOMPARE(t.Doc().ExtendedRecording, 1);
    QVERIFY(t.Frame().Action(32800)->isChecked());
    const QString log = t.dir.filePath(QStringLiteral("log.txt"));
    // Turning the log on asks for its file, so a file choice is queued before the trigger.
    t.ui->fileChoices.push_back(log.toStdString());
    t.Trigger(32799);
    QCOMPARE(t.Doc().LogOn, 1);
    QVERIFY(t.Frame().Action(32799)->isChecked());
    t.Trigger(32799);
    QCOMPARE(t.Doc().LogOn, 0);
    QVERIFY(!t.Frame().Action(32799)->isChecked());
  }

  // A checkable tool-bar button toggled by assistive technology (its accessibility action toggles
  // the button, with no click) runs its command as a click does.
  void checkableToolButtonsRunTheirCommandForTheAccessibilityAction() {
    TestApp t;
    t.app->Start("");
    CMainFrame& frame = t.Frame();
    // The main tool bar is found by its object name.
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    QVERIFY(bar != nullptr);
    QAction* grid = frame.Action(kolvat::cmd::kGrid);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(grid));
    QVERIFY(button != nullptr);
    QCOMPARE(t.Doc().GridOn, 1);
    // The button's accessibility action interface is the same route assistive technology uses to
    // press or toggle it.
    QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(button)->actionInterface();
    QVERIFY(action != nullptr);
    QVERIFY2(action->actionNames().contains(QAccessibleActionInterface::toggleAction()),
             qPrintable(action->actionNames().join(QLatin1Char(','))));
    QVERIFY(button->isEnabled() && grid->isEnabled());
    action->doAction(QAccessibleActionInterface::toggleAction());
    // QTRY_COMPARE waits for the document, since the command may run after doAction returns.
    QTRY_COMPARE(t.Doc().GridOn, 0);
    QVERIFY(!grid->isChecked());
    QVERIFY(!button->isChecked());
    button->click();  // and a click after it, once
    QCOMPARE(t.Doc().GridOn, 1);
    // The wait gives any later handler time to run. GridOn still 1 after it shows the click ran
    // the command only once.
    QTest::qWait(20);
    QCOMPARE(t.Doc().GridOn, 1);
    action->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(t.Doc().GridOn, 0);
    // Two toggles in a row turn the grid off and on again, and the action and button stay in step
    // with the document.
    action->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(t.Doc().GridOn, 1);
    QVERIFY(grid->isChecked() && button->isChecked());
  }

  // The transfer commands through their buttons: the busy frame's texts, the box of the first
  // failure, and the panel refreshed only on success.
  void transferCommandsThroughTheButtons() {
    TestApp t;
    // The first four regime reads succeed and the next one fails. Regime 3 therefore matches the
    // factory data, and regime 4 keeps what the document held before.
    t.app->Model().FailOperationAfter(LinkOp::ReadEepRegimData, 4);
    t.Trigger(32786);
    // Only the first failure's box is shown, even though the command goes on to other reads.
    QCOMPARE(t.ui->messages, std::vector<std::string>{"Error ReadEepRegimData"});
    // The busy frame shows its text and then "Ready". A busyDepth of 0 means every busy start was
    // ended.
    QCOMPARE(t.ui->statusTexts, (std::vector<std::string>{"Чтение всех параметров блока", "Ready"}));
    QCOMPARE(t.ui->busyDepth, 0);
    // An incomplete read leaves the regimes marked not valid.
    QCOMPARE(t.Doc().RegimsValid, 0);
    QVERIFY(kolvat::SameBytes(t.Doc().Regims[3], kolvat::FactoryRegim(3)));
    QVERIFY(!kolvat::SameBytes(t.Doc().Regims[4], kolvat::FactoryRegim(4)));

    t.Trigger(32787);
    QCOMPARE(t.Doc().CurDataValid, 1);
    // A successful current-data read refreshes the panel; the combo box 1317 shows the value read.
    QCOMPARE(t.Frame().Panel().findChild<QComboBox*>(QStringLiteral("1317"))->currentText(), QStringLiteral("1"));
    t.Trigger(32791);
    // Command 32791 succeeds, so the count of messages stays at the one from the failure.
    QCOMPARE(t.ui->messages.size(), 1u);
    QCOMPARE(t.ui->statusTexts.back(), std::string("Ready"));
  }

  // "SetCom" runs the port's settings dialog over the frame; Cancel leaves the port as it was.
  void setComRunsThePortDialog() {
    TestApp t;
    QString title;
    // A zero timer fires once the dialog's modal event loop runs. The lambda records the dialog's
    // object name and title, then rejects it as Cancel would.
    QTimer::singleShot(0, [&title] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        title = dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
        dialog->reject();
      }
    });
    t.Trigger(32771);
    QCOMPARE(title, QStringLiteral("130 Установка параметров"));
  }

  // The Test menu's last item makes the built-in controller report chosen alarm and signal bits.
  void modelStatesFromTheTestMenu() {
    TestApp t;
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        // The line edits take hexadecimal text: "8021" becomes 0x8021.
        dialog->findChild<QLineEdit*>(QStringLiteral("AvarState"))->setText(QStringLiteral("8021"));
        dialog->findChild<QLineEdit*>(QStringLiteral("SignalState"))->setText(QStringLiteral("1000"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      }
    });
    t.Trigger(32813);
    // OK hands the bits to the model at once. The document sees them only after the next tick
    // reads the controller.
    QCOMPARE(t.app->Model().RaisedAlarms(), 0x8021);
    QCOMPARE(t.app->Model().RaisedSignals(), 0x1000);
    t.Tick();
    QCOMPARE(int(t.Doc().Current.AvarState), 0x8021);
    // Lamps 1140 and 1142 take pictures 3 and 2 from the states read.
    QCOMPARE(t.Frame().Panel().PictureOf(1140), 3);
    QCOMPARE(t.Frame().Panel().PictureOf(1142), 2);
  }

  // The "Сервис" menu: the saved file, a change in the controller, and the load showing that one
  // field in its table; "Записать в блок" brings the saved value back.
  void regimesFileThroughTheServiceMenu() {
    TestApp t;
    const std::string path = t.dir.filePath(QStringLiteral("regimes.txt")).toStdString();
    // The save command 32815 takes this path as its file.
    t.ui->fileChoices.push_back(path);
    t.Trigger(32815);
    kolvat::ControllerModel& model = t.app->Model();
    const kolvat::RegimData saved = model.StoredRegim(6);
    kolvat::RegimData changed = saved;
    // One field of stored regime 6 is raised by 1 in the controller only, so the file and the
    // block differ in exactly that field.
    changed.PwmSet100[4] = static_cast<std::uint16_t>(saved.PwmSet100[4] + 1);
    QVERIFY(model.WriteEepRegimData(6, changed));

    QStringList rows;
    // The load's comparison dialog is read in full, headings first and then every cell row by row,
    // before its write-back button is pressed.
    OnNextDialog([&rows](QDialog& dialog) {
      const QTableWidget* table = dialog.findChild<QTableWidget*>();
      for (int c = 0; c < table->columnCount(); ++c) rows << table->horizontalHeaderItem(c)->text();
      for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) rows << table->item(r, c)->text();
      for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Записать в блок")) b->click();
    });
    // The load command 32816 reads the file saved above.
    t.ui->openChoices.push_back(path);
    t.Trigger(32816);
    // Four headings, then one row for the one field that differs: the record, the field's name,
    // the block's changed value and the file's saved value.
    QCOMPARE(rows, (QStringList{"Запись", "Поле", "В блоке", "В файле", "Режим 6", "Уст. ШИМ, ШИМ2-3 \"К2\", Уст.100",
                                QString::number(changed.PwmSet100[4]), QString::number(saved.PwmSet100[4])}));
    // "Записать в блок" wrote the file's value back, so the stored regime equals what was saved.
    QVERIFY(kolvat::SameBytes(model.StoredRegim(6), saved));
    QVERIFY(t.ui->messages.empty());
  }

  void testMenuDumpsStoredRegimeFive() {
    TestApp t;
    // 32775 shows stored regime 5 as a single message of name=value lines.
    t.Trigger(32775);
    QCOMPARE(t.ui->messages.size(), 1u);
    const QString dump = QString::fromStdString(t.ui->messages[0]);
    QVERIFY(dump.startsWith(QStringLiteral("NextReg0=5 NextReg1=5\n")));
    QVERIFY(dump.contains(QStringLiteral("NextRegim0_ParVal=78.000000 NextRegim1_ParVal=78.000000\n")));
    QVERIFY(dump.contains(QStringLiteral("SignalSoundEnb=ffff(h) AvarSoundEnb=ffff(h)\n")));
    t.Trigger(32772);
    // The last message is the Test RS command's echo.
    QCOMPARE(t.ui->messages.back(), std::string("Echo-OK"));
  }

  void graphSelectorListsTheShownGraphs() {
    TestApp t;
    kolvat::CKolvatDoc& doc = t.Doc();
    // Only graphs 0, 3 and 7 are shown. The selector lists those three, and graph 3 is at index 1.
    for (auto& g : doc.Graphs.GraphShowStr) g.Shown = 0;
    for (int g : {0, 3, 7}) doc.Graphs.GraphShowStr[g].Shown = 1;
    doc.SelGraph = 3;
    t.Frame().RebuildGraphSelector();
    QComboBox& selector = t.Frame().GraphSelector();
    QCOMPARE(selector.count(), 3);
    QCOMPARE(selector.currentIndex(), 1);
    QCOMPARE(selector.itemText(1), QString::fromStdString(doc.Names.ParamName[3]));
    // Each item's data is its graph number, not its position: index 2 holds 7.
    QCOMPARE(selector.itemData(2).toInt(), 7);

    t.Doc().GraphRedraw = 0;  // as a pass leaves it
    selector.setCurrentIndex(2);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand, as a user's
    // choice would emit it.
    emit selector.activated(2);
    QCOMPARE(doc.SelGraph, 7);
    // Choosing a graph sets SelGraph from the item's data and asks for a full redraw.
    QCOMPARE(t.Doc().GraphRedraw, 1);  // the next pass draws everything again
  }

  // Hand-edited settings: a parameter beyond the catalogue, negative sizes, a page of 0.
  void handEditedSettingsNeverBreakTheFrame() {
    TestApp t(
        "[Settings]\n"
        "GraphShowStr%5B00%5D=@ByteArray(\\x28\\0\\0\\0\\x1\\0\\0\\0)\n"
        "GraphShowStr%5B01%5D=@ByteArray(\\xff\\xff\\xff\\xff\\x1\\0\\0\\0)\n"
        "MaxNumPnt=-5\n"
        "HScrollInfo=@ByteArray("
        "\\x1c\\0\\0\\0\\x17\\0\\0\\0\\0\\0\\0\\0\\xff\\xff\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0)\n");
    // The out-of-catalogue parameter is kept as read, 40, rather than refused.
    QCOMPARE(t.Doc().Graphs.GraphShowStr[0].Param, 40);
    t.Doc().SelGraph = 40;
    t.Frame().RebuildGraphSelector();
    QComboBox& selector = t.Frame().GraphSelector();
    // Twelve items are listed even with the hand-edited entries.
    QCOMPARE(selector.count(), 12);
    QCOMPARE(selector.currentIndex(), 0);
    // The item for parameter 40 has no name in the catalogue, so its text is empty.
    QCOMPARE(selector.itemText(0), QString());
    QCOMPARE(selector.itemText(2), QString::fromStdString(t.Doc().Names.ParamName[2]));
    emit selector.activated(1);
    // Choosing item 1 selects graph 1.
    QCOMPARE(t.Doc().SelGraph, 1);
    t.app->Start("");
    // Start and a tick must get through these settings without failing.
    t.Tick();
  }

  void recentFilesKeepSixteen() {
    TestApp t;
    // Each file must exist and hold text, since OpenDocument opens it.
    for (int i = 0; i < 18; ++i) {
      const QString path = t.dir.filePath(QStringLiteral("f%1.txt").arg(i));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("data");
      f.close();
      QVERIFY(t.app->OpenDocument(path.toStdString()));
    }
    // Eighteen opens keep only sixteen entries, and the newest, f17, comes first.
    QCOMPARE(t.app->RecentFiles().size(), 16u);
    QCOMPARE(QString::fromStdString(t.app->RecentFiles().front()), t.dir.filePath(QStringLiteral("f17.txt")));
    QCOMPARE(t.Frame().windowTitle(), QStringLiteral("f17.txt - Kolvat1"));
    // While real entries exist, the "Recent File" placeholder 57616 is hidden. The sixteen entries
    // are actions named RecentFile.
    QVERIFY(!t.Frame().Action(57616)->isVisible());
    QCOMPARE(t.Frame().findChildren<QAction*>(QStringLiteral("RecentFile")).size(), 16);

    // Saving writes nothing into the document's file.
    QVERIFY(t.app->SaveDocument());
    // The document's file still holds exactly what was written before the save.
    QFile kept(t.dir.filePath(QStringLiteral("f17.txt")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("data"));
  }

  // A file dropped on the window becomes the document; About shows the version.
  void droppedFileAndAboutBox() {
    TestApp t;
    const QString path = t.dir.filePath(QStringLiteral("run.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The drag must be accepted on entry, or the drop that follows would not be delivered as one.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.Frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.Frame(), &drop);
    // The dropped file becomes the document, and the title takes its file name.
    QCOMPARE(QString::fromStdString(t.app->DocumentPath()), path);
    QCOMPARE(t.Frame().windowTitle(), QStringLiteral("run.txt - Kolvat1"));

    QStringList about;
    QTimer::singleShot(0, [&about] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        about << dialog->objectName() << dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
          if (!label->text().isEmpty()) about << label->text();
        dialog->accept();
      }
    });
    t.Trigger(57664);
    // The About dialog's object name, its title and each non-empty label, in that order.
    QCOMPARE(about, (QStringList{"100", "About Kolvat1", "Kolvat1 Version 1.0"}));
  }

  // At exit the port saves its section and the application its recent files, in the program's
  // settings file.
  void exitSavesThePortAndTheRecentFiles() {
    // The TestApp is held by pointer so its application can be destroyed mid-test, which is what
    // writes the settings.
    auto t = std::make_unique<TestApp>();
    const QString doc = t->dir.filePath(QStringLiteral("a.txt"));
    QFile f(doc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(t->app->OpenDocument(doc.toStdString()));
    const QString ini = t->dir.filePath(QStringLiteral("Kolvat1.ini"));
    // Destroying the application is the exit: the port section and the recent files are written
    // here.
    t->app.reset();
    QSettings saved(ini, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("RS-232/ComPortNumber")).toInt(), 0);
    QCOMPARE(saved.value(QStringLiteral("RS-232/BaudRate")).toInt(), 9600);
    QCOMPARE(saved.value(QStringLiteral("RS-232/EnbMsg")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("Recent File List/File1")).toString(), doc);
    // Only one document was opened, so File2 is empty.
    QCOMPARE(saved.value(QStringLiteral("Recent File List/File2")).toString(), QString());
  }

  void startWithAFileThatCannotBeOpenedFails() {
    TestApp t;
    // A file that cannot be opened makes Start return false with one message box, and the frame
    // stays hidden.
    QVERIFY(!t.app->Start(t.dir.filePath(QStringLiteral("missing.txt")).toStdString()));
    QCOMPARE(t.ui->messages.size(), 1u);
    QVERIFY(!t.Frame().isVisible());
    // A folder is refused the same way.
    QVERIFY(!t.app->Start(t.dir.path().toStdString()));  // a folder is no document
  }

  void commandLine() {
    using kolvat::StartAction;
    QCOMPARE(kolvat::ReadLongOptions({"--help"}).action, StartAction::ShowHelp);
    // A help option wins wherever it stands among the arguments.
    QCOMPARE(kolvat::ReadLongOptions({"a.txt", "-h"}).action, StartAction::ShowHelp);
    QCOMPARE(kolvat::ReadLongOptions({"--version"}).action, StartAction::ShowVersion);
    // Qt's own "-platform offscreen" does not make the program refuse to start.
    QCOMPARE(kolvat::ReadLongOptions({"-platform", "offscreen", "a.txt"}).action, StartAction::Run);
    // After "--" nothing is read as an option, so "--help" there does not show help.
    QCOMPARE(kolvat::ReadLongOptions({"--", "--help"}).action, StartAction::Run);
    const kolvat::StartRequest bad = kolvat::ReadLongOptions({"--bogus"});
    QCOMPARE(bad.action, StartAction::Refuse);
    // An unknown long option is refused, with a usage text ready for the program to print.
    QCOMPARE(QString::fromStdString(bad.problem),
             QStringLiteral("kolvat1: unrecognized option '--bogus'\nUsage: kolvat1 [OPTION]... [FILE]\n"
                            "Try 'kolvat1 --help' for more information.\n"));
    QCOMPARE(kolvat::ReadArguments({}).file, std::string());
    QCOMPARE(kolvat::ReadArguments({"a.txt"}).file, std::string("a.txt"));
    // "--" lets a file name begin with "-".
    QCOMPARE(kolvat::ReadArguments({"--", "-a.txt"}).file, std::string("-a.txt"));
    QCOMPARE(kolvat::ReadArguments({"-x"}).action, StartAction::Refuse);
    // A second file name is refused, as is an unknown short option.
    QCOMPARE(kolvat::ReadArguments({"a.txt", "b.txt"}).action, StartAction::Refuse);
  }

  // SIGTERM, SIGINT and SIGHUP close the program as its close box does, a box left open over
  // it included; the data file and the command log end with whole lines.
  void quitSignalsCloseLikeTheCloseBox() {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
      TestApp t;
      const QString log = t.dir.filePath(QStringLiteral("log.txt"));
      const QString data = t.dir.filePath(QStringLiteral("data.txt"));
      // Choices are used in order: the log command 32799 takes the first and starting recording
      // takes the second.
      t.ui->fileChoices = {log.toStdString(), data.toStdString()};
      t.Trigger(32799);
      QVERIFY(t.Doc().SwitchRecording(true));
      t.Trigger(32798);
      for (int i = 0; i < 3; ++i) t.Tick();
      const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
      };
      const QByteArray dataBefore = read(data), logBefore = read(log);
      // The data file already holds a heading and three points, so the check below can tell
      // whether later writes keep them.
      QVERIFY(dataBefore.count("\r\n") >= 4);  // a heading and three points at least
      // The frame is shown so the signal's close can be seen to hide it.
      t.Frame().show();
      kolvat::QuitSignals quitSignals;
      QSignalSpy quits(&quitSignals, &kolvat::QuitSignals::Quit);
      // Each Quit reaches the frame through CloseForSignal, as the program's own handling would
      // route it.
      QObject::connect(&quitSignals, &kolvat::QuitSignals::Quit, &t.Frame(),
                       [&t] { kolvat::CloseForSignal(t.Frame()); });
      // A question with no Cancel button ignores its close box: it is put away all the same.
      auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Kolvat1"), QStringLiteral("?"),
                                  QMessageBox::Yes | QMessageBox::No, &t.Frame());
      // The signal is raised only once the box's modal loop is running, so it arrives while the
      // box is open.
      QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
      // The time limit ends the box with -1, which the next line tells apart from a close by the
      // signal.
      QTimer::singleShot(5000, box, [box] { box->done(-1); });  // a test that failed ends anyway
      QVERIFY(box->exec() != -1);                               // put away by the signal, not by the time limit
      QCOMPARE(quits.size(), 1);
      // Quit is emitted once and carries the number of the signal raised.
      QCOMPARE(quits.at(0).at(0).toInt(), signalNumber);
      QVERIFY(!t.Frame().isVisible());
      // Ending the application finishes the files, after which their contents are compared.
      t.app.reset();  // the program ends

      // Everything written before stays, and whatever the closing adds is whole lines.
      const std::pair<QString, QByteArray> files[] = {{data, dataBefore}, {log, logBefore}};
      for (const auto& [path, before] : files) {
        const QByteArray after = read(path);
        QVERIFY2(after.startsWith(before), qPrintable(path));
        // Whatever closing adds must end in CR LF, so no half line is left at the end.
        QVERIFY2(after.endsWith("\r\n"), qPrintable(path));
      }
    }
  }

  // "Уст.Колонок": after OK over held points the reset question; No keeps the old columns, the
  // history and the stored settings. On Yes the registry question, the columns, and the history
  // and table cleared with their log entry. After Cancel nothing at all.
  void columnsCommandRebuildsAndResetsTheHistory() {
    TestApp t;
    // The test ticks by hand: on a loaded machine the frame's own second would add a fourth point.
    t.Frame().Timer().stop();
    const QString log = t.dir.filePath(QStringLiteral("log.txt"));
    t.ui->fileChoices.push_back(log.toStdString());
    t.Trigger(32799);
    t.Trigger(32798);
    for (int i = 0; i < 3; ++i) t.Tick();
    // Cleared here so that a 1 seen later can only come from this command.
    t.Doc().GraphRedraw = 0;  // as a pass leaves it

    // Cancel after changing the dialog must leave the columns, the history and the questions
    // untouched.
    OnNextDialog([](QDialog& d) {
      kolvat::test::Control<QPushButton>(d, 1247)->click();
      d.reject();
    });
    t.Trigger(32794);
    QCOMPARE(t.Doc().HistorySize(), 3u);
    QCOMPARE(t.Frame().Table().ColumnCount, 16);
    QVERIFY(t.ui->questions.empty());

    // Clicks 1247 and then OK. After Yes this leaves the table with only its Time column.
    const auto clearAllAndOk = [](QDialog& d) {
      QCOMPARE(d.objectName(), QStringLiteral("144"));
      kolvat::test::Control<QPushButton>(d, 1247)->click();
      kolvat::test::Control<QPushButton>(d, 1)->click();
    };
    const std::string resetAsked =
        "История содержит 3 точки.\nНовые колонки сбросят накопленные данные. Сменить колонки?";
    OnNextDialog(clearAllAndOk);
    // The reset question is answered No, so the command must change nothing at all.
    t.ui->answers = {kolvat::UserInterface::Answer::No};
    t.Trigger(32794);
    QCOMPARE(t.ui->questions, std::vector<std::string>{resetAsked});
    QCOMPARE(t.Frame().Table().ColumnCount, 16);
    QCOMPARE(t.Doc().Columns.ParamUse[1], 1);
    QCOMPARE(t.Doc().HistorySize(), 3u);
    QCOMPARE(t.Frame().Table().RowCount(), 3);
    QCOMPARE(t.Doc().GraphRedraw, 0);
    // No also keeps the stored settings unwritten.
    QVERIFY(!QSettings(t.dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat)
                 .contains(QStringLiteral("Settings/ParamUse01")));

    t.ui->questions.clear();
    OnNextDialog(clearAllAndOk);
    // The first Yes is for the reset and the second for storing the settings.
    t.ui->answers = {kolvat::UserInterface::Answer::Yes, kolvat::UserInterface::Answer::Yes};
    t.Trigger(32794);
    QCOMPARE(t.ui->questions, (std::vector<std::string>{resetAsked, "Запомнить в реестре?"}));
    QCOMPARE(t.Frame().Table().ColumnCount, 1);
    QCOMPARE(t.Frame().Table().Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(t.Frame().Table().RowCount(), 0);
    QCOMPARE(t.Doc().HistorySize(), 0u);
    // The data file's header shrinks with the table.
    QCOMPARE(t.Doc().DataHeaderLine(), std::string("Time\t"));  // the data file records no values either
    QCOMPARE(t.Doc().GraphRedraw, 1);                           // the next pass draws everything again
    QCOMPARE(LogEntries(log).last(), QStringLiteral("Очищены накопленные данные"));
    const QSettings stored(t.dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat);
    // Only the column settings are written. The names are not, so ParamName01 stays absent.
    QCOMPARE(stored.value(QStringLiteral("Settings/ParamUse01")).toInt(), 0);
    QCOMPARE(stored.value(QStringLiteral("Settings/ColumnParamNum05")).toInt(), 5);
    QVERIFY(!stored.contains(QStringLiteral("Settings/ParamName01")));
    t.Tick();
    // The first point after the reset has time 0, padded to six characters.
    QCOMPARE(t.Frame().Table().Model().index(0, 0).data().toString(), QStringLiteral("     0"));
  }

  // "Уст.Имен": the table's headings are built again after OK and after Cancel alike.
  void namesCommandRebuildsTheHeadingsEitherWay() {
    TestApp t;
    t.Trigger(32798);
    t.Tick();
    const auto heading = [&t](int c) { return t.Frame().Table().Model().headerData(c, Qt::Horizontal).toString(); };
    // The name is changed in the document directly, so a rebuild of the headings can be seen even
    // after Cancel.
    t.Doc().Names.ParamName[3] = "Верх колонны";
    OnNextDialog([](QDialog& d) {
      kolvat::test::Control<QComboBox>(d, 1238)->setCurrentIndex(1);
      kolvat::test::Control<QLineEdit>(d, 1239)->setText(QStringLiteral("Дефлегматор"));
      kolvat::test::Control<QPushButton>(d, 1240)->click();
      d.reject();
    });
    t.Trigger(32793);
    // Cancel drops the dialog's edit, so heading 1 keeps its old name while the rebuilt headings
    // take the document's new name.
    QCOMPARE(heading(1), QStringLiteral("Тдефл"));
    QCOMPARE(heading(2), QStringLiteral("Верх колонны"));
    QVERIFY(t.ui->questions.empty());

    OnNextDialog([](QDialog& d) {
      QCOMPARE(d.objectName(), QStringLiteral("143"));
      kolvat::test::Control<QComboBox>(d, 1238)->setCurrentIndex(1);
      kolvat::test::Control<QLineEdit>(d, 1239)->setText(QStringLiteral("Дефлегматор"));
      kolvat::test::Control<QPushButton>(d, 1240)->click();
      kolvat::test::Control<QPushButton>(d, 1)->click();
    });
    t.ui->answers = {kolvat::UserInterface::Answer::Yes};
    t.Trigger(32793);
    QCOMPARE(heading(1), QStringLiteral("Дефлегматор"));
    // Changing names keeps the history: the table still has its one row.
    QCOMPARE(t.Frame().Table().RowCount(), 1);
    QCOMPARE(t.ui->questions, std::vector<std::string>{"Запомнить в реестре?"});
    const QSettings stored(t.dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat);
    // On Yes the new name is stored under ParamName01.
    QCOMPARE(stored.value(QStringLiteral("Settings/ParamName01")).toString(), QStringLiteral("Дефлегматор"));
  }

  // "Уст. Вывод.Парам": after OK the panel's labels follow, then the question; a field whose
  // parameter was 20 keeps no entry and stores -1.
  void viewParamsCommandRenewsThePanel() {
    TestApp t;
    // The parameter number 20 is written straight into the panel's field 1.
    t.Doc().Panel.ViewParamsNum[1] = 20;
    OnNextDialog([](QDialog& d) {
      QCOMPARE(d.objectName(), QStringLiteral("145"));
      kolvat::test::Control<QComboBox>(d, 1249)->setCurrentIndex(12);
      kolvat::test::Control<QPushButton>(d, 1)->click();
    });
    t.ui->answers = {kolvat::UserInterface::Answer::No};
    t.Trigger(32795);
    // The dialog's choice of 12 goes to field 0. Field 1, which held 20, is stored as -1.
    QCOMPARE(t.Doc().Panel.ViewParamsNum, (std::array<int, 8>{12, -1, 2, 3, 4, 5, 6, 7}));
    // The panel's button 1176 takes the new label as soon as OK is pressed, before the question is
    // asked.
    QCOMPARE(kolvat::test::Control<QPushButton>(t.Frame().Panel(), 1176)->text(), QStringLiteral("Дб"));
    QCOMPARE(t.ui->questions, std::vector<std::string>{"Запомнить в реестре?"});

    OnNextDialog([](QDialog& d) {
      kolvat::test::Control<QComboBox>(d, 1249)->setCurrentIndex(3);
      d.reject();
    });
    t.Trigger(32795);
    // After Cancel, field 0 keeps 12 and no second question is asked.
    QCOMPARE(t.Doc().Panel.ViewParamsNum[0], 12);
    QCOMPARE(t.ui->questions.size(), 1u);
  }
};

// QTEST_MAIN creates the application object and runs every slot of MainFrameTest in order.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
