#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "tests/support/test_app.h"
#include "ui/app/command_table.h"
#include "ui/app/data_file_open.h"
#include "ui/app/data_file_window.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_view.h"
#include "ui/views/table_view.h"

using kolvat::CMListView;
using kolvat::DataFileWindow;
using kolvat::test::TestApp;

namespace {

constexpr int kOpenDataFile = 32817;

QStringList Headings(const CMListView& table) {
  QStringList out;
  for (int c = 0; c < table.Model().columnCount(); ++c) out << table.Model().headerData(c, Qt::Horizontal).toString();
  return out;
}

QString Cell(const CMListView& table, int row, int column) {
  return table.Model().index(row, column).data().toString();
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A recording of `points` points with the command log on beside it, as an operator makes one:
// log, monitoring, recording, and a command in the middle.
struct Recording : TestApp {
  QString data = dir.filePath(QStringLiteral("Данные.txt"));
  QString log = dir.filePath(QStringLiteral("ЛогКоманд.txt"));

  Recording(int points, bool extended) {
    // The test ticks by hand: the frame's own second must not add a row while a slow (sanitized)
    // build opens the file, or the live table would be a row ahead of the file it shows.
    Frame().Timer().stop();
    Doc().ExtendedRecording = extended ? 1 : 0;
    ui->fileChoices = {log.toStdString(), data.toStdString()};
    Trigger(kolvat::cmd::kCommandLog);
    Trigger(kolvat::cmd::kMonitoring);
    Doc().SwitchRecording(true);
    for (int i = 0; i < points; ++i) {
      if (i == points / 2) Doc().LogCommand("Пуск колонны");
      Tick();
    }
  }
  DataFileWindow* Open() {
    ui->openChoices.push_back(data.toStdString());
    Trigger(kOpenDataFile);
    const auto windows = Frame().findChildren<DataFileWindow*>();
    return windows.isEmpty() ? nullptr : windows.last();
  }
};

}  // namespace

class DataFileViewerTest : public QObject {
  Q_OBJECT
private slots:
  // A file the program recorded shows every live cell under the same heading, row for row, in
  // both formats, while the recording goes on; the extended format's own columns come first.
  void recordedFileShowsTheLiveTablesCells() {
    for (const bool extended : {false, true}) {
      Recording r(40, extended);
      const CMListView& live = r.Frame().Table();
      QCOMPARE(live.RowCount(), 40);
      DataFileWindow* viewer = r.Open();
      QVERIFY(viewer != nullptr);
      QVERIFY(r.ui->messages.empty());
      const CMListView& shown = viewer->Table();
      QCOMPARE(shown.RowCount(), live.RowCount());

      const QStringList liveHeadings = Headings(live), shownHeadings = Headings(shown);
      const QStringList extendedHeadings{QStringLiteral("Режим"), QStringLiteral("ВремРеж"), QStringLiteral("Старт"),
                                         QStringLiteral("Авар(h)"), QStringLiteral("Сигн(h)")};
      QCOMPARE(shownHeadings.mid(1, 5) == extendedHeadings, extended);
      for (int c = 0; c < liveHeadings.size(); ++c) {
        const int s = shownHeadings.indexOf(liveHeadings[c]);
        QVERIFY2(s >= 0, qPrintable(liveHeadings[c]));
        for (int row = 0; row < live.RowCount(); ++row) QCOMPARE(Cell(shown, row, s), Cell(live, row, c));
      }
      if (extended) QCOMPARE(Cell(shown, 0, 1), QString::number(r.Doc().PointAt(0).WorkRegNum));

      // The commands logged during the recording are marked at the points the live graphs mark them.
      const auto& liveMarks = r.Doc().Marks().All();
      QVERIFY(liveMarks.size() >= 2);
      QCOMPARE(viewer->Source().Marks().All(), liveMarks);
      const QString status = viewer->findChild<QLabel*>(QStringLiteral("Remarks"))->text();
      QVERIFY2(status.startsWith(QStringLiteral("Строк данных: 40")), qPrintable(status));
      viewer->close();
    }
  }

  // The extended columns switched on while recording: each value stays under its own heading, the
  // rows before the switch have none in the new columns, and the row of the change is marked.
  void columnsSwitchedWhileRecordingStayUnderTheirHeadings() {
    Recording r(4, false);
    r.Trigger(kolvat::cmd::kExtendedRecording);
    r.Doc().LogCommand("Смена режима");
    for (int i = 0; i < 3; ++i) r.Tick();
    DataFileWindow* viewer = r.Open();
    QVERIFY(viewer != nullptr);
    const CMListView& live = r.Frame().Table();
    const CMListView& shown = viewer->Table();
    QCOMPARE(shown.RowCount(), 7);
    const QStringList liveHeadings = Headings(live), shownHeadings = Headings(shown);
    QCOMPARE(shownHeadings.indexOf(QStringLiteral("Режим")), 1);
    for (int c = 0; c < liveHeadings.size(); ++c) {
      const int s = shownHeadings.indexOf(liveHeadings[c]);
      QVERIFY2(s >= 0, qPrintable(liveHeadings[c]));
      for (int row = 0; row < live.RowCount(); ++row) QCOMPARE(Cell(shown, row, s), Cell(live, row, c));
    }
    for (int row = 0; row < 7; ++row) {
      const QString regime =
          row < 4 ? QString() : QString::number(r.Doc().PointAt(static_cast<std::size_t>(row)).WorkRegNum);
      QCOMPARE(Cell(shown, row, 1), regime);
    }
    // The change is marked after the command logged before the same row.
    const auto& marks = viewer->Source().Marks().All();
    const auto at = std::find_if(marks.begin(), marks.end(), [](const kolvat::CommandMark& m) { return m.point == 4; });
    QVERIFY(at != marks.end() && std::next(at) != marks.end());
    QCOMPARE(*at, (kolvat::CommandMark{4, "Смена режима"}));
    QCOMPARE(*std::next(at),
             (kolvat::CommandMark{4, "Смена колонок: добавлены Режим, ВремРеж, Старт, Авар(h), Сигн(h)"}));
    const QString status = viewer->findChild<QLabel*>(QStringLiteral("Remarks"))->text();
    QVERIFY2(status.startsWith(QStringLiteral("Строк данных: 7; Смен колонок: 1")), qPrintable(status));
    viewer->close();
  }

  // The viewer's graphs scroll, zoom and switch on a state of their own: the live view's
  // settings are untouched, and the whole file stands in the first window.
  void viewerGraphsKeepAStateOfTheirOwn() {
    Recording r(30, false);
    const kolvat::GraphSettings before = r.Doc().Graphs;
    const int gridBefore = r.Doc().GridOn;
    DataFileWindow* viewer = r.Open();
    QVERIFY(viewer != nullptr);
    QCOMPARE(viewer->State().Graphs.MaxNumPnt, 30);
    QCOMPARE(viewer->State().Graphs.HScrollInfo.nPage, 30);
    viewer->Action(kolvat::cmd::kZoomInX)->trigger();
    viewer->Action(kolvat::cmd::kGrid)->trigger();
    QCOMPARE(viewer->State().Graphs.HScrollInfo.nPage, 15);
    QCOMPARE(viewer->State().GridOn, gridBefore ? 0 : 1);
    QCOMPARE(viewer->Action(kolvat::cmd::kGrid)->isChecked(), viewer->State().GridOn == 1);
    QCOMPARE(r.Doc().Graphs, before);
    QCOMPARE(r.Doc().GridOn, gridBefore);

    // Its picture names the file and goes to the clipboard with Ctrl+Shift+C.
    QCOMPARE(viewer->Graph().Source().Origin(), std::string("Данные.txt"));
    QGuiApplication::clipboard()->clear();
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), kolvat::ScreenPictureSize(viewer->Graph()));

    // The graph commands are in a menu too, for the keyboard, with a way to close the window.
    QMenu* menu = viewer->menuBar()->findChild<QMenu*>(QStringLiteral("GraphsMenu"));
    QVERIFY(menu != nullptr);
    QStringList items;
    for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items,
             (QStringList{QStringLiteral("Вкл/Откл вывода сетки"), QStringLiteral("Расширить по X"),
                          QStringLiteral("Сжать по X"), QStringLiteral("Растянуть по Y"), QStringLiteral("Сжать по Y"),
                          QStringLiteral("Автомасштабирование выбранного графика по Y"), QStringLiteral("Метки команд"),
                          QStringLiteral("Журнал аварий и сигналов"), QStringLiteral("-"), QStringLiteral("Закрыть"),
                          QStringLiteral("-"), QStringLiteral("Сохранить график как изображение..."),
                          QStringLiteral("Копировать график"), QStringLiteral("Значения под курсором")}));
    QPointer<DataFileWindow> guard(viewer);
    viewer->findChild<QAction*>(QStringLiteral("Close"))->trigger();
    QTRY_VERIFY(guard.isNull());  // closed and deleted
  }

  // Files that hold no recording are refused with a box naming them; nothing opens and the file
  // keeps its bytes.
  void filesThatAreNoRecordingAreRefused() {
    TestApp t;
    const QString empty = t.dir.filePath(QStringLiteral("empty.txt"));
    const QString other = t.dir.filePath(QStringLiteral("letter.txt"));
    const QString missing = t.dir.filePath(QStringLiteral("missing.txt"));
    QFile(empty).open(QIODevice::WriteOnly);
    {
      QFile f(other);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Dear operator,\r\nthe column is fine.\r\n");
    }
    for (const QString& path : {empty, other, missing}) {
      const QByteArray bytes = ReadAll(path);
      t.ui->messages.clear();
      t.ui->openChoices.push_back(path.toStdString());
      t.Trigger(kOpenDataFile);
      QCOMPARE(t.Frame().findChildren<DataFileWindow*>().size(), 0);
      QCOMPARE(t.ui->messages.size(), 1u);
      QVERIFY2(QString::fromStdString(t.ui->messages[0]).contains(path), t.ui->messages[0].c_str());
      QCOMPARE(ReadAll(path), bytes);
    }
    QCOMPARE(t.ui->openFolders, std::vector<std::string>(3, ""));  // no file shown: the dialog stays put
  }

  // The dialog opens where the last file shown was.
  void openDialogFollowsTheLastFileShown() {
    Recording r(3, false);
    QVERIFY(r.Open());
    QVERIFY(r.Open());
    QCOMPARE(r.ui->openFolders, (std::vector<std::string>{"", r.dir.path().toStdString()}));
  }

  // Cancel on the progress bar stops the loading: no window and no box.
  void cancelledLoadingOpensNothing() {
    TestApp t;
    const QString path = t.dir.filePath(QStringLiteral("big.txt"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Start: 15.12.2026 08:00:00\r\nTime\tТбака\r\n");
      QByteArray lines;
      for (int i = 0; i < 200000; ++i) lines += QByteArray::number(i).rightJustified(6) + "\t    85.5\r\n";
      for (int copy = 0; copy < 10; ++copy) f.write(lines);
    }
    // The bar shows only after a moment; it is cancelled as soon as it exists.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&t] {
      if (auto* p = t.Frame().findChild<QProgressDialog*>(QStringLiteral("DataFileProgress"))) p->cancel();
    });
    canceller.start(1);
    t.ui->openChoices.push_back(path.toStdString());
    t.Trigger(kOpenDataFile);
    canceller.stop();
    QCOMPARE(t.Frame().findChildren<DataFileWindow*>().size(), 0);
    QVERIFY(t.ui->messages.empty());
  }
};

QTEST_MAIN(DataFileViewerTest)
#include "data_file_viewer_test.moc"
