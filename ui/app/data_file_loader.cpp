#include "ui/app/data_file_loader.h"

#include <cstdint>
#include <utility>

#include "core/doc/command_log_marks.h"

namespace kolvat {

DataFileLoader::DataFileLoader(std::string path, ParamNameSettings names)
    : path_(std::move(path)), names_(std::move(names)) {}

void DataFileLoader::Run() {
  Loaded loaded;
  int shown = 0;
  loaded.load = LoadDataFile(path_, names_, [&](std::uint64_t done, std::uint64_t total) {
    const int step = total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0;
    if (step > shown) emit progressed(shown = step);
    return !cancel_.load();
  });
  // Cancel means nothing to show, even when the last chunk was read before the loader saw it.
  if (cancel_) loaded.load = DataFileLoad{nullptr, {}, true};
  if (loaded.load.data) loaded.marks = LoadMarksBeside(path_, *loaded.load.data);
  // Announced first and stored last: the caller takes the result once this thread has ended, and
  // the lock is then the last touch of this object on this thread that ThreadSanitizer sees.
  emit finished();
  const std::lock_guard lock(resultMutex_);
  result_ = std::move(loaded);
}

DataFileLoader::Loaded DataFileLoader::TakeResult() {
  const std::lock_guard lock(resultMutex_);
  return std::exchange(result_, Loaded{});
}

}  // namespace kolvat
