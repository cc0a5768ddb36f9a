/*
 * Exercises the SQLite account store through its public calls: accounts are created from a shared
 * sample, then looked up, charged, linked and reloaded, with refusals checked by status. Tests
 * that need a single connection use an in-memory database; those that reopen the data or look at
 * it through the raw sqlite3 API put it in a temporary directory. Each test has its own database,
 * so none depends on rows left by another.
 */
#include "storage/sqlite_storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/temp_dir.h"

namespace {

using namespace server;

// The nickname is also its uniqueness key and the login type is fixed at 2, so two samples clash
// only on an equal nick or idHash, and lookups use {2, idHash}. The money tests count from the
// 1000 and 5 set here.
NewAccount Sample(const std::string& nick, const std::string& idHash) {
  NewAccount n;
  n.login = {2, idHash};
  n.nickname = nick;
  n.nicknameKey = nick;
  n.nationCode = "KR";
  n.avatarIcon = 2;
  n.level = 1;
  n.gameMoney = 1000;
  n.cash = 5;
  n.now = 1700000000;
  n.counters.adsFreeCount = 4;
  n.counters.spinNextAt = 1700000100;
  n.counters.equipHead = 11;
  return n;
}

TEST(ServerStorage, CreatesFindsAndLoadsAnAccount) {
  std::string error;
  auto s = SqliteStorage::Open(":memory:", &error);
  ASSERT_TRUE(s) << error;
  // Open has already built the schema in the empty database. A schema change has to raise this
  // number here and in the reopening test.
  EXPECT_EQ(s->SchemaVersion(), 7);
  const CreateResult r = s->CreateAccount(Sample("ann", "h1"));
  ASSERT_EQ(r.status, StoreStatus::Ok);
  EXPECT_EQ(s->FindLogin({2, "h1"}), r.uid);
  EXPECT_EQ(s->FindLogin({1, "h1"}), std::nullopt);  // another login type is another id
  const auto a = s->LoadAccount(r.uid);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->nickname, "ann");
  EXPECT_EQ(a->gameMoney, 1000);
  EXPECT_EQ(a->cash, 5);
  // Creation counts as the first login: the time is the sample's `now`.
  EXPECT_EQ(a->lastLoginAt, 1700000000);
  const auto c = s->LoadLobbyCounters(r.uid);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->adsFreeCount, 4);
  EXPECT_EQ(c->spinNextAt, 1700000100);
  EXPECT_EQ(c->equipHead, 11);
  EXPECT_EQ(s->LoadAccount(r.uid + 1), std::nullopt);
}

TEST(ServerStorage, NicknameAndLoginAreUnique) {
  auto s = SqliteStorage::Open(":memory:", nullptr);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->CreateAccount(Sample("ann", "h1")).status, StoreStatus::Ok);
  EXPECT_EQ(s->CreateAccount(Sample("ann", "h2")).status, StoreStatus::NicknameTaken);
  EXPECT_EQ(s->CreateAccount(Sample("bob", "h1")).status, StoreStatus::LoginTaken);
  EXPECT_EQ(s->FindLogin({2, "h2"}), std::nullopt);  // a refused creation leaves nothing behind
  // Both values appeared in refused creations above, so success shows that neither was left
  // reserved.
  EXPECT_EQ(s->CreateAccount(Sample("bob", "h2")).status, StoreStatus::Ok);
}

TEST(ServerStorage, MoneyNeverGoesNegativeAndEveryChangeIsInTheLedger) {
  test_support::TempDir dir;
  const auto path = dir / "money.db";
  int32_t uid = 0;
  {
    // The storage closes at the end of this block, before the raw connection below reads the file.
    auto s = SqliteStorage::Open(path, nullptr);
    ASSERT_TRUE(s);
    uid = s->CreateAccount(Sample("ann", "h1")).uid;
    // 1000 - 400 = 600 and 5 - 5 = 0: spending down to exactly zero is allowed.
    const MoneyResult spend = s->ApplyMoney(uid, -400, -5, "bet");
    ASSERT_EQ(spend.status, StoreStatus::Ok);
    EXPECT_EQ(spend.gameMoney, 600);
    EXPECT_EQ(spend.cash, 0);
    EXPECT_EQ(s->ApplyMoney(uid, -601, 0, "bet").status, StoreStatus::Insufficient);
    EXPECT_EQ(s->ApplyMoney(uid, 0, -1, "chance roll").status, StoreStatus::Insufficient);
    // 600 + INT32_MAX does not fit in 32 bits; it is refused with the same status as an overdraft
    // instead of wrapping.
    EXPECT_EQ(s->ApplyMoney(uid, INT32_MAX, 0, "overflow").status, StoreStatus::Insufficient);
    EXPECT_EQ(s->ApplyMoney(uid + 7, 10, 0, "nobody").status, StoreStatus::NotFound);
    EXPECT_EQ(s->LoadAccount(uid)->gameMoney, 600);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(delta_game_money), min(game_money) FROM money_ledger WHERE uid=?1",
                               -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_int(st, 1, uid);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);      // the start and the bet; refused changes are not entries
  // The opening balance is an entry too: 1000 - 400 = 600, so the deltas add up to the current
  // balance.
  EXPECT_EQ(sqlite3_column_int(st, 1), 600);
  EXPECT_EQ(sqlite3_column_int(st, 2), 600);
  // The statement goes first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(ServerStorage, ProfileLinksAndLoginTimes) {
  auto s = SqliteStorage::Open(":memory:", nullptr);
  ASSERT_TRUE(s);
  const int32_t ann = s->CreateAccount(Sample("ann", "h1")).uid;
  const int32_t bob = s->CreateAccount(Sample("bob", "h2")).uid;
  EXPECT_EQ(s->UpdateProfile(ann, "JP", "http://pic", 9), StoreStatus::Ok);
  EXPECT_EQ(s->UpdateProfile(999, "JP", "", 9), StoreStatus::NotFound);
  EXPECT_EQ(s->LoadAccount(ann)->nationCode, "JP");
  // Bob's unchanged country shows that the update touched ann's row alone.
  EXPECT_EQ(s->LoadAccount(bob)->nationCode, "KR");
  EXPECT_EQ(s->LinkLogin(ann, {4, "g"}), StoreStatus::Ok);
  EXPECT_EQ(s->LinkLogin(ann, {4, "g"}), StoreStatus::Ok);  // again: already so
  EXPECT_EQ(s->LinkLogin(bob, {4, "g"}), StoreStatus::LoginTaken);
  EXPECT_EQ(s->LinkLogin(999, {4, "x"}), StoreStatus::NotFound);
  EXPECT_EQ(s->FindLogin({4, "g"}), ann);
  // One call carries both logins; the times differ so that a mix-up between accounts would show.
  const LoginTime times[] = {{ann, 1800000000}, {bob, 1800000001}};
  EXPECT_EQ(s->RecordLogins(times), StoreStatus::Ok);
  EXPECT_EQ(s->LoadAccount(ann)->lastLoginAt, 1800000000);
  EXPECT_EQ(s->LoadAccount(bob)->lastLoginAt, 1800000001);
}

TEST(ServerStorage, ReopeningKeepsDataAndDoesNotMigrateAgain) {
  test_support::TempDir dir;
  {
    auto s = SqliteStorage::Open(dir / "a.db", nullptr);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->CreateAccount(Sample("ann", "h1")).status, StoreStatus::Ok);
  }
  auto s = SqliteStorage::Open(dir / "a.db", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->SchemaVersion(), 7);
  EXPECT_TRUE(s->FindLogin({2, "h1"}));
}

TEST(ServerStorage, ADatabaseFromANewerServerIsRefused) {
  test_support::TempDir dir;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "new.db").c_str(), &db), SQLITE_OK);
  // Writing user_version gives the otherwise empty file a version of 99, above the 7 that Open
  // knows.
  sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string error;
  EXPECT_FALSE(SqliteStorage::Open(dir / "new.db", &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(ServerStorage, RunsInWalMode) {
  test_support::TempDir dir;
  auto s = SqliteStorage::Open(dir / "wal.db", nullptr);
  ASSERT_TRUE(s);
  // WAL mode is recorded in the database file, so a second connection reports it too. An in-memory
  // database cannot use WAL, hence the file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "wal.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
