// The real server with its storage worker: an answer that reports a stored change leaves only after
// the change is committed, so a SIGKILL right after the answers loses none of them; sessions that
// close while their storage jobs are still queued are dropped safely, and SIGTERM commits everything
// queued before exit 0.

#include <gtest/gtest.h>

#include <algorithm>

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
