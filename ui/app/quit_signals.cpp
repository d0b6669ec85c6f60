/*
 * Turns quit signals into a Qt signal through a self-pipe. The handler writes one byte per signal
 * into one end of a socket pair. A socket notifier in the event loop reads the other end and emits
 * Quit for each byte. The pair is process-wide and made by the first instance that succeeds. The
 * handlers are installed only after the notifier is connected, and the destructor puts back the
 * default action.
 */
#include "ui/app/quit_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "ui/app/main_frame.h"

namespace kolvat {

namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};
// Shared by every instance and by the handler, which can reach only globals; -1 means not yet
// made. [0] is written by the handler and [1] is read by the notifier.
int pipeEnds[2] = {-1, -1};

void OnSignal(int signalNumber) {
  // write may change errno, and the handler can run between an interrupted call and its errno
  // check, so errno is put back.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signalNumber);
  // The end is non-blocking, so with its buffer full the byte is dropped instead of the handler
  // hanging. Nothing inside a handler could act on the result.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &number, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  // A later instance reuses the existing pair. If making it fails, neither the notifier nor the
  // handlers are set, so the signals keep their previous action.
  if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    // Reads until read stops returning 1, which the non-blocking end makes happen once it is
    // empty. Two signals that arrived together therefore give two Quits.
    unsigned char number = 0;
    while (::read(pipeEnds[1], &number, 1) == 1) emit Quit(number);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  struct sigaction action {};
  // After this, a quit signal ends the process instead of writing into a pair whose reader is
  // gone.
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

void CloseForSignal(QWidget& mainWindow) {
  // A signal means "end now": the leave question is not asked.
  if (auto* frame = qobject_cast<CMainFrame*>(&mainWindow)) frame->SkipLeaveQuestion();
  // A dialog that refuses to close would otherwise keep this loop going.
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == &mainWindow) break;
    modal->close();
    // The dialog may refuse close() and so stay the active modal widget; hiding it lets the next
    // pass reach the one below. The guard caps the loop at 16 passes.
    if (QApplication::activeModalWidget() == modal) modal->hide();
  }
  mainWindow.close();
}

}  // namespace kolvat
