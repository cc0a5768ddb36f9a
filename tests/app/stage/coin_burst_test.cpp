/*
 * Checks the life of the coins a burst throws: they spawn, idle on the ground, and go back hidden
 * into a pool kept per template name, from which later bursts take them. The tests step a runner
 * frame by frame and read the manager's active, pooled and created counts.
 */
#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "app/stage/coin.h"
#include "util/debug_util.h"

namespace {

class CoinBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Handle<eng::GameObject> root = eng::GameObject::Create("CoinManager");
    root->tag = "Manager";
    manager = root->AddComponent<CoinManager>();
    // Two templates are listed and a coin may be made from either, so the tests add up both pools
    // or ask the coin for its templateName.
    manager->m_coinSetting.m_srcCoinList = {{"Coin_Gold", {}}, {"Coin_Silver", {}}};
  }

  std::size_t Pooled() const { return manager->PooledCount("Coin_Gold") + manager->PooledCount("Coin_Silver"); }

  eng::AppRunner runner;
  CoinManager* manager = nullptr;
};

TEST_F(CoinBurstTest, ABurstThrowsTenCoinsUpwardsThatIdleThenReturnToThePool) {
  EXPECT_EQ(CoinManager::Get(), manager);
  manager->CreateKillCoin({360, 700});
  // This is a copy of the list, so the coins can still be examined after they have left the
  // manager's own list. Returned coins are hidden, not destroyed.
  auto coins = manager->ActiveCoins();
  ASSERT_EQ(coins.size(), 10u);
  for (Coin* c : coins) {
    EXPECT_EQ(c->action->current()->GetActType(), ACTIONTYPE::SPAWN);
    EXPECT_EQ(c->gameObject()->localPosition, (Vec2{360, 700}));
    // The y axis points down, so a negative speed is upwards.
    EXPECT_LT(c->m_rigid2D->body.velocity().y, 0.0f) << "launched upwards";
  }
  runner.Step(1);
  for (Coin* c : coins) EXPECT_EQ(c->action->current()->GetActType(), ACTIONTYPE::IDLE);

  // Still there after their flight, lying on the ground.
  runner.Step(static_cast<int>(3.9f * 60));
  // By now 1 + 234 frames have run, about 3.9 seconds, which is just short of the shortest idle
  // time of 4 seconds.
  EXPECT_EQ(manager->ActiveCoins().size(), 10u);
  for (Coin* c : coins) {
    EXPECT_TRUE(c->m_rigid2D->body.resting());
    EXPECT_GE(c->gameObject()->localPosition.y, 700.0f + manager->m_coinSetting.m_landMinDrop - 0.01f);
  }

  // Gone by the end of the longest idle time, hidden in their pools.
  runner.Step(static_cast<int>(1.2f * 60));
  // Another 72 frames bring the total to 307, about 5.1 seconds, past the longest idle time of 5
  // seconds.
  EXPECT_TRUE(manager->ActiveCoins().empty());
  EXPECT_EQ(Pooled(), 10u);
  for (Coin* c : coins) EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(CoinBurstTest, TwoQuickBurstsMakeTwentyCoinsAndLaterBurstsReuseThem) {
  manager->CreateKillCoin({200, 600});
  // After three frames the first ten coins are still in use and the pool is empty, so the second
  // burst has to make ten more.
  runner.Step(3);
  manager->CreateKillCoin({500, 800});
  EXPECT_EQ(manager->ActiveCoins().size(), 20u);
  EXPECT_EQ(manager->CreatedCount(), 20u);

  runner.Step(6 * 60);
  ASSERT_EQ(Pooled(), 20u);
  manager->CreateKillCoin({360, 640});
  EXPECT_EQ(manager->CreatedCount(), 20u) << "pooled coins are used before new copies are made";
  EXPECT_EQ(manager->ActiveCoins().size(), 10u);
  EXPECT_EQ(Pooled(), 10u);
  for (Coin* c : manager->ActiveCoins()) {
    EXPECT_EQ(c->gameObject()->localPosition, (Vec2{360, 640})) << "a reused coin starts at the new place";
    EXPECT_EQ(c->action->current()->GetActType(), ACTIONTYPE::SPAWN);
  }
}

TEST_F(CoinBurstTest, ABurstFromABoardThatIsZoomedLandsWhereTheMarkerIs) {
  // With this scale and offset, a child at local (200, 250) appears at 2 * 200 - 100 = 300 and 2 *
  // 250 - 50 = 450. The place given to the burst is therefore a world position.
  manager->gameObject()->localScale = {2, 2};
  manager->gameObject()->localPosition = {-100, -50};
  Coin* c = nullptr;
  manager->CreateKillCoin({300, 450});
  c = manager->ActiveCoins().front();
  const Vec2 world = c->gameObject()->WorldPosition();
  EXPECT_NEAR(world.x, 300, 1e-3);
  EXPECT_NEAR(world.y, 450, 1e-3);
}

TEST_F(CoinBurstTest, PoolsAreKeptPerTemplateName) {
  EXPECT_EQ(manager->GetPoolObject("Coin_Gold"), nullptr);
  Coin* c = manager->CreateCoin({10, 10});
  ASSERT_NE(c, nullptr);
  manager->SetPoolObject(c);
  const std::string other = c->templateName == "Coin_Gold" ? "Coin_Silver" : "Coin_Gold";
  EXPECT_EQ(manager->GetPoolObject(other), nullptr);
  EXPECT_EQ(manager->GetPoolObject(c->templateName), c);
  EXPECT_EQ(manager->GetPoolObject(c->templateName), nullptr) << "taken out of the pool";
}

TEST_F(CoinBurstTest, AnActionTypeWithoutActionChangesNothing) {
  Coin* c = manager->CreateCoin({10, 10});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->action->GetAction(ACTIONTYPE::DIE)->GetActType(), ACTIONTYPE::DIE);
  // A type without an action is refused with false and the current action stays; DIE has one and
  // is accepted.
  EXPECT_FALSE(c->action->ChangeAction(ACTIONTYPE::STUN));
  EXPECT_EQ(c->action->current()->GetActType(), ACTIONTYPE::SPAWN);
  EXPECT_TRUE(c->action->ChangeAction(ACTIONTYPE::DIE));
  runner.Step(10 * 60);
  EXPECT_TRUE(c->gameObject()->activeSelf()) << "a dead coin does nothing, not even return";
}

TEST_F(CoinBurstTest, NoTemplatesNoCoins) {
  manager->m_coinSetting.m_srcCoinList.clear();
  manager->CreateKillCoin({1, 1});
  EXPECT_TRUE(manager->ActiveCoins().empty());
}

}  // namespace
