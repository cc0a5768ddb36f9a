#pragma once

// The rooms of online matches and the messages about them: matchmaking queues by bet row, player
// count and rule mode; the waiting room and its announcements; the start (stakes in one transaction),
// the match itself (a Referee per room), chat and emoticons, leaving, dropping out and rejoining; and
// the records of matches against the computer.
//
// Sessions hand it every room and match message they receive while signed in, parsed. A message
// that breaks the exchange (a match message outside a match or out of turn, a wrong check code, a
// chat flood) changes nothing and counts against the session; past the bound the session is cut off.

#include <asio.hpp>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "matchdata/match_tables.h"
#include "net/wire/header.h"

struct CS_ROOM_MATCH_REQ;
struct CS_ROOM_MAKE_REQ;
struct CS_ROOM_JOIN_REQ;
struct CS_ROOM_GAME_START_REQ;
struct CS_ROOM_EXIT_REQ;
struct CS_ROOM_PLAY_INFO_ALL;
struct CS_ROOM_CHAT;
struct CS_PLAY_COM_START;
struct CS_PLAY_COM_END;
struct CS_GAME_LOAD_FIN;
struct CS_GAME_GAUGE_ACTION;
struct CS_GAME_DICE_ROLL;
struct CS_GAME_SELECT_MARKER;
struct CS_GAME_TURN_NEXT;
struct CS_GAME_DICE_AUTO_ROLL;

namespace server {

class Room;
class Session;
struct SessionContext;

class RoomService {
 public:
  enum class Outcome { NotMine, Handled, Cut };

  RoomService(asio::io_context& io, SessionContext& context, MatchTables tables);
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  // The room and match requests of a signed-in session, parsed once by the session's dispatch table
  // (server/session/session.cpp). false or Outcome::Cut: the session was cut off.
  bool OnMatchReq(Session& s, const CS_ROOM_MATCH_REQ& m);
  bool OnMakeReq(Session& s, const CS_ROOM_MAKE_REQ& m);
  bool OnJoinReq(Session& s, const CS_ROOM_JOIN_REQ& m);
  bool OnStartReq(Session& s, const CS_ROOM_GAME_START_REQ& m);
  bool OnExitReq(Session& s, const CS_ROOM_EXIT_REQ& m);
  bool OnPlayInfoAll(Session& s, const CS_ROOM_PLAY_INFO_ALL& m);
  bool OnChat(Session& s, const CS_ROOM_CHAT& m);
  bool OnComStart(Session& s, const CS_PLAY_COM_START& m);
  bool OnComEnd(Session& s, const CS_PLAY_COM_END& m);
  // The match messages go to the referee of the session's room.
  Outcome OnLoadFin(Session& s, const CS_GAME_LOAD_FIN& m);
  Outcome OnGaugeAction(Session& s, const CS_GAME_GAUGE_ACTION& m);
  Outcome OnDiceRoll(Session& s, const CS_GAME_DICE_ROLL& m);
  Outcome OnSelectMarker(Session& s, const CS_GAME_SELECT_MARKER& m);
  Outcome OnTurnNext(Session& s, const CS_GAME_TURN_NEXT& m);
  Outcome OnAutoRoll(Session& s, const CS_GAME_DICE_AUTO_ROLL& m);
  // A session signed in (after its login answer): a seat in a running match is announced for rejoining.
  void OnSignedIn(Session& session);
  // A session ended: it leaves a waiting room, and its seat in a running match plays on without it.
  void OnSessionClosed(Session& session);

  const MatchTables& tables() const { return m_tables; }
  SessionContext& context() { return m_context; }
  asio::io_context& io() { return m_io; }
  double Now() const;
  // The session signed in to the account (null when none).
  Session* SessionOf(int32_t uid) const;
  // Appends a finished match's log lines to the match log.
  void WriteMatchLog(const std::string& lines);
  // A room whose match ended (or that emptied) is dropped once the current handler has returned;
  // one whose match is not all stored yet stays aside until it is (Settled).
  void Retire(int32_t roomNumber);
  void Settled(int32_t roomNumber);
  // At start: plays on every running match the database holds; one that cannot be played on gives
  // its stakes back. Also loads the kept dice records and numbers new rooms past every kept one.
  void RestoreMatches();
  // The server is stopping: no new room is made; whatever is kept unstored is written once more.
  void Stop();
  // Whether a new room may take this number (no room has it, no stored match or dice record keeps it).
  bool NumberFree(int32_t number) const;
  // Takes a free number for a new room: free here and, on a game of several channels, claimed for this
  // channel in the database (when the database cannot be asked, free here is what is left).
  bool TakeNumber(int32_t number);
  uint64_t MatchesRestored() const { return m_matchesRestored; }
  uint64_t MatchesFinished() const { return m_matchesFinished; }

 private:
  struct QueueKey {
    int32_t bet;
    uint8_t players;
    uint8_t mode;
    auto operator<=>(const QueueKey&) const = default;
  };

  bool Offence(Session& session, const std::string& what);
  // Whether the account's last match ended (or was left) so recently that its device may still be
  // answering it.
  bool MatchJustEnded(int32_t uid) const;
  Room* RoomOf(int32_t uid) const;
  void Leave(Session& session);

  // The room of the started match the session plays, and its seat's order; null outside one.
  Room* MatchRoomOf(Session& s, uint8_t& order) const;
  // A match message: Handled when accepted, else an offence described by `what`.
  Outcome Judge(Session& s, bool accepted, const char* what);
  // A match message outside a match: late when the device still plays the match that just ended.
  Outcome OutsideMatch(Session& s, const char* what);

  asio::io_context& m_io;
  SessionContext& m_context;
  MatchTables m_tables;
  std::chrono::steady_clock::time_point m_start;
  std::unordered_map<int32_t, Session*> m_sessions;                 // signed-in account -> session
  std::unordered_map<int32_t, std::unique_ptr<Room>> m_rooms;       // by room number
  std::unordered_map<int32_t, int32_t> m_roomOf;                    // account -> room number
  std::map<QueueKey, int32_t> m_filling;                            // queue -> the room filling up
  std::unordered_map<uint64_t, std::deque<double>> m_offences;      // session id -> times in the window
  std::unordered_map<int32_t, double> m_matchEndedAt;               // account -> when its last match ended
  std::vector<std::unique_ptr<Room>> m_retired;
  std::unordered_map<int32_t, std::unique_ptr<Room>> m_unsettled;  // over, not all stored yet
  bool m_stopping = false;
  uint64_t m_matchesRestored = 0;
  int32_t m_nextRoom = 1001;
  uint64_t m_matchesFinished = 0;
  std::FILE* m_matchLog = nullptr;

  friend class Room;
  friend class FriendRooms;
};

}  // namespace server
