/*
 * Opens a recorded data file in a viewer window. OpenDataFileViewer asks for the path and
 * remembers its folder only when a window opens. ShowDataFile loads through LoadWithProgress,
 * which runs a DataFileLoader on its own thread while a nested event loop keeps the progress
 * dialog live. From the loaded data it then derives alarm events, builds the status line, attaches
 * the marks and hands everything to a new window.
 */
#include "ui/app/data_file_open.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <optional>
#include <string>

#include "core/doc/data_file_reader.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/recorded_alarms.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"
#include "ui/app/data_file_loader.h"
#include "ui/app/data_file_window.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

using Loaded = DataFileLoader::Loaded;

// Loads on a thread of its own while the progress dialog runs the event loop; Cancel (or the
// program quitting) asks the loader to stop at its next chunk.
Loaded LoadWithProgress(const std::string& path, const ParamNameSettings& names, QWidget* parent) {
  // The dialog's range matches the loader's step count, so each progressed value is set as it is.
  QProgressDialog progress(QStringLiteral("Загрузка файла данных ") + ToQt(path), QStringLiteral("Отмена"), 0,
                           DataFileLoader::kProgressSteps, parent);
  progress.setObjectName(QStringLiteral("DataFileProgress"));
  progress.setWindowTitle(QStringLiteral("Открыть файл данных"));
  progress.setWindowModality(Qt::WindowModal);
  // The dialog stays hidden unless the load lasts longer than 300 ms.
  progress.setMinimumDuration(300);
  // With auto reset off, reaching the maximum does not clear wasCanceled, which is read once the
  // load has ended.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setValue(0);

  DataFileLoader loader(path, names);
  QThread thread;
  // Run, started by the thread's started signal, then runs on the new thread, not in this
  // function.
  loader.moveToThread(&thread);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&thread, &QThread::started, &loader, &DataFileLoader::Run);
  // QProgressDialog::cancel() sets wasCanceled without the canceled signal: asked at each step.
  QObject::connect(&loader, &DataFileLoader::progressed, &progress, [&](int step) {
    if (progress.wasCanceled())
      loader.Cancel();
    else
      progress.setValue(step);
  });
  QObject::connect(&loader, &DataFileLoader::finished, &loop, [&] {
    // The flag covers a finish handled before exec: quit on a loop not yet running does nothing,
    // and exec would wait forever.
    finished = true;
    loop.quit();
  });
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { loader.Cancel(); });
  // Kept so it can be cut once the thread has been waited for.
  const QMetaObject::Connection quitting =
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] { loader.Cancel(); });
  thread.start();
  if (!finished) loop.exec();
  // The thread's own event loop outlives Run; waiting for it makes sure Run has stored its result,
  // which TakeResult needs.
  thread.quit();
  thread.wait();
  QObject::disconnect(quitting);
  Loaded result = loader.TakeResult();
  // Cancel means no window, even when the last chunk was read before the loader saw it.
  if (progress.wasCanceled()) result.load = DataFileLoad{nullptr, {}, true};
  return result;
}

// Example: 120 rows, no remarks and 3 marks give "Строк данных: 120; меток команд из лога: 3".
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
  // A dismissed file dialog returns null and leaves the remembered folder unchanged.
  if (!path) return nullptr;
  DataFileWindow* window = ShowDataFile(*path, doc, ui, parent);
  // A cancelled or failed load also leaves the folder unremembered.
  if (window == nullptr) return nullptr;
  doc.Folders.Used(FilePurpose::DataFileView, *path);
  window->SetFileFolders(&doc.Folders);
  return window;
}

DataFileWindow* ShowDataFile(const std::string& path, const CKolvatDoc& doc, UserInterface& ui, QWidget* parent) {
  Loaded loaded = LoadWithProgress(path, doc.Names, parent);
  // Cancel closes quietly; only a load that ends without data and without cancel shows its error.
  if (loaded.load.cancelled) return nullptr;
  if (!loaded.load.data) {
    ui.MessageBox(loaded.load.error);
    return nullptr;
  }
  RecordedData& data = *loaded.load.data;
  RecordedAlarms alarms = AlarmsOfRecording(data, doc.CurrentAlarmSources());
  // Both counts are read before the marks and the journal are moved away.
  std::string status = StatusOf(data, loaded.marks.All().size());
  if (alarms.journal.Size() > 0)
    status += Format("; событий аварий и сигналов: %d", static_cast<int>(alarms.journal.Size()));
  data.AddLogMarks(loaded.marks);
  data.SetAlarmMarks(std::move(alarms.marks));
  // The window takes the data, the journal and its own copy of the names.
  auto* window = new DataFileWindow(std::move(loaded.load.data), doc, doc.Names, "Файл данных " + path, status, ui,
                                    parent, std::move(alarms.journal));
  window->show();
  return window;
}

}  // namespace kolvat
