/*
 * Turns the storage calls into jobs for the storage worker and blocks the calling thread until the
 * job is committed. The arguments are captured by reference, StorageWorker::Call queues the lambda
 * behind the jobs already waiting, and the result is moved back out to the caller. A call made on
 * the worker's own thread skips the queue and runs directly, since waiting there for itself would
 * never end. The class holds no state but the reference to the worker, which must outlive it.
 */
#include "storage/worker_storage.h"

namespace server {

// Each call waits for its job, so the references it passes stay valid while the job runs.

std::optional<int32_t> WorkerStorage::FindLogin(const LoginKey& login) {
  // Call stores the result in an optional of its own, so a login that is not found (an empty inner
  // optional) is still a finished answer. Call also wakes the worker at once: a wake-up left to
  // the end of the loop's turn would never come while the loop is blocked here.
  return m_worker.Call([&](Storage& s) { return s.FindLogin(login); });
}
std::optional<Account> WorkerStorage::LoadAccount(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.LoadAccount(uid); });
}
CreateResult WorkerStorage::CreateAccount(const NewAccount& account) {
  // A refusal comes back as an ordinary result and undoes just this call's savepoint; other jobs
  // committed in the same batch keep their changes.
  return m_worker.Call([&](Storage& s) { return s.CreateAccount(account); });
}
StoreStatus WorkerStorage::UpdateProfile(int32_t uid, std::string_view nationCode, std::string_view picUrl,
                                         uint8_t avatarIcon) {
  return m_worker.Call([&](Storage& s) { return s.UpdateProfile(uid, nationCode, picUrl, avatarIcon); });
}
StoreStatus WorkerStorage::LinkLogin(int32_t uid, const LoginKey& login) {
  return m_worker.Call([&](Storage& s) { return s.LinkLogin(uid, login); });
}
MoneyResult WorkerStorage::ApplyMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason) {
  return m_worker.Call([&](Storage& s) { return s.ApplyMoney(uid, deltaGameMoney, deltaCash, reason); });
}
// The worker's thread writes `after` straight into the caller's memory, and waiting on the future
// makes those writes visible here before the return. If a batch fails to commit, its jobs run
// again, so `after` can be filled twice; the lambda must not build on what an earlier run left in
// it.
StoreStatus WorkerStorage::ApplyMoneyAll(std::span<const MoneyChange> changes, std::string_view reason,
                                         std::span<MoneyResult> after) {
  return m_worker.Call([&](Storage& s) { return s.ApplyMoneyAll(changes, reason, after); });
}
// levelForExp is handed over by reference and runs on the worker's thread while the caller stands
// still. It must not wait for the event loop, and it must bear being called again when a failed
// batch is repeated.
std::optional<Account> WorkerStorage::RecordMatchFinish(const MatchFinish& finish, std::string_view reason,
                                                        const std::function<int16_t(int32_t)>& levelForExp) {
  return m_worker.Call([&](Storage& s) { return s.RecordMatchFinish(finish, reason, levelForExp); });
}
int64_t WorkerStorage::StartComputerMatch(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.StartComputerMatch(uid); });
}
std::optional<Account> WorkerStorage::EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                                       std::string_view reason,
                                                       const std::function<int16_t(int32_t)>& levelForExp) {
  return m_worker.Call([&](Storage& s) { return s.EndComputerMatch(finish, rank, playerCount, reason, levelForExp); });
}
// Reads take their place in the queue too, so this sees a match start queued before it even if
// that job has not yet run at the time of the call.
std::optional<OpenComputerMatch> WorkerStorage::LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) {
  return m_worker.Call([&](Storage& s) { return s.LoadOpenComputerMatch(uid, withinSeconds); });
}
StoreStatus WorkerStorage::RekeyLogin(const LoginKey& from, const LoginKey& to) {
  return m_worker.Call([&](Storage& s) { return s.RekeyLogin(from, to); });
}
std::optional<LobbyCounters> WorkerStorage::LoadLobbyCounters(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.LoadLobbyCounters(uid); });
}
std::optional<EconomyState> WorkerStorage::LoadEconomy(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.LoadEconomy(uid); });
}
MoneyResult WorkerStorage::CommitEconomy(int32_t uid, const EconomyChange& change) {
  return m_worker.Call([&](Storage& s) { return s.CommitEconomy(uid, change); });
}
std::vector<InventoryItem> WorkerStorage::LoadInventory(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.LoadInventory(uid); });
}
StoreStatus WorkerStorage::RecordLogins(std::span<const LoginTime> logins) {
  return m_worker.Call([&](Storage& s) { return s.RecordLogins(logins); });
}
FriendStatus WorkerStorage::AddFriendRequest(int32_t from, int32_t to, int maxFriends) {
  return m_worker.Call([&](Storage& s) { return s.AddFriendRequest(from, to, maxFriends); });
}
FriendStatus WorkerStorage::AnswerFriendRequest(int32_t owner, int32_t requester, bool accept, int maxFriends) {
  return m_worker.Call([&](Storage& s) { return s.AnswerFriendRequest(owner, requester, accept, maxFriends); });
}
FriendStatus WorkerStorage::RemoveFriend(int32_t owner, int32_t other) {
  return m_worker.Call([&](Storage& s) { return s.RemoveFriend(owner, other); });
}
bool WorkerStorage::AreFriends(int32_t a, int32_t b) {
  return m_worker.Call([&](Storage& s) { return s.AreFriends(a, b); });
}
std::vector<FriendEntry> WorkerStorage::LoadFriends(int32_t uid) {
  return m_worker.Call([&](Storage& s) { return s.LoadFriends(uid); });
}
// As in ApplyMoneyAll, `after` is an output filled from the worker's thread.
StoreStatus WorkerStorage::StartLiveMatch(const LiveMatch& match, std::string_view reason,
                                          std::span<MoneyResult> after) {
  return m_worker.Call([&](Storage& s) { return s.StartLiveMatch(match, reason, after); });
}
// One queue and one thread keep the steps in the order of the calls, and behind the StartLiveMatch
// of the same room if that was queued first.
StoreStatus WorkerStorage::AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> steps) {
  return m_worker.Call([&](Storage& s) { return s.AppendLiveMatchSteps(room, steps); });
}
std::optional<Account> WorkerStorage::RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& finish,
                                                            std::string_view reason,
                                                            const std::function<int16_t(int32_t)>& levelForExp) {
  return m_worker.Call([&](Storage& s) { return s.RecordLiveMatchFinish(room, order, finish, reason, levelForExp); });
}
std::vector<LiveMatch> WorkerStorage::LoadLiveMatches() {
  return m_worker.Call([&](Storage& s) { return s.LoadLiveMatches(); });
}
StoreStatus WorkerStorage::EndLiveMatch(int32_t room, std::string_view diceRecordJson) {
  return m_worker.Call([&](Storage& s) { return s.EndLiveMatch(room, diceRecordJson); });
}
StoreStatus WorkerStorage::RefundLiveMatch(int32_t room, std::string_view reason) {
  return m_worker.Call([&](Storage& s) { return s.RefundLiveMatch(room, reason); });
}
std::vector<KeptDiceRecord> WorkerStorage::LoadDiceRecords(std::size_t count) {
  return m_worker.Call([&](Storage& s) { return s.LoadDiceRecords(count); });
}
bool WorkerStorage::MatchNumberKept(int32_t room) {
  return m_worker.Call([&](Storage& s) { return s.MatchNumberKept(room); });
}
int32_t WorkerStorage::HighestMatchNumber(int32_t below) {
  return m_worker.Call([&](Storage& s) { return s.HighestMatchNumber(below); });
}
// The text is read when this job's turn comes, so it reflects the storage after everything queued
// ahead of it, not the moment of the call.
std::string WorkerStorage::LastError() const {
  return const_cast<StorageWorker&>(m_worker).Call([](Storage& s) { return s.LastError(); });
}

}  // namespace server
