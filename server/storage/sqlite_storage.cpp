/*
 * Keeps accounts, logins, money with its ledger, lobby counters, inventory, friends and running
 * matches in one SQLite database. A write that touches several rows opens a Transaction, checks
 * and changes rows through cached Statements, and calls Commit last, so an earlier return rolls
 * its changes back. Between BeginBatch and CommitBatch these transactions become savepoints of one
 * outer transaction, and nothing is committed until CommitBatch returns true. ChangeMoney,
 * FinishOnAccount and DropLiveMatch open no transaction and rely on their caller's. The connection
 * is opened without SQLite's own mutex, so two threads must not use one object at the same time.
 */
#include "storage/sqlite_storage.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "log/log.h"
#include "storage/migrations.h"

namespace server {

namespace {

// Whole seconds, the unit that withinSeconds in LoadOpenComputerMatch is subtracted in.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// A prepared statement from the connection's cache (prepared once per SQL text); reset and unbound
// when it goes out of scope. The same text is never in use twice at once.
class SqliteStorage::Statement {
 public:
  // Takes the statement from the cache or prepares it on first use. A failed prepare leaves a null
  // entry, so the next use of the same text tries again. Meanwhile Bind does nothing and Step
  // returns SQLITE_ERROR, so callers notice the failure at their usual check of Step.
  Statement(SqliteStorage& storage, const char* sql) {
    // A reference into the map: preparing through it fills the cache entry itself, which the
    // storage's destructor finalizes later. Statement only borrows the pointer.
    sqlite3_stmt*& cached = storage.m_statements[sql];
    if (!cached && sqlite3_prepare_v3(storage.m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK) {
      cached = nullptr;
    }
    m_stmt = cached;
  }
  ~Statement() { Reset(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameter numbers start at 1, while the column numbers of Int and Text start at 0. Returning
  // the object lets calls be chained.
  Statement& Bind(int i, int64_t v) {
    if (m_stmt) sqlite3_bind_int64(m_stmt, i, v);
    return *this;
  }
  Statement& Bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's buffer need not live
    // until Step. The length is passed because a string_view need not end in a zero byte.
    if (m_stmt) sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  // Ends the current run so the statement can be bound and stepped again, and closes its read
  // cursor. Bindings survive sqlite3_reset, so they are cleared separately and no value leaks into
  // the next use of the cached statement.
  void Reset() {
    if (m_stmt) {
      sqlite3_reset(m_stmt);
      sqlite3_clear_bindings(m_stmt);
    }
  }
  // Int and Text do not check for a null statement: call them only after Step returned SQLITE_ROW,
  // and before Reset. An SQL NULL reads as 0 here and as an empty string in Text.
  int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
  std::string Text(int col) const {
    // The text is fetched before its byte count, because sqlite3_column_text may convert the value
    // and so change its length. Using the count keeps zero bytes inside the value.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col))) : std::string();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed. Inside a batch of the storage worker it
// is a savepoint of the batch's transaction instead: released on commit (stored with the batch),
// rolled back to on failure (only this call's changes go).
class SqliteStorage::Transaction {
 public:
  // Whether this is a savepoint is fixed here, so Commit and Undo use the command that matches the
  // opening one. BEGIN IMMEDIATE takes the write lock at the start: what a method reads afterwards
  // cannot be changed by another connection before its own write.
  explicit Transaction(SqliteStorage& s) : m_s(s), m_savepoint(s.m_inBatch) {
    // Some failures (a full disk, an I/O error) roll back the whole transaction: the batch is gone, and
    // a savepoint now would begin a transaction of its own, committed on release. The batch then
    // refuses every further call and reports that it did not commit.
    if (m_savepoint && (m_s.m_batchBroken || sqlite3_get_autocommit(m_s.m_db))) {
      m_s.m_batchBroken = true;
      return;
    }
    m_open = m_s.Exec(m_savepoint ? "SAVEPOINT call" : "BEGIN IMMEDIATE");
  }
  // Statements declared after the transaction in a method are destroyed before it, so they are
  // already reset when the rollback runs.
  ~Transaction() {
    if (m_open) Undo();
  }
  bool ok() const { return m_open; }
  bool Commit() {
    if (!m_open) return false;
    // Cleared before the command runs, so that the destructor does not undo a second time,
    // whichever way the commit ends.
    m_open = false;
    if (m_s.Exec(m_savepoint ? "RELEASE call" : "COMMIT")) {
      // After a success the same failure text counts as new again and will be logged.
      m_s.m_lastFailure.clear();
      return true;
    }
    // A COMMIT that fails, for example because the database is busy, can leave the transaction
    // open. Without this the next BEGIN IMMEDIATE would fail.
    Undo();
    return false;
  }

 private:
  void Undo() {
    if (m_savepoint) {
      // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so it has to be
      // released as well. The batch's earlier calls stay in place.
      m_s.Exec("ROLLBACK TO call");
      m_s.Exec("RELEASE call");
    } else {
      m_s.Exec("ROLLBACK");
    }
  }

  SqliteStorage& m_s;
  bool m_savepoint;
  bool m_open = false;
};

// Opens the outer transaction that later Transaction objects join as savepoints. Batches do not
// nest: a second call before CommitBatch returns false and leaves the running batch alone.
bool SqliteStorage::BeginBatch() {
  if (m_inBatch || !Exec("BEGIN IMMEDIATE")) return false;
  m_inBatch = true;
  m_batchBroken = false;
  return true;
}

// Ends the batch whatever the outcome. False means that none of the batch's calls was stored, even
// those that returned Ok to their callers, so the whole batch has to be treated as undone.
bool SqliteStorage::CommitBatch() {
  if (!m_inBatch) return false;
  m_inBatch = false;
  // Checked again here because SQLite may have rolled everything back during the batch's last
  // call, after which no Transaction was constructed to notice it.
  const bool broken = m_batchBroken || sqlite3_get_autocommit(m_db);
  m_batchBroken = false;
  if (!broken && Exec("COMMIT")) return true;
  // Needed when COMMIT failed but left the transaction open. If SQLite has already rolled back
  // there is nothing to undo, and ROLLBACK would only report an error.
  if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
  return false;
}

// Returns a storage whose schema is up to date, or null with the cause in error when that pointer
// is given. The directory's own error code is dropped, since a missing directory makes the open
// below fail with a message.
std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::filesystem::path& path, std::string* error) {
  if (path != ":memory:" && path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails. It holds the detailed
    // message and must still be closed; sqlite3_close accepts null for the case where there is
    // none.
    if (error) *error = "cannot open " + path.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  // From here the object owns the connection, so the early return below closes it through the
  // destructor.
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
  // Waits up to 5000 ms for another connection's lock before a command fails as busy.
  sqlite3_busy_timeout(db, 5000);
  // WAL with synchronous=FULL: every commit is on disk before it returns.
  if (!storage->Exec("PRAGMA journal_mode=WAL", error) || !storage->Exec("PRAGMA synchronous=FULL", error) ||
      !storage->Exec("PRAGMA foreign_keys=ON", error) || !storage->Migrate(error)) {
    return nullptr;
  }
  return storage;
}

// Statements go first because they belong to the connection. Entries left null by a failed prepare
// are harmless, as sqlite3_finalize ignores null.
SqliteStorage::~SqliteStorage() {
  for (auto& [sql, stmt] : m_statements) sqlite3_finalize(stmt);
  if (m_db) sqlite3_close_v2(m_db);
}

// Runs SQL that returns no rows and takes no parameters. The text may hold several statements
// separated by semicolons, and execution stops at the first that fails.
bool SqliteStorage::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // Copied before sqlite3_free, because SQLite allocated the message and the caller has to release
  // it.
  const std::string text = message ? message : "unknown error";
  sqlite3_free(message);
  if (error) *error = text;
  // A failure that repeats (a full disk, while a change is written again) is logged once.
  if (text != m_lastFailure) LogError(std::string("storage: ") + text);
  m_lastFailure = text;
  return false;
}

// Call this right after the failed Step: sqlite3_errmsg describes the connection's most recent
// call, so another one in between would replace the message. It shares m_lastFailure with Exec, so
// only an immediate repeat of the same text is kept out of the log.
void SqliteStorage::LogFailure(std::string_view what) {
  const std::string text = std::string(what) + ": " + sqlite3_errmsg(m_db);
  if (text != m_lastFailure) LogError("storage: " + text);
  m_lastFailure = text;
}

// Returns the first column of the first row. Both an empty result and a failed statement give
// nullopt.
std::optional<int64_t> SqliteStorage::QueryInt(const char* sql) {
  Statement s(*this, sql);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return s.Int(0);
}

// SQLite reports 0 for a new database, which makes Migrate run the whole list. A failed read gives
// -1, which Migrate refuses.
int SqliteStorage::SchemaVersion() {
  Statement s(*this, "PRAGMA user_version");
  return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : -1;
}

// The stored version is the number of migrations already applied, and so also the index of the
// next one. With version 3 and 5 migrations, entries 3 and 4 run and set the version to 4 and then
// 5. The order of the list must therefore not change once databases exist.
bool SqliteStorage::Migrate(std::string* error) {
  const auto migrations = Migrations();
  const int total = static_cast<int>(migrations.size());
  int version = SchemaVersion();
  if (version < 0 || version > total) {
    if (error) *error = "database schema version " + std::to_string(version) + " is newer than this server's " +
                        std::to_string(total);
    return false;
  }
  for (; version < total; ++version) {
    // One transaction per migration: its SQL and the new version number are stored together or not
    // at all. A failure keeps the migrations before it, and the next start resumes at the failed
    // one.
    Transaction tx(*this);
    const std::string bump = "PRAGMA user_version=" + std::to_string(version + 1);
    const std::string sql = MigrationSql(migrations[static_cast<std::size_t>(version)], SqlDialect::Sqlite);
    if (!tx.ok() || !Exec(sql.c_str(), error) || !Exec(bump.c_str(), error) || !tx.Commit()) {
      // The transaction's own BEGIN and COMMIT do not pass error on, so a failure there would
      // otherwise reach the caller without a text.
      if (error && error->empty()) *error = "migration " + std::to_string(version + 1) + " failed";
      return false;
    }
    LogInfo("storage: schema migrated to version " + std::to_string(version + 1));
  }
  return true;
}

// Opens no transaction of its own. CreateAccount and LinkLogin call it inside theirs, so its
// answer still holds when they insert the login.
std::optional<int32_t> SqliteStorage::FindLogin(const LoginKey& login) {
  Statement s(*this, "SELECT uid FROM logins WHERE login_type=?1 AND id_hash=?2");
  s.Bind(1, login.type).Bind(2, login.idHash);
  if (s.Step() == SQLITE_ROW) return static_cast<int32_t>(s.Int(0));
  return std::nullopt;
}

std::optional<Account> SqliteStorage::LoadAccount(int32_t uid) {
  Statement s(*this,
              "SELECT uid, nickname, nation_code, pic_url, avatar_icon, level, exp, game_money, cash, win_count, "
              "lose_count, win_count_ai, lose_count_ai, last_login_at FROM accounts WHERE uid=?1");
  s.Bind(1, uid);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  Account a;
  // The column numbers follow the order of the SELECT list, so a column added in the middle shifts
  // each number after it.
  a.uid = static_cast<int32_t>(s.Int(0));
  a.nickname = s.Text(1);
  a.nationCode = s.Text(2);
  a.picUrl = s.Text(3);
  a.avatarIcon = static_cast<uint8_t>(s.Int(4));
  a.level = static_cast<int16_t>(s.Int(5));
  a.exp = static_cast<int32_t>(s.Int(6));
  a.gameMoney = static_cast<int32_t>(s.Int(7));
  a.cash = static_cast<int32_t>(s.Int(8));
  a.winCount = static_cast<int32_t>(s.Int(9));
  a.loseCount = static_cast<int32_t>(s.Int(10));
  a.winCountAi = static_cast<int32_t>(s.Int(11));
  a.loseCountAi = static_cast<int32_t>(s.Int(12));
  a.lastLoginAt = s.Int(13);
  return a;
}

// Creates the account, its login, its first ledger row and its lobby counters as one unit. The
// checks for a taken nickname and a taken login run inside the write transaction, so no other
// connection can take either before the inserts. If both are taken, the nickname is reported.
CreateResult SqliteStorage::CreateAccount(const NewAccount& n) {
  Transaction tx(*this);
  if (!tx.ok()) return {};
  {
    Statement taken(*this, "SELECT 1 FROM accounts WHERE nickname_key=?1");
    taken.Bind(1, n.nicknameKey);
    if (taken.Step() == SQLITE_ROW) return {StoreStatus::NicknameTaken, 0};
  }
  if (FindLogin(n.login)) return {StoreStatus::LoginTaken, 0};
  Statement insert(*this,
                   "INSERT INTO accounts(nickname, nickname_key, nation_code, pic_url, avatar_icon, level, "
                   "game_money, cash, created_at, last_login_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)");
  insert.Bind(1, n.nickname).Bind(2, n.nicknameKey).Bind(3, n.nationCode).Bind(4, n.picUrl);
  insert.Bind(5, n.avatarIcon).Bind(6, n.level).Bind(7, n.gameMoney).Bind(8, n.cash).Bind(9, n.now);
  if (insert.Step() != SQLITE_DONE) {
    LogFailure("create account");
    return {};
  }
  // Must be read before the next insert on this connection, since the ledger and counter inserts
  // below may replace the value.
  const int64_t uid = sqlite3_last_insert_rowid(m_db);
  // Row ids have 64 bits but a uid has 32. A larger id returns here and the account row is rolled
  // back.
  if (uid <= 0 || uid > std::numeric_limits<int32_t>::max()) return {};
  Statement login(*this, "INSERT INTO logins(login_type, id_hash, uid) VALUES(?1,?2,?3)");
  login.Bind(1, n.login.type).Bind(2, n.login.idHash).Bind(3, uid);
  // ?2 and ?3 serve both as change and as resulting balance: an account starting with 5000 coins
  // gets a row with delta 5000 and balance 5000. The ledger's deltas thus add up to the balance
  // from the first row on.
  Statement ledger(*this,
                   "INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
                   "VALUES(?1,?2,?3,?2,?3,'new account',?4)");
  ledger.Bind(1, uid).Bind(2, n.gameMoney).Bind(3, n.cash).Bind(4, n.now);
  const LobbyCounters& c = n.counters;
  // Columns not named here, such as bonus_series and counters_date, take the defaults of the
  // schema. LoadEconomy reads them later.
  Statement counters(*this,
                     "INSERT INTO lobby_counters(uid, daily_bonus_day, daily_bonus_coin, next_daily_bonus_coin, "
                     "ads_free_count, ads_next_at, ads_crystal_free_count, ads_crystal_next_at, spin_free_count, "
                     "spin_next_at, spin_ads_count, spin_ads_next_at, equip_head, equip_face, equip_neck) "
                     "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)");
  counters.Bind(1, uid).Bind(2, c.dailyBonusDay).Bind(3, c.dailyBonusCoin).Bind(4, c.nextDailyBonusCoin);
  counters.Bind(5, c.adsFreeCount).Bind(6, c.adsNextAt).Bind(7, c.adsCrystalFreeCount).Bind(8, c.adsCrystalNextAt);
  counters.Bind(9, c.spinFreeCount).Bind(10, c.spinNextAt).Bind(11, c.spinAdsCount).Bind(12, c.spinAdsNextAt);
  counters.Bind(13, c.equipHead).Bind(14, c.equipFace).Bind(15, c.equipNeck);
  if (login.Step() != SQLITE_DONE || ledger.Step() != SQLITE_DONE || counters.Step() != SQLITE_DONE) {
    LogFailure("create account");
    return {};
  }
  if (!tx.Commit()) return {};
  return {StoreStatus::Ok, static_cast<int32_t>(uid)};
}

StoreStatus SqliteStorage::UpdateProfile(int32_t uid, std::string_view nationCode, std::string_view picUrl,
                                         uint8_t avatarIcon) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  Statement s(*this, "UPDATE accounts SET nation_code=?2, pic_url=?3, avatar_icon=?4 WHERE uid=?1");
  s.Bind(1, uid).Bind(2, nationCode).Bind(3, picUrl).Bind(4, avatarIcon);
  if (s.Step() != SQLITE_DONE) {
    LogFailure("update profile");
    return StoreStatus::Failed;
  }
  // SQLite counts a matched row even if its values stay the same, so 0 means that the uid does not
  // exist, not that nothing differed.
  if (sqlite3_changes(m_db) == 0) return StoreStatus::NotFound;
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Attaches a further login to an existing account. Linking a login the account already has returns
// Ok and writes nothing, so the call can be repeated; a login owned by another account is refused,
// not moved.
StoreStatus SqliteStorage::LinkLogin(int32_t uid, const LoginKey& login) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  if (const auto owner = FindLogin(login)) return *owner == uid ? StoreStatus::Ok : StoreStatus::LoginTaken;
  Statement exists(*this, "SELECT 1 FROM accounts WHERE uid=?1");
  exists.Bind(1, uid);
  if (exists.Step() != SQLITE_ROW) return StoreStatus::NotFound;
  Statement s(*this, "INSERT INTO logins(login_type, id_hash, uid) VALUES(?1,?2,?3)");
  s.Bind(1, login.type).Bind(2, login.idHash).Bind(3, uid);
  if (s.Step() != SQLITE_DONE) {
    LogFailure("link login");
    return StoreStatus::Failed;
  }
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Replaces the hash of a login while its account stays the same. The row is found by the type and
// hash of from, and only the hash of to is read. A single UPDATE is atomic by itself, so no
// Transaction is needed; inside a batch it joins the batch's transaction.
StoreStatus SqliteStorage::RekeyLogin(const LoginKey& from, const LoginKey& to) {
  Statement s(*this, "UPDATE logins SET id_hash=?3 WHERE login_type=?1 AND id_hash=?2");
  s.Bind(1, from.type).Bind(2, from.idHash).Bind(3, to.idHash);
  if (s.Step() != SQLITE_DONE) {
    LogFailure("rekey login");
    return StoreStatus::Failed;
  }
  return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
}

// Changes both balances of one account and writes the matching ledger row in one transaction. A
// negative delta takes money. The returned balances are the ones just stored.
MoneyResult SqliteStorage::ApplyMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason) {
  Transaction tx(*this);
  if (!tx.ok()) return {};
  Statement read(*this, "SELECT game_money, cash FROM accounts WHERE uid=?1");
  read.Bind(1, uid);
  if (read.Step() != SQLITE_ROW) return {StoreStatus::NotFound};
  // Added in 64 bits, so that two 32-bit values cannot wrap before the range check. A balance of
  // 500 with delta -600 gives -100, and 2147483000 with delta 1000 gives 2147484000, above the
  // limit of 2147483647. Both return Insufficient and change nothing.
  const int64_t money = read.Int(0) + deltaGameMoney;
  const int64_t cash = read.Int(1) + deltaCash;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (money < 0 || cash < 0 || money > kMax || cash > kMax) return {StoreStatus::Insufficient};
  Statement write(*this, "UPDATE accounts SET game_money=?2, cash=?3 WHERE uid=?1");
  write.Bind(1, uid).Bind(2, money).Bind(3, cash);
  Statement ledger(*this,
                   "INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
                   "VALUES(?1,?2,?3,?4,?5,?6,?7)");
  ledger.Bind(1, uid).Bind(2, deltaGameMoney).Bind(3, deltaCash).Bind(4, money).Bind(5, cash).Bind(6, reason);
  ledger.Bind(7, Now());
  if (write.Step() != SQLITE_DONE || ledger.Step() != SQLITE_DONE) {
    LogFailure("apply money");
    return {};
  }
  if (!tx.Commit()) return {};
  return {StoreStatus::Ok, static_cast<int32_t>(money), static_cast<int32_t>(cash)};
}

// The same change as ApplyMoney, for callers that combine it with other writes. It opens no
// transaction: the caller must hold one and return without Commit on false, because the balance
// may already be updated when the ledger insert fails. out is set on each path and carries the
// reason for a refusal.
bool SqliteStorage::ChangeMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason,
                                MoneyResult& out) {
  Statement read(*this, "SELECT game_money, cash FROM accounts WHERE uid=?1");
  read.Bind(1, uid);
  if (read.Step() != SQLITE_ROW) {
    out = {StoreStatus::NotFound};
    return false;
  }
  const int64_t money = read.Int(0) + deltaGameMoney;
  const int64_t cash = read.Int(1) + deltaCash;
  // Closes the read cursor on accounts before the same row is updated.
  read.Reset();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (money < 0 || cash < 0 || money > kMax || cash > kMax) {
    out = {StoreStatus::Insufficient};
    return false;
  }
  Statement write(*this, "UPDATE accounts SET game_money=?2, cash=?3 WHERE uid=?1");
  write.Bind(1, uid).Bind(2, money).Bind(3, cash);
  Statement ledger(*this,
                   "INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
                   "VALUES(?1,?2,?3,?4,?5,?6,?7)");
  ledger.Bind(1, uid).Bind(2, deltaGameMoney).Bind(3, deltaCash).Bind(4, money).Bind(5, cash).Bind(6, reason);
  ledger.Bind(7, Now());
  if (write.Step() != SQLITE_DONE || ledger.Step() != SQLITE_DONE) {
    LogFailure("change money");
    out = {StoreStatus::Failed};
    return false;
  }
  out = {StoreStatus::Ok, static_cast<int32_t>(money), static_cast<int32_t>(cash)};
  return true;
}

// Applies all changes or none: the first refusal returns its status and rolls back those before
// it. A uid listed twice is handled in order, the second change starting from the balance the
// first one left. The entries of after count only when the result is Ok, since a later refusal
// leaves earlier ones filled.
StoreStatus SqliteStorage::ApplyMoneyAll(std::span<const MoneyChange> changes, std::string_view reason,
                                         std::span<MoneyResult> after) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    MoneyResult r;
    if (!ChangeMoney(changes[i].uid, changes[i].deltaGameMoney, changes[i].deltaCash, reason, r)) return r.status;
    // after may be shorter than changes, or empty when the caller does not need the balances.
    if (i < after.size()) after[i] = r;
  }
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Adds experience, level, the win or loss and any coins to one account. Like ChangeMoney it needs
// the caller's transaction, and after false the caller must not commit, because the first UPDATE
// may already have run.
bool SqliteStorage::FinishOnAccount(const MatchFinish& f, std::string_view reason,
                                    const std::function<int16_t(int32_t)>& levelForExp) {
  Statement read(*this, "SELECT exp FROM accounts WHERE uid=?1");
  read.Bind(1, f.uid);
  if (read.Step() != SQLITE_ROW) return false;
  // A negative reward counts as 0, so experience never falls here, and the sum stops at the 32-bit
  // maximum: 2147483600 plus 100 is stored as 2147483647.
  const int64_t exp = std::min<int64_t>(read.Int(0) + std::max(0, f.rewardExp), std::numeric_limits<int32_t>::max());
  read.Reset();
  // The level is computed anew from the total experience, not raised step by step. Without a
  // function it is written as 1. The function runs while the write transaction is open, so a slow
  // one holds up other writers.
  const int16_t level = levelForExp ? levelForExp(static_cast<int32_t>(exp)) : int16_t{1};
  // Matches with ai set have their own pair of counters. Both texts take the same parameters, so
  // one Bind line serves them: a win binds 1 and 0, a loss 0 and 1.
  const char* sql = f.ai ? "UPDATE accounts SET exp=?2, level=?3, win_count_ai=win_count_ai+?4, "
                           "lose_count_ai=lose_count_ai+?5 WHERE uid=?1"
                         : "UPDATE accounts SET exp=?2, level=?3, win_count=win_count+?4, "
                           "lose_count=lose_count+?5 WHERE uid=?1";
  Statement write(*this, sql);
  write.Bind(1, f.uid).Bind(2, exp).Bind(3, level).Bind(4, f.won ? 1 : 0).Bind(5, f.won ? 0 : 1);
  if (write.Step() != SQLITE_DONE) {
    LogFailure("record match finish");
    return false;
  }
  // Skipping zero keeps rows without any change out of the ledger.
  if (f.rewardGameMoney != 0) {
    MoneyResult r;
    if (!ChangeMoney(f.uid, f.rewardGameMoney, 0, reason, r)) return false;
  }
  return true;
}

std::optional<Account> SqliteStorage::RecordMatchFinish(const MatchFinish& finish, std::string_view reason,
                                                        const std::function<int16_t(int32_t)>& levelForExp) {
  {
    // The inner block ends the transaction before the account is read back, so the returned
    // Account shows the stored state.
    Transaction tx(*this);
    if (!tx.ok() || !FinishOnAccount(finish, reason, levelForExp) || !tx.Commit()) return std::nullopt;
  }
  return LoadAccount(finish.uid);
}

// Closes the matches the account still has open and starts a new one, so at most one is open per
// uid. Returns the row id of the new match, or 0 on failure, which SQLite does not assign to a
// first row by itself.
int64_t SqliteStorage::StartComputerMatch(int32_t uid) {
  Transaction tx(*this);
  if (!tx.ok()) return 0;
  const int64_t now = Now();
  Statement close(*this, "UPDATE computer_matches SET ended_at=?2 WHERE uid=?1 AND ended_at IS NULL");
  close.Bind(1, uid).Bind(2, now);
  Statement s(*this, "INSERT INTO computer_matches(uid, started_at) VALUES(?1, ?2)");
  s.Bind(1, uid).Bind(2, now);
  // The order matters: the UPDATE has to run before the INSERT, or it would also close the new
  // match.
  if (close.Step() != SQLITE_DONE || s.Step() != SQLITE_DONE) {
    LogFailure("start computer match");
    return 0;
  }
  const int64_t match = sqlite3_last_insert_rowid(m_db);
  return tx.Commit() ? match : 0;
}

// Returns the start of the open match and how many paid ones ended lately, or nullopt without an
// open match. The clock reading is returned too, so the caller can measure the match's length
// against the same moment as the count.
std::optional<OpenComputerMatch> SqliteStorage::LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) {
  OpenComputerMatch m;
  m.now = Now();
  Statement open(*this, "SELECT started_at FROM computer_matches WHERE uid=?1 AND ended_at IS NULL "
                        "ORDER BY match DESC LIMIT 1");
  open.Bind(1, uid);
  if (open.Step() != SQLITE_ROW) return std::nullopt;
  m.startedAt = open.Int(0);
  Statement paid(*this, "SELECT count(*) FROM computer_matches WHERE uid=?1 AND paid=1 AND ended_at>=?2");
  // The boundary is included: with now 10000 and withinSeconds 3600, a match that ended at 6400
  // still counts.
  paid.Bind(1, uid).Bind(2, m.now - withinSeconds);
  if (paid.Step() != SQLITE_ROW) return std::nullopt;
  m.paidRecently = static_cast<int>(paid.Int(0));
  return m;
}

// Closes the open match and books its result in one transaction. Without an open match nothing is
// booked, so calling it twice for one match pays once.
std::optional<Account> SqliteStorage::EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                                       std::string_view reason,
                                                       const std::function<int16_t(int32_t)>& levelForExp) {
  {
    Transaction tx(*this);
    if (!tx.ok()) return std::nullopt;
    // StartComputerMatch leaves a single open row per uid, so this finds the same match as
    // LoadOpenComputerMatch despite the other sort direction.
    Statement open(*this, "SELECT match FROM computer_matches WHERE uid=?1 AND ended_at IS NULL ORDER BY match LIMIT 1");
    open.Bind(1, finish.uid);
    if (open.Step() != SQLITE_ROW) return std::nullopt;
    const int64_t match = open.Int(0);
    open.Reset();
    // Either kind of reward marks the match as paid, and LoadOpenComputerMatch counts these rows.
    // A match ended without a reward does not use up that count.
    const bool paid = finish.rewardGameMoney > 0 || finish.rewardExp > 0;
    Statement close(*this,
                    "UPDATE computer_matches SET ended_at=?2, player_count=?3, rank=?4, paid=?5 WHERE match=?1");
    close.Bind(1, match).Bind(2, Now()).Bind(3, playerCount).Bind(4, rank).Bind(5, paid ? 1 : 0);
    if (close.Step() != SQLITE_DONE || !FinishOnAccount(finish, reason, levelForExp) || !tx.Commit()) {
      return std::nullopt;
    }
  }
  return LoadAccount(finish.uid);
}

std::optional<LobbyCounters> SqliteStorage::LoadLobbyCounters(int32_t uid) {
  Statement s(*this,
              "SELECT daily_bonus_day, daily_bonus_coin, next_daily_bonus_coin, ads_free_count, ads_next_at, "
              "ads_crystal_free_count, ads_crystal_next_at, spin_free_count, spin_next_at, spin_ads_count, "
              "spin_ads_next_at, equip_head, equip_face, equip_neck FROM lobby_counters WHERE uid=?1");
  s.Bind(1, uid);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  LobbyCounters c;
  c.dailyBonusDay = static_cast<int16_t>(s.Int(0));
  c.dailyBonusCoin = static_cast<int32_t>(s.Int(1));
  c.nextDailyBonusCoin = static_cast<int32_t>(s.Int(2));
  c.adsFreeCount = static_cast<uint8_t>(s.Int(3));
  c.adsNextAt = s.Int(4);
  c.adsCrystalFreeCount = static_cast<uint8_t>(s.Int(5));
  c.adsCrystalNextAt = s.Int(6);
  c.spinFreeCount = static_cast<uint8_t>(s.Int(7));
  c.spinNextAt = s.Int(8);
  c.spinAdsCount = static_cast<uint8_t>(s.Int(9));
  c.spinAdsNextAt = s.Int(10);
  c.equipHead = static_cast<int32_t>(s.Int(11));
  c.equipFace = static_cast<int32_t>(s.Int(12));
  c.equipNeck = static_cast<int32_t>(s.Int(13));
  return c;
}

// Combines two reads of the same lobby_counters row: the counters through LoadLobbyCounters, then
// the bonus fields and their date. An account without that row gives nullopt.
std::optional<EconomyState> SqliteStorage::LoadEconomy(int32_t uid) {
  const auto counters = LoadLobbyCounters(uid);
  if (!counters) return std::nullopt;
  Statement s(*this,
              "SELECT bonus_claim_date, bonus_series, bonus_views, counters_date FROM lobby_counters WHERE uid=?1");
  s.Bind(1, uid);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  EconomyState e;
  e.counters = *counters;
  e.bonusClaimDate = static_cast<int32_t>(s.Int(0));
  e.bonusSeries = static_cast<int16_t>(s.Int(1));
  e.bonusViews = static_cast<uint8_t>(s.Int(2));
  e.countersDate = static_cast<int32_t>(s.Int(3));
  return e;
}

// Stores one lobby action as a whole: an optional item, an optional money change with its ledger
// row, and the complete new counter state. For example, an item for 30 cash on a balance of 50
// adds the item, sets cash to 20 and logs delta -30. The state replaces each stored counter, so
// the caller has to start from what LoadEconomy returned, not from an empty one.
MoneyResult SqliteStorage::CommitEconomy(int32_t uid, const EconomyChange& change) {
  Transaction tx(*this);
  if (!tx.ok()) return {};
  Statement read(*this, "SELECT game_money, cash FROM accounts WHERE uid=?1");
  read.Bind(1, uid);
  if (read.Step() != SQLITE_ROW) return {StoreStatus::NotFound};
  const int64_t money = read.Int(0) + change.deltaGameMoney;
  const int64_t cash = read.Int(1) + change.deltaCash;
  read.Reset();
  // Ownership is checked before the balance, so buying an owned item reports AlreadyOwned even
  // when the money would not suffice.
  if (change.addItem) {
    Statement owned(*this, "SELECT 1 FROM inventory WHERE uid=?1 AND acc_id=?2");
    owned.Bind(1, uid).Bind(2, change.addItem->accId);
    if (owned.Step() == SQLITE_ROW) return {StoreStatus::AlreadyOwned};
  }
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (money < 0 || cash < 0 || money > kMax || cash > kMax) return {StoreStatus::Insufficient};
  if (change.addItem) {
    Statement add(*this, "INSERT INTO inventory(uid, acc_id, equip_type, bought_at) VALUES(?1,?2,?3,?4)");
    add.Bind(1, uid).Bind(2, change.addItem->accId).Bind(3, change.addItem->equipType).Bind(4, change.at);
    if (add.Step() != SQLITE_DONE) {
      LogFailure("add accessory");
      return {};
    }
  }
  // An action that moves no money, such as changing equipment, leaves no ledger row. The balances
  // read above are returned all the same.
  if (change.deltaGameMoney != 0 || change.deltaCash != 0) {
    Statement write(*this, "UPDATE accounts SET game_money=?2, cash=?3 WHERE uid=?1");
    write.Bind(1, uid).Bind(2, money).Bind(3, cash);
    Statement ledger(*this,
                     "INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
                     "VALUES(?1,?2,?3,?4,?5,?6,?7)");
    ledger.Bind(1, uid).Bind(2, change.deltaGameMoney).Bind(3, change.deltaCash).Bind(4, money).Bind(5, cash);
    ledger.Bind(6, change.reason).Bind(7, change.at);
    if (write.Step() != SQLITE_DONE || ledger.Step() != SQLITE_DONE) {
      LogFailure("economy money");
      return {};
    }
  }
  const EconomyState& e = change.state;
  const LobbyCounters& c = e.counters;
  Statement state(*this,
                  "UPDATE lobby_counters SET daily_bonus_day=?2, daily_bonus_coin=?3, next_daily_bonus_coin=?4, "
                  "ads_free_count=?5, ads_next_at=?6, ads_crystal_free_count=?7, ads_crystal_next_at=?8, "
                  "spin_free_count=?9, spin_next_at=?10, spin_ads_count=?11, spin_ads_next_at=?12, equip_head=?13, "
                  "equip_face=?14, equip_neck=?15, bonus_claim_date=?16, bonus_series=?17, bonus_views=?18, "
                  "counters_date=?19 WHERE uid=?1");
  state.Bind(1, uid).Bind(2, c.dailyBonusDay).Bind(3, c.dailyBonusCoin).Bind(4, c.nextDailyBonusCoin);
  state.Bind(5, c.adsFreeCount).Bind(6, c.adsNextAt).Bind(7, c.adsCrystalFreeCount).Bind(8, c.adsCrystalNextAt);
  state.Bind(9, c.spinFreeCount).Bind(10, c.spinNextAt).Bind(11, c.spinAdsCount).Bind(12, c.spinAdsNextAt);
  state.Bind(13, c.equipHead).Bind(14, c.equipFace).Bind(15, c.equipNeck).Bind(16, e.bonusClaimDate);
  state.Bind(17, e.bonusSeries).Bind(18, e.bonusViews).Bind(19, e.countersDate);
  // Exactly one row must match. For an account without a counter row the UPDATE succeeds but
  // changes nothing, and the item and money written above are then rolled back.
  if (state.Step() != SQLITE_DONE || sqlite3_changes(m_db) != 1) {
    LogFailure("economy state");
    return {};
  }
  if (!tx.Commit()) return {};
  return {StoreStatus::Ok, static_cast<int32_t>(money), static_cast<int32_t>(cash)};
}

std::vector<InventoryItem> SqliteStorage::LoadInventory(int32_t uid) {
  std::vector<InventoryItem> items;
  // Oldest purchase first. rowid settles items bought within the same second, so the order stays
  // the same between loads.
  Statement s(*this, "SELECT acc_id, equip_type FROM inventory WHERE uid=?1 ORDER BY bought_at, rowid");
  s.Bind(1, uid);
  while (s.Step() == SQLITE_ROW) {
    items.push_back({static_cast<int32_t>(s.Int(0)), static_cast<uint8_t>(s.Int(1))});
  }
  return items;
}

// Stores many login times with a single commit. A uid without an account matches no row and is
// passed over without an error; for a uid listed twice the later entry stays.
StoreStatus SqliteStorage::RecordLogins(std::span<const LoginTime> logins) {
  if (logins.empty()) return StoreStatus::Ok;
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  Statement s(*this, "UPDATE accounts SET last_login_at=?2 WHERE uid=?1");
  for (const LoginTime& l : logins) {
    s.Bind(1, l.uid).Bind(2, l.at);
    if (s.Step() != SQLITE_DONE) {
      LogFailure("record logins");
      return StoreStatus::Failed;
    }
    // SQLite refuses to bind a statement that has been stepped and not reset, so without this the
    // next round would run with the previous values.
    s.Reset();
  }
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// ---- friends ------------------------------------------------------------------------------------

bool SqliteStorage::AccountExists(int32_t uid) {
  Statement s(*this, "SELECT 1 FROM accounts WHERE uid=?1");
  s.Bind(1, uid);
  return s.Step() == SQLITE_ROW;
}

// Counts accepted links from both sides, since a friendship is one row whichever account asked.
// Requests still waiting do not count towards the limit.
int SqliteStorage::FriendCount(int32_t uid) {
  Statement s(*this, "SELECT COUNT(*) FROM friend_links WHERE accepted=1 AND (requester=?1 OR target=?1)");
  s.Bind(1, uid);
  return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

// Stores a waiting request from one account to the other. Checks and insert share one write
// transaction, so two requests cannot both pass the checks first and then both be stored.
FriendStatus SqliteStorage::AddFriendRequest(int32_t from, int32_t to, int maxFriends) {
  if (from == to) return FriendStatus::Oneself;
  Transaction tx(*this);
  if (!tx.ok()) return FriendStatus::Failed;
  if (!AccountExists(to) || !AccountExists(from)) return FriendStatus::UnknownUser;
  {
    // Searches both directions and ignores accepted, so an existing friendship, a repeated request
    // and a request that crosses one from the other side all return Twice.
    Statement link(*this,
                   "SELECT 1 FROM friend_links WHERE (requester=?1 AND target=?2) OR (requester=?2 AND target=?1)");
    link.Bind(1, from).Bind(2, to);
    if (link.Step() == SQLITE_ROW) return FriendStatus::Twice;
  }
  // With a maximum of 50, an account with 49 friends passes and one with 50 is refused.
  // LimitReached concerns the caller's side, TargetLimit the other.
  if (FriendCount(from) >= maxFriends) return FriendStatus::LimitReached;
  if (FriendCount(to) >= maxFriends) return FriendStatus::TargetLimit;
  Statement insert(*this, "INSERT INTO friend_links(requester, target, accepted, created_at) VALUES(?1,?2,0,?3)");
  insert.Bind(1, from).Bind(2, to).Bind(3, Now());
  if (insert.Step() != SQLITE_DONE) {
    LogFailure("friend request");
    return FriendStatus::Failed;
  }
  return tx.Commit() ? FriendStatus::Ok : FriendStatus::Failed;
}

// owner is the account that received the request. Accepting turns the waiting row into the
// friendship; refusing deletes it, so the same request can be sent again later.
FriendStatus SqliteStorage::AnswerFriendRequest(int32_t owner, int32_t requester, bool accept, int maxFriends) {
  if (owner == requester) return FriendStatus::Oneself;
  Transaction tx(*this);
  if (!tx.ok()) return FriendStatus::Failed;
  {
    Statement pending(*this, "SELECT 1 FROM friend_links WHERE requester=?1 AND target=?2 AND accepted=0");
    pending.Bind(1, requester).Bind(2, owner);
    if (pending.Step() != SQLITE_ROW) return FriendStatus::NoRequest;
  }
  if (accept) {
    // Checked again because either side may have gained friends since the request was sent. A
    // refusal here leaves the request waiting.
    if (FriendCount(owner) >= maxFriends) return FriendStatus::LimitReached;
    if (FriendCount(requester) >= maxFriends) return FriendStatus::TargetLimit;
    Statement s(*this, "UPDATE friend_links SET accepted=1 WHERE requester=?1 AND target=?2");
    s.Bind(1, requester).Bind(2, owner);
    if (s.Step() != SQLITE_DONE) {
      LogFailure("accept friend");
      return FriendStatus::Failed;
    }
  } else {
    Statement s(*this, "DELETE FROM friend_links WHERE requester=?1 AND target=?2");
    s.Bind(1, requester).Bind(2, owner);
    if (s.Step() != SQLITE_DONE) {
      LogFailure("refuse friend");
      return FriendStatus::Failed;
    }
  }
  return tx.Commit() ? FriendStatus::Ok : FriendStatus::Failed;
}

// Works from either side of the friendship. Waiting requests do not match accepted=1 and remain;
// they are answered through AnswerFriendRequest.
FriendStatus SqliteStorage::RemoveFriend(int32_t owner, int32_t other) {
  if (owner == other) return FriendStatus::Oneself;
  Transaction tx(*this);
  if (!tx.ok()) return FriendStatus::Failed;
  Statement s(*this,
              "DELETE FROM friend_links WHERE accepted=1 AND ((requester=?1 AND target=?2) OR "
              "(requester=?2 AND target=?1))");
  s.Bind(1, owner).Bind(2, other);
  if (s.Step() != SQLITE_DONE) {
    LogFailure("remove friend");
    return FriendStatus::Failed;
  }
  if (sqlite3_changes(m_db) == 0) return FriendStatus::NotFriends;
  return tx.Commit() ? FriendStatus::Ok : FriendStatus::Failed;
}

bool SqliteStorage::AreFriends(int32_t a, int32_t b) {
  Statement s(*this,
              "SELECT 1 FROM friend_links WHERE accepted=1 AND ((requester=?1 AND target=?2) OR "
              "(requester=?2 AND target=?1))");
  s.Bind(1, a).Bind(2, b);
  return s.Step() == SQLITE_ROW;
}

// Lists friends and incoming requests, oldest link first. For uid 7, an accepted row 7 to 9 gives
// friend 9 and a waiting row 4 to 7 gives a request from 4, while a waiting row 7 to 5 is left out
// because it is for 5 to answer.
std::vector<FriendEntry> SqliteStorage::LoadFriends(int32_t uid) {
  // Ids are collected first so that the link query is finished before LoadAccount runs its own
  // statement for each.
  std::vector<std::pair<int32_t, bool>> links;
  {
    Statement s(*this,
                "SELECT CASE WHEN requester=?1 THEN target ELSE requester END, accepted FROM friend_links "
                "WHERE (accepted=1 AND (requester=?1 OR target=?1)) OR (accepted=0 AND target=?1) "
                "ORDER BY created_at, requester, target");
    s.Bind(1, uid);
    while (s.Step() == SQLITE_ROW) links.emplace_back(static_cast<int32_t>(s.Int(0)), s.Int(1) == 0);
  }
  std::vector<FriendEntry> entries;
  entries.reserve(links.size());
  for (const auto& [other, isRequest] : links) {
    // An id whose account cannot be loaded is skipped, so the result may be shorter than links.
    if (auto account = LoadAccount(other)) entries.push_back({std::move(*account), isRequest});
  }
  return entries;
}

// --- running online matches ---

StoreStatus SqliteStorage::StartLiveMatch(const LiveMatch& match, std::string_view reason,
                                          std::span<MoneyResult> after) {
  // The match row, the players' payments and the record of what each one staked are stored
  // together. If one player cannot pay, the payments already taken from the others are rolled back
  // and the match does not exist.
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  Statement insert(*this,
                   "INSERT INTO live_matches(room, format, setup, started_at, channel) VALUES(?1,?2,?3,?4,?5)");
  insert.Bind(1, match.room).Bind(2, match.format).Bind(3, match.setup).Bind(4, match.startedAt).Bind(5, match.channel);
  if (insert.Step() != SQLITE_DONE) {
    LogFailure("start live match");
    return StoreStatus::Failed;
  }
  for (std::size_t i = 0; i < match.stakes.size(); ++i) {
    const LiveMatchStake& stake = match.stakes[i];
    MoneyResult r;
    // The stake is a positive amount, so it is negated to take it from the balance.
    // RefundLiveMatch adds the same stored amount back.
    if (!ChangeMoney(stake.uid, -stake.gameMoney, 0, reason, r)) return r.status;
    if (i < after.size()) after[i] = r;
    Statement held(*this, "INSERT INTO live_match_stakes(room, uid, game_money) VALUES(?1,?2,?3)");
    held.Bind(1, match.room).Bind(2, stake.uid).Bind(3, stake.gameMoney);
    if (held.Step() != SQLITE_DONE) {
      LogFailure("start live match");
      return StoreStatus::Failed;
    }
  }
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Adds steps behind those already stored for the match. If one insert fails none of them stays, so
// the sequence has no gap.
StoreStatus SqliteStorage::AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> steps) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  // One query tells whether the match exists and which number comes next. With steps 0 to 4 stored
  // the next is 5, so two new steps get 5 and 6; COALESCE gives 0 for a match without steps. The
  // write lock keeps another connection from taking the same numbers.
  Statement next(*this,
                 "SELECT (SELECT COUNT(*) FROM live_matches WHERE room=?1), "
                 "(SELECT COALESCE(MAX(seq) + 1, 0) FROM live_match_steps WHERE room=?1)");
  next.Bind(1, room);
  if (next.Step() != SQLITE_ROW) return StoreStatus::Failed;
  if (next.Int(0) == 0) return StoreStatus::NotFound;
  int64_t seq = next.Int(1);
  next.Reset();
  for (const LiveMatchStep& step : steps) {
    Statement insert(*this,
                     "INSERT INTO live_match_steps(room, seq, kind, player_order, value) VALUES(?1,?2,?3,?4,?5)");
    insert.Bind(1, room).Bind(2, seq++).Bind(3, step.kind).Bind(4, step.order).Bind(5, step.value);
    if (insert.Step() != SQLITE_DONE) {
      LogFailure("store match steps");
      return StoreStatus::Failed;
    }
  }
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Books one seat's result at most once. The mark in live_match_paid and the reward are committed
// together, so a crash leaves both or neither and the call can be repeated. The current account is
// returned in either case.
std::optional<Account> SqliteStorage::RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& finish,
                                                            std::string_view reason,
                                                            const std::function<int16_t(int32_t)>& levelForExp) {
  {
    Transaction tx(*this);
    if (!tx.ok()) return std::nullopt;
    Statement mark(*this, "INSERT OR IGNORE INTO live_match_paid(room, player_order, uid) VALUES(?1,?2,?3)");
    mark.Bind(1, room).Bind(2, order).Bind(3, finish.uid);
    if (mark.Step() != SQLITE_DONE) {
      LogFailure("record live match finish");
      return std::nullopt;
    }
    // A seat paid before (a replay after a restart) changes nothing more.
    if (sqlite3_changes(m_db) == 1 && !FinishOnAccount(finish, reason, levelForExp)) return std::nullopt;
    if (!tx.Commit()) return std::nullopt;
  }
  return LoadAccount(finish.uid);
}

// Rebuilds the matches that were still running. Stakes come back in the order they were inserted
// and steps by seq, so they can be replayed in the order they were appended.
std::vector<LiveMatch> SqliteStorage::LoadLiveMatches() {
  std::vector<LiveMatch> matches;
  {
    Statement s(*this, "SELECT room, format, setup, started_at, channel FROM live_matches ORDER BY room");
    while (s.Step() == SQLITE_ROW) {
      LiveMatch m;
      m.room = static_cast<int32_t>(s.Int(0));
      m.format = static_cast<int32_t>(s.Int(1));
      m.setup = s.Text(2);
      m.startedAt = s.Int(3);
      m.channel = static_cast<int32_t>(s.Int(4));
      matches.push_back(std::move(m));
    }
  }
  for (LiveMatch& m : matches) {
    // Both statements go out of scope at the end of each round and are reset, so the next match
    // can use the same cached texts.
    Statement stakes(*this, "SELECT uid, game_money FROM live_match_stakes WHERE room=?1 ORDER BY rowid");
    stakes.Bind(1, m.room);
    while (stakes.Step() == SQLITE_ROW) {
      m.stakes.push_back({static_cast<int32_t>(stakes.Int(0)), static_cast<int32_t>(stakes.Int(1))});
    }
    Statement steps(*this, "SELECT kind, player_order, value FROM live_match_steps WHERE room=?1 ORDER BY seq");
    steps.Bind(1, m.room);
    while (steps.Step() == SQLITE_ROW) {
      m.steps.push_back({static_cast<uint8_t>(steps.Int(0)), static_cast<uint8_t>(steps.Int(1)),
                         static_cast<int32_t>(steps.Int(2))});
    }
  }
  return matches;
}

// Removes the match from all four tables. It opens no transaction, so the caller must hold one and
// not commit on false, or part of the match would remain.
bool SqliteStorage::DropLiveMatch(int32_t room) {
  // The live_matches row goes last, after the rows that carry its room number. Foreign keys are
  // enforced on this connection, so a row that others refer to could not go first.
  static constexpr const char* kDrops[] = {
      "DELETE FROM live_match_steps WHERE room=?1", "DELETE FROM live_match_paid WHERE room=?1",
      "DELETE FROM live_match_stakes WHERE room=?1", "DELETE FROM live_matches WHERE room=?1"};
  for (const char* sql : kDrops) {
    Statement drop(*this, sql);
    drop.Bind(1, room);
    if (drop.Step() != SQLITE_DONE) {
      LogFailure("drop live match");
      return false;
    }
  }
  return true;
}

// Keeps the dice record and removes the running match in the same transaction, so the room number
// is found in one table or the other throughout, as MatchNumberKept needs. No stakes are returned
// here; that is what RefundLiveMatch does.
StoreStatus SqliteStorage::EndLiveMatch(int32_t room, std::string_view diceRecordJson) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  Statement keep(*this, "INSERT OR REPLACE INTO dice_records(room, record, ended_at) VALUES(?1,?2,?3)");
  keep.Bind(1, room).Bind(2, diceRecordJson).Bind(3, Now());
  if (keep.Step() != SQLITE_DONE) {
    LogFailure("end live match");
    return StoreStatus::Failed;
  }
  if (!DropLiveMatch(room)) return StoreStatus::Failed;
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Gives stakes back and removes the match. Accounts marked in live_match_paid are left out, as
// their result is already booked: if 1, 2 and 3 staked 100 each and 2 is marked, only 1 and 3 get
// 100. If one refund fails, none is stored and the match remains.
StoreStatus SqliteStorage::RefundLiveMatch(int32_t room, std::string_view reason) {
  Transaction tx(*this);
  if (!tx.ok()) return StoreStatus::Failed;
  // The list is read completely before money moves, so the query is closed when ChangeMoney starts
  // writing.
  std::vector<LiveMatchStake> back;
  {
    Statement s(*this,
                "SELECT uid, game_money FROM live_match_stakes WHERE room=?1 AND uid NOT IN "
                "(SELECT uid FROM live_match_paid WHERE room=?1) ORDER BY rowid");
    s.Bind(1, room);
    while (s.Step() == SQLITE_ROW) back.push_back({static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1))});
  }
  for (const LiveMatchStake& stake : back) {
    MoneyResult r;
    if (stake.gameMoney != 0 && !ChangeMoney(stake.uid, stake.gameMoney, 0, reason, r)) return r.status;
  }
  if (!DropLiveMatch(room)) return StoreStatus::Failed;
  return tx.Commit() ? StoreStatus::Ok : StoreStatus::Failed;
}

// Returns the newest count records, oldest first. The query has to sort downwards for LIMIT to
// keep the newest, and the reversal restores the order of time: from 1 to 5 with count 3 it reads
// 5, 4, 3 and returns 3, 4, 5.
std::vector<KeptDiceRecord> SqliteStorage::LoadDiceRecords(std::size_t count) {
  std::vector<KeptDiceRecord> records;
  Statement s(*this, "SELECT room, record FROM dice_records ORDER BY ended_at DESC, room DESC LIMIT ?1");
  // Limited because a huge count could turn negative as int64_t, and SQLite takes a negative LIMIT
  // as no limit.
  s.Bind(1, static_cast<int64_t>(std::min<std::size_t>(count, std::numeric_limits<int32_t>::max())));
  while (s.Step() == SQLITE_ROW) records.push_back({static_cast<int32_t>(s.Int(0)), s.Text(1)});
  std::reverse(records.begin(), records.end());
  return records;
}

bool SqliteStorage::MatchNumberKept(int32_t room) {
  Statement s(*this,
              "SELECT EXISTS(SELECT 1 FROM live_matches WHERE room=?1) OR "
              "EXISTS(SELECT 1 FROM dice_records WHERE room=?1)");
  s.Bind(1, room);
  // When the database does not answer, the number counts as taken: a new room takes another.
  return s.Step() != SQLITE_ROW || s.Int(0) != 0;
}

// Finds the highest number in use strictly below the given one, among running matches and kept
// records. With below 1000, a running match 12 and records 40 and 1005, the result is 40. It is 0
// when there is none or the query fails.
int32_t SqliteStorage::HighestMatchNumber(int32_t below) {
  Statement s(*this,
              "SELECT MAX(COALESCE((SELECT MAX(room) FROM live_matches WHERE room<?1), 0), "
              "COALESCE((SELECT MAX(room) FROM dice_records WHERE room<?1), 0))");
  s.Bind(1, below);
  return s.Step() == SQLITE_ROW ? static_cast<int32_t>(s.Int(0)) : 0;
}

}  // namespace server
