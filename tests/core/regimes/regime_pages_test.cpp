#include <gtest/gtest.h>

#include "core/link/records.h"
#include "core/regimes/regime_pages.h"

namespace kolvat {
namespace {

// Found by fuzz_records: reading back the PID page as shown cleared bit 7 of the input number,
// the regulator's copy of its channel's automatic flag, so an untouched page counted as changed.
TEST(RegimePidPage, ReadingBackKeepsTheAutomaticBitOfEveryInput) {
  EepParams params;
  RegimData regim;
  for (std::size_t r = 0; r < 6; ++r) regim.Pid[r].InpParNum = static_cast<std::uint8_t>(0x80 | (2 * r));
  regim.Pid[5].InpParNum = 0x0B;  // without the bit
  SubPage page(SubPageKind::Pid, params, 0);
  page.Load(regim);
  PageControls shown = page.Show();
  page.Read(shown);
  EXPECT_TRUE(page.SameAs(regim));

  shown[kPidRegulatorIds[0].input].index = 7;  // a new input keeps the flag
  page.Read(shown);
  RegimData stored = regim;
  page.Store(stored);
  EXPECT_EQ(int{stored.Pid[0].InpParNum}, 0x87);
  EXPECT_EQ(int{stored.Pid[5].InpParNum}, 0x0B);
}

}  // namespace
}  // namespace kolvat
