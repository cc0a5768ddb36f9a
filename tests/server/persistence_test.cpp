// What the server keeps across a crash and a clean stop: a process killed with SIGKILL right after
// answering keeps every change it answered; SIGTERM stops it with exit code 0.

#include <gtest/gtest.h>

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
