/*
 * Lets the server processes of one game share state through PostgreSQL over one blocking libpq
 * connection: live channels, who is signed in where, who holds which room number, and notices sent
 * with NOTIFY. Open makes the presence and room tables and then listens; the channels table must
 * exist already. Statements hand incoming notices to Gather, which sorts them into two queues that
 * TakeNotices and TakeFriendNotices empty. Ages are measured by the database's clock against a
 * timestamp the owner keeps refreshing, so rows of a dead process stop counting without any
 * cleanup.
 */
#include "storage/channel_directory.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <sstream>

#include "log/log.h"

namespace server {

namespace {

// Sign-in notices go to the channel holding the account: kSignInChannel followed by its id.
constexpr const char* kSignInChannel = "ludo_sign_in_";
// Where older processes announced every sign-in to all; still heard during a rolling restart.
constexpr const char* kSignInToAll = "ludo_sign_in";
// One channel for all processes, unlike the sign-in channels: every listener gets each friend
// notice, and Gather tells them from sign-ins by this name.
constexpr const char* kFriendChannel = "ludo_friends";
// The database's clock in milliseconds, so servers on machines with different clocks agree.
#define LUDO_DB_NOW_MS "(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::bigint"

// Reads leading digits and stops at the first other character, so "42 5" gives 42, which Gather
// relies on to pick fields out of a payload. Text without a leading number, or a number too large
// for int64_t, gives 0. The pointer must not be null.
int64_t ToInt(const char* text) {
  int64_t v = 0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

// Stands in for libpq's default processor, which prints to stderr; the IF NOT EXISTS statements
// raise such notices whenever the tables are already there.
void QuietNotice(void*, const char* message) { LogDebug(std::string("postgres: ") + message); }

// "list <uid>" or "invite <uid> <inviter> <room> <bet> <max players> <game mode>"; none when malformed.
std::optional<FriendNotice> ParseFriendNotice(const char* text) {
  std::istringstream in(text);
  std::string kind;
  // Kind starts as List, so a "list" notice can be returned as soon as its uid is read.
  FriendNotice n;
  in >> kind >> n.uid;
  if (!in || n.uid <= 0) return std::nullopt;
  if (kind == "list") return n;
  if (kind != "invite") return std::nullopt;
  // Read as int because >> into a uint8_t would take a single character: "4" would become 52, its
  // character code. The range check below then makes the narrowing casts lossless.
  int maxPlayer = 0;
  int gameMode = 0;
  in >> n.inviterUid >> n.roomNumber >> n.betIndex >> maxPlayer >> gameMode;
  if (!in || maxPlayer < 0 || maxPlayer > 255 || gameMode < 0 || gameMode > 255) return std::nullopt;
  n.kind = FriendNotice::Kind::Invite;
  n.maxPlayer = static_cast<uint8_t>(maxPlayer);
  n.gameMode = static_cast<uint8_t>(gameMode);
  return n;
}

// The inverse of ParseFriendNotice; the field order must match on both sides, across all running
// processes. An invitation of 7 by 9 to room 1234 at bet 2 for 4 players in mode 0 is "invite 7 9
// 1234 2 4 0".
std::string FriendPayload(const FriendNotice& n) {
  if (n.kind == FriendNotice::Kind::List) return "list " + std::to_string(n.uid);
  return "invite " + std::to_string(n.uid) + " " + std::to_string(n.inviterUid) + " " + std::to_string(n.roomNumber) +
         " " + std::to_string(n.betIndex) + " " + std::to_string(n.maxPlayer) + " " + std::to_string(n.gameMode);
}

// A PostgreSQL array literal of integers, e.g. {1,2,3}.
template <typename T, typename F>
std::string ArrayText(const std::vector<T>& items, F value) {
  std::string text = "{";
  for (const T& item : items) {
    // Longer than the opening brace means an item was already written, so a comma is due. An empty
    // vector gives "{}", a valid array that matches nothing and unnests to no rows.
    if (text.size() > 1) text += ',';
    text += value(item);
  }
  return text + "}";
}

// A connection whose notices of the database are not printed; none with *error set.
PGconn* Connect(const std::string& conninfo, std::string* error) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish. A failed connection
    // still has to be finished, and PQfinish accepts null.
    if (error) *error = std::string("channel directory: ") + (conn ? PQerrorMessage(conn) : "out of memory");
    PQfinish(conn);
    return nullptr;
  }
  PQsetNoticeProcessor(conn, QuietNotice, nullptr);
  return conn;
}

}  // namespace

std::unique_ptr<ChannelDirectory> ChannelDirectory::Open(const std::string& conninfo, std::string* error,
                                                        int32_t channelId) {
  PGconn* conn = Connect(conninfo, error);
  if (!conn) return nullptr;
  // From here the directory owns the connection: the early returns below close it through the
  // destructor, after the error text has been copied.
  std::unique_ptr<ChannelDirectory> directory(new ChannelDirectory(conn, channelId));
  if (!directory->EnsurePresenceTable()) {
    if (error) *error = std::string("channel directory: cannot make the presence table: ") + PQerrorMessage(conn);
    return nullptr;
  }
  if (!directory->Listen()) {
    if (error) *error = std::string("channel directory: cannot listen: ") + PQerrorMessage(conn);
    return nullptr;
  }
  return directory;
}

// Makes no tables and issues no LISTEN, so no notices arrive on this connection; it is enough for
// reading the channel list.
std::unique_ptr<ChannelDirectory> ChannelDirectory::OpenListReader(const std::string& conninfo, std::string* error) {
  PGconn* conn = Connect(conninfo, error);
  if (!conn) return nullptr;
  return std::unique_ptr<ChannelDirectory>(new ChannelDirectory(conn));
}

ChannelDirectory::~ChannelDirectory() { PQfinish(m_conn); }

// LISTEN takes no parameters, so the names are joined into the SQL. Unquoted names are folded to
// lower case there while pg_notify takes its text as is, so the channel constants must stay lower
// case.
bool ChannelDirectory::Listen() {
  return Run((std::string("LISTEN ") + kSignInChannel + std::to_string(m_channelId)).c_str(), {}) &&
         Run((std::string("LISTEN ") + kSignInToAll).c_str(), {}) &&
         Run((std::string("LISTEN ") + kFriendChannel).c_str(), {});
}

bool ChannelDirectory::EnsurePresenceTable() {
  // Unlogged: who is signed in where, and which friend room numbers are taken, is the running processes' state, rebuilt by them within a
  // heartbeat; it need not survive a database crash nor go into backups. Made under a lock so two
  // processes starting together do not race on it.
  PGresult* r = PQexec(m_conn,
                       "BEGIN; SELECT pg_advisory_xact_lock(7301520); "
                       "CREATE UNLOGGED TABLE IF NOT EXISTS channel_presence(uid BIGINT PRIMARY KEY, owner TEXT NOT NULL, "
                       "channel_id INTEGER NOT NULL, in_match BOOLEAN NOT NULL, seen_ms BIGINT NOT NULL); "
                       "CREATE INDEX IF NOT EXISTS channel_presence_owner ON channel_presence(owner); "
                       "CREATE UNLOGGED TABLE IF NOT EXISTS room_numbers(number BIGINT PRIMARY KEY, owner TEXT NOT NULL, "
                       "seen_ms BIGINT NOT NULL); "
                       "CREATE INDEX IF NOT EXISTS room_numbers_owner ON room_numbers(owner); "
                       // The channel whose room has the number, so a join elsewhere can be sent there.
                       "ALTER TABLE room_numbers ADD COLUMN IF NOT EXISTS channel_id INTEGER NOT NULL DEFAULT 0; "
                       "COMMIT;");
  // PQexec returns the result of the last statement it ran and stops at the first error, so this
  // is COMMIT's status only when everything before it succeeded.
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) {
    // A failure after BEGIN leaves the connection in an aborted transaction, in which later
    // statements would be refused until it is rolled back.
    PGresult* rollback = PQexec(m_conn, "ROLLBACK");
    PQclear(rollback);
  }
  return ok;
}

bool ChannelDirectory::Reconnect() {
  if (PQstatus(m_conn) == CONNECTION_OK) return true;
  // Blocks while it connects with the original parameters. The socket may differ afterwards, so a
  // descriptor taken from Socket() earlier must be fetched again.
  PQreset(m_conn);
  if (PQstatus(m_conn) != CONNECTION_OK) return false;
  LogInfo("channel directory: connected again");
  // LISTEN registrations belong to the lost server session and have to be made anew; notices sent
  // in between are not delivered later.
  return Listen();
}

int ChannelDirectory::Socket() const { return PQstatus(m_conn) == CONNECTION_OK ? PQsocket(m_conn) : -1; }

// Runs exactly one statement, as PQexecParams accepts no more, with all arguments sent as text and
// their types inferred by the server. `rows` is written only on success and is the number of rows
// affected, 0 for a command that reports none.
bool ChannelDirectory::Run(const char* sql, const std::vector<std::string>& args, int* rows) {
  std::vector<const char*> values;
  for (const std::string& a : args) values.push_back(a.c_str());
  PGresult* r = PQexecParams(m_conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(r);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) LogError(std::string("channel directory: ") + PQresultErrorMessage(r));
  if (ok && rows) *rows = static_cast<int>(ToInt(PQcmdTuples(r)));
  PQclear(r);
  Gather();  // notices that came in while the statement ran wait for TakeNotices
  return ok;
}

void ChannelDirectory::Gather() {
  // PQnotifies only hands out what libpq has already received; it does not read the socket. Each
  // notice is ours to free.
  for (PGnotify* n = PQnotifies(m_conn); n; n = PQnotifies(m_conn)) {
    // This process's own notices come back to it too.
    if (n->be_pid != PQbackendPID(m_conn) && std::strcmp(n->relname, kFriendChannel) == 0) {
      if (const auto notice = ParseFriendNotice(n->extra)) m_friendNotices.push_back(*notice);
    } else if (n->be_pid != PQbackendPID(m_conn)) {
      SignInNotice notice;
      // The payload is "uid channel microseconds": "42 5 1700000000000000" gives account 42 on
      // channel 5. Missing trailing fields become 0, and a payload without a positive uid is
      // dropped.
      const char* space = std::strchr(n->extra, ' ');
      const char* second = space ? std::strchr(space + 1, ' ') : nullptr;
      notice.uid = static_cast<int32_t>(ToInt(n->extra));
      notice.channelId = space ? static_cast<int32_t>(ToInt(space + 1)) : 0;
      notice.atUs = second ? ToInt(second + 1) : 0;
      if (notice.uid > 0) m_notices.push_back(notice);
    }
    PQfreemem(n);
  }
}

bool ChannelDirectory::Register(const ChannelEntry& c) {
  return Run("INSERT INTO channels(channel_id, name, host, port, heartbeat_ms) VALUES($1, $2, $3, $4, " LUDO_DB_NOW_MS
             ") ON CONFLICT (channel_id) DO UPDATE SET name=EXCLUDED.name, host=EXCLUDED.host, port=EXCLUDED.port, "
             "heartbeat_ms=EXCLUDED.heartbeat_ms",
             {std::to_string(c.id), c.name, c.host, std::to_string(c.port)});
}

// Refreshes only the timestamp; a changed name, host or port needs Register. No row updated means
// the entry is gone, so it is registered again, while a failed statement returns false without
// that attempt.
bool ChannelDirectory::Heartbeat(const ChannelEntry& c) {
  int rows = 0;
  if (!Run("UPDATE channels SET heartbeat_ms=" LUDO_DB_NOW_MS " WHERE channel_id=$1", {std::to_string(c.id)}, &rows)) {
    return false;
  }
  return rows == 1 || Register(c);
}

bool ChannelDirectory::Unregister(int32_t channelId) {
  return Run("DELETE FROM channels WHERE channel_id=$1", {std::to_string(channelId)});
}

// Gives an empty list both when no channel is live and when the read failed; LiveIfRead tells the
// two apart.
std::vector<ChannelEntry> ChannelDirectory::Live(int64_t maxAgeMs) {
  return LiveIfRead(maxAgeMs).value_or(std::vector<ChannelEntry>{});
}

std::optional<std::vector<ChannelEntry>> ChannelDirectory::LiveIfRead(int64_t maxAgeMs) {
  std::vector<ChannelEntry> live;
  const std::string age = std::to_string(maxAgeMs);
  const char* values[] = {age.c_str()};
  PGresult* r = PQexecParams(m_conn,
                             "SELECT channel_id, name, host, port FROM channels WHERE heartbeat_ms >= " LUDO_DB_NOW_MS
                             " - $1 ORDER BY channel_id",
                             1, nullptr, values, nullptr, nullptr, 0);
  if (PQresultStatus(r) == PGRES_TUPLES_OK) {
    for (int i = 0; i < PQntuples(r); ++i) {
      // The values point into the result, so they are copied into the entry before PQclear. With
      // maxAgeMs 15000 and a database clock at 100000, heartbeats from 85000 on are listed.
      live.push_back({static_cast<int32_t>(ToInt(PQgetvalue(r, i, 0))), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2),
                      static_cast<uint16_t>(ToInt(PQgetvalue(r, i, 3)))});
    }
  } else {
    LogError(std::string("channel directory: ") + PQresultErrorMessage(r));
    PQclear(r);
    return std::nullopt;
  }
  PQclear(r);
  return live;
}

// Records the account as present here and tells the channel that held it before, if another owner
// did. When account 42 moves from channel 3 to 5, "42 5 <microseconds>" goes to ludo_sign_in_3.
// Returns the time carried in that notice, or none on failure.
std::optional<int64_t> ChannelDirectory::NotifySignIn(int32_t uid, int32_t channelId, const std::string& owner) {
  // One round trip: the two statements of one query string run as one transaction. The account's
  // lock makes a second sign-in elsewhere wait for this one and then see its row, also when the
  // account had no row yet; the notice is delivered at the commit. The numbers are ours and the
  // owner token is quoted by libpq.
  char* quoted = PQescapeLiteral(m_conn, owner.c_str(), owner.size());
  if (!quoted) {
    LogError(std::string("channel directory: ") + PQerrorMessage(m_conn));
    return std::nullopt;
  }
  // PQescapeLiteral includes the surrounding quotes, so the text goes into the SQL without adding
  // any.
  const std::string ownerLiteral = quoted;
  PQfreemem(quoted);
  const std::string u = std::to_string(uid);
  const std::string c = std::to_string(channelId);
  // All parts of the WITH see the same snapshot, so `old` reads the previous row although `here`
  // replaces it. Counting `told` is what makes pg_notify run: a SELECT in a WITH is evaluated only
  // as far as the outer query needs it.
  const std::string sql =
      "SELECT pg_advisory_xact_lock(7301521, " + u + "); "
      "WITH t AS (SELECT (EXTRACT(EPOCH FROM clock_timestamp()) * 1000000)::bigint AS us), "
      "old AS (SELECT channel_id FROM channel_presence WHERE uid = " + u + " AND owner <> " + ownerLiteral + "), "
      "told AS (SELECT pg_notify('" + kSignInChannel + "' || old.channel_id, '" + u + " " + c +
      " ' || t.us) FROM old, t), "
      "here AS (INSERT INTO channel_presence(uid, owner, channel_id, in_match, seen_ms) VALUES(" + u + ", " +
      ownerLiteral + ", " + c + ", false, " LUDO_DB_NOW_MS ") ON CONFLICT (uid) DO UPDATE SET "
      "owner=EXCLUDED.owner, channel_id=EXCLUDED.channel_id, in_match=false, seen_ms=EXCLUDED.seen_ms RETURNING 1) "
      "SELECT us, (SELECT COUNT(*) FROM told), (SELECT COUNT(*) FROM here) FROM t";
  PGresult* r = PQexec(m_conn, sql.c_str());  // the last statement's result, or the error
  std::optional<int64_t> at;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
    at = ToInt(PQgetvalue(r, 0, 0));
  } else {
    LogError(std::string("channel directory: ") + PQresultErrorMessage(r));
  }
  PQclear(r);
  Gather();
  return at;
}

std::vector<SignInNotice> ChannelDirectory::TakeNotices() {
  // Takes in what has arrived without blocking. On failure the notices already gathered are still
  // returned.
  if (PQconsumeInput(m_conn) == 0) {
    LogWarn(std::string("channel directory: ") + PQerrorMessage(m_conn));
  }
  Gather();
  std::vector<SignInNotice> out;
  out.swap(m_notices);
  return out;
}

// Does not read the connection itself, so when the socket turns readable TakeNotices must run
// first to fill this queue.
std::vector<FriendNotice> ChannelDirectory::TakeFriendNotices() {
  std::vector<FriendNotice> out;
  out.swap(m_friendNotices);
  return out;
}

// Reaches every listening process, this one included; Gather drops the copy that comes back by its
// backend id.
bool ChannelDirectory::NotifyFriend(const FriendNotice& notice) {
  return Run("SELECT pg_notify($1, $2)", {kFriendChannel, FriendPayload(notice)});
}

// The two arrays are built from `here` in the same order, so unnest pairs each uid with its match
// flag. Another owner's row is overwritten only once it is older than maxAgeMs, so a process still
// listing an account that has just signed in elsewhere does not take it back. A uid must not
// appear twice, since ON CONFLICT cannot update one row twice in a statement. An empty list
// removes all the owner's rows.
bool ChannelDirectory::SyncPresence(const std::string& owner, int32_t channelId,
                                    const std::vector<PresenceEntry>& here, int64_t maxAgeMs) {
  const std::string uids = ArrayText(here, [](const PresenceEntry& e) { return std::to_string(e.uid); });
  const std::string playing = ArrayText(here, [](const PresenceEntry& e) { return std::string(e.inMatch ? "t" : "f"); });
  return Run("WITH gone AS (DELETE FROM channel_presence WHERE owner=$1 AND NOT (uid = ANY($2::bigint[]))) "
             "INSERT INTO channel_presence(uid, owner, channel_id, in_match, seen_ms) "
             "SELECT u, $1, $3, m, " LUDO_DB_NOW_MS " FROM unnest($2::bigint[], $4::boolean[]) AS t(u, m) "
             "ON CONFLICT (uid) DO UPDATE SET owner=EXCLUDED.owner, channel_id=EXCLUDED.channel_id, "
             "in_match=EXCLUDED.in_match, seen_ms=EXCLUDED.seen_ms "
             "WHERE channel_presence.owner = EXCLUDED.owner OR channel_presence.seen_ms < " LUDO_DB_NOW_MS " - $5",
             {owner, uids, std::to_string(channelId), playing, std::to_string(maxAgeMs)});
}

// Two separate statements: the second runs only if the first succeeded, and rows left behind
// simply age out.
bool ChannelDirectory::ClearPresence(const std::string& owner) {
  return Run("DELETE FROM channel_presence WHERE owner=$1", {owner}) &&
         Run("DELETE FROM room_numbers WHERE owner=$1", {owner});
}

std::optional<bool> ChannelDirectory::ClaimRoomNumber(const std::string& owner, int32_t number, int64_t maxAgeMs,
                                                      int32_t channelId) {
  // Taken over only from an owner that stopped refreshing it (a process that died).
  int rows = 0;
  if (!Run("INSERT INTO room_numbers(number, owner, seen_ms, channel_id) VALUES($1, $2, " LUDO_DB_NOW_MS ", $4) "
           "ON CONFLICT (number) DO UPDATE SET owner=EXCLUDED.owner, seen_ms=EXCLUDED.seen_ms, "
           "channel_id=EXCLUDED.channel_id "
           "WHERE room_numbers.owner = EXCLUDED.owner OR room_numbers.seen_ms < " LUDO_DB_NOW_MS " - $3::bigint",
           {std::to_string(number), owner, std::to_string(maxAgeMs), std::to_string(channelId)}, &rows)) {
    return std::nullopt;
  }
  // One row means the number was free, already this owner's, or stale. Zero means the WHERE kept a
  // fresh claim of another owner. Being a single statement, it lets only one of two competing
  // processes win.
  return rows == 1;
}

// Unlisted numbers of this owner are deleted in the same statement that refreshes the rest; the
// DELETE runs although nothing reads `gone`. Numbers must not repeat, and an empty list releases
// all of them.
bool ChannelDirectory::SyncRoomNumbers(const std::string& owner, const std::vector<int32_t>& numbers,
                                       int32_t channelId) {
  const std::string list = ArrayText(numbers, [](int32_t n) { return std::to_string(n); });
  return Run("WITH gone AS (DELETE FROM room_numbers WHERE owner=$1 AND NOT (number = ANY($2::bigint[]))) "
             "INSERT INTO room_numbers(number, owner, seen_ms, channel_id) SELECT n, $1, " LUDO_DB_NOW_MS
             ", $3 FROM unnest($2::bigint[]) AS t(n) "
             "ON CONFLICT (number) DO UPDATE SET owner=EXCLUDED.owner, seen_ms=EXCLUDED.seen_ms, "
             "channel_id=EXCLUDED.channel_id",
             {owner, list, std::to_string(channelId)});
}

std::optional<int32_t> ChannelDirectory::RoomChannel(int32_t number, const std::string& owner, int64_t maxAgeMs) {
  // Only a claim its owner still refreshes, on a channel whose heartbeat is fresh, and not this
  // process's own (a room here was looked up already).
  const std::string n = std::to_string(number);
  // One age limit serves for both the room claim and the channel's heartbeat, so a claim still
  // fresh on a channel that has gone quiet is not returned.
  const std::string age = std::to_string(maxAgeMs);
  const char* values[] = {n.c_str(), owner.c_str(), age.c_str()};
  PGresult* r = PQexecParams(m_conn,
                             "SELECT r.channel_id FROM room_numbers r JOIN channels c ON c.channel_id = r.channel_id "
                             "WHERE r.number = $1::bigint AND r.owner <> $2 AND r.channel_id > 0 "
                             "AND r.seen_ms >= " LUDO_DB_NOW_MS " - $3::bigint "
                             "AND c.heartbeat_ms >= " LUDO_DB_NOW_MS " - $3::bigint",
                             3, nullptr, values, nullptr, nullptr, 0);
  std::optional<int32_t> channel;
  if (PQresultStatus(r) == PGRES_TUPLES_OK) {
    // At most one row can match, as the number is the table's primary key. No row is an ordinary
    // answer and is not logged; the caller gets none for a failure as well.
    if (PQntuples(r) == 1) channel = static_cast<int32_t>(ToInt(PQgetvalue(r, 0, 0)));
  } else {
    LogError(std::string("channel directory: ") + PQresultErrorMessage(r));
  }
  PQclear(r);
  Gather();
  return channel;
}

// Accounts not found have no entry, and the order is not that of `uids`, so callers must match by
// uid. A failed read looks the same as nobody being signed in elsewhere.
std::vector<PresenceEntry> ChannelDirectory::PresenceOf(const std::vector<int32_t>& uids, const std::string& owner,
                                                        int64_t maxAgeMs) {
  std::vector<PresenceEntry> found;
  if (uids.empty()) return found;
  const std::string list = ArrayText(uids, [](int32_t uid) { return std::to_string(uid); });
  const std::string age = std::to_string(maxAgeMs);
  const char* values[] = {list.c_str(), owner.c_str(), age.c_str()};
  PGresult* r = PQexecParams(m_conn,
                             "SELECT uid, channel_id, in_match FROM channel_presence WHERE uid = ANY($1::bigint[]) "
                             "AND owner <> $2 AND seen_ms >= " LUDO_DB_NOW_MS " - $3::bigint",
                             3, nullptr, values, nullptr, nullptr, 0);
  if (PQresultStatus(r) == PGRES_TUPLES_OK) {
    for (int i = 0; i < PQntuples(r); ++i) {
      // Results come in text format, where PostgreSQL writes a boolean as "t" or "f".
      found.push_back({static_cast<int32_t>(ToInt(PQgetvalue(r, i, 0))),
                       static_cast<int32_t>(ToInt(PQgetvalue(r, i, 1))), PQgetvalue(r, i, 2)[0] == 't'});
    }
  } else {
    LogError(std::string("channel directory: ") + PQresultErrorMessage(r));
  }
  PQclear(r);
  Gather();
  return found;
}

#undef LUDO_DB_NOW_MS

}  // namespace server
