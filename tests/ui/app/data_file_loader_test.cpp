#include <QtTest>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/data_file_reader.h"
#include "core/text/cp1251.h"
#include "ui/app/data_file_loader.h"

using kolvat::DataFileLoader;

namespace {

// A file of `lines` points of one column headed `heading`, with a command log beside it that
// marks its second row.
struct RecordingOnDisk {
  QTemporaryDir dir;
  std::string path = dir.filePath(QStringLiteral("run.txt")).toStdString();

  RecordingOnDisk(int lines, const std::string& heading) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromStdString(kolvat::Utf8ToCp1251("Start: 15.12.2026 08:00:00\r\nTime\t" + heading + "\r\n")));
    QByteArray body;
    for (int i = 0; i < lines; ++i) body += QByteArray::number(i).rightJustified(6) + "\t    85.5\r\n";
    f.write(body);
    QFile log(dir.filePath(QStringLiteral("log.txt")));
    log.open(QIODevice::WriteOnly);
    log.write(QByteArray::fromStdString(kolvat::Utf8ToCp1251(
        "\r\n\r\n*** New Log Session ***\r\n15.12.2026 08:00:01 Счетчик времени=0     ; Команда\r\n")));
  }
};

// Runs the loader on a thread of its own, as the viewer does, and waits for its end. The wait is a
// queued signal into this thread's event loop (QSignalSpy may not be written from another thread).
DataFileLoader::Loaded RunOnThread(DataFileLoader& loader) {
  QThread thread;
  loader.moveToThread(&thread);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&thread, &QThread::started, &loader, &DataFileLoader::Run);
  QObject::connect(&loader, &DataFileLoader::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  thread.start();
  loop.exec();
  thread.quit();
  thread.wait();
  if (!finished) qWarning("the loader did not finish");
  return loader.TakeResult();
}

}  // namespace

class DataFileLoaderTest : public QObject {
  Q_OBJECT

private slots:
  // A file of several chunks: the progress only grows and ends at the whole; the rows and the
  // log's mark come back to the thread that asked.
  void loadsOnItsThreadReportingProgress() {
    const RecordingOnDisk file(300'000, "Тбака");
    DataFileLoader loader(file.path, {});
    std::vector<int> steps;
    QObject::connect(
        &loader, &DataFileLoader::progressed, &loader, [&](int step) { steps.push_back(step); }, Qt::DirectConnection);
    const DataFileLoader::Loaded loaded = RunOnThread(loader);
    QVERIFY2(loaded.load.data, loaded.load.error.c_str());
    QCOMPARE(loaded.load.data->PointCount(), 300'000);
    QCOMPARE(loaded.marks.All().size(), 1u);
    QCOMPARE(loaded.marks.All()[0].point, 1);
    QCOMPARE(loaded.marks.All()[0].text, std::string("Команда"));
    QVERIFY2(steps.size() >= 2, "a file of several chunks reports each");
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QCOMPARE(std::adjacent_find(steps.begin(), steps.end()), steps.end());
    QCOMPARE(steps.back(), DataFileLoader::kProgressSteps);
  }

  // Cancel from another thread stops at the next chunk: no data, no error, no marks.
  void cancelStopsAtTheNextChunk() {
    const RecordingOnDisk file(300'000, "Тбака");
    DataFileLoader loader(file.path, {});
    int reports = 0;
    QObject::connect(
        &loader, &DataFileLoader::progressed, &loader,
        [&](int) {
          ++reports;
          loader.Cancel();
        },
        Qt::DirectConnection);
    const DataFileLoader::Loaded loaded = RunOnThread(loader);
    QVERIFY(loaded.load.cancelled);
    QVERIFY(!loaded.load.data);
    QCOMPARE(loaded.load.error, std::string());
    QVERIFY(loaded.marks.All().empty());
    QCOMPARE(reports, 1);
  }

  void aFileThatCannotBeOpenedIsAnError() {
    const QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("missing.txt")).toStdString();
    DataFileLoader loader(path, {});
    const DataFileLoader::Loaded loaded = RunOnThread(loader);
    QVERIFY(!loaded.load.data);
    QVERIFY(!loaded.load.cancelled);
    QCOMPARE(loaded.load.error, "Не удалось открыть файл " + path);
  }

  // The loader reads the names it was given, not the caller's, which may change meanwhile.
  void readsItsOwnCopyOfTheNames() {
    const RecordingOnDisk file(10, "Куб");
    kolvat::ParamNameSettings names;
    names.ParamName[3] = "Куб";
    DataFileLoader loader(file.path, names);
    names.ParamName[3] = "Другое";
    names.ParamName[5] = "Куб";
    const DataFileLoader::Loaded loaded = RunOnThread(loader);
    QVERIFY2(loaded.load.data, loaded.load.error.c_str());
    QCOMPARE(loaded.load.data->ColumnOfParam(3), 0);
    QCOMPARE(loaded.load.data->ColumnOfParam(5), -1);
  }
};

QTEST_MAIN(DataFileLoaderTest)
#include "data_file_loader_test.moc"
