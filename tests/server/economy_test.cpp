// The economy against the real ludo-server on loopback: the daily bonus over several days (the
// server's clock moved by --clock-offset), spins, videos, accessories, and the money ledger summed
// against the accounts after many clients ran every request, including early, repeated and
// over-limit ones.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "server/match_client.h"
#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

constexpr int32_t kStartMoney = 10000;
constexpr int32_t kStartCash = 20;
constexpr int64_t kDay = 86400;
// The economy's answer codes.
constexpr int16_t kNotEnoughCrystals = 1051, kNoSuchItem = 1240, kAlreadyOwned = 1241, kNotOwned = 1242;
constexpr int16_t kNoneLeft = 1301, kTooEarly = 1302, kBadKind = 1303;

// A clock offset that puts the server at noon of the current UTC day plus `days` (the shipped economy
// table's time zone is UTC), so no test runs across a midnight.
std::string NoonOffset(int days) {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const int64_t noon = now / kDay * kDay + kDay / 2;
  return std::to_string(noon - now + days * kDay);
}

// The next packet of type M, skipping others; a money push on the way is kept in *money.
template <class M>
std::optional<M> Await(WireClient& c, std::optional<SC_USER_MONEY_INFO>* money = nullptr) {
  for (int i = 0; i < 20; ++i) {
    const auto p = c.Receive();
    if (!p) return std::nullopt;
    if (p->header.pktId == SC_USER_MONEY_INFO::kPacketId && money) {
      SC_USER_MONEY_INFO m;
      if (wire::ParseBody(p->bytes, m).ok) *money = m;
    }
    if (p->header.pktId != M::kPacketId) continue;
    M m;
    if (!wire::ParseBody(p->bytes, m).ok) return std::nullopt;
    return m;
  }
  return std::nullopt;
}

// Signs in (registering the id on first use) and enters the lobby.
std::optional<SC_LOBBY_ENTER_RES> SignIn(WireClient& c, const std::string& id, const std::string& nickname) {
  if (!c.KeyExchange()) return std::nullopt;
  const auto login = c.Login(kGuest, id);
  if (!login) return std::nullopt;
  if (login->sErrorCode == 1) {
    const auto reg = c.Register(kGuest, id, nickname);
    if (!reg || reg->sErrorCode != 0) return std::nullopt;
  } else if (login->sErrorCode != 0) {
    return std::nullopt;
  }
  if (!Await<SC_USER_MONEY_INFO>(c)) return std::nullopt;
  if (!c.Send(CS_LOBBY_ENTER_REQ{})) return std::nullopt;
  return Await<SC_LOBBY_ENTER_RES>(c);
}

template <class Req>
Req With(uint8_t value) {
  Req r;
  if constexpr (requires { r.byIsAction; }) r.byIsAction = value;
  if constexpr (requires { r.byIsCrystal; }) r.byIsCrystal = value;
  if constexpr (requires { r.byIsSpinType; }) r.byIsSpinType = value;
  return r;
}

// Slot coins of the shipped spin board (resources/Table/Table_SpinBoard.csv), by slot from 1.
std::map<int, int32_t> SpinCoins() {
  std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/resources/Table/Table_SpinBoard.csv");
  std::map<int, int32_t> coins;
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 3 || line.empty()) continue;
    std::stringstream fields(line);
    std::string index, coin;
    std::getline(fields, index, ',');
    std::getline(fields, coin, ',');
    coins[std::stoi(index)] = std::stoi(coin);
  }
  return coins;
}

TEST(ServerEconomy, DailyBonusOncePerDayAdvancingOnConsecutiveDaysAndStartingOverAfterAMissedDay) {
  ServerProcess server({"--clock-offset", NoonOffset(0)});
  int32_t money = kStartMoney;
  {
    WireClient c(server.channelPort());
    const auto lobby = SignIn(c, "bonus-guest", "Bonus");
    ASSERT_TRUE(lobby);
    // A first login is offered day 1 of the series (resources/server/Table_ServerDailyBonus.csv).
    EXPECT_EQ(lobby->byDayCount, 1);
    EXPECT_EQ(lobby->iDailyBonusCoin, 500);
    EXPECT_EQ(lobby->iNextDailyBonusCoin, 800);
    ASSERT_TRUE(c.Send(With<CS_DAILY_BONUS_REQ>(0)));
    std::optional<SC_USER_MONEY_INFO> push;
    const auto claim = Await<SC_DAILY_BONUS_RES>(c, &push);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->iBonusCoin, 500);
    EXPECT_EQ(claim->byRemainView, 0);
    ASSERT_TRUE(push);
    money += 500;
    EXPECT_EQ(push->iGameMoney, money);
    // Claiming again the same day, plainly or with the video, grants nothing.
    for (uint8_t action : {0, 1}) {
      push.reset();
      ASSERT_TRUE(c.Send(With<CS_DAILY_BONUS_REQ>(action)));
      const auto again = Await<SC_DAILY_BONUS_RES>(c, &push);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->iBonusCoin, 0);
      EXPECT_EQ(again->byRemainView, 0);
      EXPECT_FALSE(push);
    }
    ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
    EXPECT_EQ(Await<SC_LOBBY_ENTER_RES>(c)->iDailyBonusCoin, 0);
  }
  server.Stop();
  // The next day: the series advances; the doubling video pays twice the day's bonus.
  server.Start({"--clock-offset", NoonOffset(1)});
  {
    WireClient c(server.channelPort());
    const auto lobby = SignIn(c, "bonus-guest", "Bonus");
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->byDayCount, 2);
    EXPECT_EQ(lobby->iDailyBonusCoin, 800);
    ASSERT_TRUE(c.Send(With<CS_DAILY_BONUS_REQ>(1)));
    std::optional<SC_USER_MONEY_INFO> push;
    const auto doubled = Await<SC_DAILY_BONUS_RES>(c, &push);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->iBonusCoin, 1600);
    EXPECT_EQ(doubled->byViewCount, 1);
    ASSERT_TRUE(push);
    money += 1600;
    EXPECT_EQ(push->iGameMoney, money);
  }
  server.Stop();
  // Two days later (one missed): the series starts over.
  server.Start({"--clock-offset", NoonOffset(3)});
  {
    WireClient c(server.channelPort());
    const auto lobby = SignIn(c, "bonus-guest", "Bonus");
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->byDayCount, 1);
    EXPECT_EQ(lobby->iDailyBonusCoin, 500);
  }
}

TEST(ServerEconomy, SpinsPayTheDrawnSlotsCoinsAndKeepTheirLimitsAndWaits) {
  ServerProcess server({"--clock-offset", NoonOffset(0)});
  WireClient c(server.channelPort());
  const auto lobby = SignIn(c, "spin-guest", "Spinner");
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->bySpinFreeCount, 1);
  EXPECT_EQ(lobby->bySpinAdsCount, 3);
  const auto coins = SpinCoins();
  ASSERT_EQ(coins.size(), 16u);
  int32_t money = kStartMoney;
  struct Step {
    uint8_t type;
    int16_t code;
  } steps[] = {{0, 0}, {0, kNoneLeft}, {2, 0}, {2, kTooEarly}, {1, kBadKind}};
  for (const Step& step : steps) {
    ASSERT_TRUE(c.Send(With<CS_SPIN_REQ>(step.type)));
    std::optional<SC_USER_MONEY_INFO> push;
    const auto spin = Await<SC_SPIN_RES>(c, &push);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->byIsSpinType, step.type);
    EXPECT_EQ(spin->sErrorCode, step.code) << int(step.type);
    if (step.code != 0) {
      EXPECT_FALSE(push);
      continue;
    }
    ASSERT_TRUE(coins.count(spin->byIndex)) << int(spin->byIndex);
    money += coins.at(spin->byIndex);
    EXPECT_EQ(spin->iGameMoney, money);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->iGameMoney, money);
  }
}

TEST(ServerEconomy, VideosGrantTheirRewardWithinTheDaysLimitAfterTheirWait) {
  ServerProcess server({"--clock-offset", NoonOffset(0)});
  WireClient c(server.channelPort());
  const auto lobby = SignIn(c, "video-guest", "Viewer");
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->byAdsFreeCount, 5);
  EXPECT_EQ(lobby->byAdsCrystalFreeCount, 3);
  struct Step {
    uint8_t crystal;
    int32_t reward;
    uint8_t left;
    uint8_t why;  // the answer's last byte: 0 granted, 2 too early, 3 a kind never sent
  } steps[] = {{0, 300, 4, 0}, {0, 0, 4, 2}, {1, 1, 2, 0}, {1, 0, 2, 2}, {7, 0, 0, 3}};
  int32_t money = kStartMoney, cash = kStartCash;
  for (const Step& step : steps) {
    ASSERT_TRUE(c.Send(With<CS_ADS_REWARD_REQ>(step.crystal)));
    std::optional<SC_USER_MONEY_INFO> push;
    const auto res = Await<SC_ADS_REWARD_RES>(c, &push);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->iReward, step.reward) << int(step.crystal);
    EXPECT_EQ(res->byFreeAdsCount, step.left);
    EXPECT_EQ(res->byReserved, step.why);
    EXPECT_EQ(push.has_value(), step.reward > 0);
    if (step.reward > 0) {
      (step.crystal ? cash : money) += step.reward;
      EXPECT_EQ(push->iGameMoney, money);
      EXPECT_EQ(push->iCash, cash);
    }
  }
}

TEST(ServerEconomy, AccessoriesAreBoughtWithCrystalsOnceAndOnlyOwnedOnesAreWorn) {
  ServerProcess server;
  WireClient c(server.channelPort());
  ASSERT_TRUE(SignIn(c, "shop-guest", "Shopper"));
  // resources/Table/Table_ExtraEquip.csv: 1 is a 60-crystal head part, 2 a 15-crystal one.
  struct Buy {
    int32_t id;
    int16_t code;
    int32_t left;
  } buys[] = {{1, kNotEnoughCrystals, 0}, {2, 0, 5}, {2, kAlreadyOwned, 0}, {999, kNoSuchItem, 0}};
  for (const Buy& buy : buys) {
    CS_ACCESSORY_BUY req;
    req.nAccId = buy.id;
    ASSERT_TRUE(c.Send(req));
    const auto res = Await<SC_ACCESSORY_BUY_RES>(c);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->sErrorCode, buy.code) << buy.id;
    if (buy.code != 0) continue;
    EXPECT_EQ(res->iSpendGem, 15);
    EXPECT_EQ(res->iHasGem, buy.left);
    const auto inven = Await<SC_ACCESSORY_INVEN_RES>(c);
    ASSERT_TRUE(inven);
    ASSERT_EQ(inven->lstInvenInfo.size(), 1u);
    EXPECT_EQ(inven->lstInvenInfo[0].iAccId, 2);
    EXPECT_EQ(inven->lstInvenInfo[0].byIsEquip, 0);
  }
  auto equip = [&](int32_t id, uint8_t on) {
    CS_ACCESSORY_EQUIP req;
    req.nAccId = id;
    req.byIsEquip = on;
    EXPECT_TRUE(c.Send(req));
    return Await<SC_ACCESSORY_EQUIP_ERR>(c);
  };
  EXPECT_EQ(equip(1, 1)->sErrorCode, kNotOwned);
  ASSERT_EQ(equip(2, 1)->sErrorCode, 0);
  const auto worn = Await<SC_EQUIPPED_ACCESSORY_INFO>(c);
  ASSERT_TRUE(worn);
  EXPECT_EQ(worn->iEquipHead, 2);
  EXPECT_EQ(worn->iEquipFace, 0);
  ASSERT_TRUE(c.Send(CS_ACCESSORY_INVEN_REQ{}));
  EXPECT_EQ(Await<SC_ACCESSORY_INVEN_RES>(c)->lstInvenInfo.at(0).byIsEquip, 1);
  ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
  EXPECT_EQ(Await<SC_LOBBY_ENTER_RES>(c)->iEquipHead, 2);
  ASSERT_EQ(equip(2, 0)->sErrorCode, 0);
  EXPECT_EQ(Await<SC_EQUIPPED_ACCESSORY_INFO>(c)->iEquipHead, 0);
}

// An accessory bought and put on is what the other player of a room is shown on the character.
TEST(ServerEconomy, AWornAccessoryIsSeenByTheOtherPlayerOfARoom) {
  ServerProcess server({"--log-level", "warn"});
  MatchClient a(server.channelPort(), "wearer"), b(server.channelPort(), "watcher");
  const int32_t uid = a.SignIn();
  b.SignIn();
  CS_ACCESSORY_BUY buy;
  buy.nAccId = 9;  // a 10-crystal face part
  ASSERT_TRUE(a.Send(buy));
  ASSERT_EQ(a.WaitFor<SC_ACCESSORY_BUY_RES>()->sErrorCode, 0);
  CS_ACCESSORY_EQUIP wear;
  wear.nAccId = 9;
  wear.byIsEquip = 1;
  ASSERT_TRUE(a.Send(wear));
  ASSERT_EQ(a.WaitFor<SC_ACCESSORY_EQUIP_ERR>()->sErrorCode, 0);
  ASSERT_EQ(a.WaitFor<SC_EQUIPPED_ACCESSORY_INFO>()->iEquipFace, 9);
  ASSERT_TRUE(a.Queue(0, 2, 0, 1));
  ASSERT_TRUE(b.Queue(0, 2, 0, 2));
  std::optional<SC_ROOM_INFO_SND> info;
  for (int i = 0; i < 5 && (!info || info->lstEquips.size() < 2); ++i) info = b.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(info);
  ASSERT_EQ(info->lstEquips.size(), 2u);
  bool seen = false;
  for (const EQUIP_INFO& e : info->lstEquips) {
    if (e.iUid != uid) continue;
    seen = true;
    EXPECT_EQ(e.iEquipFace, 9);
    EXPECT_EQ(e.iEquipHead, 0);
  }
  EXPECT_TRUE(seen);
}

// Many clients at once send every economy request twice or more; afterwards every account's balance
// is its ledger's sum, every ledger row's balance is the running sum, and nothing is negative.
TEST(ServerEconomy, TheLedgerBalancesAgainstTheAccountsAfterManyClients) {
  ServerProcess server({"--clock-offset", NoonOffset(0)});
  constexpr int kClients = 16;
  std::vector<std::unique_ptr<WireClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<WireClient>(server.channelPort()));
    ASSERT_TRUE(SignIn(*clients.back(), "ledger-" + std::to_string(i), "Ledger" + std::to_string(i)));
  }
  // One round: every client sends one request, then all answers are read.
  auto round = [&](auto send, auto await) {
    for (auto& c : clients) ASSERT_TRUE(send(*c));
    for (auto& c : clients) ASSERT_TRUE(await(*c));
  };
  for (int repeat = 0; repeat < 3; ++repeat) {
    for (uint8_t action : {1, 0}) {
      round([&](WireClient& c) { return c.Send(With<CS_DAILY_BONUS_REQ>(action)); },
            [](WireClient& c) { return Await<SC_DAILY_BONUS_RES>(c).has_value(); });
    }
    for (uint8_t kind : {0, 1}) {
      round([&](WireClient& c) { return c.Send(With<CS_ADS_REWARD_REQ>(kind)); },
            [](WireClient& c) { return Await<SC_ADS_REWARD_RES>(c).has_value(); });
    }
    for (uint8_t kind : {0, 2}) {
      round([&](WireClient& c) { return c.Send(With<CS_SPIN_REQ>(kind)); },
            [](WireClient& c) { return Await<SC_SPIN_RES>(c).has_value(); });
    }
    for (int32_t id : {2, 4, 1}) {
      round(
          [&](WireClient& c) {
            CS_ACCESSORY_BUY req;
            req.nAccId = id;
            return c.Send(req);
          },
          [](WireClient& c) { return Await<SC_ACCESSORY_BUY_RES>(c).has_value(); });
    }
  }
  clients.clear();
  ASSERT_EQ(server.Stop(), 0);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(server.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto scalar = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sql;
    int64_t v = -1;
    if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
  };
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM accounts"), kClients);
  // Balance = ledger sum, per account.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM accounts a WHERE a.game_money != (SELECT SUM(delta_game_money) FROM "
                   "money_ledger l WHERE l.uid=a.uid) OR a.cash != (SELECT SUM(delta_cash) FROM money_ledger l "
                   "WHERE l.uid=a.uid)"),
            0);
  // Each row's balances are the running sums up to it.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger l WHERE l.game_money != (SELECT SUM(delta_game_money) FROM "
                   "money_ledger m WHERE m.uid=l.uid AND m.entry<=l.entry) OR l.cash != (SELECT SUM(delta_cash) "
                   "FROM money_ledger m WHERE m.uid=l.uid AND m.entry<=l.entry)"),
            0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE game_money < 0 OR cash < 0"), 0);
  // Exactly what the limits allow was granted: one daily bonus (doubled: the video came first), one
  // coin and one crystal video (the rest were early), one free and one video spin, and the one
  // accessory of 15 crystals; the 20- and 60-crystal ones cost more than the 6 left.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='daily bonus doubled'"), kClients);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='daily bonus'"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='coin video'"), kClients);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='crystal video'"), kClients);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='free spin'"), kClients);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='video spin'"), kClients);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_ledger WHERE reason='accessory bought'"),
            scalar("SELECT COUNT(*) FROM inventory"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM inventory"), kClients);
  sqlite3_close(db);
}

}  // namespace
