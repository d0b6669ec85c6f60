#include "core/link/line_settings.h"

#include <termios.h>

#include <array>
#include <utility>

namespace kolvat {

namespace {

// The termios speeds that have a number.
constexpr std::array<std::pair<speed_t, std::uint32_t>, 30> kSpeeds = {{
    {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},         {B150, 150},
    {B200, 200},         {B300, 300},         {B600, 600},         {B1200, 1200},       {B1800, 1800},
    {B2400, 2400},       {B4800, 4800},       {B9600, 9600},       {B19200, 19200},     {B38400, 38400},
    {B57600, 57600},     {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
    {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
    {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
}};

constexpr tcflag_t kRawInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL;
constexpr tcflag_t kRawLocal = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN;

void SetFlag(tcflag_t& flags, tcflag_t bits, bool on) {
  if (on) {
    flags |= bits;
  } else {
    flags &= ~bits;
  }
}

}  // namespace

LineSettings ReadLineSettings(const termios& t) {
  LineSettings s;
  const speed_t speed = cfgetospeed(&t);
  for (const auto& [code, rate] : kSpeeds) {
    if (code == speed) s.BaudRate = rate;
  }
  switch (t.c_cflag & CSIZE) {
    case CS5: s.ByteSize = 5; break;
    case CS6: s.ByteSize = 6; break;
    case CS7: s.ByteSize = 7; break;
    default: s.ByteSize = 8; break;
  }
  const bool odd = (t.c_cflag & PARODD) != 0;
  if ((t.c_cflag & PARENB) == 0) {
    s.Parity = kNoParity;
  } else if ((t.c_cflag & CMSPAR) != 0) {
    // A fixed parity bit: PARODD makes it a one.
    s.Parity = odd ? kMarkParity : kSpaceParity;
  } else {
    s.Parity = odd ? kOddParity : kEvenParity;
  }
  s.StopBits = (t.c_cflag & CSTOPB) != 0 ? kTwoStopBits : kOneStopBit;
  s.ParityCheck = (t.c_iflag & INPCK) != 0;
  s.Binary = (t.c_iflag & kRawInput) == 0 && (t.c_lflag & kRawLocal) == 0 && (t.c_oflag & OPOST) == 0;
  s.OutX = (t.c_iflag & IXON) != 0;
  s.InX = (t.c_iflag & IXOFF) != 0;
  s.CtsFlow = (t.c_cflag & CRTSCTS) != 0;
  s.IgnoreModem = (t.c_cflag & CLOCAL) != 0;
  s.Receiver = (t.c_cflag & CREAD) != 0;
  return s;
}

bool ApplyLineSettings(const LineSettings& s, termios& t) {
  termios out = t;
  speed_t speed = B0;
  for (const auto& [code, rate] : kSpeeds) {
    if (rate == s.BaudRate) speed = code;
  }
  if (speed == B0 || cfsetispeed(&out, speed) != 0 || cfsetospeed(&out, speed) != 0) return false;

  tcflag_t size = CS8;
  switch (s.ByteSize) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return false;
  }
  out.c_cflag = (out.c_cflag & ~CSIZE) | size;

  out.c_cflag &= ~(PARENB | PARODD | CMSPAR);
  switch (s.Parity) {
    case kNoParity: break;
    case kOddParity: out.c_cflag |= PARENB | PARODD; break;
    case kEvenParity: out.c_cflag |= PARENB; break;
    case kMarkParity: out.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case kSpaceParity: out.c_cflag |= PARENB | CMSPAR; break;
    default: return false;
  }
  if (s.StopBits != kOneStopBit && s.StopBits != kTwoStopBits) return false;
  SetFlag(out.c_cflag, CSTOPB, s.StopBits == kTwoStopBits);

  SetFlag(out.c_iflag, INPCK, s.ParityCheck);
  if (s.Binary) {
    out.c_iflag &= ~kRawInput;
    out.c_lflag &= ~kRawLocal;
    out.c_oflag &= ~OPOST;
  }
  SetFlag(out.c_iflag, IXON, s.OutX);
  SetFlag(out.c_iflag, IXOFF, s.InX);
  // Any character restarting stopped output would be a third kind of flow control.
  if (!s.OutX) out.c_iflag &= ~IXANY;
  SetFlag(out.c_cflag, CRTSCTS, s.CtsFlow);
  SetFlag(out.c_cflag, CLOCAL, s.IgnoreModem);
  SetFlag(out.c_cflag, CREAD, s.Receiver);
  t = out;
  return true;
}

// termios times a read in tenths of a second and has no budget per byte. With VMIN 0 and VTIME n
// a read returns as soon as bytes are there, or empty when none came for n tenths. A reader
// collecting a reply calls again, so n bounds the gap between two bytes: the interval time-out,
// rounded up to tenths (100 ms gives 1) and capped at 25.5 s; 0 makes a read that never waits.
// The total budget (the constant plus the multiplier per byte) is the reader's loop to keep, and
// writes have no time-out on termios at all: they go into the kernel's buffer.
void ApplyTimeouts(const CommTimeouts& timeouts, termios& t) {
  const std::uint32_t ms = timeouts.ReadIntervalTimeout;
  const std::uint32_t tenths = ms / 100 + (ms % 100 != 0 ? 1u : 0u);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = static_cast<cc_t>(tenths > 255 ? 255 : tenths);
}

}  // namespace kolvat
