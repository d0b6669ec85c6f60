#pragma once

#include <cstdint>

// Kept a bare declaration so that includers of the port do not get the many termios macros.
struct termios;

namespace kolvat {

// Parity codes of LineSettings::Parity.
inline constexpr std::uint8_t kNoParity = 0;
inline constexpr std::uint8_t kOddParity = 1;
inline constexpr std::uint8_t kEvenParity = 2;
inline constexpr std::uint8_t kMarkParity = 3;
inline constexpr std::uint8_t kSpaceParity = 4;

// Stop-bit codes of LineSettings::StopBits (there is no one and a half on termios).
inline constexpr std::uint8_t kOneStopBit = 0;
inline constexpr std::uint8_t kTwoStopBits = 2;

// The line settings of the port as the program thinks of them. Linux keeps them in a termios;
// the fields below are the parts of it the program reads and sets, everything else in the
// termios is left as found.
struct LineSettings {
  std::uint32_t BaudRate = 0;  // bits per second; 0 for a hung-up line or a speed without a number
  std::uint8_t ByteSize = 8;   // 5..8
  std::uint8_t Parity = kNoParity;
  std::uint8_t StopBits = kOneStopBit;
  bool ParityCheck = false;  // received bytes are checked against the parity (INPCK)
  // Bytes pass as they are: no line editing, echo, signal characters, CR/LF translation,
  // stripping to 7 bits or output processing.
  bool Binary = false;
  bool OutX = false;         // XON/XOFF flow control of what we send (IXON)
  bool InX = false;          // XON/XOFF flow control of what we receive (IXOFF)
  bool CtsFlow = false;      // RTS/CTS handshake (CRTSCTS); termios has no DSR handshake
  bool IgnoreModem = false;  // the modem lines neither block an open nor hang the line up (CLOCAL)
  bool Receiver = false;     // the receiver is on (CREAD)

  bool operator==(const LineSettings&) const = default;
};

// The read and the write time-outs of the port in milliseconds.
struct CommTimeouts {
  std::uint32_t ReadIntervalTimeout = 100;  // longest gap between two received bytes
  std::uint32_t ReadTotalTimeoutMultiplier = 50;
  std::uint32_t ReadTotalTimeoutConstant = 100;
  std::uint32_t WriteTotalTimeoutMultiplier = 10;
  std::uint32_t WriteTotalTimeoutConstant = 10;

  bool operator==(const CommTimeouts&) const = default;
};

// The settings a termios holds.
LineSettings ReadLineSettings(const ::termios& t);

// Writes the settings into t and leaves the rest of it alone. Binary, the flow controls and the
// modem-line flags are only ever switched the way the program needs them: Binary false keeps the
// found processing rather than inventing a cooked mode. False when the baud rate has no termios
// speed; t is then unchanged.
bool ApplyLineSettings(const LineSettings& s, ::termios& t);

// Sets the read timing of t from the time-outs; see the definition for how they map.
void ApplyTimeouts(const CommTimeouts& timeouts, ::termios& t);

}  // namespace kolvat
