#pragma once

// Storage in one SQLite file: WAL journal with synchronous=FULL, so a committed transaction survives
// a killed process or a power cut; numbered schema migrations applied at open; prepared statements.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "storage/storage.h"

namespace server {

class SqliteStorage final : public Storage {
 public:
  // Opens (creating when absent) and migrates the database; none with *error set on failure.
  // ":memory:" opens a private in-memory database.
  static std::unique_ptr<SqliteStorage> Open(const std::filesystem::path& path, std::string* error);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  // The schema version the database stands at (the number of migrations applied).
  int SchemaVersion();
  // For the checks of tests and the fuzzer: the first column of the first row of a query, none when
  // it gives no row or fails.
  std::optional<int64_t> QueryInt(const char* sql);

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
  std::optional<OpenComputerMatch> LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) override;
  StoreStatus RekeyLogin(const LoginKey& from, const LoginKey& to) override;
  std::optional<Account> EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                          std::string_view reason,
                                          const std::function<int16_t(int32_t)>& levelForExp) override;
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
  bool BeginBatch() override;
  bool CommitBatch() override;

 private:
  explicit SqliteStorage(sqlite3* db) : m_db(db) {}
  class Statement;
  class Transaction;
  bool Exec(const char* sql, std::string* error = nullptr);
  bool Migrate(std::string* error);
  void LogFailure(std::string_view what);
  int FriendCount(int32_t uid);
  bool AccountExists(int32_t uid);
  // Inside an open transaction: removes a running match's rows.
  bool DropLiveMatch(int32_t room);
  // Inside an open transaction: one money change with its ledger entry; false (out.status set) when
  // it cannot be made.
  bool ChangeMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason, MoneyResult& out);
  // Inside an open transaction: experience, level, win or loss, and the reward.
  bool FinishOnAccount(const MatchFinish& finish, std::string_view reason,
                       const std::function<int16_t(int32_t)>& levelForExp);

  sqlite3* m_db = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> m_statements;  // by SQL text (string literals)
  std::string m_lastFailure;  // logged once until a transaction commits again
  bool m_inBatch = false;     // inside the storage worker's batch: transactions are savepoints
  bool m_batchBroken = false; // the batch's transaction was rolled back under it
};

}  // namespace server
