#include "ui/app/data_file_open.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "core/doc/command_log_marks.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/kolvat_doc.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"
#include "ui/app/data_file_window.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

constexpr int kProgressSteps = 1000;

// What the loading thread hands back.
struct Loaded {
  DataFileLoad load;
  CommandMarks marks;
};

// Loads on a thread while the progress dialog runs the event loop; Cancel (or the program
// quitting) asks the loader to stop at its next chunk.
Loaded LoadWithProgress(const std::string& path, const ParamNameSettings& names, QWidget* parent) {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  Loaded result;
  std::thread worker([&] {
    result.load = LoadDataFile(path, names, [&](std::uint64_t d, std::uint64_t t) {
      done = d;
      total = t;
      return !cancel.load();
    });
    if (result.load.data) result.marks = LoadMarksBeside(path, *result.load.data);
    finished = true;
  });

  QProgressDialog progress(QStringLiteral("Загрузка файла данных ") + ToQt(path), QStringLiteral("Отмена"), 0,
                           kProgressSteps, parent);
  progress.setObjectName(QStringLiteral("DataFileProgress"));
  progress.setWindowTitle(QStringLiteral("Открыть файл данных"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setValue(0);
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(30);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (progress.wasCanceled()) cancel = true;
    if (finished) {
      loop.quit();
      return;
    }
    const std::uint64_t t = total;
    if (t > 0) progress.setValue(static_cast<int>(done * kProgressSteps / t));
  });
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { cancel = true; });
  const QMetaObject::Connection quitting =
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] { cancel = true; });
  poll.start();
  if (!finished) loop.exec();
  worker.join();
  QObject::disconnect(quitting);
  // Cancel means no window, even when the last chunk was read before the loader saw it.
  if (cancel || progress.wasCanceled()) result.load = DataFileLoad{nullptr, {}, true};
  return result;
}

std::string StatusOf(const RecordedData& data, std::size_t marks) {
  std::string text = "Строк данных: " + std::to_string(data.PointCount());
  if (!data.Remarks().empty()) text += "; " + data.Remarks();
  if (marks > 0) text += Format("; меток команд из лога: %d", static_cast<int>(marks));
  return text;
}

}  // namespace

DataFileWindow* OpenDataFileViewer(CKolvatDoc& doc, UserInterface& ui, QWidget* parent) {
  const std::optional<std::string> path =
      ui.ChooseOpenFile("Открыть файл данных", kTextFilesFilter, doc.Folders.LastUsed(FilePurpose::DataFileView));
  if (!path) return nullptr;
  DataFileWindow* window = ShowDataFile(*path, doc, ui, parent);
  if (window) doc.Folders.Used(FilePurpose::DataFileView, *path);
  return window;
}

DataFileWindow* ShowDataFile(const std::string& path, const CKolvatDoc& doc, UserInterface& ui, QWidget* parent) {
  Loaded loaded = LoadWithProgress(path, doc.Names, parent);
  if (loaded.load.cancelled) return nullptr;
  if (!loaded.load.data) {
    ui.MessageBox(loaded.load.error);
    return nullptr;
  }
  RecordedData& data = *loaded.load.data;
  const std::string status = StatusOf(data, loaded.marks.All().size());
  data.AddLogMarks(loaded.marks);
  auto* window = new DataFileWindow(std::move(loaded.load.data), doc, doc.Names, "Файл данных " + path, status, ui,
                                    parent);
  window->show();
  return window;
}

}  // namespace kolvat
