#pragma once

// The Storage interface for code on the event loop that still needs its answer at once (the restore
// at start, the rarer requests): every call runs on the storage worker's thread, in the worker's order
// after everything queued before it, and returns once it is committed. The busy paths (sign-in, the
// economy, friends, running matches) queue their jobs on the worker instead and answer from the
// completion, so the loop goes on serving meanwhile.

#include "storage/storage.h"
#include "storage/storage_worker.h"

namespace server {

class WorkerStorage final : public Storage {
 public:
  explicit WorkerStorage(StorageWorker& worker) : m_worker(worker) {}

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
  std::string LastError() const override;

 private:
  StorageWorker& m_worker;
};

}  // namespace server
