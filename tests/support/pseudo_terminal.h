#pragma once

// A pseudo-terminal for tests of the serial port: a real terminal device at /dev/pts/N that
// belongs to the test. No GoogleTest and no Qt, so both test suites use it.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace kolvat::test {

// The test keeps a descriptor of its own on the device to look at the settings a port gave it.
// path stays empty when the system has no pseudo-terminals to give.
class PseudoTerminal {
public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ >= 0) path = name;
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  termios Get() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  void Set(const termios& t) const { ::tcsetattr(slave_, TCSANOW, &t); }

  // Whether someone holds the program's lock on the device.
  bool Locked() const {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
  }
  // Whether the device refuses further opens (TIOCEXCL).
  bool Exclusive() const {
    int on = 0;
    return ::ioctl(slave_, TIOCGEXCL, &on) == 0 && on != 0;
  }

  std::string path;

private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace kolvat::test
