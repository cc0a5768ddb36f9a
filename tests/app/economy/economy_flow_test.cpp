// The economy through the running client and the real ludo-server on loopback, driven by taps: the
// daily bonus shown at the first login and claimed once, doubled by a watched break, videos watched
// to the end, closed early or failing to load, and the spin wheel stopping on the server's slot.

#include <gtest/gtest.h>

#include <cmath>

#include "app/economy/economy_popups.h"
#include "data/tables/table_spin_board.h"
#include "app/economy/economy_fixture.h"
#include "app/economy/fake_video_sdk.h"
#include "net/channel_sender.h"
#include "ui/label.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

using economytest::EconomyFixture;
constexpr int kStartMoney = 10000;

class EconomyFlowTest : public EconomyFixture {};

TEST_F(EconomyFlowTest, FirstLoginShowsTheDailyBonusWhichIsClaimedOnce) {
  StartServer();
  RegisterAndEnterLobby("Bonus Fox");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::DAILYBONUS));
  auto* bonus = Popups().GetPopupAs<UIPopup_DailyBonus>(POPUP_TYPE::DAILYBONUS);
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->m_dayCountLabel->text, StringUtil::Format(Txt("Daily_0102"), 1));
  EXPECT_EQ(bonus->m_curCoinLabel->text, StringUtil::Format(Txt("Daily_0103"), 500));
  EXPECT_EQ(bonus->m_nextCoinLabel->text, StringUtil::Format(Txt("Daily_0105"), 800));
  EXPECT_FALSE(bonus->m_remainCountOb->activeSelf());
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney);

  Click("UIPopup_DailyBonus/Panel/Btn_Claim");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::DAILYBONUS));
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(1));
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney + 500);
  EXPECT_EQ(LobbyScreen()->m_goldCount->text, StringUtil::Format(StringConst::MONEY_FORMAT, kStartMoney + 500));
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());

  // A second claim the same day grants nothing and opens nothing.
  Channel_Sender::Get()->DAILY_BONUS_REQ(false);
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(2));
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney + 500);
  EXPECT_FALSE(IsOpen(POPUP_TYPE::DAILYBONUS));
}

TEST_F(EconomyFlowTest, DoublingBreakWatchedToTheEndPaysTwiceTheBonus) {
  StartServer();
  RegisterAndEnterLobby("Double Fox");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::DAILYBONUS));
  Click("UIPopup_DailyBonus/Panel/Btn_DoubleUp");
  ASSERT_TRUE(StepUntil([&] { return BreakShown(); }));
  // The break counts down and then claims the doubled bonus.
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(1));
  EXPECT_FALSE(BreakShown());
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney + 1000);
}

TEST_F(EconomyFlowTest, CoinVideoClosedEarlyGrantsNothingAndWatchedToTheEndPaysAndShowsItsResult) {
  StartServer();
  RegisterAndEnterLobby("Video Fox");
  Click("UIPopup_DailyBonus/Panel/Btn_Claim");
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(1));
  const int money = User().m_basicInfo.iGameMoney;
  EXPECT_EQ(User().m_adsEnableCount, 5);

  Click("Btn_RewardVideo");
  ASSERT_TRUE(StepUntil([&] { return BreakShown(); }));
  Click("UIVideoBreak/Panel/Btn_CloseBreak");
  runner->Step(30);
  EXPECT_FALSE(BreakShown());
  EXPECT_EQ(Received<SC_ADS_REWARD_RES>(), 0);  // nothing was claimed
  EXPECT_EQ(User().m_basicInfo.iGameMoney, money);

  Click("Btn_RewardVideo");
  ASSERT_TRUE(AwaitReceived<SC_ADS_REWARD_RES>(1));
  ASSERT_TRUE(IsOpen(POPUP_TYPE::REWARD_RESULT));
  auto* result = Popups().GetPopupAs<UIPopup_RewardResult>(POPUP_TYPE::REWARD_RESULT);
  EXPECT_EQ(result->m_curCoinLabel->text, StringUtil::Format(Txt("Daily_0103"), 300));
  EXPECT_EQ(result->m_adsCountLabel->text, "4");
  EXPECT_TRUE(result->m_watchAgain->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return User().m_basicInfo.iGameMoney == money + 300; }));
  EXPECT_EQ(User().m_adsEnableCount, 4);
  Click("UIPopup_RewardResult/Panel/Btn_Confirm");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::REWARD_RESULT));

  // The crystal video from the store's crystal page.
  Click("Gold/Btn_Plus");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::STORE));
  Click("UIPopup_Store/Panel/Btn_Crystal");
  Click("UIStore_Crystal/Btn_GetFree");
  ASSERT_TRUE(AwaitReceived<SC_ADS_REWARD_RES>(2));
  ASSERT_TRUE(IsOpen(POPUP_TYPE::REWARD_CRYSTAL_RESULT));
  ASSERT_TRUE(StepUntil([&] { return User().m_basicInfo.iCash == 21; }));
  // One crystal is "1 Crystal", not "1 Crystals".
  auto* crystal = dynamic_cast<UIPopup_RewardResultBase*>(Popups().GetOpenPopup(POPUP_TYPE::REWARD_CRYSTAL_RESULT));
  ASSERT_NE(crystal, nullptr);
  EXPECT_EQ(crystal->m_curCoinLabel->text, "1 Crystal");
  EXPECT_EQ(result->m_curCoinLabel->text, "300 Coins");
}

TEST_F(EconomyFlowTest, AVideoThatFailsToLoadShowsItsNoticeAndTheDoublingFallsBackToThePlainBonus) {
  FakeVideoSdk::Script script;
  script.loadFails = true;
  AdManager::Configure([&script] { return std::make_unique<FakeVideoSdk>(&script); }, {"fake", "fake-unit", "fake-test"});
  StartServer();
  RegisterAndEnterLobby("Failing Fox");
  Click("UIPopup_DailyBonus/Panel/Btn_DoubleUp");
  // The failed load claims the plain bonus; the notice then offers the reward without a video.
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(1));
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); }));
  EXPECT_EQ(Box().title(), "Notice");
  EXPECT_EQ(Box().message(), "As a launch commemorative event, rewards are paid without ads.");
  EXPECT_EQ(script.shows, 0);
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney + 500);
  // Confirming claims the doubling, which the server refuses: the bonus was claimed.
  Click("MessageBox/Panel/Btn_Confirm");
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(2));
  EXPECT_EQ(User().m_basicInfo.iGameMoney, kStartMoney + 500);
}

TEST_F(EconomyFlowTest, TheWheelStopsOnTheSlotTheServerDrewAndTheCoinsAgree) {
  StartServer();
  RegisterAndEnterLobby("Spin Fox");
  Click("UIPopup_DailyBonus/Panel/Btn_Claim");
  ASSERT_TRUE(AwaitReceived<SC_DAILY_BONUS_RES>(1));
  ASSERT_EQ(User().m_spinEnableCount, 1);
  Click("Btn_Spin");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::SPIN));
  auto* spin = Popups().GetPopupAs<UIPopup_Spin>(POPUP_TYPE::SPIN);
  EXPECT_EQ(spin->freeCountLabel->text, "x1");
  const auto& rows = Table_SpinBoard::Get()->DataList();
  ASSERT_EQ(spin->boardCom->boardLabelList.size(), rows.size());
  EXPECT_EQ(spin->boardCom->boardLabelList[3]->text, std::to_string(rows[3].coinValue));

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const int before = User().m_basicInfo.iGameMoney;
    if (round == 1) {
      Click("UIPopup_Spin/Panel/Btn_Spin");
    } else {
      // The spin-again break, watched to the end, spins the still open wheel.
      Click("UIPopup_SpinResult/Panel/Btn_SpinAgain");
    }
    ASSERT_TRUE(AwaitReceived<SC_SPIN_RES>(round));
    UISpin_Board* board = spin->boardCom.Get();
    ASSERT_TRUE(board->startSpin);
    const auto* answer = Channel_Receiver::Get()->log().Last<SC_SPIN_RES>();
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->sErrorCode, 0);
    runner->Step(10);
    EXPECT_NE(board->gameObject()->localRotation, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SPIN_RESULT); }));
    EXPECT_FALSE(board->startSpin);
    // The final angle lies inside the drawn slot: two full turns plus 22.5 degrees per slot.
    const float slots = (-board->gameObject()->localRotation - 720.0f) / 22.5f;
    EXPECT_EQ(static_cast<int>(std::lround(slots)) + 1, answer->byIndex);
    EXPECT_LT(std::fabs(slots - std::round(slots)), 0.5f);
    const int won = Table_SpinBoard::Get()->GetProductInfo(answer->byIndex)->coinValue;
    EXPECT_EQ(answer->iGameMoney, before + won);
    auto* result = Popups().GetPopupAs<UIPopup_SpinResult>(POPUP_TYPE::SPIN_RESULT);
    EXPECT_EQ(result->m_curCoinLabel->text, StringUtil::Format(Txt("Daily_0103"), won));
    ASSERT_TRUE(StepUntil([&] { return User().m_basicInfo.iGameMoney == answer->iGameMoney; }));
  }
  EXPECT_EQ(User().m_spinEnableCount, 0);
  EXPECT_EQ(spin->freeCountLabel->text, "x0");
  // Two video spins are left; the next one waits (the result shows the wait when none is left).
  EXPECT_EQ(User().m_spinAdsEnableCount, 2);
  Click("UIPopup_SpinResult/Panel/Btn_Confirm");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SPIN));
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SPIN_RESULT));
}

}  // namespace
