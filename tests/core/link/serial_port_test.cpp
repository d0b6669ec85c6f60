#include "core/link/serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link/line_settings.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::FakeUi;
using test::MemorySettings;
using test::TempDir;
using test::WriteBytes;

const std::string kOpenError = "RS232:Error:Error opening Com Port File hCom=ffffffff\n";

std::string OpenFailure(const std::string& name) { return kOpenError + "\nError Init Com Port " + name; }

std::string Hex(int v) {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, 16).ptr;
  return std::string(buf, end);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// The report of a port that opened, with the settings found and the settings it then held.
std::vector<std::string> SuccessLines(int fd, const std::string& first, const std::string& second) {
  return {"Success opening port hCom=" + Hex(fd),
          "GetComState=Success",
          first,
          "SetComState=Success",
          second,
          "Success Init RS232"};
}

// Reports whether anything opened, changed or created the watched paths.
class Watch {
public:
  Watch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~Watch() { ::close(fd_); }
  void Add(const std::string& path) {
    ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE);
  }
  bool Quiet() const {
    alignas(inotify_event) char buf[4096];
    return ::read(fd_, buf, sizeof buf) < 0;
  }

private:
  int fd_;
};

// A port whose "COMn" names lead into a temporary folder, with settings that open nothing at
// start; tests open what they need.
class SerialPortTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(pty.path.empty()) << "no pseudo-terminal"; }

  SerialPaths Paths() const { return {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.File("sys")}; }
  std::unique_ptr<CRS> MakePort() { return std::make_unique<CRS>(settings, ui, Paths()); }

  TempDir dir;
  test::PseudoTerminal pty;
  MemorySettings settings;
  FakeUi ui;
};

// ---- Opening and configuring.

TEST_F(SerialPortTest, OpeningATerminalReportsEachStepAndSetsTheControllersLine) {
  termios before = pty.Get();
  cfsetspeed(&before, B19200);
  before.c_cflag |= CRTSCTS | PARODD | CMSPAR | HUPCL;
  before.c_iflag |= IXON | IXOFF | IXANY | ICRNL | IGNPAR;
  before.c_lflag |= ICANON | ECHO | ISIG;
  before.c_oflag |= OPOST;
  pty.Set(before);
  auto port = MakePort();
  ASSERT_TRUE(ui.messages.empty());

  ASSERT_EQ(port->OpenPort(pty.path, true), 1);
  EXPECT_EQ(port->PortOpen, 1);
  EXPECT_EQ(port->PortName, pty.path);
  // A pseudo-terminal keeps no parity bit (its driver drops PARENB), and the report says so.
  EXPECT_EQ(Lines(port->PortMsg),
            SuccessLines(port->Handle(), "First DCB: BaudRate=19200 ByteSize=8 Parity=0 StopBits=0",
                         "Second DCB: BaudRate=9600 ByteSize=8 Parity=0 StopBits=2"));
  EXPECT_EQ(ui.messages, std::vector<std::string>{port->PortMsg});

  const termios t = pty.Get();
  EXPECT_EQ(cfgetispeed(&t), speed_t{B9600});
  EXPECT_EQ(cfgetospeed(&t), speed_t{B9600});
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
  EXPECT_EQ(t.c_cflag & (CSTOPB | PARODD | CMSPAR | CRTSCTS | CLOCAL | CREAD | HUPCL),
            tcflag_t{CSTOPB | CLOCAL | CREAD | HUPCL});
  EXPECT_EQ(t.c_iflag & (INPCK | IXON | IXOFF | IXANY | ICRNL | IGNPAR), tcflag_t{INPCK | IGNPAR});
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t{0});
  EXPECT_EQ(t.c_oflag & OPOST, tcflag_t{0});
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 1);
  EXPECT_TRUE(pty.Locked());
  EXPECT_TRUE(pty.Exclusive());
}

// Only bit 0 of the stored flag counts; the stored baud rate, parity and stop bits never reach
// the line.
TEST_F(SerialPortTest, ParityCheckFollowsBitZeroOfTheStoredFlag) {
  const struct {
    int stored;
    bool check;
  } cases[] = {{1, true}, {0, false}, {2, false}, {3, true}, {-5, true}, {INT_MIN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    termios before = pty.Get();
    before.c_iflag ^= INPCK;  // the opposite of the last round
    cfsetspeed(&before, B38400);
    before.c_cflag |= CSTOPB;
    pty.Set(before);
    settings.values = {{"RS-232/bParityCheck", c.stored},
                       {"RS-232/BaudRate", 115200},
                       {"RS-232/ParityType", 1},
                       {"RS-232/NumStopBits", 0}};
    auto port = MakePort();
    ASSERT_EQ(port->OpenPort(pty.path, false), 1);
    EXPECT_EQ(Lines(port->PortMsg),
              SuccessLines(port->Handle(), "First DCB: BaudRate=38400 ByteSize=8 Parity=0 StopBits=2",
                           "Second DCB: BaudRate=9600 ByteSize=8 Parity=0 StopBits=2"));
    const termios t = pty.Get();
    EXPECT_EQ((t.c_iflag & INPCK) != 0, c.check);
    EXPECT_EQ(cfgetospeed(&t), speed_t{B9600});
    EXPECT_EQ(t.c_cflag & (CSTOPB | PARODD), tcflag_t{CSTOPB});
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SerialPortTest, ReopeningClosesFirstAndClosingLetsGo) {
  auto port = MakePort();
  ASSERT_EQ(port->OpenPort(pty.path, false), 1);
  // Our own lock would make a second open fail if the first were still there.
  ASSERT_EQ(port->InitPort(false), 1) << port->PortMsg;
  EXPECT_EQ(port->PortOpen, 1);

  port->ClosePort();
  EXPECT_EQ(port->PortOpen, 0);
  EXPECT_EQ(port->Handle(), CRS::kNoHandle);
  EXPECT_FALSE(pty.Locked());
  EXPECT_FALSE(pty.Exclusive());
  port->ClosePort();  // closing a closed port is harmless
  EXPECT_EQ(port->PortOpen, 0);

  // A failed open drops the port that was open.
  ASSERT_EQ(port->OpenPort(pty.path, false), 1);
  EXPECT_EQ(port->OpenPort("/dev/kolvat-no-such-port", false), 0);
  EXPECT_EQ(port->PortOpen, 0);
  EXPECT_FALSE(pty.Locked());

  ASSERT_EQ(port->OpenPort(pty.path, false), 1);
  port.reset();
  EXPECT_FALSE(pty.Locked());
  EXPECT_FALSE(pty.Exclusive());
}

TEST_F(SerialPortTest, ABusyPortFailsLikeAMissingOne) {
  auto first = MakePort();
  ASSERT_EQ(first->OpenPort(pty.path, false), 1);
  // The same device under another name is just as busy.
  std::filesystem::create_symlink(pty.path, dir.File("ttyS4"));
  for (const std::string& name : {pty.path, std::string("COM5")}) {
    auto second = MakePort();
    EXPECT_EQ(second->OpenPort(name, true), 0);
    EXPECT_EQ(second->PortMsg, OpenFailure(name));
    EXPECT_EQ(second->PortOpen, 0);
    EXPECT_EQ(ui.messages.back(), OpenFailure(name));
  }
  EXPECT_EQ(first->PortOpen, 1);
  EXPECT_TRUE(pty.Exclusive());

  first->ClosePort();
  auto third = MakePort();
  EXPECT_EQ(third->OpenPort("COM5", false), 1);
}

// ---- Names.

TEST_F(SerialPortTest, ComNamesOpenTheLegacyDeviceOneBelow) {
  std::filesystem::create_symlink(pty.path, dir.File("ttyS2"));
  auto port = MakePort();
  ASSERT_EQ(port->OpenPort("COM3", false), 1);
  EXPECT_EQ(port->PortName, "COM3");
  const termios set = pty.Get();
  EXPECT_EQ(cfgetospeed(&set), speed_t{B9600});

  const std::string prefix = dir.File("ttyS");
  const struct {
    std::string name;
    std::optional<std::string> device;
  } cases[] = {
      {"COM1", prefix + "0"},
      {"COM10", prefix + "9"},
      {"COM2147483647", prefix + "2147483646"},
      {"COM2147483648", std::nullopt},
      {"COM0", std::nullopt},
      {"COM-1", std::nullopt},
      {"COM01", std::nullopt},
      {"COM", std::nullopt},
      {"COM3x", std::nullopt},
      {"com3", std::nullopt},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/serial/by-id/usb-FTDI-if00-port0", "/dev/serial/by-id/usb-FTDI-if00-port0"},
      {"/dev/../etc/passwd", std::nullopt},
      {"/dev/pts/..", std::nullopt},
      {std::string("/dev/ttyUSB0\0x", 14), std::nullopt},
      {"dev/ttyUSB0", std::nullopt},
      {"ttyS0", std::nullopt},
      {"/tmp/ttyS0", std::nullopt},
      {"Нет СОМ портов", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(port->DevicePath(c.name), c.device) << c.name;

  MemorySettings idle;
  CRS real(test::WithoutDevice(idle), ui);
  EXPECT_EQ(real.DevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(real.DevicePath("COM32"), "/dev/ttyS31");
}

// Names that are no terminal fail with the open error before anything is opened, created or
// changed; a name that only reaches the pseudo-terminal through ".." or a NUL is refused too.
TEST_F(SerialPortTest, NamesThatAreNoTerminalFailWithoutBeingOpened) {
  WriteBytes(dir.File("ttyS0"), "keep me");
  std::filesystem::create_directory(dir.File("ttyS1"));
  WriteBytes(dir.File("plain"), "keep me too");
  Watch watch;
  watch.Add(dir.Dir());
  watch.Add(dir.File("ttyS0"));
  watch.Add(dir.File("ttyS1"));
  watch.Add(dir.File("plain"));
  const std::string ptyNumber = pty.path.substr(pty.path.rfind('/') + 1);

  auto port = MakePort();
  const std::string names[] = {
      "COM1",  // a regular file
      "COM2",  // a directory
      "COM9",  // missing
      dir.File("plain"),
      "/dev/kolvat-no-such-port",
      "/dev/null",  // a character device, but no terminal
      "/dev/pts",
      "/dev/tty",
      "/dev/ptmx",
      "/dev/pts/../pts/" + ptyNumber,
      std::string(pty.path) + std::string("\0", 1),
      "COM0",
      "COM-1",
      "ttyS0",
      "Нет СОМ портов",
      "",
  };
  for (const std::string& name : names) {
    ui.messages.clear();
    EXPECT_EQ(port->OpenPort(name, true), 0) << name;
    EXPECT_EQ(port->PortMsg, OpenFailure(name));
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpenFailure(name)});
    EXPECT_EQ(port->PortOpen, 0);
    EXPECT_EQ(port->Handle(), CRS::kNoHandle);
  }
  // With the machine's own device tree: /dev/null is known there as no terminal, and /dev/ptmx
  // is a terminal that would make a new pseudo-terminal rather than open a port.
  CRS machine(settings, ui, {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = "/sys"});
  for (const char* name : {"/dev/null", "/dev/ptmx"}) {
    EXPECT_EQ(machine.OpenPort(name, false), 0) << name;
    EXPECT_EQ(machine.PortMsg, OpenFailure(name));
  }
  EXPECT_TRUE(watch.Quiet());
  EXPECT_EQ(test::ReadBytes(dir.File("ttyS0")), "keep me");
  EXPECT_EQ(test::ReadBytes(dir.File("plain")), "keep me too");
  EXPECT_FALSE(std::filesystem::exists(dir.File("ttyS8")));
  EXPECT_FALSE(pty.Locked());
}

TEST_F(SerialPortTest, TheReportKeepsItsFirst1023Characters) {
  std::string longName = "/dev/";
  for (int i = 0; i < 1500; ++i) longName += "ж";
  auto port = MakePort();
  EXPECT_EQ(port->OpenPort(longName, false), 0);

  std::string expected = kOpenError + "\nError Init Com Port /dev/";
  const std::size_t room = 1023 - expected.size();
  for (std::size_t i = 0; i < room; ++i) expected += "ж";
  EXPECT_EQ(port->PortMsg, expected);
}

// ---- Start, settings and the "PortName" key.

TEST_F(SerialPortTest, StartOpensTheStoredPortSilently) {
  std::filesystem::create_symlink(pty.path, dir.File("ttyS6"));
  settings.values["RS-232/ComPortNumber"] = 7;
  {
    auto port = MakePort();
    EXPECT_EQ(port->PortName, "COM7");
    EXPECT_EQ(port->PortOpen, 1);
    EXPECT_EQ(Lines(port->PortMsg).back(), "Success Init RS232");
    EXPECT_EQ(port->Timeouts, (CommTimeouts{100, 50, 100, 10, 10}));
  }
  settings.values["RS-232/ComPortNumber"] = 8;
  auto port = MakePort();
  EXPECT_EQ(port->PortName, "COM8");
  EXPECT_EQ(port->PortOpen, 0);
  EXPECT_EQ(port->PortMsg, OpenFailure("COM8"));
  EXPECT_TRUE(ui.messages.empty());
}

// Writes and flushes are counted in their order.
struct CountingSettings : MemorySettings {
  bool Flush() override {
    flushedAfter.push_back(writeCount);
    return true;
  }
  std::vector<int> flushedAfter;
};

TEST(SerialPortSettings, MissingOrUnsetKeysTakeDefaultsAndTheEndSavesAllSix) {
  const std::map<std::string, MemorySettings::Value> stored = {
      {"RS-232/ComPortNumber", -1}, {"RS-232/BaudRate", 19200}, {"RS-232/bParityCheck", std::string("x")},
      {"RS-232/ParityType", -1},    {"RS-232/EnbMsg", 0},       {"Settings/Other", 5},
  };
  CountingSettings settings;
  settings.values = stored;
  FakeUi ui;
  TempDir dir;
  {
    CRS port(settings, ui, {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.Dir()});
    EXPECT_EQ(port.ComPortNumber, 1);
    EXPECT_EQ(port.BaudRate, 19200);
    EXPECT_EQ(port.bParityCheck, 1);
    EXPECT_EQ(port.ParityType, 2);
    EXPECT_EQ(port.NumStopBits, 2);
    EXPECT_EQ(port.EnbMsg, 0);
    EXPECT_EQ(port.PortName, "COM1");
    EXPECT_EQ(settings.writeCount, 0);
    port.BaudRate = 4800;
    port.ComPortNumber = -1;
  }
  const std::map<std::string, MemorySettings::Value> saved = {
      {"RS-232/ComPortNumber", -1}, {"RS-232/BaudRate", 4800}, {"RS-232/bParityCheck", 1}, {"RS-232/ParityType", 2},
      {"RS-232/NumStopBits", 2},    {"RS-232/EnbMsg", 0},      {"Settings/Other", 5},
  };
  EXPECT_EQ(settings.values, saved);
  EXPECT_EQ(settings.flushedAfter, std::vector<int>{6});

  // Values out of any sensible range are kept as stored and open nothing.
  settings.values = {{"RS-232/ComPortNumber", INT_MAX}, {"RS-232/BaudRate", INT_MIN}, {"RS-232/NumStopBits", 0}};
  CRS port(settings, ui, {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.Dir()});
  EXPECT_EQ(port.PortName, "COM2147483647");
  EXPECT_EQ(port.BaudRate, INT_MIN);
  EXPECT_EQ(port.NumStopBits, 0);
  EXPECT_EQ(port.PortOpen, 0);
}

// A device that "COM<ComPortNumber>" does not name is remembered under "PortName" and opened at
// the next start; choosing a port that the number names clears it again.
TEST_F(SerialPortTest, ADeviceChosenByPathIsOpenedAgainAtTheNextStart) {
  {
    auto port = MakePort();
    ASSERT_EQ(port->OpenPort(pty.path, false), 1);
    EXPECT_EQ(port->ChosenDevice, pty.path);
  }
  EXPECT_EQ(settings.values["RS-232/PortName"], MemorySettings::Value(pty.path));
  EXPECT_EQ(settings.values["RS-232/ComPortNumber"], MemorySettings::Value(1));
  {
    auto port = MakePort();
    EXPECT_EQ(port->PortName, pty.path);
    EXPECT_EQ(port->PortOpen, 1);
    // A failed choice is still the user's choice of a name the number cannot express.
    EXPECT_EQ(port->OpenPort("/dev/kolvat-no-such-port", false), 0);
    EXPECT_EQ(port->ChosenDevice, "/dev/kolvat-no-such-port");
    // A "COMn" name clears the key, and the number rules again.
    EXPECT_EQ(port->OpenPort("COM4", false), 0);
    EXPECT_EQ(port->ChosenDevice, "");
  }
  EXPECT_EQ(settings.values["RS-232/PortName"], MemorySettings::Value(std::string()));
  auto port = MakePort();
  EXPECT_EQ(port->PortName, "COM1");
  for (const char* name : {"Нет СОМ портов", "COM-1", "/dev/../x"}) {
    port->ChosenDevice = "/dev/ttyUSB0";
    port->OpenPort(name, false);
    EXPECT_EQ(port->ChosenDevice, "") << name;
  }
}

// With "COMn" naming pseudo-terminals, choosing /dev/pts/N while the number is N + 1 is the
// same device, so the key is cleared and the number opens it at the next start.
TEST_F(SerialPortTest, ALegacyPathTheNumberNamesLeavesTheKeyEmpty) {
  const std::string ptyNumber = pty.path.substr(pty.path.rfind('/') + 1);
  const SerialPaths pts{.comDevicePrefix = "/dev/pts/", .sysfsRoot = dir.Dir()};
  settings.values["RS-232/PortName"] = std::string("/dev/kolvat-no-such-port");
  settings.values["RS-232/ComPortNumber"] = std::stoi(ptyNumber) + 1;
  {
    CRS port(settings, ui, pts);
    EXPECT_EQ(port.PortName, "/dev/kolvat-no-such-port");
    EXPECT_EQ(port.PortOpen, 0);
    ASSERT_EQ(port.OpenPort(pty.path, false), 1);
    EXPECT_EQ(port.ChosenDevice, "");
  }
  EXPECT_EQ(settings.values["RS-232/PortName"], MemorySettings::Value(std::string()));
  CRS port(settings, ui, pts);
  EXPECT_EQ(port.PortName, "COM" + std::to_string(std::stoi(ptyNumber) + 1));
  EXPECT_EQ(port.PortOpen, 1);
}

// ---- Listing.

TEST(SerialPortList, ListsRealDevicesFromTheDeviceTreeInNaturalOrder) {
  TempDir dir;
  const std::filesystem::path tty = std::filesystem::path(dir.Dir()) / "class" / "tty";
  // name, has a device with a driver, contents of "type" (none: no such file)
  const struct {
    const char* name;
    bool driver;
    std::optional<std::string> type;
  } entries[] = {
      {"ttyS0", true, "4\n"},  {"ttyS1", true, "0\n"},  {"ttyS10", true, "1\n"}, {"ttyS2", true, "16550A"},
      {"ttyS3", true, "00\n"}, {"ttyS4", false, "4\n"}, {"ttyS7", true, "15\n"}, {"ttyS8", true, ""},
      {"ttyUSB0", true, {}},   {"ttyUSB10", true, {}},  {"ttyUSB9", true, {}},   {"ttyACM0", true, {}},
      {"tty0", false, {}},     {"console", false, {}},  {"ptmx", false, {}},
  };
  for (const auto& e : entries) {
    const auto entry = tty / e.name;
    std::filesystem::create_directories(e.driver ? entry / "device" / "driver" : entry / "device");
    if (e.type) WriteBytes((entry / "type").string(), *e.type);
  }
  // A pipe in place of an attribute must not hang the listing.
  std::filesystem::create_directories(tty / "ttyS5" / "device" / "driver");
  ASSERT_EQ(::mkfifo((tty / "ttyS5" / "type").c_str(), 0600), 0);

  FakeUi ui;
  MemorySettings settings;
  CRS port(test::WithoutDevice(settings), ui, {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.Dir()});
  std::vector<std::string> names = {"kept"};
  EXPECT_EQ(port.ListPorts(names), 7);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS7", "/dev/ttyS10",
                                             "/dev/ttyUSB0", "/dev/ttyUSB9", "/dev/ttyUSB10"}));

  CRS nowhere(settings, ui, {.comDevicePrefix = dir.File("ttyS"), .sysfsRoot = dir.File("missing")});
  names.clear();
  EXPECT_EQ(nowhere.ListPorts(names), 0);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace kolvat
