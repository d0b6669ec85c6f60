#pragma once

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>

// Real failures for a file being written, that hold whether the tests run as a user or as root
// (as CI does): a folder the test thread cannot write to, and a disk that fills up.
namespace kolvat::test {

// The folder at path read-only for the calling thread while this lives. Root passes permission
// checks, so as root the thread also takes the filesystem identity of "nobody", which drops its
// capability to override them (setfsuid is per thread and restored at the end).
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0555);
    if (::geteuid() == 0) {
      ::setfsgid(kNobody);
      ::setfsuid(kNobody);
      asRoot_ = true;
    }
  }
  ~ReadOnlyFolder() {
    if (asRoot_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
    ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // True when a file cannot be made in the folder now: otherwise the case tests nothing.
  bool Holds() const {
    const std::string probe = path_ + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

private:
  static constexpr unsigned kNobody = 65534;
  std::string path_;
  bool asRoot_ = false;
};

// Files of the process cannot grow beyond bytes while this lives: a write past it fails with
// EFBIG, as a full disk fails one with ENOSPC, without a file system of its own.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace kolvat::test
