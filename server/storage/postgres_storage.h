#pragma once

// Storage in a PostgreSQL database through libpq, so several server processes can share one game.
// The schema comes from the same numbered migrations as SQLite's (storage/migrations.h). Every
// change is one transaction; a change of money first locks the account rows it touches
// (SELECT ... FOR UPDATE, several accounts in uid order), so two processes changing one account wait
// for each other instead of spending the same coins twice, and a transaction PostgreSQL aborts for a
// deadlock or a serialization failure is run again from the start. Every value is a bound parameter.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/storage.h"

struct pg_conn;
struct pg_result;

namespace server {

class PostgresStorage final : public Storage {
 public:
  // Whether a --db value names a PostgreSQL database ("postgresql://..." or "postgres://...").
  static bool IsConnectionString(std::string_view db);
  // The connection string without its password, for logs.
  static std::string Describe(const std::string& conninfo);

  // Connects and migrates the database; none with *error set on failure (also for a database whose
  // schema is newer than this server's).
  static std::unique_ptr<PostgresStorage> Open(const std::string& conninfo, std::string* error);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  // The schema version the database stands at (the number of migrations applied); -1 when unknown.
  int SchemaVersion();

  std::optional<int32_t> FindLogin(const LoginKey& login) override;
  std::optional<Account> LoadAccount(int32_t uid) override;
  CreateResult CreateAccount(const NewAccount& account) override;
  StoreStatus UpdateProfile(int32_t uid, std::string_view nationCode, std::string_view picUrl,
                            uint8_t avatarIcon) override;
  StoreStatus LinkLogin(int32_t uid, const LoginKey& login) override;
  MoneyResult ApplyMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason) override;
  StoreStatus ApplyMoneyAll(std::span<const MoneyChange> changes, std::string_view reason,
                            std::span<MoneyResult> after) override;
  std::optional<Account> RecordMatchFinish(const MatchFinish& finish, std::string_view reason,
                                           const std::function<int16_t(int32_t)>& levelForExp) override;
  int64_t StartComputerMatch(int32_t uid) override;
  std::optional<Account> EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                          std::string_view reason,
                                          const std::function<int16_t(int32_t)>& levelForExp) override;
  std::optional<OpenComputerMatch> LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) override;
  StoreStatus RekeyLogin(const LoginKey& from, const LoginKey& to) override;
  std::optional<LobbyCounters> LoadLobbyCounters(int32_t uid) override;
  std::optional<EconomyState> LoadEconomy(int32_t uid) override;
  MoneyResult CommitEconomy(int32_t uid, const EconomyChange& change) override;
  std::vector<InventoryItem> LoadInventory(int32_t uid) override;
  StoreStatus RecordLogins(std::span<const LoginTime> logins) override;
  FriendStatus AddFriendRequest(int32_t from, int32_t to, int maxFriends) override;
  FriendStatus AnswerFriendRequest(int32_t owner, int32_t requester, bool accept, int maxFriends) override;
  FriendStatus RemoveFriend(int32_t owner, int32_t other) override;
  bool AreFriends(int32_t a, int32_t b) override;
  std::vector<FriendEntry> LoadFriends(int32_t uid) override;
  StoreStatus StartLiveMatch(const LiveMatch& match, std::string_view reason, std::span<MoneyResult> after) override;
  StoreStatus AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> steps) override;
  std::optional<Account> RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& finish,
                                               std::string_view reason,
                                               const std::function<int16_t(int32_t)>& levelForExp) override;
  std::vector<LiveMatch> LoadLiveMatches() override;
  StoreStatus EndLiveMatch(int32_t room, std::string_view diceRecordJson) override;
  StoreStatus RefundLiveMatch(int32_t room, std::string_view reason) override;
  std::vector<KeptDiceRecord> LoadDiceRecords(std::size_t count) override;
  bool MatchNumberKept(int32_t room) override;
  int32_t HighestMatchNumber(int32_t below) override;
  std::string LastError() const override { return m_lastFailure; }

 public:
  bool BeginBatch() override;
  bool CommitBatch() override;

 private:
  class Arg;
  class Result;
  enum class TxEnd { Commit, Rollback };
  enum class TxOutcome { Committed, RolledBack, Failed };

  explicit PostgresStorage(pg_conn* conn) : m_conn(conn) {}
  Result Exec(const char* sql, std::initializer_list<Arg> args = {});
  pg_result* ExecPrepared(const char* sql, int n, const char* const* values, const int* lengths);
  bool Command(const char* sql);
  bool Connected();
  bool Migrate(std::string* error);
  // Runs the body in one transaction; when PostgreSQL aborts it for a deadlock or a serialization
  // failure it runs again from the start (the body sets its results afresh every time).
  TxOutcome Transact(const std::function<TxEnd()>& body);
  // Inside the storage worker's batch: the body runs in a savepoint of the batch's transaction.
  TxOutcome TransactInBatch(const std::function<TxEnd()>& body);
  // Inside a transaction: locks the rows of the accounts (in uid order); how many exist.
  int LockAccounts(std::vector<int32_t> uids);
  bool ChangeMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason, MoneyResult& out);
  bool FinishOnAccount(const MatchFinish& finish, std::string_view reason,
                       const std::function<int16_t(int32_t)>& levelForExp);
  int FriendCount(int32_t uid);
  // Inside a transaction: locks the running match's row; false when there is no such match (or the
  // database refused, then m_retry or the failure says which).
  bool LockLiveMatch(int32_t room, bool& found);
  // Inside a transaction: removes a running match's rows.
  bool DropLiveMatch(int32_t room);

  pg_conn* m_conn = nullptr;
  std::unordered_map<std::string, std::string> m_prepared;  // SQL text -> statement name
  bool m_inTransaction = false;
  bool m_inBatch = false;      // inside the storage worker's batch: transactions are savepoints
  bool m_batchBroken = false;  // a call of the batch failed in a way that spoils the whole batch
  bool m_retry = false;  // a statement of the running transaction failed in a way a rerun can mend
  std::string m_lastFailure;  // the last refusal, logged once until a transaction commits again
};

}  // namespace server
