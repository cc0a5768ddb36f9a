// The real server with its storage worker: an answer that reports a stored change leaves only after
// the change is committed, so a SIGKILL right after the answers loses none of them; sessions that
// close while their storage jobs are still queued are dropped safely, and SIGTERM commits everything
// queued before exit 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "server/match_client.h"
#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

constexpr int32_t kFaceAccessory = 9;  // 10 crystals (resources/Table/Table_ExtraEquip.csv)

std::optional<SC_LOGIN_RES> SignIn(WireClient& c, const std::string& id) {
  if (!c.KeyExchange()) return std::nullopt;
  auto login = c.Login(kGuest, id);
  if (login && login->sErrorCode == 1) {
    const auto reg = c.Register(kGuest, id, "W" + id);
    if (!reg || reg->sErrorCode != 0) return std::nullopt;
    login->sErrorCode = 0;
    login->userBasicInfo = reg->userBasicInfo;
  }
  return login;
}

// The first message of type M, skipping pushes before it.
template <class M>
std::optional<M> Await(WireClient& c) {
  for (int i = 0; i < 50; ++i) {
    const auto p = c.Receive();
    if (!p) return std::nullopt;
    if (p->header.pktId != M::kPacketId) continue;
    M m;
    if (wire::ParseBody(p->bytes, m).ok) return m;
  }
  return std::nullopt;
}

TEST(ServerStorageWorker, AKillRightAfterAPrizeAndAPurchaseKeepsBoth) {
  ServerProcess server;
  int32_t coins = 0, crystals = 0;
  {
    WireClient c(server.channelPort());
    const auto login = SignIn(c, "killed-buyer");
    ASSERT_TRUE(login && login->sErrorCode == 0);
    ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
    ASSERT_TRUE(Await<SC_LOBBY_ENTER_RES>(c));
    CS_DAILY_BONUS_REQ bonus;
    ASSERT_TRUE(c.Send(bonus));
    const auto claimed = Await<SC_DAILY_BONUS_RES>(c);
    ASSERT_TRUE(claimed);
    ASSERT_GT(claimed->iBonusCoin, 0);
    CS_ACCESSORY_BUY buy;
    buy.nAccId = kFaceAccessory;
    ASSERT_TRUE(c.Send(buy));
    const auto bought = Await<SC_ACCESSORY_BUY_RES>(c);
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->sErrorCode, 0);
    coins = login->userBasicInfo.iGameMoney + claimed->iBonusCoin;
    crystals = bought->iHasGem;
    server.Kill();  // both were answered: both must be on disk
  }
  server.Start();
  WireClient c(server.channelPort());
  const auto login = SignIn(c, "killed-buyer");
  ASSERT_TRUE(login && login->sErrorCode == 0);
  EXPECT_EQ(login->userBasicInfo.iGameMoney, coins);
  EXPECT_EQ(login->userBasicInfo.iCash, crystals);
  ASSERT_TRUE(c.Send(CS_ACCESSORY_INVEN_REQ{}));
  const auto owned = Await<SC_ACCESSORY_INVEN_RES>(c);
  ASSERT_TRUE(owned);
  EXPECT_TRUE(std::any_of(owned->lstInvenInfo.begin(), owned->lstInvenInfo.end(),
                          [](const INVEN_INFO& i) { return i.iAccId == kFaceAccessory; }));
}

// A seat's finish is stored by the worker while the loop goes on and told only once committed: a
// SIGKILL right after the first finish was told keeps its prize, and the restored match pays it no
// second time.
TEST(ServerStorageWorker, AKillRightAfterAFinishWasToldKeepsItsPrizeOnce) {
  ServerProcess server({"--turn-seconds", "0.4", "--grace-seconds", "0.1", "--turn-next-seconds", "0.01",
                        "--load-seconds", "0.01", "--auto-seconds", "0", "--max-packets-per-second", "100000"});
  MatchClient a(server.channelPort(), "fin-a"), b(server.channelPort(), "fin-b");
  a.SignIn();
  b.SignIn();
  for (MatchClient* c : {&a, &b}) {
    ASSERT_TRUE(c->Queue(0, 2));
    const auto res = c->WaitFor<SC_ROOM_MATCH_RES>();
    ASSERT_TRUE(res && res->sErrorCode == 0);
  }
  std::array<uint8_t, 2> orders{};
  for (std::size_t i = 0; i < 2; ++i) {
    MatchClient& c = i == 0 ? a : b;
    ASSERT_TRUE(c.WaitFor<SC_ROOM_GAME_START>());
    const auto info = c.Taken<SC_ROOM_INFO_SND>();
    ASSERT_TRUE(info);
    for (const auto& u : info->lstPlayerInfos) {
      if (u.iUid == c.uid()) orders[i] = u.byPlayerOrder;
    }
    CS_GAME_DICE_AUTO_ROLL autoOn;
    autoOn.byOnOff = 1;
    ASSERT_TRUE(c.Send(autoOn));
  }
  // The server plays both seats; the first finish told ends the first run.
  const auto finish = a.WaitFor<SC_GAME_PLAYER_FINISH>(20s);
  ASSERT_TRUE(finish);
  server.Kill();
  ASSERT_GT(finish->iRewardGameMoney, 0);
  MatchClient& winner = finish->byPlayerOrder == orders[0] ? a : b;
  // The winner's money is pushed to it before its finish; read what it had been sent.
  ASSERT_TRUE(winner.WaitFor<SC_GAME_PLAYER_FINISH>());
  const int32_t told = winner.coins();
  const int32_t winnerUid = winner.uid();

  server.Start();
  WireClient c(server.channelPort());
  const auto login = SignIn(c, winner.uid() == a.uid() ? "fin-a" : "fin-b");
  ASSERT_TRUE(login && login->sErrorCode == 0);
  EXPECT_EQ(login->userBasicInfo.iUid, winnerUid);
  EXPECT_EQ(login->userBasicInfo.iGameMoney, told) << "the prize told is kept, and paid once";
  EXPECT_EQ(login->userBasicInfo.iLevel, winner.Taken<SC_GAME_PLAYER_FINISH>()->sLevel);
}

TEST(ServerStorageWorker, SessionsThatCloseWithStorageJobsQueuedAreDroppedAndStopDrainsTheQueue) {
  ServerProcess server;
  for (int round = 0; round < 8; ++round) {
    WireClient c(server.channelPort());
    ASSERT_TRUE(SignIn(c, "leaver" + std::to_string(round)));
    // Many storage requests in one send, then the socket closes before any answer.
    Bytes burst;
    auto add = [&](uint16_t id, const IXBinaryWritable& m) {
      const Bytes one = WireClient::Assemble(id, m, c.key());
      burst.insert(burst.end(), one.begin(), one.end());
    };
    CS_ACCESSORY_BUY buy;
    buy.nAccId = kFaceAccessory;
    for (int i = 0; i < 40; ++i) add(CS_LOBBY_ENTER_REQ::kPacketId, CS_LOBBY_ENTER_REQ{});
    add(CS_DAILY_BONUS_REQ::kPacketId, CS_DAILY_BONUS_REQ{});
    for (int i = 0; i < 5; ++i) add(CS_ACCESSORY_BUY::kPacketId, buy);
    for (int i = 0; i < 40; ++i) add(CS_ACCESSORY_INVEN_REQ::kPacketId, CS_ACCESSORY_INVEN_REQ{});
    ASSERT_TRUE(c.SendRaw(burst));
  }  // each client closes here, its jobs still queued or answered into a closed socket
  // The server still serves, and the purchases made before the closes were stored once each.
  WireClient c(server.channelPort());
  ASSERT_TRUE(SignIn(c, "stayer"));
  ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
  ASSERT_TRUE(Await<SC_LOBBY_ENTER_RES>(c));
  ASSERT_TRUE(server.Running());
  EXPECT_EQ(server.Stop(), 0);
  server.Start();
  for (int round = 0; round < 8; ++round) {
    WireClient again(server.channelPort());
    const auto login = SignIn(again, "leaver" + std::to_string(round));
    ASSERT_TRUE(login && login->sErrorCode == 0);
    // 20 crystals at the start: the face part (10) is bought at most once, never twice.
    EXPECT_TRUE(login->userBasicInfo.iCash == 20 || login->userBasicInfo.iCash == 10) << login->userBasicInfo.iCash;
  }
}

}  // namespace
