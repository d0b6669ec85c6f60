/*
 * Checks the text helpers that label quick-edit rows: PWM channel names, nicknames and captions,
 * the nickname slots of the sixteen PID inputs, alarm and signal captions, and logic output
 * nicknames and level names. All of them read from factory parameters, except where a test first
 * overwrites a nickname or level name.
 */
#include "core/regimes/quick_edit_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvat {
namespace {

TEST(QuickEditTexts, ChannelNamesAndNicknames) {
  const EepParams params = FactoryEepParams();
  const struct {
    int r;
    const char* name;
    const char* nick;
    const char* caption;
  } channels[] = {
      {0, "ШИМ1-1", "Мб", "Установка параметров ШИМ и ПИД регулятора 0 \"Мб\""},
      {2, "ШИМ2-1", "От", "Установка параметров ШИМ и ПИД регулятора 2 \"От\""},
      {4, "ШИМ2-3", "К2", "Установка параметров ШИМ и ПИД регулятора 4 \"К2\""},
      {5, "ШИМ3", "К1", "Установка параметров ШИМ и ПИД регулятора 5 \"К1\""},
  };
  for (const auto& c : channels) {
    SCOPED_TRACE(c.r);
    EXPECT_STREQ(PwmChannelName(c.r), c.name);
    EXPECT_EQ(PwmChannelNick(params, c.r), c.nick);
    EXPECT_EQ(PwmPidCaption(c.r, params), c.caption);
  }
  EXPECT_EQ(PidGroupCaption(3), "ПИД регулятор 3");
  // Channels run 0..5, and one index past either end gives an empty name and nickname.
  for (int bad : {-1, 6}) {
    EXPECT_STREQ(PwmChannelName(bad), "");
    EXPECT_EQ(PwmChannelNick(params, bad), "");
  }

  // The sixteen PID inputs: temperatures, analogue channels, then the differences.
  std::string inputs;
  // Each input position is first mapped to a nickname slot, so this string follows the mapping's
  // order, not the slots' order.
  for (int p = 0; p < kQuickPidInputs; ++p) inputs += NickNameText(params, QuickPidInputNickSlot(p)) + " ";
  EXPECT_EQ(inputs, "Тб Тд Тк Тв Та Т5 Т6 Т7 Дб ПС А2 А3 D1 D2 D3 D4 ");
  // 0x7F is checked as well as 16, so an index far past the sixteen inputs is refused too.
  for (int bad : {-1, 16, 0x7F}) EXPECT_EQ(QuickPidInputNickSlot(bad), -1);
}

TEST(QuickEditTexts, AlarmSignalCaptionsNameTheKindAndTheNickname) {
  EepParams params = FactoryEepParams();
  const struct {
    int i;
    const char* caption;
  } rows[] = {
      {0, "Изменение авар. и сигн. установок параметра 00 (\"Т0\" ник \"Тб\")"},
      {7, "Изменение авар. и сигн. установок параметра 07 (\"Т7\" ник \"Т7\")"},
      {9, "Изменение авар. и сигн. установок параметра 09 (\"А1\" ник \"ПС\")"},
      {13, "Изменение авар. и сигн. установок параметра 13 (\"И1\" ник \"И2\")"},
      {15, "Изменение авар. и сигн. установок параметра 15 (\"И3\" ник \"И4\")"},
  };
  for (const auto& r : rows) EXPECT_EQ(AlarmSignalCaption(r.i, params), r.caption);
  // A nickname cut short by a zero byte is padded to two characters.
  params.NickName[12] = {'Q', '\0'};
  // Overwriting slot 12 changes the caption of row 8, so that row reads its nickname from slot 12;
  // the lone "Q" before the zero byte comes out right-aligned as " Q".
  EXPECT_EQ(AlarmSignalCaption(8, params), "Изменение авар. и сигн. установок параметра 08 (\"А0\" ник \" Q\")");
}

TEST(QuickEditTexts, LogicOutputNicknamesAndLevelNames) {
  EepParams params = FactoryEepParams();
  EXPECT_EQ(LogOutNick(params, 0), "О1");
  EXPECT_EQ(LogOutNick(params, 3), "О4");
  EXPECT_EQ(LogOutLevelNameText(params, 2, 0), "Откл.");
  EXPECT_EQ(LogOutLevelNameText(params, 2, 1), "Вкл. ");
  // Text stops at the first zero byte, so the "cd" after it never shows.
  params.LogOutLevelName[1][1] = {'A', 'b', '\0', 'c', 'd'};
  EXPECT_EQ(LogOutLevelNameText(params, 1, 1), "Ab");
  // Outputs run 0..3 and levels 0..1; an index outside either range gives an empty name.
  for (const auto& [j, level] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) {
    EXPECT_EQ(LogOutLevelNameText(params, j, level), "");
  }
  EXPECT_EQ(LogOutNick(params, 4), "");
}

}  // namespace
}  // namespace kolvat
