/*
 * Stores accounts, money, friends and matches in PostgreSQL over one libpq connection. Calls that
 * change several rows pass a lambda to Transact, which runs it between BEGIN and COMMIT and may
 * run it again from the start, so the lambdas reset their status first. Exec sends the statements
 * with bound parameters and reports through m_retry and m_lastFailure, which Transact works with.
 * Between BeginBatch and CommitBatch, Transact uses savepoints inside one outer transaction
 * instead. Rows are locked before the values that depend on them are read, accounts in uid order.
 */
#include "storage/postgres_storage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>
#include <type_traits>
#include <utility>

#include "log/log.h"
#include "storage/migrations.h"

namespace server {

namespace {

// Whole seconds of this server's clock, the unit of the started_at, ended_at and ledger times
// written here.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Runs of one transaction body, the first included, before Transact gives up.
constexpr int kAttempts = 8;
// Balances, exp and uids sit in 64-bit columns but are handed out as int32_t, so sums are checked
// against this bound before they are stored.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Held by the transaction that migrates, so servers starting together migrate one after another.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7402611)";

// Deadlock and serialization failures: PostgreSQL rolled the transaction back and it may be rerun.
bool Retryable(const char* sqlState) {
  // An error raised by libpq itself, such as a lost connection, carries no SQLSTATE; null
  // therefore counts as not retryable.
  return sqlState && (std::string_view(sqlState) == "40001" || std::string_view(sqlState) == "40P01");
}

// Replaces libpq's default of printing notices to stderr. CREATE TABLE IF NOT EXISTS in Migrate
// raises one when the table is already there.
void QuietNotice(void*, const char* message) { LogDebug(std::string("postgres: ") + message); }

}  // namespace

// One bound parameter, sent as text (PostgreSQL converts it to the column's type); never part of
// the SQL text.
class PostgresStorage::Arg {
 public:
  // Takes integers of any width, and bool, as decimal digits: an avatarIcon of 7 is sent as the
  // text "7".
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  Arg(T v) : m_text(std::to_string(static_cast<int64_t>(v))) {}  // NOLINT: implicit by design
  Arg(std::string_view v) : m_text(v) {}                          // NOLINT
  // Going from std::string through string_view would take two user-defined conversions, which the
  // braces of an Exec call do not allow; hence a constructor for each string type.
  Arg(const std::string& v) : m_text(v) {}                        // NOLINT
  Arg(const char* v) : m_text(v) {}                               // NOLINT
  const char* c_str() const { return m_text.c_str(); }
  int size() const { return static_cast<int>(m_text.size()); }

 private:
  // An own copy, so the pointers Exec collects stay valid as long as its argument list does, even
  // when the argument was a temporary string.
  std::string m_text;
};

// A statement's result, cleared when it goes out of scope.
class PostgresStorage::Result {
 public:
  explicit Result(PGresult* r = nullptr) : m_r(r) {}
  // PQclear ignores null, so an empty or moved-from Result needs no check.
  ~Result() { PQclear(m_r); }
  Result(Result&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
  // The swap leaves the old result in the source object, whose destructor clears it.
  Result& operator=(Result&& o) noexcept {
    std::swap(m_r, o.m_r);
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  // PQresultStatus answers PGRES_FATAL_ERROR for a null result, so it may be asked before m_r is
  // tested.
  bool ok() const {
    const ExecStatusType s = PQresultStatus(m_r);
    return m_r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
  }
  // Zero stands for a failed statement as well as for an empty answer. Callers that must tell them
  // apart test ok() first.
  int rows() const { return ok() ? PQntuples(m_r) : 0; }
  // Rows an INSERT, UPDATE or DELETE changed.
  int64_t changed() const {
    // PQcmdTuples gives the count as text, such as "3", and an empty text for a failure or a
    // command without a count; n then stays 0.
    const char* t = m_r ? PQcmdTuples(m_r) : "";
    int64_t n = 0;
    std::from_chars(t, t + std::char_traits<char>::length(t), n);
    return n;
  }
  // Precondition: the row lies below rows(). An SQL NULL arrives as an empty text and reads as 0,
  // because from_chars leaves v untouched.
  int64_t Int(int row, int col) const {
    const char* t = PQgetvalue(m_r, row, col);
    int64_t v = 0;
    std::from_chars(t, t + PQgetlength(m_r, row, col), v);
    return v;
  }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(m_r, row, col), static_cast<std::size_t>(PQgetlength(m_r, row, col)));
  }
  const char* sqlState() const { return m_r ? PQresultErrorField(m_r, PG_DIAG_SQLSTATE) : nullptr; }
  const char* message() const { return m_r ? PQresultErrorMessage(m_r) : "no result"; }

 private:
  PGresult* m_r = nullptr;
};

// Only the two URI forms count. The keyword form, such as "host=db dbname=game", does not match
// and OpenStorage takes it for a file path.
bool PostgresStorage::IsConnectionString(std::string_view db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

// Builds a text for logs from the parsed options, for example "postgresql host=db port=5432
// dbname=game". When parsing fails a fixed text is returned in place of libpq's message, which can
// quote parts of the string.
std::string PostgresStorage::Describe(const std::string& conninfo) {
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &err);
  if (!options) {
    PQfreemem(err);
    return "postgresql (unreadable connection string)";
  }
  std::string text = "postgresql";
  // The array ends with an entry whose keyword is null. Options the string does not set have no
  // value and are skipped.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    const std::string_view key = o->keyword;
    if (!o->val || !*o->val || key == "password") continue;
    // A list of what may be shown: an option not named here, for example sslkey, stays out of the
    // text without further care.
    if (key == "host" || key == "hostaddr" || key == "port" || key == "dbname" || key == "user") {
      text += " " + std::string(key) + "=" + o->val;
    }
  }
  PQconninfoFree(options);
  return text;
}

// PQconnectdb returns an object even when connecting fails, and null only when memory runs out. So
// the status has to be tested, and the failed connection still has to be finished.
std::unique_ptr<PostgresStorage> PostgresStorage::Open(const std::string& conninfo, std::string* error) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // The message is copied before PQfinish, since PQerrorMessage points into the connection.
    if (error) *error = std::string("cannot connect to ") + Describe(conninfo) + ": " +
                        (conn ? PQerrorMessage(conn) : "out of memory");
    PQfinish(conn);
    return nullptr;
  }
  PQsetNoticeProcessor(conn, QuietNotice, nullptr);
  // From here the storage owns the connection: when Migrate fails, its destructor closes it.
  std::unique_ptr<PostgresStorage> storage(new PostgresStorage(conn));
  if (!storage->Migrate(error)) return nullptr;
  return storage;
}

PostgresStorage::~PostgresStorage() { PQfinish(m_conn); }

// PQstatus tells what libpq last noticed and does not ask the server, so a dropped connection
// shows up after a statement has failed on it. PQreset then connects again with the same settings
// and blocks until that is decided. It must not be called inside a transaction, which would be
// lost with the old connection.
bool PostgresStorage::Connected() {
  if (PQstatus(m_conn) == CONNECTION_OK) return true;
  LogWarn("storage: connection to postgresql lost; reconnecting");
  PQreset(m_conn);
  m_prepared.clear();  // prepared statements belong to the old connection
  return PQstatus(m_conn) == CONNECTION_OK;
}

// Runs one statement and returns its Result; failures are not thrown but show as ok() being false.
// A deadlock or serialization failure sets m_retry for Transact to act on, another failure goes to
// m_lastFailure and the log. Outside a transaction the statement commits by itself.
PostgresStorage::Result PostgresStorage::Exec(const char* sql, std::initializer_list<Arg> args) {
  constexpr int kMaxArgs = 32;
  const char* values[kMaxArgs];
  int lengths[kMaxArgs];
  int n = 0;
  if (!m_inTransaction && !Connected()) return Result();
  for (const Arg& a : args) {
    // A longer list is refused, not cut. The longest one here is the counters update in
    // CommitEconomy, with 19 values.
    if (n == kMaxArgs) return Result();
    values[n] = a.c_str();
    lengths[n] = a.size();
    ++n;
  }
  // values and lengths point into args, which outlive this call, so the statement can be sent a
  // second time unchanged.
  auto run = [&] {
    // Statements without parameters, such as BEGIN and COMMIT, are sent directly and take no place
    // in m_prepared.
    return Result(n == 0 ? PQexecParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)
                         : ExecPrepared(sql, n, values, lengths));
  };
  Result r = run();
  // A read outside a transaction changes nothing, so when the connection turns out lost it is read
  // again on a new one.
  if (!r.ok() && !m_inTransaction && PQstatus(m_conn) != CONNECTION_OK && std::string_view(sql).starts_with("SELECT") &&
      Connected()) {
    // Connected has emptied m_prepared, so this run prepares the statement anew on the new
    // connection.
    r = run();
  }
  if (!r.ok()) {
    if (Retryable(r.sqlState())) {
      m_retry = true;
      LogDebug(std::string("storage: transaction will run again: ") + r.message());
    } else {
      // libpq ends its messages with a newline. It is trimmed for the log and so that the
      // comparison with m_lastFailure sees equal texts.
      std::string text = r.message();
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      if (text.empty()) text = PQerrorMessage(m_conn);
      // A failure that repeats (a database that refuses while a change is written again) is logged once.
      if (text != m_lastFailure) LogError("storage: " + text);
      // Transact clears this after a successful commit, so the same failure is logged again when
      // it returns after a success.
      m_lastFailure = text;
    }
  }
  return r;
}

// Uses the SQL text as the key for a server-side statement name. A statement prepared inside a
// transaction stays prepared after a rollback, so m_prepared needs no undoing there; it is emptied
// only when the connection is replaced.
PGresult* PostgresStorage::ExecPrepared(const char* sql, int n, const char* const* values, const int* lengths) {
  // Each statement with parameters is prepared once per connection and then only bound and run.
  auto [it, fresh] = m_prepared.try_emplace(sql, "");
  if (fresh) {
    // The size already counts the new entry, so names run "s1", "s2" and so on. An entry whose
    // preparation failed is erased, and its number goes to the next statement without a clash, as
    // the server holds nothing under it.
    it->second = "s" + std::to_string(m_prepared.size());
    // Without given types the server infers each parameter's type from its place in the statement,
    // which is how the text "7" becomes a BIGINT.
    Result prepared(PQprepare(m_conn, it->second.c_str(), sql, n, nullptr));
    if (!prepared.ok()) {
      m_prepared.erase(it);
      return PQexecParams(m_conn, sql, n, nullptr, values, lengths, nullptr, 0);  // reports the error
    }
  }
  return PQexecPrepared(m_conn, it->second.c_str(), n, values, lengths, nullptr, 0);
}

bool PostgresStorage::Command(const char* sql) { return Exec(sql).ok(); }

// Runs the body in a transaction and repeats it from BEGIN when PostgreSQL reports a deadlock or
// serialization failure. The body may therefore run up to kAttempts times: it has to reset what it
// captured and must do nothing outside the database that cannot be repeated. It uses helpers such
// as ChangeMoney and must not call Transact itself, since an inner COMMIT would end the outer
// transaction.
PostgresStorage::TxOutcome PostgresStorage::Transact(const std::function<TxEnd()>& body) {
  if (m_inBatch) return TransactInBatch(body);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!Connected()) {
      m_lastFailure = "no connection to postgresql: " + std::string(PQerrorMessage(m_conn));
      return TxOutcome::Failed;
    }
    // A flag left from the attempt before would make a good run count as refused.
    m_retry = false;
    // A connection the database closed while idle shows at the first statement: nothing of the
    // transaction has run yet, so it begins again on a new connection.
    if (!Command("BEGIN") && (PQstatus(m_conn) == CONNECTION_OK || !Connected() || !Command("BEGIN"))) {
      // Reached when BEGIN is refused on a working connection, when no new connection can be made,
      // or when the second BEGIN fails on the new one.
      return TxOutcome::Failed;
    }
    // Until COMMIT or ROLLBACK a lost connection is never replaced: a new one would run the rest of
    // the transaction's statements outside it.
    m_inTransaction = true;
    const TxEnd end = body();
    // A failed statement aborts the transaction, and COMMIT would then roll it back quietly: a body
    // that asks to commit an aborted transaction has failed.
    const bool aborted = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
    if (end == TxEnd::Commit && !m_retry && !aborted) {
      // m_inTransaction is still set here, so Exec cannot move the COMMIT to a new connection,
      // where it would have nothing to commit.
      const bool committed = Command("COMMIT");
      m_inTransaction = false;
      if (committed && !m_retry) {
        m_lastFailure.clear();
        return TxOutcome::Committed;
      }
      // A connection lost during COMMIT also ends here and is not tried again: the server may have
      // stored the transaction already, and a second run would then apply it twice.
      if (!m_retry) return TxOutcome::Failed;
      continue;  // the commit itself was refused for a serialization failure: nothing was stored
    }
    // Exec sets m_retry but does not clear it, so the reason for going round again survives the
    // ROLLBACK. On a lost connection this command fails too, and the server drops the open
    // transaction itself.
    Command("ROLLBACK");
    m_inTransaction = false;
    // RolledBack tells only that the body asked for it. Why it did is in the status the body left
    // behind, which is why callers return that status for this outcome.
    if (!m_retry) return end == TxEnd::Rollback ? TxOutcome::RolledBack : TxOutcome::Failed;
  }
  m_lastFailure = "transaction gave up after " + std::to_string(kAttempts) + " attempts";
  LogError("storage: " + m_lastFailure);
  return TxOutcome::Failed;
}

// Runs one call as a savepoint inside the open batch, so a call that rolls back undoes its own
// statements and leaves the earlier calls in place. Committed means here that the savepoint was
// released; the change becomes lasting with CommitBatch.
PostgresStorage::TxOutcome PostgresStorage::TransactInBatch(const std::function<TxEnd()>& body) {
  // Once the batch is broken, later calls fail at once without running their bodies.
  if (m_batchBroken) return TxOutcome::Failed;
  m_retry = false;
  if (!Command("SAVEPOINT call")) {
    m_batchBroken = true;
    return TxOutcome::Failed;
  }
  const TxEnd end = body();
  const bool aborted = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
  if (end == TxEnd::Commit && !m_retry && !aborted) {
    if (Command("RELEASE SAVEPOINT call")) {
      m_lastFailure.clear();
      return TxOutcome::Committed;
    }
    // Without a clean release the state of the outer transaction is not known, so the whole batch
    // is given up.
    m_batchBroken = true;
    return TxOutcome::Failed;
  }
  // ROLLBACK TO also works in an aborted transaction and makes it usable again, but keeps the
  // savepoint. The RELEASE removes it, or one would pile up for each call rolled back.
  if (!Command("ROLLBACK TO SAVEPOINT call") || !Command("RELEASE SAVEPOINT call")) m_batchBroken = true;
  // A deadlock or a serialization failure involves the locks the whole batch holds: the batch is
  // given up and its calls run again one by one, where such a failure reruns the transaction.
  if (m_retry) {
    m_batchBroken = true;
    return TxOutcome::Failed;
  }
  return end == TxEnd::Rollback ? TxOutcome::RolledBack : TxOutcome::Failed;
}

// Opens the outer transaction for a group of calls. The connection is checked first because Exec
// does not replace it until CommitBatch has run. The flags are set after BEGIN succeeded, so a
// failed start leaves later calls with their own transactions. Batches do not nest: a second start
// returns false.
bool PostgresStorage::BeginBatch() {
  if (m_inBatch || !Connected() || !Command("BEGIN")) return false;
  m_inBatch = true;
  m_inTransaction = true;
  m_batchBroken = false;
  return true;
}

// Ends the batch and tells whether its calls were stored. When a broken batch returns false, calls
// that answered Committed inside it have been undone with it, so the caller has to repeat them.
bool PostgresStorage::CommitBatch() {
  if (!m_inBatch) return false;
  m_inBatch = false;
  // PQTRANS_INTRANS means open and without error. COMMIT on an aborted transaction would roll back
  // yet count as a command that succeeded, so the state is tested beforehand.
  const bool broken = m_batchBroken || PQtransactionStatus(m_conn) != PQTRANS_INTRANS;
  m_batchBroken = false;
  // The flag may still be set by a call within the batch; here it has to speak for the COMMIT
  // alone.
  m_retry = false;
  const bool committed = !broken && Command("COMMIT") && !m_retry;
  if (!committed) Command("ROLLBACK");
  // Cleared last, so neither COMMIT nor ROLLBACK can be sent on a new connection.
  m_inTransaction = false;
  return committed;
}

// Returns -1 when the read fails or the table does not hold exactly one row; Migrate stops on
// that.
int PostgresStorage::SchemaVersion() {
  Result r = Exec("SELECT version FROM schema_version");
  return r.rows() == 1 ? static_cast<int>(r.Int(0, 0)) : -1;
}

// Applies one migration per round until the version equals the number of migrations. From version
// 5 of 7, the rounds run entries 5 and 6 of the list, and a third finds 7 and sets done.
// PostgreSQL's schema changes are transactional, so a migration and its new version number are
// stored together or not at all.
bool PostgresStorage::Migrate(std::string* error) {
  const auto migrations = Migrations();
  const int total = static_cast<int>(migrations.size());
  std::string failure;
  // One transaction per migration, each under the migration lock and from a version read under it.
  for (;;) {
    bool done = false;
    int applied = 0;
    const TxOutcome outcome = Transact([&] {
      done = false;
      // The lock comes before the table is created, because two servers creating it at once could
      // collide. It belongs to the transaction and goes with COMMIT or ROLLBACK. The INSERT adds
      // the row with version 0 once, on a new database.
      if (!Command(kMigrationLock) ||
          !Command("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)") ||
          !Command("INSERT INTO schema_version(version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version)")) {
        failure = "cannot read the schema version: " + std::string(PQerrorMessage(m_conn));
        return TxEnd::Rollback;
      }
      const int version = SchemaVersion();
      if (version < 0 || version > total) {
        failure = "database schema version " + std::to_string(version) + " is newer than this server's " +
                  std::to_string(total);
        return TxEnd::Rollback;
      }
      if (version == total) {
        done = true;
        return TxEnd::Commit;
      }
      // The version doubles as the index of the next migration: version 0 runs the first entry and
      // leads to version 1.
      const std::string sql = MigrationSql(migrations[static_cast<std::size_t>(version)], SqlDialect::Postgres);
      // PQexec accepts several statements in one text, which the migrations need; PQexecParams,
      // behind Exec, takes one.
      Result r(PQexec(m_conn, sql.c_str()));
      if (!r.ok() || !Exec("UPDATE schema_version SET version=$1", {version + 1}).ok()) {
        failure = "migration " + std::to_string(version + 1) + " failed: " + r.message();
        return TxEnd::Rollback;
      }
      applied = version + 1;
      return TxEnd::Commit;
    });
    if (outcome != TxOutcome::Committed) {
      // failure stays empty when the body did not set it, for example when no transaction could
      // begin; the connection's own message is used then.
      if (error) *error = failure.empty() ? "migration failed: " + std::string(PQerrorMessage(m_conn)) : failure;
      return false;
    }
    if (done) return true;
    LogInfo("storage: schema migrated to version " + std::to_string(applied));
  }
}

// Locks the account rows until the transaction ends and returns how many exist, or -1 on failure.
// The list is sorted and freed of duplicates, so {9, 4, 9} is sent as "{4,9}" and gives 2 when
// both exist. The common order keeps two transactions from each holding a row the other waits for.
// An empty list locks nothing and returns 0. Outside a transaction the locks would end with the
// statement.
int PostgresStorage::LockAccounts(std::vector<int32_t> uids) {
  std::sort(uids.begin(), uids.end());
  uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
  std::string array = "{";
  for (std::size_t i = 0; i < uids.size(); ++i) array += (i ? "," : "") + std::to_string(uids[i]);
  array += "}";
  Result r = Exec("SELECT uid FROM accounts WHERE uid = ANY($1::bigint[]) ORDER BY uid FOR UPDATE", {array});
  return r.ok() ? r.rows() : -1;
}

// No value means either an unknown sign-in id or a failed read.
std::optional<int32_t> PostgresStorage::FindLogin(const LoginKey& login) {
  Result r = Exec("SELECT uid FROM logins WHERE login_type=$1 AND id_hash=$2", {login.type, login.idHash});
  if (r.rows() == 1) return static_cast<int32_t>(r.Int(0, 0));
  return std::nullopt;
}

// The reads below go by column position, so a change to the SELECT list has to be matched in the
// numbers. No value means no such account or a failed read.
std::optional<Account> PostgresStorage::LoadAccount(int32_t uid) {
  Result r = Exec(
      "SELECT uid, nickname, nation_code, pic_url, avatar_icon, level, exp, game_money, cash, win_count, "
      "lose_count, win_count_ai, lose_count_ai, last_login_at FROM accounts WHERE uid=$1",
      {uid});
  if (r.rows() != 1) return std::nullopt;
  Account a;
  a.uid = static_cast<int32_t>(r.Int(0, 0));
  a.nickname = r.Text(0, 1);
  a.nationCode = r.Text(0, 2);
  a.picUrl = r.Text(0, 3);
  a.avatarIcon = static_cast<uint8_t>(r.Int(0, 4));
  a.level = static_cast<int16_t>(r.Int(0, 5));
  a.exp = static_cast<int32_t>(r.Int(0, 6));
  a.gameMoney = static_cast<int32_t>(r.Int(0, 7));
  a.cash = static_cast<int32_t>(r.Int(0, 8));
  a.winCount = static_cast<int32_t>(r.Int(0, 9));
  a.loseCount = static_cast<int32_t>(r.Int(0, 10));
  a.winCountAi = static_cast<int32_t>(r.Int(0, 11));
  a.loseCountAi = static_cast<int32_t>(r.Int(0, 12));
  a.lastLoginAt = r.Int(0, 13);
  return a;
}

// Creates the account, its sign-in id, its first ledger entry and its counters in one transaction,
// so no account exists without the other three.
CreateResult PostgresStorage::CreateAccount(const NewAccount& n) {
  CreateResult result;
  const TxOutcome outcome = Transact([&] {
    result = {};
    // A nickname or sign-in id taken meanwhile by another server is a conflict, not an error.
    Result account = Exec(
        "INSERT INTO accounts(nickname, nickname_key, nation_code, pic_url, avatar_icon, level, game_money, cash, "
        "created_at, last_login_at) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$9) ON CONFLICT (nickname_key) DO NOTHING "
        "RETURNING uid",
        {n.nickname, n.nicknameKey, n.nationCode, n.picUrl, n.avatarIcon, n.level, n.gameMoney, n.cash, n.now});
    if (!account.ok()) return TxEnd::Rollback;
    // The statement succeeded but returned no uid: the conflict clause found the nickname_key in
    // use and inserted nothing.
    if (account.rows() == 0) {
      result.status = StoreStatus::NicknameTaken;
      return TxEnd::Rollback;
    }
    const int64_t uid = account.Int(0, 0);
    // The identity column is 64 bits wide, while accounts are addressed by int32_t; a number
    // outside that range is not handed out.
    if (uid <= 0 || uid > kInt32Max) return TxEnd::Rollback;
    Result login = Exec("INSERT INTO logins(login_type, id_hash, uid) VALUES($1,$2,$3) ON CONFLICT DO NOTHING",
                        {n.login.type, n.login.idHash, uid});
    if (!login.ok()) return TxEnd::Rollback;
    // A plain INSERT would raise an error on the duplicate and abort the transaction. With DO
    // NOTHING the count of 0 tells it apart from a failure, and the rollback removes the account
    // inserted above.
    if (login.changed() == 0) {
      result.status = StoreStatus::LoginTaken;
      return TxEnd::Rollback;
    }
    const LobbyCounters& c = n.counters;
    // $2 and $3 serve as both change and balance: a start with 1000 is written as delta 1000,
    // balance 1000. The ledger thus accounts for the balance from its first entry.
    if (!Exec("INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
              "VALUES($1,$2,$3,$2,$3,'new account',$4)",
              {uid, n.gameMoney, n.cash, n.now})
             .ok() ||
        !Exec("INSERT INTO lobby_counters(uid, daily_bonus_day, daily_bonus_coin, next_daily_bonus_coin, "
              "ads_free_count, ads_next_at, ads_crystal_free_count, ads_crystal_next_at, spin_free_count, "
              "spin_next_at, spin_ads_count, spin_ads_next_at, equip_head, equip_face, equip_neck) "
              "VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15)",
              {uid, c.dailyBonusDay, c.dailyBonusCoin, c.nextDailyBonusCoin, c.adsFreeCount, c.adsNextAt,
               c.adsCrystalFreeCount, c.adsCrystalNextAt, c.spinFreeCount, c.spinNextAt, c.spinAdsCount,
               c.spinAdsNextAt, c.equipHead, c.equipFace, c.equipNeck})
             .ok()) {
      return TxEnd::Rollback;
    }
    result = {StoreStatus::Ok, static_cast<int32_t>(uid)};
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? CreateResult{} : result;
}

// PostgreSQL counts matched rows even when the new values equal the old ones, so a count of 0
// means that the account does not exist.
StoreStatus PostgresStorage::UpdateProfile(int32_t uid, std::string_view nationCode, std::string_view picUrl,
                                           uint8_t avatarIcon) {
  Result r = Exec("UPDATE accounts SET nation_code=$2, pic_url=$3, avatar_icon=$4 WHERE uid=$1",
                  {uid, nationCode, picUrl, avatarIcon});
  if (!r.ok()) return StoreStatus::Failed;
  return r.changed() == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
}

// Locks the account before inserting, so a missing account is reported as NotFound and not as a
// foreign key error.
StoreStatus PostgresStorage::LinkLogin(int32_t uid, const LoginKey& login) {
  StoreStatus status = StoreStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = StoreStatus::Failed;
    const int exists = LockAccounts({uid});
    if (exists < 0) return TxEnd::Rollback;
    if (exists == 0) {
      status = StoreStatus::NotFound;
      return TxEnd::Rollback;
    }
    Result insert = Exec("INSERT INTO logins(login_type, id_hash, uid) VALUES($1,$2,$3) ON CONFLICT DO NOTHING",
                         {login.type, login.idHash, uid});
    if (!insert.ok()) return TxEnd::Rollback;
    if (insert.changed() == 0) {  // the id is linked already: to this account, or to another
      const auto owner = FindLogin(login);
      // Linking the same id to the same account again answers Ok. The rollback loses nothing, as
      // the insert added no row.
      status = owner && *owner == uid ? StoreStatus::Ok : StoreStatus::LoginTaken;
      return TxEnd::Rollback;
    }
    status = StoreStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? StoreStatus::Failed : status;
}

// Changes one balance and writes the matching ledger entry. It opens no transaction of its own:
// the caller runs it inside Transact and rolls back on false, with out telling the reason. A
// result below zero or above kInt32Max is refused as Insufficient.
bool PostgresStorage::ChangeMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason,
                                  MoneyResult& out) {
  // The row stays locked until the transaction ends: no other server reads the old balance meanwhile.
  Result read = Exec("SELECT game_money, cash FROM accounts WHERE uid=$1 FOR UPDATE", {uid});
  if (!read.ok()) {
    out = {StoreStatus::Failed};
    return false;
  }
  if (read.rows() != 1) {
    out = {StoreStatus::NotFound};
    return false;
  }
  // Added in 64 bits so the sum cannot overflow: 2147483647 + 1 gives 2147483648 and is refused by
  // the test below, as is 100 - 150 = -50.
  const int64_t money = read.Int(0, 0) + deltaGameMoney;
  const int64_t cash = read.Int(0, 1) + deltaCash;
  if (money < 0 || cash < 0 || money > kInt32Max || cash > kInt32Max) {
    out = {StoreStatus::Insufficient};
    return false;
  }
  if (!Exec("UPDATE accounts SET game_money=$2, cash=$3 WHERE uid=$1", {uid, money, cash}).ok() ||
      !Exec("INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
            "VALUES($1,$2,$3,$4,$5,$6,$7)",
            {uid, deltaGameMoney, deltaCash, money, cash, reason, Now()})
           .ok()) {
    out = {StoreStatus::Failed};
    return false;
  }
  out = {StoreStatus::Ok, static_cast<int32_t>(money), static_cast<int32_t>(cash)};
  return true;
}

// A refusal such as Insufficient comes back as RolledBack and keeps its status in result; Failed
// discards whatever the body had filled in.
MoneyResult PostgresStorage::ApplyMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash,
                                        std::string_view reason) {
  MoneyResult result;
  const TxOutcome outcome = Transact([&] {
    result = {};
    return ChangeMoney(uid, deltaGameMoney, deltaCash, reason, result) ? TxEnd::Commit : TxEnd::Rollback;
  });
  return outcome == TxOutcome::Failed ? MoneyResult{} : result;
}

// Applies the changes together or not at all: the first refusal rolls back those before it and
// becomes the returned status. A missing account is not noticed by the lock but by ChangeMoney, as
// NotFound. Entries in after hold good only when Ok is returned, since they are filled in along
// the way.
StoreStatus PostgresStorage::ApplyMoneyAll(std::span<const MoneyChange> changes, std::string_view reason,
                                           std::span<MoneyResult> after) {
  StoreStatus status = StoreStatus::Failed;
  std::vector<int32_t> uids;
  for (const MoneyChange& c : changes) uids.push_back(c.uid);
  const TxOutcome outcome = Transact([&] {
    status = StoreStatus::Failed;
    // All rows locked up front in uid order, so two servers staking overlapping rooms cannot deadlock.
    if (LockAccounts(uids) < 0) return TxEnd::Rollback;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      MoneyResult r;
      if (!ChangeMoney(changes[i].uid, changes[i].deltaGameMoney, changes[i].deltaCash, reason, r)) {
        status = r.status;
        return TxEnd::Rollback;
      }
      // after may be shorter than changes, or empty when the caller does not need the balances.
      if (i < after.size()) after[i] = r;
    }
    status = StoreStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? StoreStatus::Failed : status;
}

// Adds exp, level, one win or loss and the money reward to an account, within the caller's
// transaction. False asks the caller to roll back, which also undoes the exp already written when
// the money step fails.
bool PostgresStorage::FinishOnAccount(const MatchFinish& f, std::string_view reason,
                                      const std::function<int16_t(int32_t)>& levelForExp) {
  Result read = Exec("SELECT exp FROM accounts WHERE uid=$1 FOR UPDATE", {f.uid});
  if (read.rows() != 1) return false;
  // A negative reward counts as 0, and the sum stops at the int32 limit: 2147483600 + 100 is
  // stored as 2147483647.
  const int64_t exp = std::min<int64_t>(read.Int(0, 0) + std::max(0, f.rewardExp), kInt32Max);
  const int16_t level = levelForExp ? levelForExp(static_cast<int32_t>(exp)) : int16_t{1};
  // Column names cannot be bound as parameters, so the counters against the computer and those
  // against players need two statements.
  const char* sql = f.ai ? "UPDATE accounts SET exp=$2, level=$3, win_count_ai=win_count_ai+$4, "
                           "lose_count_ai=lose_count_ai+$5 WHERE uid=$1"
                         : "UPDATE accounts SET exp=$2, level=$3, win_count=win_count+$4, "
                           "lose_count=lose_count+$5 WHERE uid=$1";
  if (!Exec(sql, {f.uid, exp, level, f.won ? 1 : 0, f.won ? 0 : 1}).ok()) return false;
  // A reward of 0 leaves no ledger entry.
  if (f.rewardGameMoney != 0) {
    MoneyResult r;
    if (!ChangeMoney(f.uid, f.rewardGameMoney, 0, reason, r)) return false;
  }
  return true;
}

// The account is read again after the transaction, so the caller gets the new level, counters and
// balance as stored.
std::optional<Account> PostgresStorage::RecordMatchFinish(const MatchFinish& finish, std::string_view reason,
                                                          const std::function<int16_t(int32_t)>& levelForExp) {
  const TxOutcome outcome = Transact(
      [&] { return FinishOnAccount(finish, reason, levelForExp) ? TxEnd::Commit : TxEnd::Rollback; });
  if (outcome != TxOutcome::Committed) return std::nullopt;
  return LoadAccount(finish.uid);
}

// Returns the new match's number, or 0 when none was started.
int64_t PostgresStorage::StartComputerMatch(int32_t uid) {
  int64_t match = 0;
  const TxOutcome outcome = Transact([&] {
    match = 0;
    // The account's lock keeps one open match per account when two servers start one at once.
    if (LockAccounts({uid}) != 1) return TxEnd::Rollback;
    const int64_t now = Now();
    // A match left open is closed without a rank and with paid still 0, so it brings no reward and
    // does not count among the paid ones.
    if (!Exec("UPDATE computer_matches SET ended_at=$2 WHERE uid=$1 AND ended_at IS NULL", {uid, now}).ok()) {
      return TxEnd::Rollback;
    }
    Result r = Exec("INSERT INTO computer_matches(uid, started_at) VALUES($1, $2) RETURNING match", {uid, now});
    if (r.rows() != 1) return TxEnd::Rollback;
    match = r.Int(0, 0);
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Committed ? match : 0;
}

// Tells when the newest open match began and how many paid matches ended within the window. The
// clock is read once, so the caller can compare startedAt with the same now: with now 1000000 and
// a window of 86400, matches ended at 913600 or later count.
std::optional<OpenComputerMatch> PostgresStorage::LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) {
  OpenComputerMatch m;
  m.now = Now();
  Result open = Exec(
      "SELECT started_at FROM computer_matches WHERE uid=$1 AND ended_at IS NULL ORDER BY match DESC LIMIT 1", {uid});
  if (open.rows() != 1) return std::nullopt;
  m.startedAt = open.Int(0, 0);
  Result paid = Exec("SELECT count(*) FROM computer_matches WHERE uid=$1 AND paid=1 AND ended_at>=$2",
                     {uid, m.now - withinSeconds});
  if (paid.rows() != 1) return std::nullopt;
  m.paidRecently = static_cast<int>(paid.Int(0, 0));
  return m;
}

// Replaces the hash of a sign-in id and keeps its account and type; to.type is not used. A new
// hash that already exists for this type breaks the primary key and gives Failed.
StoreStatus PostgresStorage::RekeyLogin(const LoginKey& from, const LoginKey& to) {
  Result r = Exec("UPDATE logins SET id_hash=$3 WHERE login_type=$1 AND id_hash=$2", {from.type, from.idHash, to.idHash});
  if (!r.ok()) return StoreStatus::Failed;
  return r.changed() == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
}

// Closes the account's open match and pays its reward in one transaction. Without an open match
// nothing is paid and no value is returned, so a repeated end brings no second reward.
std::optional<Account> PostgresStorage::EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                                         std::string_view reason,
                                                         const std::function<int16_t(int32_t)>& levelForExp) {
  const TxOutcome outcome = Transact([&] {
    // The account's lock makes two ends of one match (from two servers) close it once.
    if (LockAccounts({finish.uid}) != 1) return TxEnd::Rollback;
    Result open = Exec(
        "SELECT match FROM computer_matches WHERE uid=$1 AND ended_at IS NULL ORDER BY match LIMIT 1 FOR UPDATE",
        {finish.uid});
    if (open.rows() != 1) return TxEnd::Rollback;
    // A match ended without money or exp is stored as unpaid, and LoadOpenComputerMatch leaves it
    // out of paidRecently.
    const bool paid = finish.rewardGameMoney > 0 || finish.rewardExp > 0;
    if (!Exec("UPDATE computer_matches SET ended_at=$2, player_count=$3, rank=$4, paid=$5 WHERE match=$1",
              {open.Int(0, 0), Now(), playerCount, rank, paid ? 1 : 0})
             .ok() ||
        !FinishOnAccount(finish, reason, levelForExp)) {
      return TxEnd::Rollback;
    }
    return TxEnd::Commit;
  });
  if (outcome != TxOutcome::Committed) return std::nullopt;
  return LoadAccount(finish.uid);
}

std::optional<LobbyCounters> PostgresStorage::LoadLobbyCounters(int32_t uid) {
  const auto economy = LoadEconomy(uid);
  if (!economy) return std::nullopt;
  return economy->counters;
}

// Columns are read by position, in the order of the SELECT. No value means no counters row or a
// failed read.
std::optional<EconomyState> PostgresStorage::LoadEconomy(int32_t uid) {
  Result r = Exec(
      "SELECT daily_bonus_day, daily_bonus_coin, next_daily_bonus_coin, ads_free_count, ads_next_at, "
      "ads_crystal_free_count, ads_crystal_next_at, spin_free_count, spin_next_at, spin_ads_count, "
      "spin_ads_next_at, equip_head, equip_face, equip_neck, bonus_claim_date, bonus_series, bonus_views, "
      "counters_date FROM lobby_counters WHERE uid=$1",
      {uid});
  if (r.rows() != 1) return std::nullopt;
  EconomyState e;
  LobbyCounters& c = e.counters;
  c.dailyBonusDay = static_cast<int16_t>(r.Int(0, 0));
  c.dailyBonusCoin = static_cast<int32_t>(r.Int(0, 1));
  c.nextDailyBonusCoin = static_cast<int32_t>(r.Int(0, 2));
  c.adsFreeCount = static_cast<uint8_t>(r.Int(0, 3));
  c.adsNextAt = r.Int(0, 4);
  c.adsCrystalFreeCount = static_cast<uint8_t>(r.Int(0, 5));
  c.adsCrystalNextAt = r.Int(0, 6);
  c.spinFreeCount = static_cast<uint8_t>(r.Int(0, 7));
  c.spinNextAt = r.Int(0, 8);
  c.spinAdsCount = static_cast<uint8_t>(r.Int(0, 9));
  c.spinAdsNextAt = r.Int(0, 10);
  c.equipHead = static_cast<int32_t>(r.Int(0, 11));
  c.equipFace = static_cast<int32_t>(r.Int(0, 12));
  c.equipNeck = static_cast<int32_t>(r.Int(0, 13));
  e.bonusClaimDate = static_cast<int32_t>(r.Int(0, 14));
  e.bonusSeries = static_cast<int16_t>(r.Int(0, 15));
  e.bonusViews = static_cast<uint8_t>(r.Int(0, 16));
  e.countersDate = static_cast<int32_t>(r.Int(0, 17));
  return e;
}

MoneyResult PostgresStorage::CommitEconomy(int32_t uid, const EconomyChange& change) {
  MoneyResult result;
  const TxOutcome outcome = Transact([&] {
    result = {};
    Result read = Exec("SELECT game_money, cash FROM accounts WHERE uid=$1 FOR UPDATE", {uid});
    if (!read.ok()) return TxEnd::Rollback;
    if (read.rows() != 1) {
      result.status = StoreStatus::NotFound;
      return TxEnd::Rollback;
    }
    const int64_t money = read.Int(0, 0) + change.deltaGameMoney;
    const int64_t cash = read.Int(0, 1) + change.deltaCash;
    // Ownership is tested before the balance, so buying an owned item without enough money answers
    // AlreadyOwned.
    if (change.addItem) {
      Result owned = Exec("SELECT 1 FROM inventory WHERE uid=$1 AND acc_id=$2", {uid, change.addItem->accId});
      if (!owned.ok()) return TxEnd::Rollback;
      if (owned.rows() > 0) {
        result.status = StoreStatus::AlreadyOwned;
        return TxEnd::Rollback;
      }
    }
    if (money < 0 || cash < 0 || money > kInt32Max || cash > kInt32Max) {
      result.status = StoreStatus::Insufficient;
      return TxEnd::Rollback;
    }
    if (change.addItem && !Exec("INSERT INTO inventory(uid, acc_id, equip_type, bought_at) VALUES($1,$2,$3,$4)",
                                {uid, change.addItem->accId, change.addItem->equipType, change.at})
                               .ok()) {
      return TxEnd::Rollback;
    }
    // Actions that move no money, such as a change of equipment, leave the balance and the ledger
    // alone.
    if (change.deltaGameMoney != 0 || change.deltaCash != 0) {
      if (!Exec("UPDATE accounts SET game_money=$2, cash=$3 WHERE uid=$1", {uid, money, cash}).ok() ||
          !Exec("INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at) "
                "VALUES($1,$2,$3,$4,$5,$6,$7)",
                {uid, change.deltaGameMoney, change.deltaCash, money, cash, change.reason, change.at})
               .ok()) {
        return TxEnd::Rollback;
      }
    }
    const EconomyState& e = change.state;
    const LobbyCounters& c = e.counters;
    Result state = Exec(
        "UPDATE lobby_counters SET daily_bonus_day=$2, daily_bonus_coin=$3, next_daily_bonus_coin=$4, "
        "ads_free_count=$5, ads_next_at=$6, ads_crystal_free_count=$7, ads_crystal_next_at=$8, "
        "spin_free_count=$9, spin_next_at=$10, spin_ads_count=$11, spin_ads_next_at=$12, equip_head=$13, "
        "equip_face=$14, equip_neck=$15, bonus_claim_date=$16, bonus_series=$17, bonus_views=$18, "
        "counters_date=$19 WHERE uid=$1",
        {uid, c.dailyBonusDay, c.dailyBonusCoin, c.nextDailyBonusCoin, c.adsFreeCount, c.adsNextAt,
         c.adsCrystalFreeCount, c.adsCrystalNextAt, c.spinFreeCount, c.spinNextAt, c.spinAdsCount, c.spinAdsNextAt,
         c.equipHead, c.equipFace, c.equipNeck, e.bonusClaimDate, e.bonusSeries, e.bonusViews, e.countersDate});
    // A failed update also counts 0 changed rows, so this one test covers the error and the
    // missing counters row.
    if (state.changed() != 1) return TxEnd::Rollback;
    result = {StoreStatus::Ok, static_cast<int32_t>(money), static_cast<int32_t>(cash)};
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? MoneyResult{} : result;
}

// In order of purchase; rowid settles items bought within the same second. It is the identity
// column that the {rowid} mark adds for PostgreSQL.
std::vector<InventoryItem> PostgresStorage::LoadInventory(int32_t uid) {
  std::vector<InventoryItem> items;
  Result r = Exec("SELECT acc_id, equip_type FROM inventory WHERE uid=$1 ORDER BY bought_at, rowid", {uid});
  for (int i = 0; i < r.rows(); ++i) {
    items.push_back({static_cast<int32_t>(r.Int(i, 0)), static_cast<uint8_t>(r.Int(i, 1))});
  }
  return items;
}

// One transaction for the whole span, so the times are stored together or not at all. A uid that
// matches no account updates nothing and is no failure; for a uid listed twice the later entry
// stands.
StoreStatus PostgresStorage::RecordLogins(std::span<const LoginTime> logins) {
  if (logins.empty()) return StoreStatus::Ok;
  const TxOutcome outcome = Transact([&] {
    for (const LoginTime& l : logins) {
      if (!Exec("UPDATE accounts SET last_login_at=$2 WHERE uid=$1", {l.uid, l.at}).ok()) return TxEnd::Rollback;
    }
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Committed ? StoreStatus::Ok : StoreStatus::Failed;
}

// ---- friends ------------------------------------------------------------------------------------
// Every change of a pair first locks both accounts (in uid order), so two servers cannot both add the
// pair or both fill a list past its limit.

int PostgresStorage::FriendCount(int32_t uid) {
  // A pair has one row whichever side asked, so both columns are searched; open requests do not
  // count. A failed count answers 0, but it also spoils the caller's transaction, so nothing is
  // stored on the strength of it.
  Result r = Exec("SELECT COUNT(*) FROM friend_links WHERE accepted=1 AND (requester=$1 OR target=$1)", {uid});
  return r.rows() == 1 ? static_cast<int>(r.Int(0, 0)) : 0;
}

// Stores an open request after checking accounts, existing links and both limits, in that order.
// LimitReached concerns the asking side, TargetLimit the other.
FriendStatus PostgresStorage::AddFriendRequest(int32_t from, int32_t to, int maxFriends) {
  if (from == to) return FriendStatus::Oneself;
  FriendStatus status = FriendStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = FriendStatus::Failed;
    const int found = LockAccounts({from, to});
    if (found < 0) return TxEnd::Rollback;
    // Equal uids were turned away above; LockAccounts would merge them and could not reach 2.
    if (found != 2) {
      status = FriendStatus::UnknownUser;
      return TxEnd::Rollback;
    }
    // The primary key covers one direction only, so a request from the other side has to be looked
    // for here. An open request counts as Twice just as a friendship does.
    Result link = Exec(
        "SELECT 1 FROM friend_links WHERE (requester=$1 AND target=$2) OR (requester=$2 AND target=$1)", {from, to});
    if (!link.ok()) return TxEnd::Rollback;
    if (link.rows() > 0) {
      status = FriendStatus::Twice;
      return TxEnd::Rollback;
    }
    if (FriendCount(from) >= maxFriends) {
      status = FriendStatus::LimitReached;
      return TxEnd::Rollback;
    }
    if (FriendCount(to) >= maxFriends) {
      status = FriendStatus::TargetLimit;
      return TxEnd::Rollback;
    }
    if (!Exec("INSERT INTO friend_links(requester, target, accepted, created_at) VALUES($1,$2,0,$3)",
              {from, to, Now()})
             .ok()) {
      return TxEnd::Rollback;
    }
    status = FriendStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? FriendStatus::Failed : status;
}

// Answers the request that requester sent to owner; the direction matters, so nobody can accept a
// request of their own. A missing account is not reported apart: it has no request and gives
// NoRequest.
FriendStatus PostgresStorage::AnswerFriendRequest(int32_t owner, int32_t requester, bool accept, int maxFriends) {
  if (owner == requester) return FriendStatus::Oneself;
  FriendStatus status = FriendStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = FriendStatus::Failed;
    if (LockAccounts({owner, requester}) < 0) return TxEnd::Rollback;
    Result pending =
        Exec("SELECT 1 FROM friend_links WHERE requester=$1 AND target=$2 AND accepted=0", {requester, owner});
    if (!pending.ok()) return TxEnd::Rollback;
    if (pending.rows() == 0) {
      status = FriendStatus::NoRequest;
      return TxEnd::Rollback;
    }
    // The limits are checked again because either list may have filled since the request was made.
    // At a limit the request stays open and can be answered later. A refusal deletes the row, so
    // the same request can be made again.
    if (accept) {
      if (FriendCount(owner) >= maxFriends) {
        status = FriendStatus::LimitReached;
        return TxEnd::Rollback;
      }
      if (FriendCount(requester) >= maxFriends) {
        status = FriendStatus::TargetLimit;
        return TxEnd::Rollback;
      }
      if (!Exec("UPDATE friend_links SET accepted=1 WHERE requester=$1 AND target=$2", {requester, owner}).ok()) {
        return TxEnd::Rollback;
      }
    } else if (!Exec("DELETE FROM friend_links WHERE requester=$1 AND target=$2", {requester, owner}).ok()) {
      return TxEnd::Rollback;
    }
    status = FriendStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? FriendStatus::Failed : status;
}

// Works from either side, as the row keeps who once asked. An open request is left alone and gives
// NotFriends.
FriendStatus PostgresStorage::RemoveFriend(int32_t owner, int32_t other) {
  if (owner == other) return FriendStatus::Oneself;
  FriendStatus status = FriendStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = FriendStatus::Failed;
    if (LockAccounts({owner, other}) < 0) return TxEnd::Rollback;
    Result r = Exec(
        "DELETE FROM friend_links WHERE accepted=1 AND ((requester=$1 AND target=$2) OR "
        "(requester=$2 AND target=$1))",
        {owner, other});
    if (!r.ok()) return TxEnd::Rollback;
    if (r.changed() == 0) {
      status = FriendStatus::NotFriends;
      return TxEnd::Rollback;
    }
    status = FriendStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? FriendStatus::Failed : status;
}

// The order of the two uids does not matter. A failed read answers false.
bool PostgresStorage::AreFriends(int32_t a, int32_t b) {
  Result r = Exec(
      "SELECT 1 FROM friend_links WHERE accepted=1 AND ((requester=$1 AND target=$2) OR "
      "(requester=$2 AND target=$1))",
      {a, b});
  return r.rows() > 0;
}

// Lists friends and the requests waiting for this account's answer. For uid 5, an accepted row 5
// to 8 gives 8 as a friend and an open row 9 to 5 gives 9 as a request, while an open row 5 to 7
// is left out. An account that cannot be loaded is skipped.
std::vector<FriendEntry> PostgresStorage::LoadFriends(int32_t uid) {
  std::vector<std::pair<int32_t, bool>> links;
  {
    Result r = Exec(
        "SELECT CASE WHEN requester=$1 THEN target ELSE requester END, accepted FROM friend_links "
        "WHERE (accepted=1 AND (requester=$1 OR target=$1)) OR (accepted=0 AND target=$1) "
        "ORDER BY created_at, requester, target",
        {uid});
    for (int i = 0; i < r.rows(); ++i) links.emplace_back(static_cast<int32_t>(r.Int(i, 0)), r.Int(i, 1) == 0);
  }
  std::vector<FriendEntry> entries;
  entries.reserve(links.size());
  for (const auto& [other, isRequest] : links) {
    if (auto account = LoadAccount(other)) entries.push_back({std::move(*account), isRequest});
  }
  return entries;
}

// --- running online matches ---

StoreStatus PostgresStorage::StartLiveMatch(const LiveMatch& match, std::string_view reason,
                                            std::span<MoneyResult> after) {
  StoreStatus status = StoreStatus::Failed;
  std::vector<int32_t> uids;
  for (const LiveMatchStake& stake : match.stakes) uids.push_back(stake.uid);
  const TxOutcome outcome = Transact([&] {
    status = StoreStatus::Failed;
    // All stakers locked up front in uid order (as ApplyMoneyAll), then the match with its stakes.
    if (LockAccounts(uids) < 0) return TxEnd::Rollback;
    // Goes in before the stakes, which refer to it by foreign key. A room number already in use
    // breaks the primary key, and nothing is taken.
    if (!Exec("INSERT INTO live_matches(room, format, setup, started_at, channel) VALUES($1,$2,$3,$4,$5)",
              {match.room, match.format, match.setup, match.startedAt, match.channel})
             .ok()) {
      return TxEnd::Rollback;
    }
    for (std::size_t i = 0; i < match.stakes.size(); ++i) {
      const LiveMatchStake& stake = match.stakes[i];
      MoneyResult r;
      // A stake of 500 is taken as a change of -500. One player without enough money rolls back
      // the match and the stakes taken before.
      if (!ChangeMoney(stake.uid, -stake.gameMoney, 0, reason, r)) {
        status = r.status;
        return TxEnd::Rollback;
      }
      if (i < after.size()) after[i] = r;
      // The order of these inserts becomes the rowid order in which LoadLiveMatches returns the
      // stakes.
      if (!Exec("INSERT INTO live_match_stakes(room, uid, game_money) VALUES($1,$2,$3)",
                {match.room, stake.uid, stake.gameMoney})
               .ok()) {
        return TxEnd::Rollback;
      }
    }
    status = StoreStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? StoreStatus::Failed : status;
}

// Gives two answers: the return value tells whether the query worked, found whether the match
// exists. Callers treat a missing match differently, so it is not an error here. The lock holds
// until the caller's transaction ends.
bool PostgresStorage::LockLiveMatch(int32_t room, bool& found) {
  Result r = Exec("SELECT room FROM live_matches WHERE room=$1 FOR UPDATE", {room});
  found = r.rows() == 1;
  return r.ok();
}

StoreStatus PostgresStorage::AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> steps) {
  StoreStatus status = StoreStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = StoreStatus::Failed;
    // The match's row lock orders two writers of one room, so their sequence numbers never collide.
    bool found = false;
    if (!LockLiveMatch(room, found)) return TxEnd::Rollback;
    if (!found) {
      status = StoreStatus::NotFound;
      return TxEnd::Rollback;
    }
    // Read after the lock is held. With steps 0 to 4 stored, the new ones get 5, 6 and so on; the
    // first step of a match gets 0.
    Result next = Exec("SELECT COALESCE(MAX(seq) + 1, 0) FROM live_match_steps WHERE room=$1", {room});
    if (next.rows() != 1) return TxEnd::Rollback;
    int64_t seq = next.Int(0, 0);
    for (const LiveMatchStep& step : steps) {
      if (!Exec("INSERT INTO live_match_steps(room, seq, kind, player_order, value) VALUES($1,$2,$3,$4,$5)",
                {room, seq++, step.kind, step.order, step.value})
               .ok()) {
        return TxEnd::Rollback;
      }
    }
    status = StoreStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? StoreStatus::Failed : status;
}

// Pays one seat of a running match once. The mark in live_match_paid and the reward share a
// transaction, so neither is stored without the other. A match that has been ended or refunded is
// no longer found, and no value is returned.
std::optional<Account> PostgresStorage::RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& finish,
                                                              std::string_view reason,
                                                              const std::function<int16_t(int32_t)>& levelForExp) {
  const TxOutcome outcome = Transact([&] {
    // The match's row first, then the account (the order a refund takes too): a finish and a refund
    // of one room wait for each other, and a seat is either paid or refunded, once.
    bool found = false;
    if (!LockLiveMatch(room, found) || !found) return TxEnd::Rollback;
    if (LockAccounts({finish.uid}) != 1) return TxEnd::Rollback;
    Result mark = Exec(
        "INSERT INTO live_match_paid(room, player_order, uid) VALUES($1,$2,$3) ON CONFLICT DO NOTHING",
        {room, order, finish.uid});
    if (!mark.ok()) return TxEnd::Rollback;
    // A seat paid before (a replay after a restart) changes nothing more.
    if (mark.changed() == 1 && !FinishOnAccount(finish, reason, levelForExp)) return TxEnd::Rollback;
    return TxEnd::Commit;
  });
  if (outcome != TxOutcome::Committed) return std::nullopt;
  return LoadAccount(finish.uid);
}

// Returns the matches of all channels; the channel field tells the caller whose they are. Steps
// come in seq order, the order they were appended in, so they can be played again.
std::vector<LiveMatch> PostgresStorage::LoadLiveMatches() {
  std::vector<LiveMatch> matches;
  Result rows = Exec("SELECT room, format, setup, started_at, channel FROM live_matches ORDER BY room");
  for (int i = 0; i < rows.rows(); ++i) {
    LiveMatch m;
    m.room = static_cast<int32_t>(rows.Int(i, 0));
    m.format = static_cast<int32_t>(rows.Int(i, 1));
    m.setup = rows.Text(i, 2);
    m.startedAt = rows.Int(i, 3);
    m.channel = static_cast<int32_t>(rows.Int(i, 4));
    matches.push_back(std::move(m));
  }
  for (LiveMatch& m : matches) {
    Result stakes = Exec("SELECT uid, game_money FROM live_match_stakes WHERE room=$1 ORDER BY rowid", {m.room});
    for (int i = 0; i < stakes.rows(); ++i) {
      m.stakes.push_back({static_cast<int32_t>(stakes.Int(i, 0)), static_cast<int32_t>(stakes.Int(i, 1))});
    }
    Result steps =
        Exec("SELECT kind, player_order, value FROM live_match_steps WHERE room=$1 ORDER BY seq", {m.room});
    for (int i = 0; i < steps.rows(); ++i) {
      m.steps.push_back({static_cast<uint8_t>(steps.Int(i, 0)), static_cast<uint8_t>(steps.Int(i, 1)),
                         static_cast<int32_t>(steps.Int(i, 2))});
    }
  }
  return matches;
}

// Deletes the rows that refer to the match before the match itself, as the foreign keys demand.
// Runs inside the caller's transaction, which rolls back when one statement fails.
bool PostgresStorage::DropLiveMatch(int32_t room) {
  static constexpr const char* kDrops[] = {
      "DELETE FROM live_match_steps WHERE room=$1", "DELETE FROM live_match_paid WHERE room=$1",
      "DELETE FROM live_match_stakes WHERE room=$1", "DELETE FROM live_matches WHERE room=$1"};
  for (const char* sql : kDrops) {
    if (!Exec(sql, {room}).ok()) return false;
  }
  return true;
}

// Stores the dice record and removes the running match in one step. found is not tested: when the
// match is gone already, the record is still written, and a second call for a room replaces the
// record.
StoreStatus PostgresStorage::EndLiveMatch(int32_t room, std::string_view diceRecordJson) {
  const TxOutcome outcome = Transact([&] {
    bool found = false;
    if (!LockLiveMatch(room, found)) return TxEnd::Rollback;
    if (!Exec("INSERT INTO dice_records(room, record, ended_at) VALUES($1,$2,$3) "
              "ON CONFLICT (room) DO UPDATE SET record=EXCLUDED.record, ended_at=EXCLUDED.ended_at",
              {room, diceRecordJson, Now()})
             .ok() ||
        !DropLiveMatch(room)) {
      return TxEnd::Rollback;
    }
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Committed ? StoreStatus::Ok : StoreStatus::Failed;
}

// Returns the stakes of seats not yet paid and removes the match. With stakes of 500 from uids 3
// and 8, and 8 already paid, only 3 gets 500 back. A room without a match has nothing to return
// and answers Ok.
StoreStatus PostgresStorage::RefundLiveMatch(int32_t room, std::string_view reason) {
  StoreStatus status = StoreStatus::Failed;
  const TxOutcome outcome = Transact([&] {
    status = StoreStatus::Failed;
    // The match's lock makes a refund and a finish of one seat (or two refunds) wait for each other:
    // each stake goes back once, and never to a seat that was paid.
    bool found = false;
    if (!LockLiveMatch(room, found)) return TxEnd::Rollback;
    Result back = Exec(
        "SELECT uid, game_money FROM live_match_stakes WHERE room=$1 AND uid NOT IN "
        "(SELECT uid FROM live_match_paid WHERE room=$1) ORDER BY rowid",
        {room});
    if (!back.ok()) return TxEnd::Rollback;
    std::vector<LiveMatchStake> stakes;
    std::vector<int32_t> uids;
    for (int i = 0; i < back.rows(); ++i) {
      stakes.push_back({static_cast<int32_t>(back.Int(i, 0)), static_cast<int32_t>(back.Int(i, 1))});
      uids.push_back(stakes.back().uid);
    }
    // The match row is locked by now, then the accounts in uid order, the same sequence as in
    // RecordLiveMatchFinish; the opposite one could deadlock with it.
    if (LockAccounts(uids) < 0) return TxEnd::Rollback;
    for (const LiveMatchStake& stake : stakes) {
      MoneyResult r;
      // An empty stake is skipped and leaves no ledger entry.
      if (stake.gameMoney != 0 && !ChangeMoney(stake.uid, stake.gameMoney, 0, reason, r)) {
        status = r.status;
        return TxEnd::Rollback;
      }
    }
    if (!DropLiveMatch(room)) return TxEnd::Rollback;
    status = StoreStatus::Ok;
    return TxEnd::Commit;
  });
  return outcome == TxOutcome::Failed ? StoreStatus::Failed : status;
}

// Picks the newest records and returns them oldest first: of records ended at 10, 20 and 30, a
// count of 2 selects 30 and 20 and returns 20, 30. Larger counts are cut to the int32 limit before
// they are bound.
std::vector<KeptDiceRecord> PostgresStorage::LoadDiceRecords(std::size_t count) {
  std::vector<KeptDiceRecord> records;
  Result r = Exec("SELECT room, record FROM dice_records ORDER BY ended_at DESC, room DESC LIMIT $1",
                  {static_cast<int64_t>(std::min<std::size_t>(count, kInt32Max))});
  for (int i = 0; i < r.rows(); ++i) records.push_back({static_cast<int32_t>(r.Int(i, 0)), r.Text(i, 1)});
  std::reverse(records.begin(), records.end());
  return records;
}

// Looks at running matches and kept records alike, because EndLiveMatch would overwrite the record
// of an earlier match with the same number.
bool PostgresStorage::MatchNumberKept(int32_t room) {
  Result r = Exec(
      "SELECT CASE WHEN EXISTS(SELECT 1 FROM live_matches WHERE room=$1) OR "
      "EXISTS(SELECT 1 FROM dice_records WHERE room=$1) THEN 1 ELSE 0 END",
      {room});
  // When the database does not answer, the number counts as taken: a new room takes another.
  return r.rows() != 1 || r.Int(0, 0) != 0;
}

// The highest number strictly below the bound in either table. With 12 running and records 25 and
// 40, a bound of 30 gives 25. MAX over no rows is NULL, which COALESCE turns into 0; a failed read
// gives 0 as well.
int32_t PostgresStorage::HighestMatchNumber(int32_t below) {
  Result r = Exec(
      "SELECT GREATEST(COALESCE((SELECT MAX(room) FROM live_matches WHERE room<$1), 0), "
      "COALESCE((SELECT MAX(room) FROM dice_records WHERE room<$1), 0))",
      {below});
  return r.rows() == 1 ? static_cast<int32_t>(r.Int(0, 0)) : 0;
}

}  // namespace server
