#pragma once

#include <QObject>

#include <atomic>
#include <mutex>
#include <string>

#include "core/doc/command_marks.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/display_settings.h"

namespace kolvat {

// Reads one recorded data file, and the marks of the command log beside it, on the thread it is
// moved to. It holds its own copies of the path and the names, so the document may change
// meanwhile. The result is handed over behind a mutex of ours, not only through Qt's queued
// signal: ThreadSanitizer cannot see the locks inside a Qt built without it.
class DataFileLoader : public QObject {
  Q_OBJECT
public:
  static constexpr int kProgressSteps = 1000;

  struct Loaded {
    DataFileLoad load;
    CommandMarks marks;
  };

  DataFileLoader(std::string path, ParamNameSettings names);

  // From any thread: the loading stops at its next chunk and ends cancelled.
  void Cancel() { cancel_ = true; }
  // Once the thread that ran Run has ended; a second call gets an empty result.
  Loaded TakeResult();

public slots:
  void Run();

signals:
  // The part read so far, 0 to kProgressSteps; sent when it grows.
  void progressed(int step);
  void finished();

private:
  const std::string path_;
  const ParamNameSettings names_;
  std::atomic<bool> cancel_{false};
  std::mutex resultMutex_;
  Loaded result_;
};

}  // namespace kolvat
