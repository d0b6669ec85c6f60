/*
 * Tests the Qt implementation of the program's user interface: the status line and busy cursor of
 * the main window, the conversion of pipe-separated filter strings, the save and open file
 * dialogs, the message box, the question box and the main title. Each modal window is handled by
 * an OnNextModal timer that is started before the blocking call, runs inside that call's event
 * loop, and closes the window. FifoWatchdog and OpenWatch surround the file dialogs to prove they
 * list a folder without opening any entry in it. The start-folder tests check which folder a
 * dialog opens in for last-used paths that are absent, relative, gone or inside kernel folders.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ui/platform/qt_user_interface.h"

using kolvat::NameFiltersFromPipeList;
using kolvat::QtUserInterface;
using kolvat::UserInterface;

namespace {

// Pipe form: alternating name and pattern fields, ended by an empty name ("||").
const char* const kTextFilter = "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||";

// Runs act on the next modal widget of type W once it shows; act must close it. If none comes
// within five seconds, whatever modal is open is rejected so that the test fails instead of hanging.
template <class W>
QPointer<QTimer> OnNextModal(std::function<void(W*)> act) {
  // The timer has no parent; it deletes itself through deleteLater, and the returned QPointer
  // becomes null once that has happened.
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  // With 10 ms ticks, the limit of 500 tries below gives the five seconds.
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    // qobject_cast skips modal windows of any other type, so a timer waiting for a message box
    // ignores the open file dialog around it.
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      // The timer is stopped before act runs, because act may start a nested event loop (a click
      // that opens a question) in which the timer would otherwise fire again.
      timer->stop();
      timer->deleteLater();
      act(w);
    } else if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      // Only a QDialog can be rejected; any other modal window is left alone.
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
    }
  });
  timer->start();
  return timer;
}

// A request for path: its name in its folder.
UserInterface::SaveFileRequest Request(const QString& path, UserInterface::ExistingFile existing) {
  // folder is the folder of the initial name, made absolute.
  return {.title = "Выбор имени файла данных",
          .defaultExtension = "txt",
          .initialName = path.toStdString(),
          .filter = kTextFilter,
          .existing = existing,
          .folder = QFileInfo(path).absolutePath().toStdString()};
}

// A FIFO's reader waits in open() until a writer comes. Should a dialog read the FIFO, this
// watchdog comes as its writer after a while, again and again, so that the test goes on and
// fails instead of hanging.
class FifoWatchdog {
public:
  // The path is stored in the file-system encoding, ready for ::open().
  explicit FifoWatchdog(const QString& fifo) : path_(QFile::encodeName(fifo).toStdString()) {
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      // For the first eight seconds the thread only waits; if the destructor signals earlier it
      // returns without ever opening the FIFO.
      if (done_.wait_for(lock, std::chrono::seconds(8), [this] { return finished_; })) return;
      fired_ = true;
      // From then on, every 50 ms it opens the FIFO for writing without blocking. That open fails
      // while no reader waits and succeeds when one does, which releases the reader.
      while (!done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; })) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    });
  }
  // finished_ is set under the lock before the notify, so the thread cannot miss the signal
  // between its check and its wait; join() waits out at most one more open.
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  // fired_ is atomic because the main thread reads it while the watcher thread may be writing it.
  bool Fired() const { return fired_; }

private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable done_;
  // Guarded by mutex_.
  bool finished_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

// The names of the files in a folder that anyone opened while the watch lasted (folders left out).
class OpenWatch {
public:
  // A non-blocking inotify descriptor watching only open events on the folder; if adding the watch
  // fails, the descriptor is closed and Watching() reports false.
  explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Watching() const { return fd_ >= 0; }
  // Reads until no events are queued. Reading consumes them, so a second call returns only opens
  // made after the first.
  QStringList OpenedFiles() const {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        // Events vary in length: each is a header followed by len bytes of name, which is why the
        // offset advances by both.
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Only events about entries inside the folder carry a name; IN_ISDIR drops folders, since
        // listing a subfolder such as "runs" opens it.
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names << QFile::decodeName(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    names.removeDuplicates();
    names.sort();
    return names;
  }

private:
  int fd_;
};

// Name and type column of every entry the dialog's model lists in folder, FIFOs and devices
// included, once all of them are typed; empty when that takes longer than ten seconds.
QStringList ListedWithTypes(QFileDialog* d, const QString& folder, int expected) {
  // The dialog's own model is reached as its child; finding it requires the non-native dialog.
  auto* model = d->findChild<QFileSystemModel*>();
  if (!model) return {};
  // Adding QDir::System makes the model list FIFOs and devices too.
  model->setFilter(model->filter() | QDir::System);
  QStringList rows;
  // qWaitFor processes events between tries until the lambda returns true or 10000 ms pass.
  const bool complete = QTest::qWaitFor(
      [&] {
        rows.clear();
        const QModelIndex root = model->index(folder);
        for (int r = 0; r < model->rowCount(root); ++r) {
          const QString type = model->index(r, 2, root).data().toString();
          // An empty type column means the model has not typed that entry yet; the whole attempt
          // is retried.
          if (type.isEmpty()) return false;
          rows << model->index(r, 0, root).data().toString() + QStringLiteral(": ") + type;
        }
        return rows.size() == expected;
      },
      10000);
  // Sorted so that the comparison does not depend on the model's row order.
  rows.sort();
  return complete ? rows : QStringList{};
}

// What the user does: the dialog's Save button.
void ClickSave(QFileDialog* d) {
  // Looks up the button box by the object name Qt gives it inside its own non-native dialog.
  auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QAbstractButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
  if (save && save->isEnabled()) {
    save->click();
  } else {
    // A disabled or missing Save button is treated as a failure, so the test ends instead of
    // waiting.
    d->reject();  // the test then sees a cancel and fails
  }
}

void WriteFile(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("old");
}

}  // namespace

class QtUserInterfaceTest : public QObject {
  Q_OBJECT
private slots:
  // The message line is the main window's status bar; the busy cursor nests.
  void messageLineAndBusyCursor() {
    QMainWindow window;
    QtUserInterface ui;
    // A status text set before a window is attached does not show afterwards.
    ui.SetStatusText("lost before the window");  // no window yet: nothing to show it on
    ui.SetParent(&window);
    ui.SetStatusText("Чтение данных блока");
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Чтение данных блока"));
    ui.SetIdleStatus();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Ready"));

    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Busy calls are counted: the cursor stays after the first EndBusy and is removed only when
    // the count returns to zero.
    ui.BeginBusy();
    ui.BeginBusy();
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.EndBusy();
    QVERIFY(QApplication::overrideCursor() != nullptr);
    ui.EndBusy();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void convertsPipeFiltersToNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // A name that already carries its pattern gets it once more, and "*.*" becomes "*", so every
    // file matches on Linux.
    QTest::newRow("system filter") << QString::fromUtf8(kTextFilter)
                                   << QStringList{QStringLiteral("Текстовые файлы (*.txt) (*.txt)"),
                                                  QStringLiteral("Все файлы (*.*) (*)")};
    // Patterns separated by ';' are joined with spaces inside one pair of brackets.
    QTest::newRow("several patterns") << QStringLiteral("Логи|*.log;*.txt||")
                                      << QStringList{QStringLiteral("Логи (*.log *.txt)")};
    QTest::newRow("no terminator") << QStringLiteral("A|*.a|B|*.b")
                                   << QStringList{QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")};
    // Conversion stops at the first empty name, so "B" after "||" is dropped.
    QTest::newRow("stops at the empty name")
        << QStringLiteral("A|*.a||B|*.b||") << QStringList{QStringLiteral("A (*.a)")};
    // A trailing name with no pattern is dropped.
    QTest::newRow("name without pattern") << QStringLiteral("A|*.a|B") << QStringList{QStringLiteral("A (*.a)")};
    QTest::newRow("empty") << QString() << QStringList{};
  }
  void convertsPipeFiltersToNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(NameFiltersFromPipeList(filter.toStdString()), expected);
  }

  // The dialog offers the request's title, extension, initial name and filters as the user sees
  // them; rejecting it is a cancel.
  void fileDialogShowsTheRequest() {
    QTemporaryDir dir;
    const QString initial = dir.filePath(QStringLiteral("Данные.txt"));
    QString title, suffix, combo0, combo1;
    QStringList filters, selected;
    bool save = false, nonNative = false, confirmOverwrite = false;
    // The handler is set up before the blocking call below and runs inside that call's event loop.
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      title = d->windowTitle();
      suffix = d->defaultSuffix();
      filters = d->nameFilters();
      selected = d->selectedFiles();
      save = d->acceptMode() == QFileDialog::AcceptSave;
      nonNative = d->testOption(QFileDialog::DontUseNativeDialog);
      confirmOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
      // The type combo shows each filter as the request names it, without the repeated pattern
      // that nameFilters() holds.
      if (auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() == 2) {
        combo0 = types->itemText(0);
        combo1 = types->itemText(1);
      }
      d->reject();
    });
    QtUserInterface ui;
    // A rejected dialog returns nullopt, which the caller treats as a cancel.
    QCOMPARE(ui.ChooseSaveFile(Request(initial, UserInterface::ExistingFile::ConfirmReplace)), std::nullopt);
    QCOMPARE(title, QStringLiteral("Выбор имени файла данных"));
    QCOMPARE(suffix, QStringLiteral("txt"));
    QCOMPARE(filters, NameFiltersFromPipeList(kTextFilter));
    QCOMPARE(combo0, QStringLiteral("Текстовые файлы (*.txt)"));
    QCOMPARE(combo1, QStringLiteral("Все файлы (*.*)"));
    QCOMPARE(selected, QStringList{initial});
    QVERIFY(save);
    QVERIFY(nonNative);
    QVERIFY(confirmOverwrite);
  }

  void newNameGetsTheDefaultExtension() {
    QTemporaryDir dir;
    OnNextModal<QFileDialog>([](QFileDialog* d) { ClickSave(d); });
    QtUserInterface ui;
    // The name has no suffix, so the dialog adds "txt": "Журнал" becomes "Журнал.txt".
    const auto path =
        ui.ChooseSaveFile(Request(dir.filePath(QStringLiteral("Журнал")), UserInterface::ExistingFile::ConfirmReplace));
    QCOMPARE(path, dir.filePath(QStringLiteral("Журнал.txt")).toStdString());
  }

  // Replacing an existing file keeps Qt's own confirmation.
  void existingFileAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.txt"));
    WriteFile(existing);
    bool asked = false;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      // The nested handler must be started before ClickSave, because the click blocks inside Qt's
      // overwrite question.
      OnNextModal<QMessageBox>([&](QMessageBox* box) {
        asked = box->text().contains(QStringLiteral("old.txt"));
        box->button(QMessageBox::Yes)->click();
      });
      ClickSave(d);
    });
    QtUserInterface ui;
    QCOMPARE(ui.ChooseSaveFile(Request(existing, UserInterface::ExistingFile::ConfirmReplace)), existing.toStdString());
    QVERIFY(asked);
  }

  // Appending asks its own question instead of Qt's "replace" one; No is a cancel.
  void existingFileAsksBeforeAppending_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes appends") << true;
    QTest::newRow("no cancels") << false;
  }
  void existingFileAsksBeforeAppending() {
    QFETCH(bool, yes);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("ЛогКоманд.txt"));
    WriteFile(existing);
    QString text, title;
    bool noReplaceQuestion = false;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      // For appending, Qt's own overwrite question is switched off; the program asks instead,
      // after the dialog closes.
      noReplaceQuestion = d->testOption(QFileDialog::DontConfirmOverwrite);
      OnNextModal<QMessageBox>([&, yes](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      ClickSave(d);
    });
    QtUserInterface ui;
    const auto path = ui.ChooseSaveFile(Request(existing, UserInterface::ExistingFile::ConfirmAppend));
    QCOMPARE(path, yes ? std::optional<std::string>(existing.toStdString()) : std::nullopt);
    QVERIFY(noReplaceQuestion);
    // The text contains the full chosen path, and the title is the program's.
    QCOMPARE(text, QStringLiteral("Файл %1 уже существует. Продолжить запись в конец файла?").arg(existing));
    QCOMPARE(title, QStringLiteral("Kolvat1"));
  }

  void newFileForAppendingAsksNothing() {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    bool asked = false;
    OnNextModal<QFileDialog>([](QFileDialog* d) { ClickSave(d); });
    // This handler must not fire; the QPointer lets the test delete the still-polling timer
    // afterwards, and delete on a null pointer does nothing once the timer has removed itself.
    const QPointer<QTimer> question = OnNextModal<QMessageBox>([&](QMessageBox* box) {
      asked = true;
      box->button(QMessageBox::No)->click();
    });
    QtUserInterface ui;
    QCOMPARE(ui.ChooseSaveFile(Request(fresh, UserInterface::ExistingFile::ConfirmAppend)), fresh.toStdString());
    QVERIFY(!asked);
    delete question.data();
  }

  // Every file dialog lists a folder by the names and kinds of its entries alone: it opens none
  // of them to guess a type, neither a file without a suffix (as /proc/kmsg, whose reading never
  // ends) nor a FIFO (whose opening waits for a writer).
  void dialogsListAFolderWithoutReadingItsFiles_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
  }
  void dialogsListAFolderWithoutReadingItsFiles() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    // One entry of each kind: a file with a suffix, a file without one, a folder and a FIFO.
    WriteFile(dir.filePath(QStringLiteral("a.txt")));
    WriteFile(dir.filePath(QStringLiteral("kmsg")));
    QDir(dir.path()).mkdir(QStringLiteral("runs"));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The watchdog and the open watch are created after the files are written, so the test's own
    // opens are not counted.
    const FifoWatchdog watchdog(fifo);
    const OpenWatch opens(dir.path());
    QVERIFY(opens.Watching());
    QStringList listed;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      // Four entries are expected; if they are not all typed within ten seconds, listed stays
      // empty and the comparison below fails.
      listed = ListedWithTypes(d, dir.path(), 4);
      d->reject();
    });
    QtUserInterface ui;
    const char* const allFiles = "Все файлы (*.*)|*.*||";
    if (save) {
      UserInterface::SaveFileRequest request =
          Request(dir.filePath(QStringLiteral("b.txt")), UserInterface::ExistingFile::ConfirmReplace);
      request.filter = allFiles;
      QCOMPARE(ui.ChooseSaveFile(request), std::nullopt);
    } else {
      QCOMPARE(ui.ChooseOpenFile("Открыть файл данных", allFiles, dir.path().toStdString()), std::nullopt);
    }
    // The watchdog firing means a dialog sat in open() on the FIFO for more than eight seconds.
    QVERIFY2(!watchdog.Fired(), "the dialog waited on the FIFO");
    // No entry may have been opened at all, not even a.txt.
    QCOMPARE(opens.OpenedFiles(), QStringList{});
    QCOMPARE(listed, (QStringList{QStringLiteral("a.txt: Файл TXT"), QStringLiteral("kmsg: Файл"),
                                  QStringLiteral("pipe: Особый файл"), QStringLiteral("runs: Папка")}));
  }

  // A dialog opens in the folder of the last file used for its purpose while that is an existing
  // folder outside the kernel's, else in the documents folder; a folder in the offered name never
  // takes it elsewhere.
  void dialogsOpenInTheirStartFolder_data() {
    QTest::addColumn<QString>("lastUsed");
    QTest::addColumn<bool>("kept");
    // The last-used folder is kept only when it is an existing absolute folder outside /proc, /sys
    // and /dev; empty, vanished and relative paths fall back to the documents folder.
    QTest::newRow("the last folder") << QStringLiteral("last") << true;
    QTest::newRow("none yet") << QString() << false;
    QTest::newRow("/proc") << QStringLiteral("/proc") << false;
    QTest::newRow("/sys/kernel") << QStringLiteral("/sys/kernel") << false;
    QTest::newRow("/dev") << QStringLiteral("/dev") << false;
    QTest::newRow("gone") << QStringLiteral("gone") << false;
    QTest::newRow("relative") << QStringLiteral(".") << false;
  }
  void dialogsOpenInTheirStartFolder() {
    QFETCH(QString, lastUsed);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    // Canonical, because the dialog reports its folder with links resolved, and the temporary
    // folder may sit under one.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString documents = root + QStringLiteral("/Документы");
    QVERIFY(QDir(root).mkpath(QStringLiteral("Документы")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("last")));
    // "last" exists and "gone" is never created, so only the first is kept.
    if (lastUsed == QLatin1String("last") || lastUsed == QLatin1String("gone"))
      lastUsed = root + QLatin1Char('/') + lastUsed;
    const QString expected = kept ? lastUsed : documents;

    QtUserInterface ui;
    ui.SetDocumentsFolder(documents);
    QString saveIn, openIn;
    QStringList offered;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      saveIn = d->directory().absolutePath();
      offered = d->selectedFiles();
      d->reject();
    });
    UserInterface::SaveFileRequest request =
        Request(QStringLiteral("/proc/kmsg"), UserInterface::ExistingFile::ConfirmReplace);
    request.folder = lastUsed.toStdString();
    QCOMPARE(ui.ChooseSaveFile(request), std::nullopt);
    QCOMPARE(saveIn, expected);
    // The offered name is the initial file name in the start folder, with "txt" added: kmsg
    // becomes kmsg.txt.
    QCOMPARE(offered, QStringList{expected + QStringLiteral("/kmsg.txt")});  // the name, with the default extension

    OnNextModal<QFileDialog>([&](QFileDialog* d) {
      openIn = d->directory().absolutePath();
      d->reject();
    });
    // The open dialog follows the same start-folder rule, given the folder directly.
    QCOMPARE(ui.ChooseOpenFile("Открыть файл данных", kTextFilter, lastUsed.toStdString()), std::nullopt);
    QCOMPARE(openIn, expected);
  }

  void messageBoxHasOnlyOk() {
    QString text, title;
    int okCount = 0;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      // Counts 1 only when Ok is the box's single button.
      okCount = box->buttons().size() == 1 && box->button(QMessageBox::Ok) ? 1 : 0;
      box->button(QMessageBox::Ok)->click();
    });
    QtUserInterface ui;
    ui.MessageBox("Error open /нет/x.txt");
    QCOMPARE(text, QStringLiteral("Error open /нет/x.txt"));
    QCOMPARE(title, QStringLiteral("Kolvat1"));
    QCOMPARE(okCount, 1);
  }

  void questionReturnsTheButton_data() {
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<int>("button");  // a QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<int>("answer");
    using A = UserInterface::Answer;
    QTest::newRow("yes") << false << int(QMessageBox::Yes) << int(A::Yes);
    QTest::newRow("no") << false << int(QMessageBox::No) << int(A::No);
    // Escape answers No when there is no Cancel button, and Cancel when there is one.
    QTest::newRow("escape without cancel") << false << 0 << int(A::No);
    QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << int(A::Cancel);
    QTest::newRow("escape with cancel") << true << 0 << int(A::Cancel);
    QTest::newRow("yes of three") << true << int(QMessageBox::Yes) << int(A::Yes);
  }
  void questionReturnsTheButton() {
    QFETCH(bool, withCancel);
    QFETCH(int, button);
    QFETCH(int, answer);
    int buttonCount = 0;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      buttonCount = static_cast<int>(box->buttons().size());
      if (button == 0) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(static_cast<QMessageBox::StandardButton>(button))->click();
      }
    });
    QtUserInterface ui;
    const auto got = ui.Question("Запомнить в реестре?",
                                 withCancel ? UserInterface::Buttons::YesNoCancel : UserInterface::Buttons::YesNo);
    QCOMPARE(int(got), answer);
    // The box has two or three buttons, depending on the requested set.
    QCOMPARE(buttonCount, withCancel ? 3 : 2);
  }

  void titleGoesToTheMainWindow() {
    QtUserInterface ui;
    // A title set before the window exists is kept and applied when SetParent attaches the window.
    ui.SetMainTitle("Kolvat1:/tmp/Данные.txt");  // before the window exists
    QMainWindow frame;
    ui.SetParent(&frame);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kolvat1:/tmp/Данные.txt"));
    ui.SetMainTitle("Kolvat1:Untitled");
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kolvat1:Untitled"));
  }
};

QTEST_MAIN(QtUserInterfaceTest)
#include "qt_user_interface_test.moc"
