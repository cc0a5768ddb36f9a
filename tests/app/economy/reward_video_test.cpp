// The rewarded-video service on a scripted SDK (FakeVideoSdk): refused requests, videos watched to
// the end or closed early, failed loads and the "Notice" box, an unconfigured SDK; the message
// queue's hand-over; and the wheel's angles.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/economy/economy_popups.h"
#include "app/economy/fake_video_sdk.h"
#include "economy/main_message_handler.h"
#include "economy/rev.h"
#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "platform/ad_manager.h"
#include "util/constants.h"

namespace {

using Type = RewardVideoMsg::REWARDVIDEOTYPE;
using Result = RewardVideoMsg::RESULTTYPE;

class RewardVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = eng::GameObject::Create("Manager").Get();
    manager->tag = std::string(SW_TAG::Manager);
    queue = manager->AddComponent<MainMessageHandler>();
    sdk = std::make_unique<FakeVideoSdk>(&script);
    ads = manager->AddComponent<AdManager_Reward>();
    ads->SetUi(RewardVideoUi{[this] { ++loadingShown; }, [this] { ++loadingClosed; },
                             [this](const std::string& title, const std::string& text, std::function<void()> confirm) {
                               boxTitle = title;
                               boxText = text;
                               boxConfirm = std::move(confirm);
                             },
                             [this](Type type) { return type != Type::REWARD_VIDEO_COIN || coinViews > 0; }});
  }
  void Init() { ads->InitReward(sdk.get(), false); }

  // The outcomes queued so far, taken out of the queue before a frame's end hands them to Rev.
  std::vector<RewardVideoMsg> Outcomes() {
    std::vector<RewardVideoMsg> out;
    queue->messageQueue.Drain([&](std::shared_ptr<IMessage>& m) {
      if (auto* v = dynamic_cast<RewardVideoMsg*>(m.get())) out.push_back(*v);
    });
    return out;
  }

  eng::AppRunner runner;
  FakeVideoSdk::Script script;
  std::unique_ptr<FakeVideoSdk> sdk;
  eng::GameObject* manager = nullptr;
  MainMessageHandler* queue = nullptr;
  AdManager_Reward* ads = nullptr;
  int coinViews = 1;
  int loadingShown = 0, loadingClosed = 0;
  std::string boxTitle, boxText;
  std::function<void()> boxConfirm;
};

TEST_F(RewardVideoTest, NoViewLeftRefusesTheRequestAndShowsNothing) {
  Init();
  coinViews = 0;
  const int loads = script.loads;
  ads->ShowVideo(Type::REWARD_VIDEO_COIN);
  runner.Step(2);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(script.loads, loads);
  EXPECT_EQ(script.shows, 0);
  EXPECT_EQ(loadingShown, 0);
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(RewardVideoTest, WatchedToTheEndReportsSuccessAndClosedEarlyForceCloseEachStartingTheNextLoad) {
  Init();
  struct Case {
    bool watch;
    Type type;
    Result expected;
  } cases[] = {{true, Type::SPIN_AGAIN, Result::SUCCESS}, {false, Type::REWARD_VIDEO_CRYSTAL, Result::FORCE_CLOSE}};
  for (const Case& c : cases) {
    script.watchToEnd = c.watch;
    const int loads = script.loads;
    ads->ShowVideo(c.type);  // the scripted SDK answers at once: no frame passes
    const auto outcomes = Outcomes();
    runner.Step(1);  // the overlay closes on the main thread's next update
    EXPECT_GE(loadingClosed, loadingShown);  // every overlay shown was closed again
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, c.expected);
    EXPECT_EQ(outcomes[0].rewardType, c.type);
    // The fresh load at the request and the next load after the close.
    EXPECT_EQ(script.loads, loads + 2);
    EXPECT_TRUE(ads->requestingVideo == false);
  }
}

TEST_F(RewardVideoTest, AFailedLoadReportsLoadFailThenTheNoticeBoxPaysTheRewardOnConfirming) {
  script.loadFails = true;
  script.failMessage = "no fill";
  Init();
  Outcomes();  // the failed first load, before any request
  ads->ShowVideo(Type::DAILY_DOULE);
  auto outcomes = Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].result, Result::LOADFAIL);
  EXPECT_EQ(outcomes[0].rewardType, Type::DAILY_DOULE);
  EXPECT_EQ(outcomes[0].errorMsg, "no fill");
  EXPECT_EQ(boxTitle, "Notice");
  EXPECT_EQ(boxText, "As a launch commemorative event, rewards are paid without ads.");
  EXPECT_EQ(script.shows, 0);
  ASSERT_TRUE(boxConfirm);
  boxConfirm();
  outcomes = Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].result, Result::SUCCESS);
  EXPECT_EQ(outcomes[0].rewardType, Type::DAILY_DOULE);
}

TEST_F(RewardVideoTest, AnUnconfiguredServiceDoesNothing) {
  ads->InitReward(nullptr, false);
  ads->ShowVideo(Type::DAILY_DOULE);
  runner.Step(2);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(loadingShown, 0);
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(RewardVideoTest, TheQueueHandsEveryMessageToRevAtTheEndOfTheFrame) {
  class OtherMessage : public IMessage {};
  EXPECT_FALSE(Rev::OnMessage(nullptr));
  OtherMessage other;
  EXPECT_FALSE(Rev::OnMessage(&other));
  RewardVideoMsg video;
  EXPECT_TRUE(Rev::OnMessage(&video));  // a video outcome is handled (here nothing to send)
  queue->EnqueueMessage(nullptr);
  EXPECT_EQ(queue->messageQueue.Size(), 0u);
  queue->EnqueueMessage(std::make_shared<OtherMessage>());
  queue->EnqueueMessage(std::make_shared<RewardVideoMsg>());
  EXPECT_EQ(queue->messageQueue.Size(), 2u);
  runner.Step(1);
  EXPECT_EQ(queue->messageQueue.Size(), 0u);
}

TEST(SpinWheel, FinalAnglesEaseAndSlots) {
  UISpin_Board board;
  board.itemAngle = 22.5f;
  board.halfItemAngle = 11.25f;
  const float j = board.halfItemAngle - 1.0f;
  // Slot 1: between -730.25 and -709.75 degrees; slot 16: between -1067.75 and -1047.25.
  EXPECT_FLOAT_EQ(board.EndAngle(1, j), -730.25f);
  EXPECT_FLOAT_EQ(board.EndAngle(1, -j), -709.75f);
  EXPECT_FLOAT_EQ(board.EndAngle(16, j), -1067.75f);
  EXPECT_FLOAT_EQ(board.EndAngle(16, -j), -1047.25f);
  // Half the time: 1 - 0.5^4 = 93.75 % of the way; the ends are 0 and the whole way.
  EXPECT_FLOAT_EQ(UISpin_Board::EasedAngle(-800.0f, 0.5f), -750.0f);
  EXPECT_FLOAT_EQ(UISpin_Board::EasedAngle(-800.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(UISpin_Board::EasedAngle(-800.0f, 1.0f), -800.0f);
}

}  // namespace
