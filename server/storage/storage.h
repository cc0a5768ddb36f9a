#pragma once

// The one narrow interface the sessions reach storage through: accounts and their sign-in ids, the
// money ledger and the lobby counters (friends and inventory come with their features). Every
// changing call is one transaction: when it returns success the change is durable.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A sign-in id as stored: the login type and a hash of the id (never the id itself).
struct LoginKey {
  uint8_t type = 0;
  std::string idHash;
  bool operator==(const LoginKey&) const = default;
};

struct LobbyCounters {
  int16_t dailyBonusDay = 0;
  int32_t dailyBonusCoin = 0;
  int32_t nextDailyBonusCoin = 0;
  uint8_t adsFreeCount = 0;
  int64_t adsNextAt = 0;  // unix seconds at which the next coin video is available
  uint8_t adsCrystalFreeCount = 0;
  int64_t adsCrystalNextAt = 0;
  uint8_t spinFreeCount = 0;
  int64_t spinNextAt = 0;
  uint8_t spinAdsCount = 0;
  int64_t spinAdsNextAt = 0;
  int32_t equipHead = 0;
  int32_t equipFace = 0;
  int32_t equipNeck = 0;
  bool operator==(const LobbyCounters&) const = default;
};

struct Account {
  int32_t uid = 0;
  std::string nickname;
  std::string nationCode;
  std::string picUrl;
  uint8_t avatarIcon = 0;
  int16_t level = 1;
  int32_t exp = 0;
  int32_t gameMoney = 0;
  int32_t cash = 0;
  int32_t winCount = 0;
  int32_t loseCount = 0;
  int32_t winCountAi = 0;
  int32_t loseCountAi = 0;
  int64_t lastLoginAt = 0;  // unix seconds; 0 before the first login
  bool operator==(const Account&) const = default;
};

struct NewAccount {
  LoginKey login;
  std::string nickname;
  std::string nicknameKey;  // the nickname folded for the case-insensitive uniqueness check
  std::string nationCode;
  std::string picUrl;
  uint8_t avatarIcon = 0;
  int16_t level = 1;
  int32_t gameMoney = 0;
  int32_t cash = 0;
  LobbyCounters counters;
  int64_t now = 0;
};

enum class StoreStatus {
  Ok,
  NicknameTaken,  // another account has the nickname (without regard to case)
  LoginTaken,     // the sign-in id already belongs to an account
  NotFound,       // no such account
  Insufficient,   // the change would make coins or crystals negative
  AlreadyOwned,   // the accessory is owned already
  Failed,         // the database refused; nothing changed
};

struct CreateResult {
  StoreStatus status = StoreStatus::Failed;
  int32_t uid = 0;
};

struct MoneyResult {
  StoreStatus status = StoreStatus::Failed;
  int32_t gameMoney = 0;  // the balances after the change (when Ok)
  int32_t cash = 0;
};

// The economy's own state of an account beside its lobby counters: the daily-bonus series and the
// calendar day (of the server's time zone) the per-day counts were last refilled.
struct EconomyState {
  LobbyCounters counters;
  int32_t bonusClaimDate = 0;  // calendar day of the last daily-bonus claim; 0 before the first
  int16_t bonusSeries = 0;     // series day of that claim
  uint8_t bonusViews = 0;      // doubling videos watched for the bonus on offer
  int32_t countersDate = 0;    // calendar day the per-day counts belong to; 0 before the first
  bool operator==(const EconomyState&) const = default;
};

struct InventoryItem {
  int32_t accId = 0;
  uint8_t equipType = 0;
  bool operator==(const InventoryItem&) const = default;
};

// A change of the economy: the new state, the money change and its ledger reason, in one transaction.
struct EconomyChange {
  EconomyState state;
  int32_t deltaGameMoney = 0;
  int32_t deltaCash = 0;
  std::string_view reason;
  int64_t at = 0;
  std::optional<InventoryItem> addItem;  // an accessory bought with the change
};

// One account's share of a change made for several accounts at once.
struct MoneyChange {
  int32_t uid = 0;
  int32_t deltaGameMoney = 0;
  int32_t deltaCash = 0;
};

// What a finished online match changes on one account, in one transaction.
struct MatchFinish {
  int32_t uid = 0;
  int32_t rewardGameMoney = 0;
  int32_t rewardExp = 0;
  bool won = false;
  bool ai = false;  // a match against the computer: the computer win and loss counts
};

struct OpenComputerMatch {
  int64_t startedAt = 0;
  int64_t now = 0;
  int paidRecently = 0;
};

struct LoginTime {
  int32_t uid = 0;
  int64_t at = 0;
};

// One entry of a user's friends list: the other account and whether it is a request waiting for
// this user's answer (false: a confirmed friend). Requests this user sent are not listed.
struct FriendEntry {
  Account account;
  bool isRequest = false;
};

enum class FriendStatus {
  Ok,
  Oneself,        // a request to or about oneself
  UnknownUser,    // no such account
  Twice,          // already friends, or the request was already made (in either direction)
  LimitReached,   // the user has the most friends allowed
  TargetLimit,    // the other user has the most friends allowed
  NoRequest,      // no request from that user waits for an answer
  NotFriends,     // not a confirmed friend
  Failed,         // the database refused; nothing changed
};

// --- running online matches, stored as they go so that a restarted server plays them on ---

// One step of a running match as its referee took it (a roll, a choice, a time-out ...): what kind,
// whose (the player order) and its value. The match's stored format says what the kinds mean.
struct LiveMatchStep {
  uint8_t kind = 0;
  uint8_t order = 0;
  int32_t value = 0;
  bool operator==(const LiveMatchStep&) const = default;
};

// A coin stake a running match holds for one account.
struct LiveMatchStake {
  int32_t uid = 0;
  int32_t gameMoney = 0;
  bool operator==(const LiveMatchStake&) const = default;
};

// A running match as stored: its room number, the version of its stored form, the room's own text
// (its players and die), the stakes it holds and every step taken so far, in order.
struct LiveMatch {
  int32_t room = 0;
  int32_t format = 0;
  std::string setup;
  std::vector<LiveMatchStake> stakes;
  std::vector<LiveMatchStep> steps;
  int64_t startedAt = 0;  // unix seconds
  // The channel id of the process playing it (0: a process without one). Several processes share a
  // PostgreSQL database: each plays on, after a restart, only the matches of its own channel.
  int32_t channel = 0;
};

// The dice record of a finished match, as served (JSON).
struct KeptDiceRecord {
  int32_t room = 0;
  std::string json;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // The account a sign-in id belongs to.
  virtual std::optional<int32_t> FindLogin(const LoginKey& login) = 0;
  virtual std::optional<Account> LoadAccount(int32_t uid) = 0;
  // The account, its sign-in id, its starting money (as the ledger's first entry) and its counters.
  virtual CreateResult CreateAccount(const NewAccount& account) = 0;
  virtual StoreStatus UpdateProfile(int32_t uid, std::string_view nationCode, std::string_view picUrl,
                                    uint8_t avatarIcon) = 0;
  // Adds another sign-in id to an account.
  virtual StoreStatus LinkLogin(int32_t uid, const LoginKey& login) = 0;
  // Changes coins and crystals by the deltas and records the change with its reason in the ledger;
  // refused (Insufficient) when either balance would fall below 0 or overflow.
  virtual MoneyResult ApplyMoney(int32_t uid, int32_t deltaGameMoney, int32_t deltaCash, std::string_view reason) = 0;
  // Applies every change, each with a ledger entry, in one transaction: all or none (Insufficient when
  // any balance would fall below 0). `after` receives the balances in the order of the changes.
  virtual StoreStatus ApplyMoneyAll(std::span<const MoneyChange> changes, std::string_view reason,
                                    std::span<MoneyResult> after) = 0;
  // Pays a finished match's reward (with its ledger entry), adds its experience (the level follows
  // `levelForExp`) and counts the win or loss, in one transaction. The account after, or none.
  virtual std::optional<Account> RecordMatchFinish(const MatchFinish& finish, std::string_view reason,
                                                   const std::function<int16_t(int32_t)>& levelForExp) = 0;
  // A match against the computer was started: its number, or 0 when it could not be stored. An
  // account has one open computer match: one still open is closed unpaid, in the same transaction.
  virtual int64_t StartComputerMatch(int32_t uid) = 0;
  // Closes the account's open computer match and records its finish, in one transaction; none when
  // no match is open (an end without a start, or a second end). The match counts as paid when the
  // finish carries coins or experience.
  virtual std::optional<Account> EndComputerMatch(const MatchFinish& finish, int rank, int playerCount,
                                                  std::string_view reason,
                                                  const std::function<int16_t(int32_t)>& levelForExp) = 0;
  // The account's open computer match, when there is one: when it started and the time now, both in
  // Unix seconds of the storage's clock, and how many of the account's computer matches were paid in
  // the `withinSeconds` before now.
  virtual std::optional<OpenComputerMatch> LoadOpenComputerMatch(int32_t uid, int64_t withinSeconds) = 0;
  // Moves a sign-in id to another form of its hash (the keyed form replacing an older one).
  virtual StoreStatus RekeyLogin(const LoginKey& from, const LoginKey& to) = 0;
  virtual std::optional<LobbyCounters> LoadLobbyCounters(int32_t uid) = 0;
  // The economy state (lobby counters included) of an account.
  virtual std::optional<EconomyState> LoadEconomy(int32_t uid) = 0;
  // Writes the state, changes the balances by the deltas with a ledger row (when either is not 0) and
  // adds the bought item, all in one transaction. Refused (Insufficient) when a balance would fall
  // below 0 or overflow, (AlreadyOwned) when the item is owned already; nothing changes then.
  virtual MoneyResult CommitEconomy(int32_t uid, const EconomyChange& change) = 0;
  // The accessories the account owns, in the order they were bought.
  virtual std::vector<InventoryItem> LoadInventory(int32_t uid) = 0;
  // Last-login times of several accounts in one transaction (the sessions gather them per loop turn).
  virtual StoreStatus RecordLogins(std::span<const LoginTime> logins) = 0;

  // Friends. A request from `from` to `to`; refused when one of them already has maxFriends friends.
  virtual FriendStatus AddFriendRequest(int32_t from, int32_t to, int maxFriends) = 0;
  // The answer of `owner` to the request of `requester`: accepted, both become friends (unless
  // either list is full); refused, the request is gone.
  virtual FriendStatus AnswerFriendRequest(int32_t owner, int32_t requester, bool accept, int maxFriends) = 0;
  virtual FriendStatus RemoveFriend(int32_t owner, int32_t other) = 0;
  virtual bool AreFriends(int32_t a, int32_t b) = 0;
  // Confirmed friends and the requests waiting for this user's answer, oldest first.
  virtual std::vector<FriendEntry> LoadFriends(int32_t uid) = 0;

  // Running online matches. Takes every stake (a ledger entry each, with `reason`) and stores the
  // match with no steps, in one transaction: all or none (Insufficient when a balance would fall
  // below 0). `after` receives the balances in the order of match.stakes.
  virtual StoreStatus StartLiveMatch(const LiveMatch& match, std::string_view reason,
                                     std::span<MoneyResult> after) = 0;
  // Appends steps after those already stored for the room, in one transaction (NotFound: no such
  // running match).
  virtual StoreStatus AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> steps) = 0;
  // Records the finish of the player of `order` in the running match `room` (as RecordMatchFinish)
  // and marks that seat paid, in one transaction. Once per seat: a second call for a paid seat pays
  // nothing and returns the account as it is. The account after, or none.
  virtual std::optional<Account> RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& finish,
                                                       std::string_view reason,
                                                       const std::function<int16_t(int32_t)>& levelForExp) = 0;
  // Every running match stored (of every channel), in the order of their room numbers.
  virtual std::vector<LiveMatch> LoadLiveMatches() = 0;
  // The match is over: its running rows go and its dice record is kept, in one transaction.
  virtual StoreStatus EndLiveMatch(int32_t room, std::string_view diceRecordJson) = 0;
  // A running match that cannot be played on: every stake of a seat whose finish was not paid goes
  // back to its account (a ledger entry each, with `reason`) and the match's rows go, in one
  // transaction.
  virtual StoreStatus RefundLiveMatch(int32_t room, std::string_view reason) = 0;
  // The dice records of finished matches, the newest `count` of them, oldest first.
  virtual std::vector<KeptDiceRecord> LoadDiceRecords(std::size_t count) = 0;
  // Whether a running match or a kept dice record has this room number (so no new room takes it).
  virtual bool MatchNumberKept(int32_t room) = 0;
  // The highest room number below `below` that a running match or a kept dice record has (0: none).
  virtual int32_t HighestMatchNumber(int32_t below) = 0;

  // Group commit (the storage worker): between BeginBatch and CommitBatch every call's own transaction
  // is a savepoint inside one transaction, so a refused call undoes only itself and the whole batch
  // costs one commit. BeginBatch is false when the back end cannot (the calls then commit one by
  // one). CommitBatch is false when the batch did not commit: then nothing of it is stored.
  virtual bool BeginBatch() { return false; }
  virtual bool CommitBatch() { return false; }

  // Why the last refused call failed, in plain words for the log (empty when unknown).
  virtual std::string LastError() const { return {}; }
};

}  // namespace server
