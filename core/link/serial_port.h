#pragma once

#include <string>

namespace kolvat {

// The serial port through which the controller is attached. Its settings and the opening of the
// port live here; the controller link only holds a reference to it and sends nothing through it.
class CRS {
public:
  int BaudRate = 9600;
  int ComPortNumber = 1;
  int bParityCheck = 1;
  int ParityType = 2;
  int NumStopBits = 2;
  int EnbMsg = 1;
  bool PortOpen = false;
  std::string PortName;
  std::string PortMsg;
};

}  // namespace kolvat
