// Windows on real screen sizes: a laptop's 1366 x 768 (less a 40-pixel desktop panel) beside a
// 1920 x 1080 monitor and a 1600 x 1000 one. Dialogs fit the small one with their buttons in
// sight, the panel's controls keep their size on the large one, and prompts open centred on the
// main window.
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/doc/transfer_commands.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/test_app.h"
#include "ui/app/command_table.h"
#include "ui/app/data_file_window.h"
#include "ui/dialogs/adc_calibration_dialog.h"
#include "ui/dialogs/field_param_dialog.h"
#include "ui/dialogs/log_inp_colours_dialog.h"
#include "ui/dialogs/model_states_dialog.h"
#include "ui/dialogs/param_names_dialog.h"
#include "ui/dialogs/regime_differences_dialog.h"
#include "ui/dialogs/view_params_dialog.h"
#include "ui/platform/qt_user_interface.h"
#include "ui/regimes/alarm_signal_dialog.h"
#include "ui/regimes/guarded_tabs.h"
#include "ui/regimes/log_out_dialog.h"
#include "ui/regimes/pwm_pid_dialog.h"
#include "ui/regimes/regime_sheet_dialog.h"
#include "ui/views/alarm_journal_window.h"
#include "ui/views/column_settings_dialog.h"
#include "ui/views/dial_form_view.h"
#include "ui/views/graph_settings_dialog.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

using kolvat::RegimeSheetDialog;
using kolvat::test::TestApp;

namespace {

const QRect kLaptop(0, 0, 1366, 768 - 40);
const QRect kMonitor(1366, 0, 1920, 1080);
const QRect kWide(3286, 0, 1600, 1000);

QScreen* ScreenAt(const QRect& area) {
  // By its size in device pixels: at a scale the geometry is in scaled pixels.
  for (QScreen* s : QGuiApplication::screens())
    if ((QSizeF(s->size()) * s->devicePixelRatio()).toSize() == area.size()) return s;
  return nullptr;
}

// KOLVAT_FIT_SHOTS=/tmp/fit writes what the tests look at there.
void Shot(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("KOLVAT_FIT_SHOTS");
  if (!folder.isEmpty() && QDir().mkpath(folder))
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString Where(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Centred on the host within a pixel (odd differences round down).
void ExpectCentredOn(const QWidget& window, const QWidget& host) {
  const QPoint offset = window.frameGeometry().center() - host.frameGeometry().center();
  QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
           qPrintable(Where(window.frameGeometry()) + QStringLiteral(" on ") + Where(host.frameGeometry())));
}

// Inside the free area of the screen it is on, and centred on the host as far as that allows.
void ExpectPlaced(const QWidget& window, const QWidget& host, const QString& name) {
  const QScreen* screen = window.screen();
  QVERIFY2(screen != nullptr, qPrintable(name));
  const QRect free = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  QVERIFY2(free.contains(frame),
           qPrintable(name + QLatin1Char(' ') + Where(frame) + QStringLiteral(" in ") + Where(free)));
  if (&window == &host) return;
  const QRect hostFrame = host.frameGeometry();
  const QPoint centred = hostFrame.center() - QPoint(frame.width() / 2, frame.height() / 2);
  const QPoint expected(std::clamp(centred.x(), free.left(), free.right() + 1 - frame.width()),
                        std::clamp(centred.y(), free.top(), free.bottom() + 1 - frame.height()));
  const QPoint off = frame.topLeft() - expected;
  QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
           qPrintable(name + QLatin1Char(' ') + Where(frame) + QStringLiteral(" on ") + Where(hostFrame)));
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
private slots:
  void screensAreTheOnesConfigured() {
    QVERIFY(ScreenAt(kLaptop) != nullptr);
    QVERIFY(ScreenAt(kMonitor) != nullptr);
  }

  // Every sub-page of a regime on the laptop: the sheet stays inside the free area with OK,
  // Cancel, Apply and the page's "Применить" visible; a page taller than the room scrolls
  // instead of squeezing its controls.
  void regimeSheetFitsTheLaptopScreen() {
    kolvat::test::DocFixture fixture;
    kolvat::CKolvatDoc& doc = fixture.MakeDoc();
    QVERIFY(kolvat::ReadForRegimeSheet(doc));
    RegimeSheetDialog sheet(doc);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QCOMPARE(sheet.screen(), ScreenAt(kLaptop));
    kolvat::RegimePageWidget* regime = sheet.RegimeTab(0);
    bool scrolled = false;
    for (int k = 0; k < kolvat::kSubPageCount; ++k) {
      QVERIFY(regime->Tabs()->RequestIndex(k));
      QTest::qWait(100);
      QWidget* page = regime->Tabs()->Page(k);
      const QString at = QStringLiteral("sub-page %1: ").arg(k);
      QVERIFY2(kLaptop.contains(sheet.frameGeometry()), qPrintable(at + Where(sheet.frameGeometry())));
      for (int id : {1, 2, 12321}) {
        auto* button = sheet.findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
        QVERIFY2(button != nullptr && button->isVisible(), qPrintable(at + QString::number(id)));
        const QRect r(button->mapTo(&sheet, QPoint(0, 0)), button->size());
        QVERIFY2(sheet.rect().contains(r), qPrintable(at + QString::number(id) + QLatin1Char(' ') + Where(r)));
      }
      QPushButton* apply = nullptr;
      for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Применить")) apply = b;
      QVERIFY2(apply != nullptr && apply->isVisible(), qPrintable(at));
      const QRect applyRect(apply->mapTo(&sheet, QPoint(0, 0)), apply->size());
      QVERIFY2(sheet.rect().contains(applyRect), qPrintable(at + Where(applyRect)));
      auto* scroller = page->findChild<QScrollArea*>();
      QVERIFY(scroller != nullptr);
      QVERIFY2(scroller->widget()->height() >= scroller->widget()->sizeHint().height(), qPrintable(at));
      QVERIFY2(scroller->widget()->width() >= scroller->widget()->sizeHint().width(), qPrintable(at));
      scrolled = scrolled || scroller->verticalScrollBar()->maximum() > 0;
      if (k == 2) Shot(sheet, QStringLiteral("regime-sheet-1366x768-pwm"));
    }
    // The tallest page (PWM) does not fit the laptop: it is the one that scrolls.
    QVERIFY(scrolled);
  }

  // The program's other dialogs at their opening size on the laptop, with every button in them
  // inside the window. The regime differences list is as long as two whole regimes differ.
  void otherDialogsFitTheLaptopScreen() {
    kolvat::test::DocFixture fixture;
    kolvat::CKolvatDoc& doc = fixture.MakeDoc();
    std::vector<kolvat::FieldDifference> differences;
    for (int i = 0; i < 200; ++i)
      differences.push_back({"Режим 1", "Поле " + std::to_string(i), std::to_string(i), std::to_string(i + 1)});
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
        {"adc calibration", [&] { return new kolvat::AdcCalibrationDialog(doc); }},
        {"field parameter", [&] { return new kolvat::FieldParamDialog(0, 0, doc.Params); }},
        {"logic input colours", [&] { return new kolvat::LogInpColoursDialog(doc); }},
        {"model states", [&] { return new kolvat::ModelStatesDialog(fixture.model); }},
        {"parameter names", [&] { return new kolvat::ParamNamesDialog(doc.Names, doc.Params, doc.Ui()); }},
        {"regime differences", [&] { return new kolvat::RegimeDifferencesDialog(differences); }},
        {"view parameters", [&] { return new kolvat::ViewParamsDialog(doc.Panel, doc.Names, doc.Params); }},
        {"table columns", [&] { return new kolvat::ColumnSettingsDialog(doc); }},
        {"graph settings", [&] { return new kolvat::GraphSettingsDialog(doc, fixture.ui); }},
        {"alarm and signal", [&] { return new kolvat::AlarmSignalDialog(0, doc); }},
        {"logic outputs", [&] { return new kolvat::LogOutDialog(doc); }},
        {"pwm and pid", [&] { return new kolvat::PwmPidDialog(0, doc); }},
    };
    for (const auto& [name, make] : dialogs) {
      std::unique_ptr<QDialog> dialog(make());
      dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
      QVERIFY2(kLaptop.contains(dialog->frameGeometry()),
               qPrintable(QString::fromUtf8(name) + QLatin1Char(' ') + Where(dialog->frameGeometry())));
      for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(dialog.get())) continue;
        const QRect r(b->mapTo(dialog.get(), QPoint(0, 0)), b->size());
        QVERIFY2(dialog->rect().contains(r), qPrintable(QString::fromUtf8(name) + QLatin1Char(' ') + b->text()));
      }
    }
  }

  // On the large monitor the same sheet has room for the PWM page whole.
  void regimeSheetShowsTallPagesWholeWhereTheyFit() {
    kolvat::test::DocFixture fixture;
    kolvat::CKolvatDoc& doc = fixture.MakeDoc();
    QVERIFY(kolvat::ReadForRegimeSheet(doc));
    RegimeSheetDialog sheet(doc);
    sheet.move(kMonitor.topLeft() + QPoint(100, 50));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QCOMPARE(sheet.screen(), ScreenAt(kMonitor));
    kolvat::RegimePageWidget* regime = sheet.RegimeTab(0);
    QVERIFY(regime->Tabs()->RequestIndex(2));
    auto* scroller = regime->Tabs()->Page(2)->findChild<QScrollArea*>();
    // The sheet grows once the page's layout has settled, which takes longer on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(scroller->verticalScrollBar()->maximum(), 0, 5000);
    QVERIFY2(kMonitor.contains(sheet.frameGeometry()), qPrintable(Where(sheet.frameGeometry())));
  }

  // Maximised on the monitor the graphs and the table take the width and the panel keeps its
  // column; its controls keep their own size, top left.
  void panelControlsKeepTheirPlaceWhenMaximised() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    kolvat::CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.windowHandle()->setScreen(ScreenAt(kMonitor));
    frame.move(kMonitor.topLeft() + QPoint(100, 100));
    QApplication::processEvents();
    kolvat::CDialFormView& panel = frame.Panel();
    QWidget* form = panel.widget();
    QPushButton* exit = nullptr;
    for (QPushButton* b : panel.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Выход")) exit = b;
    QVERIFY(exit != nullptr);

    frame.showMaximized();
    QTRY_COMPARE(frame.frameGeometry().width(), kMonitor.width());
    QApplication::processEvents();
    QCOMPARE(frame.MainSplitter().sizes().at(1), int{kolvat::CMainFrame::kPanelWidth});
    QVERIFY2(frame.Graph().width() > kMonitor.width() - 300, qPrintable(QString::number(frame.Graph().width())));
    QCOMPARE(frame.Table().width(), frame.Graph().width());
    // The controls together are no wider than the form's own size, from its top left corner.
    QRect used;
    for (const QWidget* w : form->findChildren<QWidget*>())
      if (w->isVisible()) used |= QRect(w->mapTo(form, QPoint(0, 0)), w->size());
    const QSize natural = form->sizeHint();
    QVERIFY2(
        used.left() <= 2 && used.top() <= 2 && used.width() <= natural.width() && used.height() <= natural.height(),
        qPrintable(Where(used) + QStringLiteral(" for %1x%2").arg(natural.width()).arg(natural.height())));
    QVERIFY2(std::abs(exit->width() - exit->sizeHint().width()) <= 4,
             qPrintable(QStringLiteral("%1 for %2").arg(exit->width()).arg(exit->sizeHint().width())));
    Shot(frame, QStringLiteral("main-window-1920x1080-maximised"));
  }

  // Message boxes, file dialogs and the data-file viewer open centred on the main window, here
  // off-centre on the monitor.
  void promptsOpenCentredOnTheMainWindow() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    kolvat::CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.windowHandle()->setScreen(ScreenAt(kMonitor));
    frame.setGeometry(QRect(kMonitor.topLeft() + QPoint(900, 300), QSize(800, 600)));
    QApplication::processEvents();
    kolvat::QtUserInterface prompts(&frame);

    int seen = 0;
    const auto check = [&](QDialog& dialog) {
      ++seen;
      ExpectCentredOn(dialog, frame);
      dialog.reject();
    };
    kolvat::test::OnNextDialog(check);
    prompts.MessageBox("Нет связи");
    kolvat::test::OnNextDialog(check);
    prompts.Question("Продолжить?", kolvat::UserInterface::Buttons::YesNo);
    kolvat::test::OnNextDialog(check);
    prompts.ChooseOpenFile("Открыть", "Все файлы (*.*)|*.*||", t.dir.path().toStdString());
    QCOMPARE(seen, 3);
  }

  // Every top-level window of the program on each screen, at the scale the test runs at (also 2,
  // where the laptop is 683 x 364 and the monitor 960 x 540): the main window at its first size,
  // the journal, the data-file viewer, the regime sheet and the dialogs of the commands open
  // inside the free area, reduced to fit, centred on the main window.
  void everyTopLevelWindowFitsItsScreen() {
    for (const QRect& area : {kLaptop, kMonitor, kWide}) {
      const qreal scale = QGuiApplication::screens().first()->devicePixelRatio();
      const QString at = QStringLiteral("%1x%2 at %3: ").arg(area.width()).arg(area.height()).arg(scale);
      TestApp t;
      kolvat::CMainFrame& frame = t.Frame();
      frame.setScreen(ScreenAt(area));
      frame.move(ScreenAt(area)->availableGeometry().topLeft());
      QVERIFY(t.app->Start(""));
      QVERIFY(QTest::qWaitForWindowExposed(&frame));
      ExpectPlaced(frame, frame, at + QStringLiteral("main window"));
      if (scale == 1.0 && area == kMonitor) QCOMPARE(frame.size(), QSize(760, 560));  // the first start's size

      kolvat::AlarmJournalWindow& journal = frame.ShowAlarmJournal();
      QVERIFY(QTest::qWaitForWindowExposed(&journal));
      ExpectPlaced(journal, frame, at + QStringLiteral("alarm journal"));
      Shot(journal, QStringLiteral("journal-%1x%2-scale%3").arg(area.width()).arg(area.height()).arg(scale));
      journal.close();

      const QString data = t.dir.filePath(QStringLiteral("data.txt"));
      t.ui->fileChoices = {data.toStdString()};
      t.Trigger(kolvat::cmd::kMonitoring);
      QVERIFY(t.Doc().SwitchRecording(true));
      for (int i = 0; i < 3; ++i) t.Tick();
      t.ui->openChoices.push_back(data.toStdString());
      t.Trigger(kolvat::cmd::kOpenDataFile);
      const auto viewers = frame.findChildren<kolvat::DataFileWindow*>();
      QCOMPARE(viewers.size(), 1);
      QVERIFY(QTest::qWaitForWindowExposed(viewers.first()));
      ExpectPlaced(*viewers.first(), frame, at + QStringLiteral("data-file viewer"));
      Shot(*viewers.first(), QStringLiteral("viewer-%1x%2-scale%3").arg(area.width()).arg(area.height()).arg(scale));
      viewers.first()->close();

      using namespace kolvat::cmd;
      for (int id : {kRegimeSettings, kGraphSettings, kNamesSettings, kColumnSettings, kViewParamsSettings,
                     kModelStates, kSetCom, kAbout}) {
        bool seen = false;
        kolvat::test::OnNextDialog([&](QDialog& dialog) {
          seen = true;
          // A sheet grows to its page once the layout settles, later on a loaded machine.
          QSize last;
          for (int i = 0; i < 30 && dialog.frameGeometry().size() != last; ++i) {
            last = dialog.frameGeometry().size();
            QTest::qWait(100);
          }
          ExpectPlaced(dialog, frame, at + QString::number(id));
          if (id == kRegimeSettings)
            Shot(dialog, QStringLiteral("regime-sheet-%1x%2-scale%3").arg(area.width()).arg(area.height()).arg(scale));
          dialog.reject();
        });
        t.Trigger(id);
        QVERIFY2(seen, qPrintable(at + QString::number(id)));
      }
      // Maximised, the graphs and the table take the room; the panel keeps its column.
      frame.showMaximized();
      QTRY_VERIFY(frame.width() > 760 || frame.width() >= ScreenAt(area)->availableGeometry().width() - 8);
      QTest::qWait(50);
      ExpectPlaced(frame, frame, at + QStringLiteral("maximised"));
      QVERIFY2(frame.MainSplitter().sizes().at(1) <= int{kolvat::CMainFrame::kLowPanelWidth},
               qPrintable(at + QString::number(frame.MainSplitter().sizes().at(1))));
      Shot(frame, QStringLiteral("main-maximised-%1x%2-scale%3").arg(area.width()).arg(area.height()).arg(scale));
      t.Frame().SkipLeaveQuestion();
    }
  }

  // At the first start's width with every pane shown, an operation's text still has its room at
  // the left of the status bar, and the clocks show whole; the longer panes give way.
  void statusMessageKeepsItsRoom() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    kolvat::CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.width(), 760);
    QLabel* mqtt = frame.StatusPane(kolvat::StatusPaneId::Mqtt);
    mqtt->setText(QStringLiteral("MQTT: подключение..."));
    mqtt->show();
    frame.StatusPane(kolvat::StatusPaneId::Alarms)->setText(QStringLiteral("Аварий: 16, не квитировано: 100"));
    const QString text = QStringLiteral("Чтение текущих параметров блока");
    frame.statusBar()->showMessage(text);
    QApplication::processEvents();
    QTest::qWait(50);
    int firstPane = frame.statusBar()->width();
    for (const auto id : {kolvat::StatusPaneId::ReadoutX, kolvat::StatusPaneId::ReadoutY, kolvat::StatusPaneId::RunTime,
                          kolvat::StatusPaneId::SampleClock, kolvat::StatusPaneId::Alarms, kolvat::StatusPaneId::Mqtt})
      firstPane = std::min(firstPane, frame.StatusPane(id)->x());
    const int needed = frame.statusBar()->fontMetrics().horizontalAdvance(text);
    QVERIFY2(firstPane >= needed, qPrintable(QStringLiteral("%1 for %2").arg(firstPane).arg(needed)));
    for (const auto id : {kolvat::StatusPaneId::RunTime, kolvat::StatusPaneId::SampleClock}) {
      QLabel* clock = frame.StatusPane(id);
      QVERIFY(clock->contentsRect().width() >= clock->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
    }
    Shot(frame, QStringLiteral("main-760x560-all-panes"));
  }

  void dataFileViewerOpensCentredOnTheMainWindow() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    kolvat::CMainFrame& frame = t.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.setGeometry(QRect(QPoint(500, 80), QSize(760, 560)));
    QApplication::processEvents();
    const QString data = t.dir.filePath(QStringLiteral("data.txt"));
    const QString log = t.dir.filePath(QStringLiteral("log.txt"));
    t.ui->fileChoices = {log.toStdString(), data.toStdString()};
    t.Trigger(kolvat::cmd::kCommandLog);
    t.Trigger(kolvat::cmd::kMonitoring);
    t.Doc().SwitchRecording(true);
    for (int i = 0; i < 3; ++i) t.Tick();
    t.ui->openChoices.push_back(data.toStdString());
    t.Trigger(32817);
    const auto windows = frame.findChildren<kolvat::DataFileWindow*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(windows.first()));
    ExpectCentredOn(*windows.first(), frame);
  }
};

// Two screens side by side, set before the application exists as a desktop's would be.
int main(int argc, char* argv[]) {
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screens.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  const auto screen = [](const char* name, const QRect& r) {
    return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96})")
        .arg(QString::fromLatin1(name))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
  };
  file.write((QStringLiteral(R"({"screens": [)") + screen("laptop", kLaptop) + QLatin1Char(',') +
              screen("monitor", kMonitor) + QLatin1Char(',') + screen("wide", kWide) + QStringLiteral("]}"))
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QApplication app(argc, argv);
  WindowFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
