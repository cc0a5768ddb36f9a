/*
 * Feeds CSV text to ServerTables and checks both what comes out and what is refused. One test
 * reads small tables held here as strings, one damages them a single way per case and looks for a
 * telling piece of the error text, and the last loads the real files from the source tree. A
 * failed load gives an empty result and fills the error string, so the tests check the result
 * before they use it.
 */
#include "config/server_tables.h"

#include <gtest/gtest.h>

namespace {

using server::ServerTables;

const std::string kDefine =
    "Key,Value\nstring,int\nsetting,value\n"
    "StartGameMoney,500\nStartCash,7\nStartLevel,1\nMaxBuddiesCount,30\nStartDailyBonusDay,1\n"
    "StartDailyBonusCoin,100\nStartNextDailyBonusCoin,200\nStartAdsFreeCount,4\nStartAdsCrystalFreeCount,2\n"
    "StartSpinFreeCount,1\nStartSpinAdsCount,2\nAdsRewardCoin,50\nAdsRewardCrystal,1\n";
const std::string kLevels = "Level,ExpMin,ExpMax\nint,int,int\nlevel,from,to\n1,0,100\n2,100,250\n3,250,500\n";

TEST(ServerTables, ReadsTheStartValuesAndLevels) {
  std::string error;
  const auto t = ServerTables::FromText(kDefine, kLevels, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->NewAccount().gameMoney, 500);
  EXPECT_EQ(t->NewAccount().cash, 7);
  EXPECT_EQ(t->NewAccount().dailyBonusCoin, 100);
  EXPECT_EQ(t->NewAccount().adsFreeCount, 4);
  EXPECT_EQ(t->MaxBuddiesCount(), 30);
  EXPECT_EQ(t->Level(2).expMin, 100);
  EXPECT_EQ(t->Level(2).expMax, 250);
  EXPECT_EQ(t->Level(9).level, 3);  // past the table: its last row
  EXPECT_EQ(t->Level(0).level, 1);
  // The upper bound belongs to the next level: 99 is still level 1, 100 is already level 2.
  // Experience past the last row stays at level 3.
  EXPECT_EQ(t->LevelForExp(0), 1);
  EXPECT_EQ(t->LevelForExp(99), 1);
  EXPECT_EQ(t->LevelForExp(100), 2);
  EXPECT_EQ(t->LevelForExp(100000), 3);
}

TEST(ServerTables, RefusesBrokenTables) {
  struct Case {
    const char* name;
    std::string define;
    std::string levels;
    const char* error;
  };
  std::string noCash = kDefine;
  // The count must match the searched text, 11 characters here and 18 below. If the text is gone
  // from kDefine, replace throws instead of testing an undamaged table.
  noCash.replace(noCash.find("StartCash,7"), 11, "StartCash,x");
  std::string negative = kDefine;
  negative.replace(negative.find("StartGameMoney,500"), 18, "StartGameMoney,-5");
  const Case cases[] = {
      {"value not a number", noCash, kLevels, "StartCash"},
      {"negative coins", negative, kLevels, "StartGameMoney"},
      {"empty define", "", kLevels, "Table_ServerDefine"},
      {"gap between levels", kDefine, "Level,ExpMin,ExpMax\nint,int,int\nx,y,z\n1,0,100\n2,120,250\n", "line 5"},
      {"levels out of order", kDefine, "Level,ExpMin,ExpMax\nint,int,int\nx,y,z\n2,0,100\n", "level 1"},
      {"no levels", kDefine, "Level,ExpMin,ExpMax\nint,int,int\nx,y,z\n", "no levels"},
      {"missing column", kDefine, "Level,ExpMin\nint,int\nx,y\n1,0\n", "ExpMax"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ServerTables::FromText(c.define, c.levels, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ServerTables, TheShippedTablesLoad) {
  std::string error;
  const auto t = ServerTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources/server", &error);
  ASSERT_TRUE(t) << error;
  EXPECT_GT(t->NewAccount().gameMoney, 0);
  EXPECT_EQ(t->Level(1).expMin, 0);
}

}  // namespace
