// The real ludo-server on a private PostgreSQL server (--db postgresql://...): two server processes
// share one database; a guest registered and paid on one is killed mid-run and signs in on the other
// with every coin; bots play online matches on both at once; afterwards every balance equals the sum
// of its ledger entries. Skipped with a message when PostgreSQL's server binaries are not installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "server/wire_client.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/run_command.h"

namespace {

using namespace servertest;
using test_support::PostgresCluster;
using test_support::ServerProcess;

constexpr int64_t kDay = 86400;

// Noon of the current UTC day, so the daily bonus does not run across a midnight.
std::string NoonOffset() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return std::to_string(now / kDay * kDay + kDay / 2 - now);
}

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

std::vector<std::string> Flags(const PostgresCluster& pg, const std::string& db) {
  return {"--db", db, "--id-key", pg.IdKeyPath(), "--clock-offset", NoonOffset(), "--turn-seconds", "0.5", "--grace-seconds", "0.1",
          "--turn-next-seconds", "1", "--load-seconds", "1", "--auto-seconds", "0", "--max-packets-per-second",
          "100000"};
}

TEST(ServerOnPostgres, TwoServersShareOneGameAndEveryBalanceMatchesItsLedger) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  // A password in the connection string (the test cluster trusts everyone) must stay out of the log.
  const std::string db = pg.CreateDatabase() + "&password=not-for-logs";
  // Both start at once on the empty database: the migrations run once, under their lock.
  std::optional<ServerProcess> a, b;
  auto start = [&](std::optional<ServerProcess>& server) {
    try {
      server.emplace(Flags(pg, db));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  };
  std::thread startA([&] { start(a); });
  std::thread startB([&] { start(b); });
  startA.join();
  startB.join();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->LogText().find("dbname=ludo_test_1"), std::string::npos) << a->LogText();
  EXPECT_EQ(a->LogText().find("not-for-logs"), std::string::npos);
  EXPECT_EQ(b->LogText().find("not-for-logs"), std::string::npos);

  // A guest registers on A and claims the daily bonus; A is killed right after the answer.
  {
    WireClient c(a->channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "pg-guest")->sErrorCode, 1);
    const auto reg = c.Register(kGuest, "pg-guest", "Shared");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->sErrorCode, 0);
    ASSERT_TRUE(Await<SC_USER_MONEY_INFO>(c));
    ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
    ASSERT_TRUE(Await<SC_LOBBY_ENTER_RES>(c));
    CS_DAILY_BONUS_REQ claim;
    claim.byIsAction = 0;
    ASSERT_TRUE(c.Send(claim));
    std::optional<SC_USER_MONEY_INFO> push;
    const auto bonus = Await<SC_DAILY_BONUS_RES>(c, &push);
    ASSERT_TRUE(bonus);
    ASSERT_GT(bonus->iBonusCoin, 0);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->iGameMoney, reg->userBasicInfo.iGameMoney + bonus->iBonusCoin);
    a->Kill();
    // B, on the same database, knows the guest with the bonus and refuses its nickname to another.
    WireClient onB(b->channelPort());
    ASSERT_TRUE(onB.KeyExchange());
    const auto login = onB.Login(kGuest, "pg-guest");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->sErrorCode, 0);
    EXPECT_EQ(login->userBasicInfo.iUid, reg->userBasicInfo.iUid);
    EXPECT_EQ(login->userBasicInfo.iGameMoney, push->iGameMoney);
    WireClient other(b->channelPort());
    ASSERT_TRUE(other.KeyExchange());
    ASSERT_EQ(other.Login(kGuest, "pg-other")->sErrorCode, 1);
    EXPECT_EQ(other.Register(kGuest, "pg-other", "SHARED")->sErrorCode, 1);
  }

  // Bots play online matches on both servers at once (A started again on the same database).
  a->Start();
  std::string reportA, reportB;
  const auto bot = [](uint16_t port, const std::string& prefix) {
    return test_support::RunCommand(std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(port) +
                      " --bots 4 --players 2 --matches 4 --seconds 60 --id-prefix " + prefix).text;
  };
  std::thread botsA([&] { reportA = bot(a->channelPort(), "pga"); });
  std::thread botsB([&] { reportB = bot(b->channelPort(), "pgb"); });
  botsA.join();
  botsB.join();
  EXPECT_EQ(a->Stop(), 0);
  EXPECT_EQ(b->Stop(), 0);
  EXPECT_EQ(test_support::ReportField(reportA, "errors"), 0) << reportA;
  EXPECT_EQ(test_support::ReportField(reportB, "errors"), 0) << reportB;
  EXPECT_GT(test_support::ReportField(reportA, "matches_finished"), 0) << reportA;
  EXPECT_GT(test_support::ReportField(reportB, "matches_finished"), 0) << reportB;

  const std::string name = "ludo_test_1";
  auto number = [&](const std::string& sql) {
    EXPECT_EQ(pg.Psql(name, sql), 0) << pg.Output();
    return std::stoll(pg.Output());
  };
  EXPECT_EQ(number("SELECT COUNT(*) FROM accounts"), 1 + 4 + 4);
  EXPECT_EQ(number("SELECT COUNT(*) FROM accounts a WHERE game_money IS DISTINCT FROM (SELECT SUM(delta_game_money) "
                   "FROM money_ledger l WHERE l.uid = a.uid) OR cash IS DISTINCT FROM (SELECT SUM(delta_cash) FROM "
                   "money_ledger l WHERE l.uid = a.uid)"),
            0)
      << "every account's coins and crystals are the sum of its ledger entries";
  const long long stakes =
      -number("SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match stake'");
  const long long rewards =
      number("SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match reward'");
  EXPECT_GT(stakes, 0);
  EXPECT_LE(rewards, stakes) << "matches pay out no more than they took";
  EXPECT_GE(number("SELECT MIN(game_money) FROM money_ledger"), 0);
}

// Two channels of one game count their matchmaking rooms from the same first number: each room's
// number is claimed for its channel, so both play matches at once and every match start is stored.
TEST(ServerOnPostgres, TwoChannelsPlayMatchesAtOnceWithoutSharingARoomNumber) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  auto flags = [&](int id) {
    std::vector<std::string> f = Flags(pg, db);
    f.insert(f.end(), {"--channel-id", std::to_string(id), "--channel-heartbeat-seconds", "0.2"});
    return f;
  };
  ServerProcess a(flags(1));
  ServerProcess b(flags(2));
  const auto bot = [](uint16_t port, const std::string& prefix) {
    return test_support::RunCommand(std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(port) +
                      " --bots 4 --players 2 --matches 4 --seconds 60 --id-prefix " + prefix).text;
  };
  std::string reportA, reportB;
  std::thread botsA([&] { reportA = bot(a.channelPort(), "cha"); });
  std::thread botsB([&] { reportB = bot(b.channelPort(), "chb"); });
  botsA.join();
  botsB.join();
  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(b.Stop(), 0);
  EXPECT_EQ(test_support::ReportField(reportA, "errors"), 0) << reportA;
  EXPECT_EQ(test_support::ReportField(reportB, "errors"), 0) << reportB;
  EXPECT_GT(test_support::ReportField(reportA, "matches_finished"), 0) << reportA;
  EXPECT_GT(test_support::ReportField(reportB, "matches_finished"), 0) << reportB;
  for (const ServerProcess* server : {&a, &b}) {
    EXPECT_EQ(server->LogText().find("not stored"), std::string::npos) << server->LogText();
  }
  EXPECT_EQ(pg.Psql("ludo_test_1", "SELECT COUNT(*) FROM dice_records"), 0) << pg.Output();
  EXPECT_GE(std::stoll(pg.Output()), 2) << "both channels' matches kept their dice records";
}

}  // namespace
