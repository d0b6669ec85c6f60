#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/line_settings.h"

namespace kolvat {

class SettingsBackend;
class UserInterface;

// Where the port finds its devices. The program uses the defaults; tests point them into a
// temporary folder so that they never touch the machine's own ports.
struct SerialPaths {
  std::string comDevicePrefix = "/dev/ttyS";  // "COMn" opens this followed by n - 1
  std::string sysfsRoot = "/sys";             // the kernel's device tree
};

// The serial port through which the controller is attached: its settings (section "RS-232"),
// the opening, configuring, listing and closing of the device. The controller link only holds a
// reference to it and sends nothing through it.
//
// Port names: "COMn" (n >= 1) is /dev/ttyS<n-1>, so stored port numbers keep working; a "/dev/..."
// name opens that terminal device (a USB adapter, a pseudo-terminal). Every other name fails
// without anything being opened, created or truncated.
//
// The settings key "PortName" carries a device that "COM<ComPortNumber>" does not name, such as
// /dev/ttyUSB0: OpenPort stores there the name it was given when that name is a "/dev/..." path
// other than the one of "COM<ComPortNumber>", and clears it otherwise (a "COMn" name, the
// equivalent /dev/ttyS path, or a name that is no port). At start a non-empty key is opened
// instead of "COM<ComPortNumber>". The key is written only once it has been used, so a user who
// never chose such a device keeps the six usual keys.
class CRS {
public:
  static constexpr int kNoHandle = -1;
  static constexpr std::size_t kMaxPortMsg = 1023;  // characters

  // Loads the settings and tries to open the stored port without showing anything.
  CRS(SettingsBackend& settings, UserInterface& ui, SerialPaths paths = {});
  // Saves the settings and closes the port.
  ~CRS();
  CRS(const CRS&) = delete;
  CRS& operator=(const CRS&) = delete;

  // Opens PortName and sets it up; 1 on success, 0 on failure. PortMsg tells how it went and is
  // shown in a message box when showMessages is set.
  int InitPort(bool showMessages);
  // Opens the named port instead of the current one; also decides the "PortName" key.
  int OpenPort(const std::string& name, bool showMessages);
  void ClosePort();
  // Appends the serial devices present ("/dev/ttyS0", "/dev/ttyUSB0") in natural order and
  // returns how many there were.
  int ListPorts(std::vector<std::string>& names) const;
  void LoadPortSettings();
  void SavePortSettings();

  // The device file a port name stands for, or nothing when the name is no port name.
  std::optional<std::string> DevicePath(std::string_view name) const;

  int Handle() const { return hCom_; }

  CommTimeouts Timeouts;
  LineSettings Dcb;
  std::string PortName;
  std::string PortMsg;
  int BaudRate = 9600;
  int ComPortNumber = 1;
  int bParityCheck = 1;
  int ParityType = 2;
  int NumStopBits = 2;
  int EnbMsg = 1;  // show PortMsg after an open the user asked for
  int PortOpen = 0;
  // The "PortName" key: a device chosen by path, empty when ComPortNumber names the port.
  std::string ChosenDevice;

private:
  int OpenDevice(const std::string& path) const;
  bool IsTerminalDevice(const std::string& path) const;
  void AppendMsg(std::string_view text);
  int FailInit(bool showMessages);

  SettingsBackend& settings_;
  UserInterface& ui_;
  SerialPaths paths_;
  int hCom_ = kNoHandle;
  bool chosenDeviceKept_ = false;  // the "PortName" key exists and is to be written back
};

}  // namespace kolvat
