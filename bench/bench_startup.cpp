// Start-up until the window is first painted (for the program: with its first tick shown),
// against a bare Qt main window in the same binary, with and without a line of text. Each run prints the wall-clock time in
// milliseconds at that moment and quits; bench/startup.sh subtracts the launch time.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"

namespace {

// Prints the time of the first paint of the watched window and ends the program; with a shot's
// file name, it saves the window's picture there first, once what follows the first frame is done.
class FirstPaint : public QObject {
public:
  explicit FirstPaint(QString shot) : shot_(std::move(shot)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      auto* window = qobject_cast<QWidget*>(watched);
      QTimer::singleShot(0, [this, window] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(now).count());
        if (shot_.isEmpty() || window == nullptr) {
          QApplication::quit();
          return;
        }
        QTimer::singleShot(300, [this, window] {
          window->grab().save(shot_);
          QApplication::quit();
        });
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QString shot_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
  // The same bare window with one line of text: the first text shown loads the fonts.
  const bool withText = argc > 1 && std::strcmp(argv[1], "--bare-text") == 0;
  QApplication qtApp(argc, argv);
  // --shot FILE (last on the line): the window's picture, for review by eye.
  const bool shot = argc > 2 && std::strcmp(argv[argc - 2], "--shot") == 0;
  FirstPaint firstPaint(shot ? QString::fromLocal8Bit(argv[argc - 1]) : QString());
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<kolvat::CKolvatApp> app;
  if (bare || withText) {
    window = std::make_unique<QMainWindow>();
    if (withText) window->setCentralWidget(new QLabel(QStringLiteral("Kolvat1")));
    window->installEventFilter(&firstPaint);
    window->resize(760, 560);
    window->show();
  } else {
    app = std::make_unique<kolvat::CKolvatApp>();
    app->Frame().installEventFilter(&firstPaint);
    app->Start("");
    app->Frame().OnTimer();  // the first tick, shown with the first paint
  }
  return qtApp.exec();
}
