#pragma once

// What the channel servers of one game share beside the accounts, through their PostgreSQL
// database, on a connection of its own: the list of channels (each registers its address and keeps a
// heartbeat; the database's clock decides which are live), and notices that cross channels through
// PostgreSQL's LISTEN/NOTIFY (an account signed in on some channel, so the others close their older
// session of it; a friends list changed or an invitation sent to an account signed in elsewhere), and
// the presence of the accounts signed in on each process (an unlogged table: state of the running
// processes, not data to keep). Used from the event loop's thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace server {

struct ChannelEntry {
  int32_t id = 0;
  std::string name;
  std::string host;
  uint16_t port = 0;
  bool operator==(const ChannelEntry&) const = default;
};

// An account signed in on another server process of the game.
struct SignInNotice {
  int32_t uid = 0;
  int32_t channelId = 0;  // 0: a process without a channel id
  int64_t atUs = 0;       // the database's clock when it was announced, in microseconds
};

// Something for an account signed in on this process, sent by another process of the game.
struct FriendNotice {
  enum class Kind : uint8_t { List, Invite };
  Kind kind = Kind::List;
  int32_t uid = 0;  // the account it is for
  // Invite only: who invites to which waiting friend room.
  int32_t inviterUid = 0;
  int32_t roomNumber = 0;
  int32_t betIndex = 0;
  uint8_t maxPlayer = 0;
  uint8_t gameMode = 0;
};

// An account signed in on some process of the game, as that process last stored it.
struct PresenceEntry {
  int32_t uid = 0;
  int32_t channelId = 0;  // 0: a process without a channel id
  bool inMatch = false;
  bool operator==(const PresenceEntry&) const = default;
};

class ChannelDirectory {
 public:
  // Connects (the database must be migrated already) and listens for the notices; none with *error set.
  static std::unique_ptr<ChannelDirectory> Open(const std::string& conninfo, std::string* error);
  ~ChannelDirectory();
  ChannelDirectory(const ChannelDirectory&) = delete;
  ChannelDirectory& operator=(const ChannelDirectory&) = delete;

  // Adds or replaces the channel's entry with a fresh heartbeat.
  bool Register(const ChannelEntry& channel);
  // A fresh heartbeat; registers again when the entry is gone.
  bool Heartbeat(const ChannelEntry& channel);
  bool Unregister(int32_t channelId);
  // The channels whose last heartbeat is at most maxAgeMs old by the database's clock, by id.
  std::vector<ChannelEntry> Live(int64_t maxAgeMs);

  // Tells every other process of the game that the account signed in here; the database's clock at
  // the announcement (microseconds), none when it could not be sent.
  std::optional<int64_t> NotifySignIn(int32_t uid, int32_t channelId);
  // Reads what arrived on the connection without waiting: the notices of other processes.
  std::vector<SignInNotice> TakeNotices();
  // The friend notices gathered so far (read by TakeNotices or any statement).
  std::vector<FriendNotice> TakeFriendNotices();
  // Sends a friend notice to every other process (the one holding the account acts on it).
  bool NotifyFriend(const FriendNotice& notice);

  // Presence. `owner` names this process among all of them; a row counts while its owner refreshed
  // it within maxAgeMs (a process that died leaves rows that stop counting).
  // Stores exactly `here` as this process's signed-in accounts (and refreshes them).
  bool SyncPresence(const std::string& owner, int32_t channelId, const std::vector<PresenceEntry>& here);
  // Stores one account as signed in here (at its sign-in, before the next sync).
  bool SetPresent(const std::string& owner, int32_t channelId, int32_t uid);
  // Lets go of the owner's presence rows and room numbers.
  bool ClearPresence(const std::string& owner);
  // The accounts among uids signed in on a process other than owner.
  std::vector<PresenceEntry> PresenceOf(const std::vector<int32_t>& uids, const std::string& owner, int64_t maxAgeMs);

  // Friend room numbers, unique across the game: a number belongs to the process that claimed it
  // while that process refreshes it within maxAgeMs. True when owner has it now, false when another
  // owner does, none on a database failure.
  // channelId names the channel whose room has the number (0: a process without a channel id).
  std::optional<bool> ClaimRoomNumber(const std::string& owner, int32_t number, int64_t maxAgeMs,
                                      int32_t channelId = 0);
  // Keeps exactly `numbers` as owner's (and refreshes them); the rest of owner's are let go.
  bool SyncRoomNumbers(const std::string& owner, const std::vector<int32_t>& numbers, int32_t channelId = 0);
  // The live channel (by heartbeat) whose room holds the number under a claim of an owner other than
  // `owner` refreshed within maxAgeMs; none when no such channel (or on a database failure).
  std::optional<int32_t> RoomChannel(int32_t number, const std::string& owner, int64_t maxAgeMs);
  // The connection's socket, readable when notices may have arrived; -1 without a connection.
  int Socket() const;
  // After a lost connection: connects again and listens again; true when connected.
  bool Reconnect();

 private:
  explicit ChannelDirectory(pg_conn* conn) : m_conn(conn) {}
  bool Listen();
  bool EnsurePresenceTable();
  bool Run(const char* sql, const std::vector<std::string>& args, int* rows = nullptr);
  void Gather();

  pg_conn* m_conn = nullptr;
  std::vector<SignInNotice> m_notices;  // gathered while running statements
  std::vector<FriendNotice> m_friendNotices;
};

}  // namespace server
