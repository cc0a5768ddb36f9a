// The economy's decisions on their own: calendar days of the server's time zone, the daily-bonus
// series, doubling, per-day limits with waiting times, and the spin table's weights.

#include <gtest/gtest.h>

#include "economy/economy_codes.h"
#include "economy/economy_rules.h"

namespace {

using namespace server;

// The first three lines of each table are names, types and descriptions; data starts on the
// fourth. The limits are small so that a few calls reach them, and the 60-minute offset keeps the
// zone's midnight apart from UTC's.
constexpr const char* kEconomy =
    "Key,Value\nstring,int\nsetting,value\nUtcOffsetMinutes,60\nDailyBonusMaxViews,1\nAdsCoinPerDay,2\n"
    "AdsCrystalPerDay,1\nAdsWaitSec,30\nSpinFreePerDay,1\nSpinFreeWaitSec,0\nSpinAdsPerDay,2\nSpinAdsWaitSec,60\n";
constexpr const char* kBonus = "Day,Coin\nint,int\nday,coins\n1,100\n2,200\n3,300\n";
// Slot 2 has weight 0 on purpose, and the weights add up to 1 + 0 + 3 = 4.
constexpr const char* kSpin = "Index,CoinValue,Ratio\nint,int,int\nslot,coins,weight\n1,10,1\n2,20,0\n3,30,3\n";
constexpr const char* kEquip =
    "Index,PrefabName,EquipType,Price,EquipBoneName,IconName,Color\na,b,c,d,e,f,g\na,b,c,d,e,f,g\n"
    "1,A,HEAD,60,Head,I,FFFFFF\n7,B,FACE,15,Face,I,FFFFFF\n";

EconomyTables Tables() {
  std::string error;
  auto t = EconomyTables::FromText(kEconomy, kBonus, kSpin, kEquip, &error);
  EXPECT_TRUE(t) << error;
  return *t;
}

// Day 20000 begins at 23:00 UTC of the day before (the zone is one hour ahead).
constexpr int64_t kDayStart = 20000LL * 86400 - 3600;

TEST(EconomyRules, CalendarDaysBeginAtTheZonesMidnight) {
  struct Case {
    int64_t at;
    int32_t day;
  } cases[] = {{kDayStart, 20000}, {kDayStart - 1, 19999}, {kDayStart + 86399, 20000}, {kDayStart + 86400, 20001}};
  for (const Case& c : cases) {
    // The cases sit on both sides of midnight: at kDayStart the added hour gives exactly 20000 *
    // 86400, so day 20000, and one second earlier is still 19999.
    EXPECT_EQ(economy::CalendarDay(c.at, 60), c.day) << c.at;
    EXPECT_EQ(economy::NextDayStart(c.at, 60), (int64_t{c.day} + 1) * 86400 - 3600) << c.at;
  }
  // Plain integer division would round -1 / 86400 towards zero and give day 0.
  EXPECT_EQ(economy::CalendarDay(-1, 0), -1);  // before 1970 still floors
}

// One state runs through all the steps, so each result depends on the claims before it.
TEST(EconomyRules, DailyBonusOncePerDaySeriesAdvancesAndStartsOverAfterAMissedDay) {
  const EconomyTables t = Tables();
  EconomyState s;
  // {day offset, expected series, expected coins}: days 0,1,2,3 consecutive (capped at the table's
  // last day), then day 5 after a missed day starts over.
  struct Step {
    int day;
    int16_t series;
    int32_t coin;
  } steps[] = {{0, 1, 100}, {1, 2, 200}, {2, 3, 300}, {3, 3, 300}, {5, 1, 100}, {6, 2, 200}};
  for (const Step& step : steps) {
    const int64_t now = kDayStart + step.day * 86400 + 5000;
    // Refresh works out the day's offer before anything is claimed, which is why the series and
    // coins can be read from the counters here.
    economy::Refresh(s, t, now);
    EXPECT_EQ(s.counters.dailyBonusDay, step.series) << step.day;
    EXPECT_EQ(s.counters.dailyBonusCoin, step.coin) << step.day;
    const auto first = economy::ClaimDailyBonus(s, t, now, false);
    EXPECT_EQ(first.grant.code, codes::kOk);
    EXPECT_EQ(first.grant.gameMoney, step.coin);
    const auto again = economy::ClaimDailyBonus(s, t, now + 60, false);
    EXPECT_EQ(again.grant.code, codes::kAlreadyClaimed) << step.day;
    EXPECT_EQ(again.grant.gameMoney, 0);
    // Claiming clears the offer, so the counters show 0 coins until a later day is refreshed.
    EXPECT_EQ(s.counters.dailyBonusCoin, 0);
  }
}

TEST(EconomyRules, DoublingPaysTwiceTheBonusOnceAndOnlyOnce) {
  const EconomyTables t = Tables();
  EconomyState s;
  const int64_t now = kDayStart + 100;
  // No Refresh comes first: the claim itself brings the new state to day 1, then pays 100 twice.
  // The one view allowed per day is used up, leaving 0.
  const auto doubled = economy::ClaimDailyBonus(s, t, now, true);
  EXPECT_EQ(doubled.grant.code, codes::kOk);
  EXPECT_EQ(doubled.grant.gameMoney, 200);
  EXPECT_EQ(doubled.viewCount, 1);
  EXPECT_EQ(doubled.remainView, 0);
  EXPECT_EQ(economy::ClaimDailyBonus(s, t, now, true).grant.code, codes::kAlreadyClaimed);
  EXPECT_EQ(economy::ClaimDailyBonus(s, t, now, false).grant.gameMoney, 0);
}

TEST(EconomyRules, VideosAreLimitedPerDayWithAWaitBetweenThem) {
  const EconomyTables t = Tables();
  EconomyState s;
  const int64_t now = kDayStart + 100;
  // The refused try at now + 10 does not extend the wait, so now + 30, exactly 30 seconds after
  // the first video, is granted. At now + 90 the two coin videos are spent. The crystal video at
  // now still succeeds because its limit and wait are separate from the coin ones.
  struct Step {
    int64_t at;
    bool crystal;
    int16_t code;
  } steps[] = {
      {now, false, codes::kOk},        {now + 10, false, codes::kTooEarly}, {now + 30, false, codes::kOk},
      {now + 90, false, codes::kNoneLeft}, {now, true, codes::kOk},        {now + 100, true, codes::kNoneLeft},
      {now + 86400, false, codes::kOk},  // the next day refills
  };
  int32_t coins = 0, crystals = 0;
  for (const Step& step : steps) {
    // The last two arguments are the rewards, 300 coins and 2 crystals. Three granted coin videos
    // make the 900 below, and the single crystal video makes the 2.
    const auto g = economy::WatchVideo(s, t, step.at, step.crystal, 300, 2);
    EXPECT_EQ(g.code, step.code) << step.at << (step.crystal ? " crystal" : " coin");
    coins += g.code == codes::kOk ? g.gameMoney : 0;
    crystals += g.code == codes::kOk ? g.cash : 0;
    if (g.code != codes::kOk) {
      EXPECT_EQ(g.gameMoney + g.cash, 0) << step.at;
    }
  }
  EXPECT_EQ(coins, 900);
  EXPECT_EQ(crystals, 2);
  // The next day restored both coin videos and the last step used one of them.
  EXPECT_EQ(s.counters.adsFreeCount, 1);
}

TEST(EconomyRules, SpinsFreeAndByVideoWithTheirLimitsAndTheTablesWeights) {
  const EconomyTables t = Tables();
  EXPECT_EQ(t.SpinWeightTotal(), 4u);
  // Roll 0 is slot 1; the weightless slot 2 is never drawn; rolls 1..3 are slot 3.
  EXPECT_EQ(t.SlotForRoll(0).index, 1);
  for (uint32_t roll = 1; roll < 4; ++roll) EXPECT_EQ(t.SlotForRoll(roll).index, 3) << roll;
  EconomyState s;
  const int64_t now = kDayStart + 100;
  // The fourth argument is the kind of spin, 0 for free and 2 for video, and the fifth is the roll
  // handed to the table. Passing the roll in makes the drawn slot predictable: roll 0 gives slot 1
  // and its 10 coins.
  const auto free = economy::Spin(s, t, now, 0, 0);
  EXPECT_EQ(free.grant.code, codes::kOk);
  EXPECT_EQ(free.slot, 1);
  EXPECT_EQ(free.grant.gameMoney, 10);
  // The free spin has no waiting time, so the second try is refused for the daily limit and not as
  // too early.
  EXPECT_EQ(economy::Spin(s, t, now + 1, 0, 0).grant.code, codes::kNoneLeft);
  const auto video = economy::Spin(s, t, now + 2, 2, 3);
  EXPECT_EQ(video.slot, 3);
  EXPECT_EQ(video.grant.gameMoney, 30);
  EXPECT_EQ(economy::Spin(s, t, now + 3, 2, 0).grant.code, codes::kTooEarly);
  // The first video spin was at now + 2 and the wait is 60 seconds, so now + 62 is the earliest
  // moment that works.
  EXPECT_EQ(economy::Spin(s, t, now + 62, 2, 0).grant.code, codes::kOk);
  EXPECT_EQ(economy::Spin(s, t, now + 200, 2, 0).grant.code, codes::kNoneLeft);
  EXPECT_EQ(economy::Spin(s, t, now + 200, 1, 0).grant.code, codes::kBadKind);
  // The last video spin of the day waits for the next day.
  EXPECT_EQ(s.counters.spinAdsNextAt, economy::NextDayStart(now, 60));
}

TEST(EconomyRules, TablesRefuseBadRows) {
  std::string error;
  // The bonus table's only row is day 2, so the series has no day 1. The error text must name the
  // table at fault.
  EXPECT_FALSE(EconomyTables::FromText(kEconomy, "Day,Coin\nint,int\nd,c\n2,100\n", kSpin, kEquip, &error));
  EXPECT_NE(error.find("Table_ServerDailyBonus"), std::string::npos);
  // With a total weight of 0 no slot could ever be drawn.
  EXPECT_FALSE(EconomyTables::FromText(kEconomy, kBonus, "Index,CoinValue,Ratio\na,b,c\na,b,c\n1,10,0\n", kEquip, &error));
  EXPECT_FALSE(EconomyTables::FromText(kEconomy, kBonus, kSpin,
                                       "Index,EquipType,Price\na,b,c\na,b,c\n1,HAT,5\n", &error));
  // Only one setting is given here; the other limits and the zone offset are absent, and the
  // tables are refused.
  EXPECT_FALSE(EconomyTables::FromText("Key,Value\na,b\na,b\nAdsWaitSec,5\n", kBonus, kSpin, kEquip, &error));
  const EconomyTables t = Tables();
  ASSERT_TRUE(t.Accessory(7));
  // The FACE text of the table is turned into the number 1.
  EXPECT_EQ(t.Accessory(7)->equipType, 1);
  EXPECT_EQ(t.Accessory(7)->price, 15);
  // Accessories are found by their Index value and not by row position: the second row has index
  // 7, so asking for 2 finds nothing.
  EXPECT_EQ(t.Accessory(2), nullptr);
}

}  // namespace
