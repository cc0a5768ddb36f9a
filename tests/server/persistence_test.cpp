// What the server keeps across a crash and a clean stop: a process killed with SIGKILL right after
// answering keeps every change it answered; SIGTERM stops it with exit code 0.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>

#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

TEST(ServerPersistence, AKillRightAfterRegistrationKeepsTheAccountAndItsCoins) {
  ServerProcess server;
  int32_t uid = 0;
  {
    WireClient c(server.channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "crash-guest")->sErrorCode, 1);
    const auto reg = c.Register(kGuest, "crash-guest", "Survivor");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->sErrorCode, 0);
    uid = reg->userBasicInfo.iUid;
    server.Kill();  // the answer was sent: the account must be on disk
  }
  server.Start();
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, "crash-guest");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 0);
  EXPECT_EQ(login->userBasicInfo.iUid, uid);
  EXPECT_EQ(login->userBasicInfo.szNickname, "Survivor");
  EXPECT_EQ(login->userBasicInfo.iGameMoney, 10000);
  EXPECT_EQ(login->userBasicInfo.iCash, 20);
  const auto money = [&] {
    c.Expect<SC_USER_GAME_INFO>();
    return c.Expect<SC_USER_MONEY_INFO>();
  }();
  ASSERT_TRUE(money);
  EXPECT_EQ(money->iGameMoney, 10000);
  // The nickname is still taken after the restart.
  WireClient other(server.channelPort());
  ASSERT_TRUE(other.KeyExchange());
  ASSERT_EQ(other.Login(kGuest, "another")->sErrorCode, 1);
  EXPECT_EQ(other.Register(kGuest, "another", "SURVIVOR")->sErrorCode, 1);
}

TEST(ServerPersistence, AKillRightAfterAnEditKeepsTheEdit) {
  ServerProcess server;
  {
    WireClient c(server.channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "editing")->sErrorCode, 1);
    const auto reg = c.Register(kGuest, "editing", "Painter", "KR", 1);
    ASSERT_TRUE(reg);
    ASSERT_TRUE(c.Expect<SC_USER_GAME_INFO>());
    ASSERT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
    CS_MEMBER_EDIT_REQ edit;
    edit.iUid = reg->userBasicInfo.iUid;
    edit.szNationCode = "JP";
    edit.bAvatarIcon = 7;
    ASSERT_TRUE(c.Send(edit));
    const auto res = c.Expect<SC_MEMBER_EDIT_RES>();
    ASSERT_TRUE(res);
    ASSERT_EQ(res->sErrorCode, 0);
    server.Kill();
  }
  server.Start();
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, "editing");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 0);
  EXPECT_EQ(login->userBasicInfo.szNationCode, "JP");
  EXPECT_EQ(login->userBasicInfo.bAvatarIcon, 7);
}

TEST(ServerPersistence, SigtermStopsCleanlyAndTheDatabaseOpensAgain) {
  ServerProcess server;
  {
    WireClient c(server.channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "clean")->sErrorCode, 1);
    ASSERT_EQ(c.Register(kGuest, "clean", "Tidy")->sErrorCode, 0);
    // A connection still open at the stop is closed by the server.
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(c.WaitClosed());
  }
  EXPECT_NE(server.LogText().find("stopping on SIGTERM"), std::string::npos);
  server.Start();
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  EXPECT_EQ(c.Login(kGuest, "clean")->sErrorCode, 0);
}

}  // namespace

namespace {

// Runs SQL on the server's database file while the server is stopped.
void ExecSql(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(handle);
}

TEST(ServerPersistence, LobbyCountersAndLevelAreReadFromTheDatabase) {
  using namespace servertest;
  test_support::ServerProcess server;
  int32_t uid = 0;
  {
    WireClient c(server.channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "counted")->sErrorCode, 1);
    const auto reg = c.Register(kGuest, "counted", "Counted");
    ASSERT_TRUE(reg);
    uid = reg->userBasicInfo.iUid;
  }
  ASSERT_EQ(server.Stop(), 0);
  const std::string inTwoMinutes = std::to_string(std::time(nullptr) + 120);
  // The per-day counts belong to today (the economy refills them on a new day); the daily bonus was
  // last claimed yesterday on series day 2, so today offers day 3 of Table_ServerDailyBonus.
  const int64_t today = static_cast<int64_t>(std::time(nullptr)) / 86400;
  ExecSql(server.databasePath(),
          "UPDATE lobby_counters SET daily_bonus_day=3, daily_bonus_coin=700, next_daily_bonus_coin=900, "
          "ads_free_count=2, ads_next_at=" + inTwoMinutes + ", spin_free_count=0, spin_next_at=1, "
          "equip_head=5, equip_face=6, equip_neck=7, counters_date=" + std::to_string(today) +
          ", bonus_claim_date=" + std::to_string(today - 1) + ", bonus_series=2 WHERE uid=" + std::to_string(uid) + ";"
          "UPDATE accounts SET level=3, exp=800, win_count=4, lose_count_ai=2 WHERE uid=" + std::to_string(uid));
  server.Start();
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, "counted");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->userBasicInfo.iLevel, 3);
  const auto game = c.Expect<SC_USER_GAME_INFO>();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->sLevel, 3);
  EXPECT_EQ(game->iExp, 800);
  EXPECT_EQ(game->iExpMinThisLevel, 700);   // Table_ServerLevel: level 3 spans 700..1200
  EXPECT_EQ(game->iExpMaxThisLevel, 1200);
  EXPECT_EQ(game->iWinCount, 4);
  EXPECT_EQ(game->iLoseCountAI, 2);
  ASSERT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
  const auto lobby = c.EnterLobby();
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->byDayCount, 3);
  EXPECT_EQ(lobby->iDailyBonusCoin, 1200);
  EXPECT_EQ(lobby->iNextDailyBonusCoin, 1600);
  EXPECT_EQ(lobby->byAdsFreeCount, 2);
  EXPECT_GT(lobby->iAdsNextWaitSec, 100);   // counted from the stored time
  EXPECT_LE(lobby->iAdsNextWaitSec, 120);
  EXPECT_EQ(lobby->bySpinFreeCount, 0);
  EXPECT_EQ(lobby->iSpinNextWaitSec, 0);    // a time in the past waits no longer
  EXPECT_EQ(lobby->iEquipHead, 5);
  EXPECT_EQ(lobby->iEquipFace, 6);
  EXPECT_EQ(lobby->iEquipNeck, 7);
}

}  // namespace
