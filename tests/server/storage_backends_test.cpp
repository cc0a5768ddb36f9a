// The Storage contract on both back ends: an SQLite file and a private PostgreSQL server (started by
// the test; skipped with a message when PostgreSQL's server binaries are not installed). The same
// cases run on both, and the money checks read the tables themselves: every balance equals the sum
// of its ledger entries. Two Storage instances on one database stand for two server processes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <asio/io_context.hpp>

#include <atomic>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "storage/migrations.h"
#include "storage/open_storage.h"
#include "storage/storage_worker.h"
#include "support/postgres_cluster.h"
#include "support/temp_dir.h"

namespace {

using namespace server;

enum class Backend { Sqlite, Postgres };

void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Sqlite ? "Sqlite" : "Postgres"); }

// Accounts whose balance differs from the sum of their ledger entries (coins or crystals).
constexpr const char* kLedgerMismatches =
    "SELECT COUNT(*) FROM accounts a WHERE game_money <> (SELECT COALESCE(SUM(delta_game_money), 0) FROM "
    "money_ledger l WHERE l.uid = a.uid) OR cash <> (SELECT COALESCE(SUM(delta_cash), 0) FROM money_ledger l "
    "WHERE l.uid = a.uid)";

NewAccount Sample(const std::string& nick, const std::string& idHash, int32_t coins = 1000) {
  NewAccount n;
  n.login = {2, idHash};
  n.nickname = nick;
  n.nicknameKey = nick;
  n.nationCode = "KR";
  n.avatarIcon = 2;
  n.level = 1;
  n.gameMoney = coins;
  n.cash = 5;
  n.now = 1700000000;
  n.counters.adsFreeCount = 4;
  n.counters.spinNextAt = 1700000100;
  n.counters.equipHead = 11;
  return n;
}

int16_t LevelFor(int32_t exp) { return static_cast<int16_t>(1 + exp / 100); }

class StorageBackends : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      m_pg = std::make_unique<test_support::PostgresCluster>();
      if (!m_pg->available()) GTEST_SKIP() << m_pg->skipReason();
      m_db = m_pg->CreateDatabase();
    } else {
      m_db = (m_dir / "server.db").string();
    }
  }

  std::unique_ptr<Storage> Open(std::string* error = nullptr) {
    std::string e;
    auto s = OpenStorage(m_db, &e);
    if (error) *error = e;
    EXPECT_TRUE(s || error) << e;
    return s;
  }

  // The first column of the first row of a query, as text, read past the Storage interface.
  std::string Query(const std::string& sql) {
    if (m_pg) {
      EXPECT_EQ(m_pg->Psql(DatabaseName(), sql), 0) << m_pg->Output();
      std::string out = m_pg->Output();
      while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
      return out;
    }
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(m_db.c_str(), &db) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      char* message = nullptr;
      const int rc = sqlite3_exec(
          db, sql.c_str(),
          [](void* out, int n, char** values, char**) {
            auto* v = static_cast<std::string*>(out);
            if (v->empty() && n > 0 && values[0]) *v = values[0];
            return 0;
          },
          &value, &message);
      EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
      sqlite3_free(message);
    }
    sqlite3_close(db);
    return value;
  }

  // Marks the database as written by a server with a later schema.
  void SetSchemaVersion(int version) {
    if (m_pg) {
      Query("UPDATE schema_version SET version=" + std::to_string(version));
    } else {
      Query("PRAGMA user_version=" + std::to_string(version));
    }
  }

  int64_t Number(const std::string& sql) { return std::stoll(Query(sql)); }

  std::string DatabaseName() const {
    const std::size_t from = m_db.find(":///") + 4;
    return m_db.substr(from, m_db.find('?') - from);
  }

  test_support::TempDir m_dir;
  std::unique_ptr<test_support::PostgresCluster> m_pg;
  std::string m_db;
};

TEST_P(StorageBackends, CreatesFindsAndLoadsAnAccount) {
  auto s = Open();
  ASSERT_TRUE(s);
  const CreateResult r = s->CreateAccount(Sample("ann", "h1"));
  ASSERT_EQ(r.status, StoreStatus::Ok);
  EXPECT_GT(r.uid, 0);
  EXPECT_EQ(s->FindLogin({2, "h1"}), r.uid);
  EXPECT_EQ(s->FindLogin({1, "h1"}), std::nullopt);  // another login type is another id
  const auto a = s->LoadAccount(r.uid);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->nickname, "ann");
  EXPECT_EQ(a->nationCode, "KR");
  EXPECT_EQ(a->avatarIcon, 2);
  EXPECT_EQ(a->gameMoney, 1000);
  EXPECT_EQ(a->cash, 5);
  EXPECT_EQ(a->lastLoginAt, 1700000000);
  const auto c = s->LoadLobbyCounters(r.uid);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->adsFreeCount, 4);
  EXPECT_EQ(c->spinNextAt, 1700000100);
  EXPECT_EQ(c->equipHead, 11);
  EXPECT_EQ(s->LoadAccount(r.uid + 1), std::nullopt);
  EXPECT_EQ(s->LoadEconomy(r.uid + 1), std::nullopt);
  // Texts travel as bound values: quotes and a statement separator stay part of the text.
  const CreateResult odd = s->CreateAccount(Sample("o'x\"; DROP TABLE accounts;--", "h'2"));
  ASSERT_EQ(odd.status, StoreStatus::Ok);
  EXPECT_EQ(s->LoadAccount(odd.uid)->nickname, "o'x\"; DROP TABLE accounts;--");
  EXPECT_EQ(s->FindLogin({2, "h'2"}), odd.uid);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM accounts"), 2);
}

TEST_P(StorageBackends, NicknameAndLoginAreUniqueAndARefusalLeavesNothing) {
  auto s = Open();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->CreateAccount(Sample("ann", "h1")).status, StoreStatus::Ok);
  EXPECT_EQ(s->CreateAccount(Sample("ann", "h2")).status, StoreStatus::NicknameTaken);
  EXPECT_EQ(s->CreateAccount(Sample("ann", "h1")).status, StoreStatus::NicknameTaken);  // the nickname first
  EXPECT_EQ(s->CreateAccount(Sample("bob", "h1")).status, StoreStatus::LoginTaken);
  EXPECT_EQ(s->FindLogin({2, "h2"}), std::nullopt);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM accounts"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger"), 1);
  EXPECT_EQ(s->CreateAccount(Sample("bob", "h2")).status, StoreStatus::Ok);
}

TEST_P(StorageBackends, MoneyNeverGoesNegativeAndEveryChangeIsInTheLedger) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t uid = s->CreateAccount(Sample("ann", "h1")).uid;
  const int32_t bob = s->CreateAccount(Sample("bob", "h2", 50)).uid;
  struct Case {
    int32_t uid, coins, crystals;
    StoreStatus status;
    int32_t coinsAfter, crystalsAfter;
  };
  const Case cases[] = {
      {uid, -400, -5, StoreStatus::Ok, 600, 0},
      {uid, -601, 0, StoreStatus::Insufficient, 0, 0},
      {uid, 0, -1, StoreStatus::Insufficient, 0, 0},
      {uid, INT32_MAX, 0, StoreStatus::Insufficient, 0, 0},  // would overflow
      {uid + bob + 7, 10, 0, StoreStatus::NotFound, 0, 0},
      {uid, 25, 3, StoreStatus::Ok, 625, 3},
  };
  for (const Case& c : cases) {
    const MoneyResult r = s->ApplyMoney(c.uid, c.coins, c.crystals, "test");
    EXPECT_EQ(r.status, c.status) << c.coins << " " << c.crystals;
    if (c.status == StoreStatus::Ok) {
      EXPECT_EQ(r.gameMoney, c.coinsAfter);
      EXPECT_EQ(r.cash, c.crystalsAfter);
    }
  }
  EXPECT_EQ(s->LoadAccount(uid)->gameMoney, 625);
  // Stakes of a room: all or none.
  const MoneyChange tooMuch[] = {{uid, -100, 0}, {bob, -100, 0}};
  MoneyResult after[2];
  EXPECT_EQ(s->ApplyMoneyAll(tooMuch, "stake", after), StoreStatus::Insufficient);
  EXPECT_EQ(s->LoadAccount(uid)->gameMoney, 625);
  const MoneyChange stakes[] = {{bob, -50, 0}, {uid, -100, 0}};
  ASSERT_EQ(s->ApplyMoneyAll(stakes, "stake", after), StoreStatus::Ok);
  EXPECT_EQ(after[0].gameMoney, 0);
  EXPECT_EQ(after[1].gameMoney, 525);
  // The start, two changes and a stake for ann; refused changes are not entries.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger WHERE uid=" + std::to_string(uid)), 4);
  EXPECT_EQ(Number("SELECT MIN(game_money) FROM money_ledger"), 0);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

TEST_P(StorageBackends, ProfileLinksAndLoginTimes) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t ann = s->CreateAccount(Sample("ann", "h1")).uid;
  const int32_t bob = s->CreateAccount(Sample("bob", "h2")).uid;
  EXPECT_EQ(s->UpdateProfile(ann, "JP", "http://pic", 9), StoreStatus::Ok);
  EXPECT_EQ(s->UpdateProfile(999, "JP", "", 9), StoreStatus::NotFound);
  EXPECT_EQ(s->LoadAccount(ann)->nationCode, "JP");
  EXPECT_EQ(s->LoadAccount(ann)->picUrl, "http://pic");
  EXPECT_EQ(s->LoadAccount(bob)->nationCode, "KR");
  EXPECT_EQ(s->LinkLogin(ann, {4, "g"}), StoreStatus::Ok);
  EXPECT_EQ(s->LinkLogin(ann, {4, "g"}), StoreStatus::Ok);  // again: already so
  EXPECT_EQ(s->LinkLogin(bob, {4, "g"}), StoreStatus::LoginTaken);
  EXPECT_EQ(s->LinkLogin(999, {4, "x"}), StoreStatus::NotFound);
  EXPECT_EQ(s->FindLogin({4, "g"}), ann);
  const LoginTime times[] = {{ann, 1800000000}, {bob, 1800000001}};
  EXPECT_EQ(s->RecordLogins(times), StoreStatus::Ok);
  EXPECT_EQ(s->LoadAccount(ann)->lastLoginAt, 1800000000);
  EXPECT_EQ(s->LoadAccount(bob)->lastLoginAt, 1800000001);
}

TEST_P(StorageBackends, MatchFinishesAndComputerMatchesArePaidOnce) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t uid = s->CreateAccount(Sample("ann", "h1")).uid;
  const auto won = s->RecordMatchFinish({uid, 300, 250, true, false}, "prize", LevelFor);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->gameMoney, 1300);
  EXPECT_EQ(won->exp, 250);
  EXPECT_EQ(won->level, 3);
  EXPECT_EQ(won->winCount, 1);
  const auto lost = s->RecordMatchFinish({uid, 0, 10, false, false}, "prize", LevelFor);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->loseCount, 1);
  EXPECT_EQ(lost->gameMoney, 1300);
  EXPECT_FALSE(s->RecordMatchFinish({uid + 50, 10, 10, true, false}, "prize", LevelFor));

  const MatchFinish vsComputer{uid, 40, 5, true, true};
  EXPECT_FALSE(s->EndComputerMatch(vsComputer, 1, 4, "computer", LevelFor)) << "an end without a start";
  // One open match per account: a second start closes the first one unpaid.
  const int64_t first = s->StartComputerMatch(uid);
  const int64_t second = s->StartComputerMatch(uid);
  ASSERT_GT(first, 0);
  EXPECT_GT(second, first);
  const auto open = s->LoadOpenComputerMatch(uid, 24 * 3600);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->paidRecently, 0);
  const auto paid = s->EndComputerMatch(vsComputer, 1, 4, "computer", LevelFor);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->winCountAi, 1);
  EXPECT_EQ(paid->gameMoney, 1340);
  EXPECT_FALSE(s->EndComputerMatch(vsComputer, 1, 4, "computer", LevelFor)) << "a second end of two starts";
  EXPECT_FALSE(s->LoadOpenComputerMatch(uid, 24 * 3600)) << "no match left open";
  EXPECT_EQ(Number("SELECT COUNT(*) FROM computer_matches WHERE ended_at IS NOT NULL"), 2);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM computer_matches WHERE paid=1"), 1);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

TEST_P(StorageBackends, EconomyChangesStateMoneyAndInventoryTogether) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t uid = s->CreateAccount(Sample("ann", "h1")).uid;
  auto state = s->LoadEconomy(uid);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->counters.adsFreeCount, 4);
  state->bonusClaimDate = 20000;
  state->bonusSeries = 3;
  state->bonusViews = 1;
  state->countersDate = 20001;
  state->counters.spinFreeCount = 7;
  state->counters.equipFace = 12;
  EconomyChange grant{*state, 500, 2, "daily bonus", 1700000500, std::nullopt};
  const MoneyResult granted = s->CommitEconomy(uid, grant);
  ASSERT_EQ(granted.status, StoreStatus::Ok);
  EXPECT_EQ(granted.gameMoney, 1500);
  EXPECT_EQ(granted.cash, 7);
  EXPECT_EQ(s->LoadEconomy(uid), *state);

  // Two accessories bought in the same second keep the order they were bought in.
  const InventoryItem hat{31, 1}, scarf{7, 3};
  EconomyChange buy{*state, 0, -3, "accessory", 1700000600, hat};
  ASSERT_EQ(s->CommitEconomy(uid, buy).status, StoreStatus::Ok);
  buy.addItem = scarf;
  ASSERT_EQ(s->CommitEconomy(uid, buy).status, StoreStatus::Ok);
  EXPECT_EQ(s->CommitEconomy(uid, buy).status, StoreStatus::AlreadyOwned);
  buy.addItem = InventoryItem{40, 2};
  EXPECT_EQ(s->CommitEconomy(uid, buy).status, StoreStatus::Insufficient);  // 1 crystal left
  EXPECT_EQ(s->CommitEconomy(uid + 9, buy).status, StoreStatus::NotFound);
  const std::vector<InventoryItem> expected = {hat, scarf};
  EXPECT_EQ(s->LoadInventory(uid), expected);
  EXPECT_EQ(s->LoadAccount(uid)->cash, 1);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

TEST_P(StorageBackends, FriendsFromRequestToRemovalWithTheRefusals) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t a = s->CreateAccount(Sample("a", "ha")).uid;
  const int32_t b = s->CreateAccount(Sample("b", "hb")).uid;
  const int32_t c = s->CreateAccount(Sample("c", "hc")).uid;
  ASSERT_EQ(s->AddFriendRequest(a, b, 1), FriendStatus::Ok);
  EXPECT_TRUE(s->LoadFriends(a).empty());
  ASSERT_EQ(s->LoadFriends(b).size(), 1u);
  EXPECT_TRUE(s->LoadFriends(b)[0].isRequest);
  EXPECT_EQ(s->LoadFriends(b)[0].account.nickname, "a");
  EXPECT_EQ(s->AddFriendRequest(a, a, 1), FriendStatus::Oneself);
  EXPECT_EQ(s->AddFriendRequest(a, 9999, 1), FriendStatus::UnknownUser);
  EXPECT_EQ(s->AddFriendRequest(a, b, 1), FriendStatus::Twice);
  EXPECT_EQ(s->AddFriendRequest(b, a, 1), FriendStatus::Twice);
  EXPECT_EQ(s->AnswerFriendRequest(a, b, true, 1), FriendStatus::NoRequest);  // a asked, b answers
  ASSERT_EQ(s->AnswerFriendRequest(b, a, true, 1), FriendStatus::Ok);
  EXPECT_TRUE(s->AreFriends(a, b));
  EXPECT_TRUE(s->AreFriends(b, a));
  EXPECT_EQ(s->AddFriendRequest(c, a, 1), FriendStatus::TargetLimit);
  EXPECT_EQ(s->AddFriendRequest(a, c, 1), FriendStatus::LimitReached);
  ASSERT_EQ(s->AddFriendRequest(c, b, 2), FriendStatus::Ok);
  EXPECT_EQ(s->AnswerFriendRequest(b, c, true, 1), FriendStatus::LimitReached);
  EXPECT_EQ(s->LoadFriends(b).size(), 2u);  // a as friend, c still asking
  ASSERT_EQ(s->AnswerFriendRequest(b, c, false, 1), FriendStatus::Ok);
  ASSERT_EQ(s->LoadFriends(b).size(), 1u);
  EXPECT_FALSE(s->LoadFriends(b)[0].isRequest);
  EXPECT_EQ(s->LoadFriends(b)[0].account.uid, a);
  EXPECT_EQ(s->RemoveFriend(b, a), FriendStatus::Ok);
  EXPECT_TRUE(s->LoadFriends(a).empty());
  EXPECT_EQ(s->RemoveFriend(b, a), FriendStatus::NotFriends);
}

TEST_P(StorageBackends, ReopeningKeepsDataAndMigratesOnce) {
  const auto total = static_cast<int64_t>(Migrations().size());
  {
    auto s = Open();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->CreateAccount(Sample("ann", "h1")).status, StoreStatus::Ok);
  }
  auto s = Open();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->FindLogin({2, "h1"}));
  EXPECT_EQ(Number(GetParam() == Backend::Postgres ? "SELECT version FROM schema_version" : "PRAGMA user_version"),
            total);
}

TEST_P(StorageBackends, ADatabaseFromANewerServerIsRefused) {
  Open();
  SetSchemaVersion(static_cast<int>(Migrations().size()) + 1);
  std::string error;
  EXPECT_FALSE(Open(&error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// Two Storage instances stand for two server processes: each spends one coin at a time from the
// same account, as fast as it can. Exactly the balance is spent, never more, and the ledger agrees.
TEST_P(StorageBackends, TwoServersSpendingOneAccountNeverDoubleSpend) {
  constexpr int kCoins = 60;
  int32_t ann = 0, bob = 0;
  {
    auto s = Open();
    ASSERT_TRUE(s);
    ann = s->CreateAccount(Sample("ann", "h1", kCoins)).uid;
    bob = s->CreateAccount(Sample("bob", "h2", kCoins)).uid;
  }
  std::atomic<int> spent{0}, refused{0}, failed{0};
  auto server = [&](bool reversed) {
    auto s = OpenStorage(m_db, nullptr);
    if (!s) {
      failed += 1000;
      return;
    }
    for (int i = 0; i < kCoins; ++i) {
      // A stake on both accounts, listed in opposite orders by the two servers (a deadlock if the
      // back end locked rows in the order given), and a single spend.
      const MoneyChange both[] = {{reversed ? bob : ann, -1, 0}, {reversed ? ann : bob, -1, 0}};
      MoneyResult after[2];
      const StoreStatus stake = s->ApplyMoneyAll(both, "stake", after);
      const StoreStatus single = s->ApplyMoney(ann, -1, 0, "bet").status;
      for (StoreStatus st : {stake, single}) {
        if (st == StoreStatus::Ok) {
          ++spent;
        } else if (st == StoreStatus::Insufficient) {
          ++refused;
        } else {
          ++failed;
        }
      }
    }
  };
  std::thread first(server, false), second(server, true);
  first.join();
  second.join();
  auto s = Open();
  ASSERT_TRUE(s);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(s->LoadAccount(ann)->gameMoney, 0);
  const int32_t bobLeft = s->LoadAccount(bob)->gameMoney;
  // ann's coins went to stakes and bets; each stake took one of bob's too.
  const int64_t stakes = Number("SELECT COUNT(*) FROM money_ledger WHERE reason='stake'") / 2;
  const int64_t bets = Number("SELECT COUNT(*) FROM money_ledger WHERE reason='bet'");
  EXPECT_EQ(stakes + bets, kCoins);
  EXPECT_EQ(bobLeft, kCoins - stakes);
  EXPECT_EQ(spent.load(), stakes + bets);
  EXPECT_EQ(Number("SELECT MIN(game_money) FROM money_ledger"), 0);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

// Two servers registering the same nickname or sign-in id at once: one account, one refusal.
TEST_P(StorageBackends, TwoServersRegisteringTheSameNameMakeOneAccount) {
  Open();
  constexpr int kRounds = 15;
  std::vector<StoreStatus> results[2];
  auto server = [&](int which) {
    auto s = OpenStorage(m_db, nullptr);
    if (!s) return;
    for (int i = 0; i < kRounds; ++i) {
      const std::string n = std::to_string(i);
      // Even rounds share the nickname, odd rounds share the sign-in id.
      const NewAccount a = i % 2 == 0 ? Sample("nick" + n, "id" + n + "-" + std::to_string(which))
                                      : Sample("nick" + n + "-" + std::to_string(which), "id" + n);
      results[which].push_back(s->CreateAccount(a).status);
    }
  };
  std::thread first(server, 0), second(server, 1);
  first.join();
  second.join();
  ASSERT_EQ(results[0].size(), static_cast<std::size_t>(kRounds));
  ASSERT_EQ(results[1].size(), static_cast<std::size_t>(kRounds));
  for (int i = 0; i < kRounds; ++i) {
    const StoreStatus refusal = i % 2 == 0 ? StoreStatus::NicknameTaken : StoreStatus::LoginTaken;
    const int oks = (results[0][i] == StoreStatus::Ok) + (results[1][i] == StoreStatus::Ok);
    const int refusals = (results[0][i] == refusal) + (results[1][i] == refusal);
    EXPECT_EQ(oks, 1) << "round " << i;
    EXPECT_EQ(refusals, 1) << "round " << i;
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM accounts"), kRounds);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM logins"), kRounds);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

LiveMatch Live(int32_t room, const std::vector<int32_t>& uids, int32_t stake) {
  LiveMatch m;
  m.room = room;
  m.format = 1;
  m.setup = "players 'a';\"b\" -- room " + std::to_string(room);  // quotes stay text
  m.startedAt = 1700000000 + room;
  m.channel = 4;
  for (int32_t uid : uids) m.stakes.push_back({uid, stake});
  return m;
}

MatchFinish Prize(int32_t uid, int32_t coins) { return {uid, coins, 30, true, false}; }

// A running match: set-up and stakes in one transaction, steps appended in order, read back by
// another instance (a restarted server), each seat paid once, the end keeps the dice record.
TEST_P(StorageBackends, ARunningMatchIsStoredPlayedOnAndEndsWithItsDiceRecord) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t a = s->CreateAccount(Sample("ann", "h1", 1000)).uid;
  const int32_t b = s->CreateAccount(Sample("bob", "h2", 300)).uid;
  MoneyResult after[2];
  EXPECT_EQ(s->StartLiveMatch(Live(1001, {a, b}, 500), "match stake", after), StoreStatus::Insufficient);
  EXPECT_EQ(s->LoadAccount(a)->gameMoney, 1000) << "all stakes or none";
  EXPECT_EQ(Number("SELECT COUNT(*) FROM live_matches"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match stake'"), 0);
  ASSERT_EQ(s->StartLiveMatch(Live(1001, {b, a}, 200), "match stake", after), StoreStatus::Ok);
  EXPECT_EQ(after[0].gameMoney, 100);
  EXPECT_EQ(after[1].gameMoney, 800);
  // The same number twice is refused and leaves the first match and the balances as they were.
  EXPECT_EQ(s->StartLiveMatch(Live(1001, {a}, 10), "match stake", after), StoreStatus::Failed);
  EXPECT_FALSE(s->LastError().empty()) << "a refusal says why";
  EXPECT_EQ(s->LoadAccount(a)->gameMoney, 800);

  const std::vector<LiveMatchStep> first = {{1, 1, 6}, {2, 1, 3}}, second = {{3, 2, 0}, {1, 2, 104}};
  ASSERT_EQ(s->AppendLiveMatchSteps(1001, first), StoreStatus::Ok);
  EXPECT_TRUE(s->LastError().empty()) << "a stored change clears the last refusal";
  ASSERT_EQ(s->AppendLiveMatchSteps(1001, second), StoreStatus::Ok);
  EXPECT_EQ(s->AppendLiveMatchSteps(4242, second), StoreStatus::NotFound);
  {
    auto restarted = Open();
    ASSERT_TRUE(restarted);
    const std::vector<LiveMatch> live = restarted->LoadLiveMatches();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].room, 1001);
    EXPECT_EQ(live[0].format, 1);
    EXPECT_EQ(live[0].setup, Live(1001, {}, 0).setup);
    EXPECT_EQ(live[0].startedAt, 1700001001);
    EXPECT_EQ(live[0].channel, 4);
    EXPECT_EQ(live[0].stakes, (std::vector<LiveMatchStake>{{b, 200}, {a, 200}})) << "in the order taken";
    EXPECT_EQ(live[0].steps, (std::vector<LiveMatchStep>{{1, 1, 6}, {2, 1, 3}, {3, 2, 0}, {1, 2, 104}}));
  }

  // Each seat is paid once, however often its finish is reported (a replay after a restart).
  for (int i = 0; i < 3; ++i) {
    const auto paid = s->RecordLiveMatchFinish(1001, 2, Prize(a, 380), "match reward", LevelFor);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->gameMoney, 1180);
    EXPECT_EQ(paid->winCount, 1);
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match reward'"), 1);
  EXPECT_FALSE(s->RecordLiveMatchFinish(5555, 1, Prize(b, 10), "match reward", LevelFor)) << "no such match";
  EXPECT_EQ(s->LoadAccount(b)->gameMoney, 100);

  EXPECT_TRUE(s->MatchNumberKept(1001));
  EXPECT_FALSE(s->MatchNumberKept(1002));
  ASSERT_EQ(s->EndLiveMatch(1001, "{\"room\":1001,\"seed\":\"ab'c\"}"), StoreStatus::Ok);
  EXPECT_TRUE(s->LoadLiveMatches().empty());
  for (const char* table : {"live_matches", "live_match_stakes", "live_match_steps", "live_match_paid"}) {
    EXPECT_EQ(Number(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  EXPECT_TRUE(s->MatchNumberKept(1001)) << "the dice record keeps the number";
  ASSERT_EQ(s->StartLiveMatch(Live(250000, {b}, 10), "match stake", after), StoreStatus::Ok);
  EXPECT_EQ(s->HighestMatchNumber(100000), 1001);
  EXPECT_EQ(s->HighestMatchNumber(300000), 250000);
  EXPECT_EQ(s->HighestMatchNumber(1001), 0);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

// The newest dice records, oldest first, as many as asked for.
TEST_P(StorageBackends, DiceRecordsAreKeptAndTheNewestLoaded) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t a = s->CreateAccount(Sample("ann", "h1")).uid;
  MoneyResult after[1];
  for (int32_t room : {30, 10, 20}) {
    ASSERT_EQ(s->StartLiveMatch(Live(room, {a}, 1), "match stake", after), StoreStatus::Ok);
    ASSERT_EQ(s->EndLiveMatch(room, "{\"room\":" + std::to_string(room) + "}"), StoreStatus::Ok);
  }
  // All three end within one second: the room number orders them then.
  const std::vector<KeptDiceRecord> newest = s->LoadDiceRecords(2);
  ASSERT_EQ(newest.size(), 2u);
  EXPECT_EQ(newest[0].room, 20);
  EXPECT_EQ(newest[1].room, 30);
  EXPECT_EQ(newest[1].json, "{\"room\":30}");
  auto restarted = Open();
  ASSERT_TRUE(restarted);
  EXPECT_EQ(restarted->LoadDiceRecords(4096).size(), 3u);
  EXPECT_TRUE(restarted->MatchNumberKept(10));
  EXPECT_EQ(restarted->HighestMatchNumber(25), 20);
}

// A match that cannot be played on: the stakes of the unpaid seats go back once, with the reason.
TEST_P(StorageBackends, ARefundGivesBackTheStakesOfUnpaidSeatsOnce) {
  auto s = Open();
  ASSERT_TRUE(s);
  const int32_t a = s->CreateAccount(Sample("ann", "h1")).uid;
  const int32_t b = s->CreateAccount(Sample("bob", "h2")).uid;
  const int32_t c = s->CreateAccount(Sample("cy", "h3")).uid;
  MoneyResult after[3];
  ASSERT_EQ(s->StartLiveMatch(Live(7, {a, b, c}, 400), "match stake", after), StoreStatus::Ok);
  ASSERT_TRUE(s->RecordLiveMatchFinish(7, 2, Prize(b, 700), "match reward", LevelFor));
  ASSERT_EQ(s->RefundLiveMatch(7, "match refund"), StoreStatus::Ok);
  EXPECT_EQ(s->LoadAccount(a)->gameMoney, 1000);
  EXPECT_EQ(s->LoadAccount(b)->gameMoney, 1300) << "a paid seat keeps its prize and is not refunded";
  EXPECT_EQ(s->LoadAccount(c)->gameMoney, 1000);
  EXPECT_TRUE(s->LoadLiveMatches().empty());
  EXPECT_EQ(s->RefundLiveMatch(7, "match refund"), StoreStatus::Ok) << "a second refund gives nothing";
  EXPECT_FALSE(s->RecordLiveMatchFinish(7, 1, Prize(a, 700), "match reward", LevelFor)) << "refunded, not paid";
  EXPECT_EQ(s->LoadAccount(a)->gameMoney, 1000);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match refund'"), 2);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match refund' AND uid=" + std::to_string(b)), 0);
  EXPECT_FALSE(s->MatchNumberKept(7)) << "a refunded match keeps no dice record";
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

// Two servers settling the same running matches at once (a finish reported on both, a refund on
// both, or one refunding while the other pays): every seat is paid or refunded, exactly once.
TEST_P(StorageBackends, TwoServersSettlingOneMatchPayEachSeatOnce) {
  constexpr int kRooms = 12;
  constexpr int32_t kStake = 100, kPrize = 150;
  int32_t ann = 0, bob = 0;
  {
    auto s = Open();
    ASSERT_TRUE(s);
    ann = s->CreateAccount(Sample("ann", "h1", 10000)).uid;
    bob = s->CreateAccount(Sample("bob", "h2", 10000)).uid;
    MoneyResult after[2];
    for (int32_t room = 1; room <= kRooms; ++room) {
      ASSERT_EQ(s->StartLiveMatch(Live(room, {ann, bob}, kStake), "match stake", after), StoreStatus::Ok);
    }
  }
  std::atomic<int> failed{0};
  auto server = [&](int which) {
    auto s = OpenStorage(m_db, nullptr);
    if (!s) {
      failed += 1000;
      return;
    }
    for (int i = 1; i <= kRooms; ++i) {
      const int32_t room = which == 0 ? i : kRooms + 1 - i;  // the two meet in the middle
      // Room kinds by number: both pay ann's seat, both refund, or one pays while the other refunds.
      const int kind = room % 3;
      const bool pays = kind == 0 || (kind == 2 && which == 0);
      if (pays) {
        // A finish of a match refunded meanwhile finds no match: that is not a failure here.
        s->RecordLiveMatchFinish(room, 1, Prize(ann, kPrize), "match reward", LevelFor);
      } else if (s->RefundLiveMatch(room, "match refund") != StoreStatus::Ok) {
        ++failed;
      }
    }
  };
  std::thread first(server, 0), second(server, 1);
  first.join();
  second.join();
  EXPECT_EQ(failed.load(), 0);
  // Every refunded room gives back one stake per unpaid seat; every paid seat is paid once.
  const int64_t rewards = Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match reward'");
  const int64_t annRefunds =
      Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match refund' AND uid=" + std::to_string(ann));
  const int64_t bobRefunds =
      Number("SELECT COUNT(*) FROM money_ledger WHERE reason='match refund' AND uid=" + std::to_string(bob));
  // Both-pay rooms: one prize each, still running with their one paid seat. Both-refund rooms: one
  // stake back per seat. Pay-and-refund rooms: paid then refunded (ann keeps her prize, bob gets his
  // stake) or refunded first (both stakes back, the finish finds no match).
  const int64_t mixedPaid = rewards - kRooms / 3;
  EXPECT_GE(mixedPaid, 0);
  EXPECT_LE(mixedPaid, kRooms / 3);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM live_matches"), kRooms / 3);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM live_matches WHERE room % 3 = 0"), kRooms / 3);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM live_match_paid"), kRooms / 3);
  EXPECT_EQ(annRefunds, kRooms / 3 + (kRooms / 3 - mixedPaid));
  EXPECT_EQ(bobRefunds, 2 * (kRooms / 3));
  auto s = Open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->LoadAccount(ann)->gameMoney, 10000 - kRooms * kStake + rewards * kPrize + annRefunds * kStake);
  EXPECT_EQ(s->LoadAccount(bob)->gameMoney, 10000 - kRooms * kStake + bobRefunds * kStake);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

int64_t Number(test_support::PostgresCluster& pg, const std::string& sql) {
  EXPECT_EQ(pg.Psql("ludo_test_1", sql), 0) << pg.Output();
  return std::stoll(pg.Output());
}

// The database ends the server's idle connection (a restart, a fail-over): the next change connects
// again and is made once; reads connect again as well.
TEST(PostgresStorage, AnIdleConnectionTheDatabaseClosedIsReplaced) {
  test_support::PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  auto s = OpenStorage(db, nullptr);
  ASSERT_TRUE(s);
  const int32_t uid = s->CreateAccount(Sample("ann", "h1")).uid;
  auto dropConnections = [&] {
    ASSERT_EQ(pg.Psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                  "'ludo_test_1' AND pid <> pg_backend_pid()"),
              0)
        << pg.Output();
  };
  dropConnections();
  // A change begins again on a new connection and is made once.
  const MoneyResult r = s->ApplyMoney(uid, -10, 0, "bet");
  EXPECT_EQ(r.status, StoreStatus::Ok);
  EXPECT_EQ(r.gameMoney, 990);
  EXPECT_EQ(Number(pg, "SELECT COUNT(*) FROM money_ledger WHERE reason = 'bet'"), 1);
  // A read is read again on a new connection.
  dropConnections();
  const std::optional<Account> account = s->LoadAccount(uid);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->gameMoney, 990);
  dropConnections();
  EXPECT_EQ(s->FindLogin({2, "h1"}), uid);
}

// Group commit: jobs queued while the worker is busy run in one batch with one commit, each storage
// call in a savepoint of its own, so the refused ones undo only themselves; every answer comes after
// the commit (a second connection already sees the change when it arrives).
TEST_P(StorageBackends, AWorkerBatchCommitsOnceAndARefusedJobUndoesOnlyItself) {
  auto storage = Open();
  auto reader = Open();
  ASSERT_TRUE(storage && reader);
  const int32_t rich = storage->CreateAccount(Sample("Rich", "w1", 500)).uid;
  const int32_t poor = storage->CreateAccount(Sample("Poor", "w2", 10)).uid;
  ASSERT_GT(rich, 0);
  ASSERT_GT(poor, 0);

  asio::io_context io;
  StorageWorker worker(*storage, &io);
  // Holds the worker so the next jobs wait in its queue together.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  worker.Post([released](Storage&) { released.wait(); });
  while (worker.Jobs() == 0) std::this_thread::yield();

  std::vector<std::string> answers;
  std::vector<int32_t> seenByReader;
  auto answer = [&](std::string what, int32_t uid) {
    answers.push_back(std::move(what));
    const auto a = reader->LoadAccount(uid);
    seenByReader.push_back(a ? a->gameMoney : -1);
  };
  worker.Submit<MoneyResult>([rich](Storage& s) { return s.ApplyMoney(rich, 100, 0, "w prize"); }, MoneyResult{},
                             [&](MoneyResult r) { answer(r.status == StoreStatus::Ok ? "prize" : "prize failed", rich); });
  worker.Submit<MoneyResult>([poor](Storage& s) { return s.ApplyMoney(poor, -11, 0, "w stake"); }, MoneyResult{},
                             [&](MoneyResult r) {
                               answer(r.status == StoreStatus::Insufficient ? "stake refused" : "stake ?", poor);
                             });
  worker.Submit<CreateResult>([](Storage& s) { return s.CreateAccount(Sample("Rich", "w3")); }, CreateResult{},
                              [&](CreateResult r) {
                                answer(r.status == StoreStatus::NicknameTaken ? "nickname refused" : "nickname ?", rich);
                              });
  worker.Submit<MoneyResult>(
      [poor](Storage& s) {
        auto state = s.LoadEconomy(poor);
        EconomyChange change;
        change.state = state.value_or(EconomyState{});
        change.deltaGameMoney = 5;
        change.reason = "w bonus";
        change.at = 1700000001;
        return s.CommitEconomy(poor, change);
      },
      MoneyResult{}, [&](MoneyResult r) { answer(r.status == StoreStatus::Ok ? "bonus" : "bonus failed", poor); });
  // Refused after its first change was written: only the savepoint's rollback takes that back.
  worker.Submit<StoreStatus>(
      [rich, poor](Storage& s) {
        const MoneyChange changes[] = {{rich, 50, 0}, {poor, -1000, 0}};
        MoneyResult after[2];
        return s.ApplyMoneyAll(changes, "w stakes", after);
      },
      StoreStatus::Failed,
      [&](StoreStatus r) { answer(r == StoreStatus::Insufficient ? "stakes refused" : "stakes ?", rich); });
  int32_t fresh = 0;
  worker.Submit<CreateResult>([](Storage& s) { return s.CreateAccount(Sample("Fresh", "w4", 70)); }, CreateResult{},
                              [&](CreateResult r) {
                                fresh = r.uid;
                                answer(r.status == StoreStatus::Ok ? "registered" : "registration failed", r.uid);
                              });
  const std::size_t batchesBefore = worker.Batches();
  release.set_value();
  while (answers.size() < 6) {
    io.run_for(std::chrono::milliseconds(50));
    io.restart();
  }
  worker.Stop();

  EXPECT_EQ(answers, (std::vector<std::string>{"prize", "stake refused", "nickname refused", "bonus", "stakes refused",
                                               "registered"}));
  // The six jobs went in one batch.
  EXPECT_EQ(worker.Batches(), batchesBefore + 1);
  // Every answer comes after the batch's commit: a second connection sees all of it (the refused stake
  // took nothing from poor, the bonus after it stayed).
  EXPECT_EQ(seenByReader, (std::vector<int32_t>{600, 15, 600, 15, 600, 70}));
  EXPECT_GT(fresh, 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM accounts"), 3);
  EXPECT_EQ(Number(kLedgerMismatches), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageBackends, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                           return info.param == Backend::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

}  // namespace
