#include "core/link/serial_port.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "core/platform/settings_backend.h"
#include "core/platform/user_interface.h"
#include "core/text/ascii.h"
#include "core/text/format.h"
#include "core/text/utf8.h"

namespace kolvat {

namespace {

constexpr std::string_view kSection = "RS-232";
constexpr std::string_view kPortNameKey = "PortName";

// The integer keys of the section, their fields and their defaults.
struct IntKey {
  const char* key;
  int CRS::*field;
  int defaultValue;
};
constexpr IntKey kIntKeys[] = {
    {"ComPortNumber", &CRS::ComPortNumber, 1}, {"BaudRate", &CRS::BaudRate, 9600},
    {"bParityCheck", &CRS::bParityCheck, 1},   {"ParityType", &CRS::ParityType, 2},
    {"NumStopBits", &CRS::NumStopBits, 2},     {"EnbMsg", &CRS::EnbMsg, 1},
};
// A stored -1 stands for "not set", as a missing key does.
constexpr int kUnsetValue = -1;

// n of a "COMn" name with n >= 1 written without leading zeros; nothing for any other name.
std::optional<int> ComNumber(std::string_view name) {
  if (!name.starts_with("COM")) return std::nullopt;
  const std::string_view digits = name.substr(3);
  if (digits.empty() || digits.size() > 10 || digits.front() == '0') return std::nullopt;
  std::int64_t n = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) return std::nullopt;
  return static_cast<int>(n);
}

// Names with numbers in them sort by the numbers' values: ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && IsDigit(a[endA])) ++endA;
      while (endB < b.size() && IsDigit(b[endB])) ++endB;
      // Compared as digit strings without their leading zeros, so no length overflows.
      while (i + 1 < endA && a[i] == '0') ++i;
      while (j + 1 < endB && b[j] == '0') ++j;
      if (endA - i != endB - j) return endA - i < endB - j;
      const int order = a.compare(i, endA - i, b, j, endB - j);
      if (order != 0) return order < 0;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;  // equal but for leading zeros: still one fixed order
}

// The small text attribute at path, or nothing when it is not a regular file. Opened without
// blocking so that a fake tree's pipe cannot hang the listing.
std::optional<std::string> ReadAttribute(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[32];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n >= 0) text.emplace(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// A UART whose "type" attribute is 0 (PORT_UNKNOWN) is a slot the driver reserved without
// finding hardware there; the legacy ttyS0..ttyS31 are such slots on most machines.
bool UartPresent(const std::filesystem::path& entry) {
  std::error_code ec;
  if (!std::filesystem::exists(entry / "type", ec)) return true;  // not a UART: USB, ACM ...
  const std::optional<std::string> text = ReadAttribute(entry / "type");
  if (!text) return false;
  std::size_t pos = 0;
  while (pos < text->size() && IsDigit((*text)[pos])) ++pos;
  if (pos == 0) return false;
  const std::string_view rest = std::string_view(*text).substr(pos);
  if (!rest.empty() && rest != "\n") return false;
  return text->find_first_not_of('0') < pos;
}

std::string DcbLine(std::string_view which, const LineSettings& dcb) {
  return Format("\n%s DCB: BaudRate=%d ByteSize=%d Parity=%d StopBits=%d", which, dcb.BaudRate, dcb.ByteSize,
                dcb.Parity, dcb.StopBits);
}

// glibc reads the settings back after setting them and calls a parity, byte size or receiver bit
// that the device dropped silently EINVAL, though the kernel took all the rest. A pseudo-terminal
// keeps no parity at all, yet it works; the report's second line shows what it holds.
bool TookAllButParityOrSize(const termios& wanted, const termios& held) {
  constexpr tcflag_t kDropped = PARENB | CREAD | CSIZE;
  return wanted.c_iflag == held.c_iflag && wanted.c_oflag == held.c_oflag && wanted.c_lflag == held.c_lflag &&
         (wanted.c_cflag & ~kDropped) == (held.c_cflag & ~kDropped) && cfgetispeed(&wanted) == cfgetispeed(&held) &&
         cfgetospeed(&wanted) == cfgetospeed(&held);
}

// Gives up exclusive use before closing: a pseudo-terminal's flag outlives our descriptor.
void CloseDevice(int fd) {
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
}

}  // namespace

CRS::CRS(SettingsBackend& settings, UserInterface& ui, SerialPaths paths)
    : settings_(settings), ui_(ui), paths_(std::move(paths)) {
  LoadPortSettings();
  PortName = ChosenDevice.empty() ? Format("COM%d", ComPortNumber) : ChosenDevice;
  Timeouts = CommTimeouts{};
  InitPort(false);
}

CRS::~CRS() {
  SavePortSettings();
  ClosePort();
}

void CRS::LoadPortSettings() {
  for (const IntKey& k : kIntKeys) {
    const std::optional<std::int32_t> v = settings_.ReadInt(kSection, k.key);
    this->*k.field = v && *v != kUnsetValue ? *v : k.defaultValue;
  }
  const std::optional<std::string> chosen = settings_.ReadString(kSection, kPortNameKey);
  ChosenDevice = chosen.value_or("");
  chosenDeviceKept_ = chosen.has_value();
}

void CRS::SavePortSettings() {
  for (const IntKey& k : kIntKeys) settings_.WriteInt(kSection, k.key, this->*k.field);
  if (chosenDeviceKept_ || !ChosenDevice.empty()) settings_.WriteString(kSection, kPortNameKey, ChosenDevice);
  settings_.Flush();
}

std::optional<std::string> CRS::DevicePath(std::string_view name) const {
  // A NUL would cut the name short on its way to the system.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (const std::optional<int> n = ComNumber(name)) return paths_.comDevicePrefix + std::to_string(*n - 1);
  if (name.starts_with("/dev/") && name.find("..") == std::string_view::npos) return std::string(name);
  return std::nullopt;
}

// Decided before anything is opened: opening some character devices acts at once (a watchdog
// starts counting), so a device must be known as a terminal first.
bool CRS::IsTerminalDevice(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned major = ::major(st.st_rdev);
  const unsigned minor = ::minor(st.st_rdev);
  // /dev/tty, /dev/console and /dev/ptmx are the caller's terminal, the console and a new
  // pseudo-terminal rather than a port.
  if (major == 5 && minor <= 2) return false;
  // Pseudo-terminals have no entry in the device tree but live on their own file system.
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) == 0 && fs.f_type == DEVPTS_SUPER_MAGIC) return true;
  std::error_code ec;
  const std::filesystem::path subsystem = std::filesystem::read_symlink(
      std::filesystem::path(paths_.sysfsRoot) / "dev" / "char" / Format("%u:%u", major, minor) / "subsystem", ec);
  return !ec && subsystem.filename() == "tty";
}

// The descriptor of the terminal at path, open for our use only, or kNoHandle.
int CRS::OpenDevice(const std::string& path) const {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0 || !S_ISCHR(before.st_mode)) return kNoHandle;
  // No controlling terminal, no wait for a carrier, and never O_CREAT or O_TRUNC.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kNoHandle;
  struct stat after {};
  const bool same = ::fstat(fd, &after) == 0 && S_ISCHR(after.st_mode) && after.st_rdev == before.st_rdev;
  if (!same || !::isatty(fd)) {
    ::close(fd);
    return kNoHandle;
  }
  // The lock keeps out another copy of the program (and root, whom TIOCEXCL does not stop); it
  // comes first so that a busy port is never switched to exclusive use under its owner.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kNoHandle;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (::ioctl(fd, TIOCEXCL) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    CloseDevice(fd);
    return kNoHandle;
  }
  return fd;
}

void CRS::AppendMsg(std::string_view text) {
  PortMsg += text;
  PortMsg.resize(Utf8Prefix(PortMsg, kMaxPortMsg));
}

int CRS::InitPort(bool showMessages) {
  PortMsg.clear();
  if (hCom_ != kNoHandle) ClosePort();

  const std::optional<std::string> path = DevicePath(PortName);
  if (path && IsTerminalDevice(*path)) hCom_ = OpenDevice(*path);
  if (hCom_ == kNoHandle) {
    AppendMsg(Format("RS232:Error:Error opening Com Port File hCom=%x\n", kNoHandle));
    return FailInit(showMessages);
  }
  AppendMsg(Format("Success opening port hCom=%x", hCom_));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));

  termios tty{};
  if (::tcgetattr(hCom_, &tty) != 0) {
    AppendMsg(Format("\nGetComState-bad. LastError=%x", errno));
    return FailInit(showMessages);
  }
  Dcb = ReadLineSettings(tty);
  AppendMsg("\nGetComState=Success");
  AppendMsg(DcbLine("First", Dcb));

  // The controller's line is fixed: the stored BaudRate, ParityType and NumStopBits are kept for
  // the user to see but not applied; only the parity check is the user's to choose.
  Dcb.BaudRate = 9600;
  Dcb.ByteSize = 8;
  Dcb.StopBits = kTwoStopBits;
  Dcb.Parity = kEvenParity;
  Dcb.ParityCheck = (bParityCheck & 1) != 0;
  Dcb.Binary = true;
  Dcb.OutX = false;
  Dcb.InX = false;
  Dcb.CtsFlow = false;
  Dcb.IgnoreModem = true;
  Dcb.Receiver = true;
  // Abort on error and null stripping have no termios switch: reads never stop at a line error
  // and raw input keeps NUL bytes, which is what the link wants.
  int error = 0;
  if (!ApplyLineSettings(Dcb, tty)) {
    error = EINVAL;
  } else {
    const bool set = ::tcsetattr(hCom_, TCSANOW, &tty) == 0;
    const int setError = errno;
    termios held{};
    const bool readBack = ::tcgetattr(hCom_, &held) == 0;
    const int readError = errno;
    if (!set && !(setError == EINVAL && readBack && TookAllButParityOrSize(tty, held))) {
      error = setError;
    } else if (!readBack) {
      error = readError;
    } else {
      tty = held;
    }
  }
  if (error != 0) {
    AppendMsg(Format("\nSetComState-bad. LastError=%x", error));
    return FailInit(showMessages);
  }
  // DTR and RTS stay low: nothing at the other end is told we are there. A pseudo-terminal has
  // no modem lines, so a refusal here means nothing.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(hCom_, TIOCMBIC, &lines);
  // tcsetattr succeeds when any one setting took, so the line reports what the device now holds.
  Dcb = ReadLineSettings(tty);
  AppendMsg("\nSetComState=Success");
  AppendMsg(DcbLine("Second", Dcb));

  // Line errors and breaks need no event mask on Linux: the driver counts framing, parity and
  // overrun errors and breaks by itself (TIOCGICOUNT). Marking them in the data (PARMRK) or
  // turning a break into a signal (BRKINT) would change what the link reads, so neither is set.
  ApplyTimeouts(Timeouts, tty);
  if (::tcsetattr(hCom_, TCSANOW, &tty) != 0) {
    AppendMsg(Format("\nSetComTimes or Events-bad. LastError=%x", errno));
    return FailInit(showMessages);
  }

  AppendMsg("\nSuccess Init RS232");
  if (showMessages) ui_.MessageBox(PortMsg);
  PortOpen = 1;
  return 1;
}

int CRS::FailInit(bool showMessages) {
  AppendMsg(Format("\nError Init Com Port %s", PortName));
  if (showMessages) ui_.MessageBox(PortMsg);
  ClosePort();
  return 0;
}

int CRS::OpenPort(const std::string& name, bool showMessages) {
  PortName = name;
  const std::optional<std::string> path = DevicePath(name);
  const bool byPath = name.starts_with("/dev/") && path && path != DevicePath(Format("COM%d", ComPortNumber));
  ChosenDevice = byPath ? name : std::string();
  if (byPath) chosenDeviceKept_ = true;
  return InitPort(showMessages);
}

void CRS::ClosePort() {
  if (hCom_ != kNoHandle) CloseDevice(hCom_);
  hCom_ = kNoHandle;
  PortOpen = 0;
}

int CRS::ListPorts(std::vector<std::string>& names) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(fs::path(paths_.sysfsRoot) / "class" / "tty", ec);
  if (ec) return 0;
  std::vector<std::string> found;
  // A failed step ends the listing with the names found so far.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& entry = it->path();
    // Consoles and pseudo-terminals have no device behind them, nor a driver bound to one.
    std::error_code ignored;
    if (fs::exists(entry / "device" / "driver", ignored) && UartPresent(entry))
      found.push_back("/dev/" + entry.filename().string());
  }
  std::sort(found.begin(), found.end(), NaturalLess);
  names.insert(names.end(), found.begin(), found.end());
  return static_cast<int>(found.size());
}

}  // namespace kolvat
