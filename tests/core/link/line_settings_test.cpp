/*
 * Tests the mapping between LineSettings and a POSIX termios structure. ReadLineSettings takes
 * baud rate, byte size, a parity code and a stop bit code from the control flags and speed;
 * ApplyLineSettings writes them back, changes only the flags it governs and refuses invalid
 * settings without touching the structure. ApplyTimeouts turns the interval time-out in
 * milliseconds into VTIME tenths with VMIN 0.
 */
#include "core/link/line_settings.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kolvat {
namespace {

// The termios mapping in full; a pseudo-terminal holds no parity and no byte size but 8, so the
// port's own tests cannot show these.

bool SameTermios(const termios& a, const termios& b) {
  // Compares all flag words, every control character and both speeds, so a refused apply can be
  // shown to have written nothing.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// Parity codes read as 0 none, 1 odd, 2 even, 3 mark (odd with CMSPAR) and 4 space (CMSPAR without
// odd); PARODD or CMSPAR without PARENB still read as no parity. CSTOPB reads as 2, otherwise 0,
// and B0 as 0 baud.
TEST(LineSettingsMapping, ReadsSpeedSizeParityAndStopBits) {
  const struct {
    speed_t speed;
    tcflag_t cflag;
    std::uint32_t baud;
    int size, parity, stop;
  } cases[] = {
      {B9600, CS8, 9600, 8, 0, 0},
      {B19200, CS7 | PARENB | PARODD, 19200, 7, 1, 0},
      {B4800, CS5 | PARENB | CSTOPB, 4800, 5, 2, 2},
      {B1200, CS6 | PARENB | PARODD | CMSPAR, 1200, 6, 3, 0},
      {B115200, CS8 | PARENB | CMSPAR | CSTOPB, 115200, 8, 4, 2},
      {B38400, CS8 | PARODD | CMSPAR, 38400, 8, 0, 0},
      {B4000000, CS8, 4000000, 8, 0, 0},
      {B0, CS8, 0, 8, 0, 0},
  };
  for (const auto& c : cases) {
    termios t{};
    t.c_cflag = c.cflag;
    cfsetspeed(&t, c.speed);
    const LineSettings s = ReadLineSettings(t);
    EXPECT_EQ(s.BaudRate, c.baud);
    EXPECT_EQ(s.ByteSize, c.size) << c.baud;
    EXPECT_EQ(s.Parity, c.parity) << c.baud;
    EXPECT_EQ(s.StopBits, c.stop) << c.baud;
  }
}

// Applying clears CRTSCTS when CtsFlow is off but keeps HUPCL, sets CLOCAL for IgnoreModem and
// CREAD for Receiver. With Binary on, ICRNL, IXON, IXANY, BRKINT, OPOST and the local flags are
// cleared while IGNPAR, IUTF8, ONLCR and the control characters are kept; ParityCheck adds INPCK.
TEST(LineSettingsMapping, AppliedSettingsReadBackAndLeaveTheRestAlone) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | IXANY | IGNPAR | IUTF8 | BRKINT;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_cflag = CS7 | PARENB | HUPCL | CRTSCTS;
  cooked.c_cc[VINTR] = 3;
  cfsetspeed(&cooked, B300);

  const LineSettings even{.BaudRate = 9600,
                          .ByteSize = 8,
                          .Parity = kEvenParity,
                          .StopBits = kTwoStopBits,
                          .ParityCheck = true,
                          .Binary = true,
                          .IgnoreModem = true,
                          .Receiver = true};
  termios t = cooked;
  ASSERT_TRUE(ApplyLineSettings(even, t));
  EXPECT_EQ(ReadLineSettings(t), even);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL | CRTSCTS | CLOCAL | CREAD),
            tcflag_t{CS8 | PARENB | CSTOPB | HUPCL | CLOCAL | CREAD});
  EXPECT_EQ(t.c_iflag, tcflag_t{INPCK | IGNPAR | IUTF8});
  EXPECT_EQ(t.c_oflag, tcflag_t{ONLCR});
  EXPECT_EQ(t.c_lflag, tcflag_t{0});
  EXPECT_EQ(t.c_cc[VINTR], 3);

  // Every code reads back as written; Binary off keeps the found processing.
  for (std::uint8_t parity = kNoParity; parity <= kSpaceParity; ++parity) {
    const LineSettings s{.BaudRate = 57600,
                         .ByteSize = static_cast<std::uint8_t>(5 + parity % 4),
                         .Parity = parity,
                         .StopBits = kOneStopBit,
                         .OutX = true,
                         .InX = true,
                         .CtsFlow = true};
    t = cooked;
    ASSERT_TRUE(ApplyLineSettings(s, t));
    EXPECT_EQ(ReadLineSettings(t), s) << int{parity};
    EXPECT_EQ(t.c_lflag, cooked.c_lflag);
  }

  // Refused: a baud rate without a termios speed, 0 baud, byte sizes outside 5..8, parity code 5
  // and stop bit code 1.
  const LineSettings refused[] = {{.BaudRate = 12345},
                                  {.BaudRate = 0},
                                  {.BaudRate = 9600, .ByteSize = 9},
                                  {.BaudRate = 9600, .ByteSize = 4},
                                  {.BaudRate = 9600, .Parity = 5},
                                  {.BaudRate = 9600, .StopBits = 1}};
  for (const LineSettings& s : refused) {
    t = cooked;
    EXPECT_FALSE(ApplyLineSettings(s, t));
    EXPECT_TRUE(SameTermios(t, cooked));
  }
}

// Milliseconds round up to tenths (1 gives 1, 101 gives 2) and stop at 255, the largest VTIME;
// VMIN is forced from 5 to 0.
TEST(LineSettingsMapping, TheIntervalTimeOutBecomesTenthsOfASecond) {
  const struct {
    std::uint32_t ms;
    int tenths;
  } cases[] = {{100, 1}, {0, 0}, {1, 1}, {101, 2}, {2000, 20}, {25500, 255}, {25501, 255}, {UINT32_MAX, 255}};
  for (const auto& c : cases) {
    termios t{};
    t.c_cc[VMIN] = 5;
    ApplyTimeouts({.ReadIntervalTimeout = c.ms}, t);
    EXPECT_EQ(t.c_cc[VTIME], c.tenths) << c.ms;
    EXPECT_EQ(t.c_cc[VMIN], 0);
  }
}

}  // namespace
}  // namespace kolvat
