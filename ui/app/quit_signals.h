#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace kolvat {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in the terminal, a closed terminal)
// arrive as the Quit signal in the event loop, where closing the program is safe: the handler
// itself only writes the signal's number into a pipe.
class QuitSignals : public QObject {
  Q_OBJECT
public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

signals:
  void Quit(int signalNumber);

private:
  QSocketNotifier* notifier_ = nullptr;
};

// Closes the program as its close box does, without waiting for anyone and without the leave
// question: an open box or dialog is dismissed first, as if its close box were clicked, so
// nothing is left to hang on.
void CloseForSignal(QWidget& mainWindow);

}  // namespace kolvat
