// The tables an online match is played by, and the storage calls that move its coins: stakes for
// several accounts all or nothing, match finishes, and computer matches paid once per start.

#include <gtest/gtest.h>

#include "matchdata/match_tables.h"
#include "storage/sqlite_storage.h"

namespace {

// Each row pays out no more than it takes. Row 0 with four players takes 400 and pays 300 + 100,
// exactly the limit; with two it takes 200 and pays 190. Row 1 takes 1000 and pays 1000, or takes
// 500 and pays 475.
constexpr const char* kBets =
    "Index,BetMoney,Reward_4_1,Reward_4_2,Reward_2_1\nint,int,int,int,int\nd,d,d,d,d\n"
    "0,100,300,100,190\n1,250,750,250,475\n";
constexpr const char* kChat = "Index,LabelKey\nint,string\nd,d\n0,Chat_0001\n1,Chat_0002\n2,Chat_0003\n";
// Only two settings are given on purpose: the turn time of the classic mode is left out, so that
// the test can see its built-in value used.
constexpr const char* kSettings = "Key,Value\nstring,int\nd,d\nTurnSecondsPopular,7\nWaitPoints,2\n";

TEST(MatchTables, RewardsByRankAndPlayerCount) {
  std::string error;
  const auto t = server::MatchTables::FromText(kBets, kChat, kSettings, &error);
  ASSERT_TRUE(t) << error;
  const server::BetRow* row = t->Bet(1);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stake, 250);
  struct Case {
    int players, rank, coins;
  };
  // The bet table has no columns for third and fourth place, or for second place of two, and those
  // ranks must give 0 rather than an error.
  for (const Case c : {Case{4, 1, 750}, Case{4, 2, 250}, Case{4, 3, 0}, Case{4, 4, 0}, Case{2, 1, 475}, Case{2, 2, 0}}) {
    EXPECT_EQ(t->Reward(*row, c.players, c.rank), c.coins) << c.players << " players, rank " << c.rank;
  }
  EXPECT_EQ(t->Bet(7), nullptr);
  EXPECT_EQ(t->QuickChatCount(), 3);
  EXPECT_EQ(t->TurnSeconds(server::GameMode::Popular), 7);
  EXPECT_EQ(t->TurnSeconds(server::GameMode::Classic), 15) << "the built-in value";
  EXPECT_EQ(t->settings().waitPoints, 2);
}

TEST(MatchTables, ARowPayingMoreThanItsStakesIsRefused) {
  std::string error;
  // First and second place together get 401 from four stakes of 100, one coin too many. The same
  // row with 100 for second place loads in the test above, so this fixes the exact limit.
  const std::string bets = "Index,BetMoney,Reward_4_1,Reward_4_2,Reward_2_1\nint,int,int,int,int\nd,d,d,d,d\n0,100,300,101,190\n";
  EXPECT_FALSE(server::MatchTables::FromText(bets, kChat, kSettings, &error));
  EXPECT_NE(error.find("more than its stakes"), std::string::npos) << error;
  const std::string bad = "Key,Value\nstring,int\nd,d\nWaitPoints,0\n";
  EXPECT_FALSE(server::MatchTables::FromText(kBets, kChat, bad, &error));
}

TEST(MatchTables, TheShippedTablesLoad) {
  std::string error;
  const auto t = server::MatchTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources", &error);
  ASSERT_TRUE(t) << error;
  EXPECT_GT(t->QuickChatCount(), 0);
  EXPECT_TRUE(t->Bet(0));
}

class MatchStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    storage = server::SqliteStorage::Open(":memory:", &error);
    ASSERT_TRUE(storage) << error;
    for (int i = 0; i < 3; ++i) {
      server::NewAccount a;
      a.login = {2, "id" + std::to_string(i)};
      a.nickname = "n" + std::to_string(i);
      a.nicknameKey = a.nickname;
      a.nationCode = "KR";
      // The accounts start with 100, 200 and 300 coins, in the order of uids. The amounts expected
      // in the tests below are counted from these.
      a.gameMoney = 100 * (i + 1);
      const auto r = storage->CreateAccount(a);
      ASSERT_EQ(r.status, server::StoreStatus::Ok);
      uids.push_back(r.uid);
    }
  }
  std::unique_ptr<server::SqliteStorage> storage;
  std::vector<int32_t> uids;
};

TEST_F(MatchStorage, StakesAreTakenFromAllOrNone) {
  // One round leaves 0, 100 and 200 coins. In the second round the last two accounts could still
  // pay, so their unchanged balances show that the refusal covers the whole list.
  std::vector<server::MoneyChange> stakes = {{uids[0], -100, 0}, {uids[1], -100, 0}, {uids[2], -100, 0}};
  std::vector<server::MoneyResult> after(3);
  ASSERT_EQ(storage->ApplyMoneyAll(stakes, "match stake", after), server::StoreStatus::Ok);
  EXPECT_EQ(after[0].gameMoney, 0);
  EXPECT_EQ(after[2].gameMoney, 200);
  // The first account has nothing left: the whole change is refused and nobody pays.
  EXPECT_EQ(storage->ApplyMoneyAll(stakes, "match stake", after), server::StoreStatus::Insufficient);
  EXPECT_EQ(storage->LoadAccount(uids[1])->gameMoney, 100);
  EXPECT_EQ(storage->LoadAccount(uids[2])->gameMoney, 200);
}

TEST_F(MatchStorage, AComputerMatchIsRewardedOncePerStart) {
  server::MatchFinish f;
  f.uid = uids[0];
  f.rewardGameMoney = 40;
  f.rewardExp = 10;
  f.won = true;
  f.ai = true;
  auto level = [](int32_t exp) { return static_cast<int16_t>(1 + exp / 100); };
  // Nothing has been started yet, so the end finds no open match and returns an empty result
  // instead of paying.
  EXPECT_FALSE(storage->EndComputerMatch(f, 1, 4, "computer match reward", level)) << "an end without a start";
  ASSERT_GT(storage->StartComputerMatch(uids[0]), 0);
  const auto paid = storage->EndComputerMatch(f, 1, 4, "computer match reward", level);
  ASSERT_TRUE(paid);
  // 100 at the start plus the reward of 40. The refused second end must leave the same 140.
  EXPECT_EQ(paid->gameMoney, 140);
  EXPECT_EQ(paid->winCountAi, 1);
  EXPECT_EQ(paid->exp, 10);
  EXPECT_FALSE(storage->EndComputerMatch(f, 1, 4, "computer match reward", level)) << "a second end";
  EXPECT_EQ(storage->LoadAccount(uids[0])->gameMoney, 140);
}

TEST_F(MatchStorage, AMatchFinishPaysCountsAndLevels) {
  server::MatchFinish f;
  f.uid = uids[1];
  f.rewardGameMoney = 300;
  f.rewardExp = 250;
  f.won = false;
  const auto a = storage->RecordMatchFinish(f, "match reward", [](int32_t exp) { return static_cast<int16_t>(1 + exp / 100); });
  ASSERT_TRUE(a);
  // The reward is paid although the match was lost: 200 + 300 = 500. The level comes from the
  // function passed in, 1 + 250 / 100 = 3 in whole numbers.
  EXPECT_EQ(a->gameMoney, 500);
  EXPECT_EQ(a->loseCount, 1);
  EXPECT_EQ(a->winCount, 0);
  EXPECT_EQ(a->level, 3);
}

TEST_F(MatchStorage, AnAccountHasOneOpenComputerMatchAndPaidOnesAreCounted) {
  auto level = [](int32_t) { return int16_t{1}; };
  EXPECT_FALSE(storage->LoadOpenComputerMatch(uids[0], 86400)) << "none open";
  ASSERT_GT(storage->StartComputerMatch(uids[0]), 0);
  ASSERT_GT(storage->StartComputerMatch(uids[0]), 0);  // the first is closed unpaid
  const auto open = storage->LoadOpenComputerMatch(uids[0], 86400);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->paidRecently, 0);
  EXPECT_LE(open->startedAt, open->now);
  server::MatchFinish f;
  f.uid = uids[0];
  f.ai = true;
  f.rewardGameMoney = 40;
  ASSERT_TRUE(storage->EndComputerMatch(f, 1, 2, "computer match reward", level));
  // Had the second start left the first one open, this end would find it and pay another 40. The
  // balance of 140 confirms a single payment.
  EXPECT_FALSE(storage->EndComputerMatch(f, 1, 2, "computer match reward", level)) << "both starts had one end";
  EXPECT_EQ(storage->LoadAccount(uids[0])->gameMoney, 140);
  // An unpaid end (no coins, no experience) is not counted among the paid ones.
  ASSERT_GT(storage->StartComputerMatch(uids[0]), 0);
  server::MatchFinish unpaid = f;
  unpaid.rewardGameMoney = 0;
  // An end without a reward still succeeds and closes the match; it only stays out of the paid
  // count.
  ASSERT_TRUE(storage->EndComputerMatch(unpaid, 1, 2, "computer match reward", level));
  // The paid count is read through an open match, so one more start is needed before it can be
  // checked. Of the two matches ended by now, one was paid.
  ASSERT_GT(storage->StartComputerMatch(uids[0]), 0);
  EXPECT_EQ(storage->LoadOpenComputerMatch(uids[0], 86400)->paidRecently, 1);
  EXPECT_FALSE(storage->LoadOpenComputerMatch(uids[1], 86400)) << "another account's";
}

}  // namespace
