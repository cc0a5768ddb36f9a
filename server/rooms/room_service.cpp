/*
 * Keeps the rooms, the signed-in sessions and the number of the room each player is in, and turns
 * device messages into calls on the right room or its referee. A match request joins the room
 * filling for the same bet, player count and mode, or opens one; the room starts when its last
 * seat is taken. Moves in a match find room and seat through the sending session, run through
 * Room::WithReferee so that the timer is armed again, and go to Judge, where a message out of
 * place counts towards cutting the session. A room leaves through Retire, waits in m_unsettled
 * while its match is not fully stored, and is deleted from a posted handler. RestoreMatches brings
 * stored matches back after a restart, and Stop freezes and stores them.
 */
#include "rooms/room_service.h"

#include "dice/dice_book.h"
#include "friends/friend_rooms.h"
#include "friends/friends_elsewhere.h"
#include "log/log.h"
#include "match/rules/board_rules.h"
#include "net/wire/message_ids.h"
#include "net/wire/messages.h"
#include "net/wire/packet_parser.h"
#include "rooms/room.h"
#include "rooms/room_codes.h"
#include "session/error_codes.h"
#include "session/session.h"

namespace server {

namespace {

constexpr uint8_t kChatPhrase = 0;
constexpr uint8_t kChatEmoticon = 1;
// How long after its match a device's last answers to it are taken as late rather than out of place.
constexpr double kLateAnswerSeconds = 60.0;

// A die gauge a device sends: its time-out (0), a roll (1) or, in POPULAR, a chance roll (101-106).
bool GaugeADeviceSends(uint8_t gauge, GameMode mode) {
  // Rolls the referee refused are judged by this: a refused 103 passes as late in Popular and is
  // an offence in the other mode, while a refused 7 is an offence in both.
  return gauge == 0 || gauge == 1 || (mode == GameMode::Popular && gauge >= 101 && gauge <= 106);
}
constexpr int32_t kFriendNumbersFrom = 100000;  // friend rooms take random numbers from here up

}  // namespace

// Now() counts from the m_start taken here. The match log is opened for appending, so earlier
// matches stay in it; when it cannot be opened the service runs on and WriteMatchLog does nothing.
RoomService::RoomService(asio::io_context& io, SessionContext& context, MatchTables tables)
    : m_io(io), m_context(context), m_tables(std::move(tables)), m_start(std::chrono::steady_clock::now()) {
  if (!context.options.matchLog.empty()) {
    m_matchLog = std::fopen(context.options.matchLog.c_str(), "a");
    if (!m_matchLog) LogError("match log " + context.options.matchLog.string() + " cannot be written");
  }
}

// The rooms hold a reference to this service, so they are destroyed here, while its members still
// exist, and before the log file is closed.
RoomService::~RoomService() {
  m_rooms.clear();
  m_unsettled.clear();
  m_retired.clear();
  if (m_matchLog) std::fclose(m_matchLog);
}

// Seconds since the service was built, on a clock that wall clock changes do not move. The values
// mean nothing in another run of the server, so they must not be stored as times.
double RoomService::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

Session* RoomService::SessionOf(int32_t uid) const {
  const auto it = m_sessions.find(uid);
  return it == m_sessions.end() ? nullptr : it->second;
}

// Goes from player to room number to room. A room moved to m_unsettled is no longer found this
// way, which is what frees its players to join another.
Room* RoomService::RoomOf(int32_t uid) const {
  const auto it = m_roomOf.find(uid);
  if (it == m_roomOf.end()) return nullptr;
  const auto room = m_rooms.find(it->second);
  return room == m_rooms.end() ? nullptr : room->second.get();
}

void RoomService::WriteMatchLog(const std::string& lines) {
  if (!m_matchLog) return;
  std::fwrite(lines.data(), 1, lines.size(), m_matchLog);
  // Flushed at once, so that the lines of a finished match do not sit in the process's buffer if
  // it dies.
  std::fflush(m_matchLog);
}

// Takes a room out of play: its players, its place in the queue and its number in m_rooms go
// first, then the room is kept for storing or handed over for deletion. An unknown number is
// ignored, so a second call does nothing.
void RoomService::Retire(int32_t roomNumber) {
  const auto it = m_rooms.find(roomNumber);
  if (it == m_rooms.end()) return;
  Room& room = *it->second;
  if (room.started()) ++m_matchesFinished;
  for (const Room::Player& p : room.players()) {
    // A player who gave up this match may already be in another room. If the entry now says 13
    // while room 12 retires, it must stay, or the player would be lost to room 13.
    if (const auto r = m_roomOf.find(p.uid); r != m_roomOf.end() && r->second == roomNumber) {
      m_roomOf.erase(r);
      if (room.started()) m_matchEndedAt[p.uid] = Now();
    }
  }
  // A filling room that closes must leave the queue, or the next match request would look for a
  // room that is gone.
  for (auto f = m_filling.begin(); f != m_filling.end();) {
    f = f->second == roomNumber ? m_filling.erase(f) : std::next(f);
  }
  // Ownership moves out before the erase, which would otherwise destroy the room while callers
  // further up may still be inside it.
  std::unique_ptr<Room> gone = std::move(it->second);
  m_rooms.erase(it);
  if (gone->started() && gone->referee()->over() && !gone->settled()) {
    // Its players are free; the room itself stays until what it keeps is stored.
    m_unsettled[roomNumber] = std::move(gone);
    return;
  }
  // Deleted after the handler that ended it has returned.
  m_retired.push_back(std::move(gone));
  // A posted handler does not run inside this call. It clears the whole list, so rooms retired in
  // between go together and a later handler may find it empty.
  asio::post(m_io, [this] { m_retired.clear(); });
}

// The second half of Retire for a room that had to wait for its storing. A number not in
// m_unsettled is ignored: a room still in m_rooms is dealt with by Retire, which asks settled()
// itself.
void RoomService::Settled(int32_t roomNumber) {
  const auto it = m_unsettled.find(roomNumber);
  if (it == m_unsettled.end()) return;
  m_retired.push_back(std::move(it->second));
  m_unsettled.erase(it);
  asio::post(m_io, [this] { m_retired.clear(); });
}

// Rooms in m_unsettled and numbers kept in storage count as taken too. Reusing the number of an
// unsettled room could later overwrite its entry and destroy it with writes still to be made.
bool RoomService::NumberFree(int32_t number) const {
  return !m_rooms.count(number) && !m_unsettled.count(number) && !m_context.storage.MatchNumberKept(number);
}

bool RoomService::TakeNumber(int32_t number) {
  if (!NumberFree(number)) return false;
  FriendsElsewhere* elsewhere = m_context.friendsElsewhere;
  // Asked after the cheaper local check. An empty answer counts as a yes, so rooms can still be
  // opened on local knowledge when the claim gets no reply.
  return !elsewhere || elsewhere->ClaimRoomNumber(number).value_or(true);
}

// Loads the kept dice records, plays this channel's stored matches on, and last moves the room
// counter past the numbers in storage. A match that cannot be played on has its stakes given back
// and does not stop the others.
void RoomService::RestoreMatches() {
  if (m_context.dice) {
    for (const KeptDiceRecord& kept : m_context.storage.LoadDiceRecords(DiceBook::kDefaultKeep)) {
      m_context.dice->Keep(kept.room, kept.json);
    }
  }
  int othersRunning = 0;
  for (const LiveMatch& stored : m_context.storage.LoadLiveMatches()) {
    // Another channel's process (on a shared database) plays its own matches on.
    if (stored.channel != m_context.options.channelId) {
      ++othersRunning;
      continue;
    }
    std::string why;
    std::unique_ptr<Room> room = Room::Restore(*this, stored, Now(), &why);
    if (!room) {
      room.reset();  // its unrevealed dice record goes with it
      const StoreStatus refunded = m_context.storage.RefundLiveMatch(stored.room, "match refund");
      LogError("room " + std::to_string(stored.room) + " cannot be played on (" + why + "): " +
               (refunded == StoreStatus::Ok ? "every stake given back"
                                            : "the stakes stay held until the next start (refund not stored)"));
      continue;
    }
    const int32_t number = room->number();
    // With these entries a player who signs in again is led back to the match by OnSignedIn.
    for (const Room::Player& p : room->players()) m_roomOf[p.uid] = number;
    Room* r = room.get();
    m_rooms.emplace(number, std::move(room));
    ++m_matchesRestored;
    if (r->referee()->over()) {
      r->Over();  // it had ended before its end was stored
    } else {
      // All seats start away, so it is the referee's next deadline, not a device's message, that
      // moves the match on.
      r->Rearm();
    }
  }
  // If the highest number found is 41, new rooms start at 42 or later; a counter already further
  // on is left alone.
  m_nextRoom = std::max(m_nextRoom, m_context.storage.HighestMatchNumber(kFriendNumbersFrom) + 1);
  if (m_matchesRestored > 0) LogInfo(std::to_string(m_matchesRestored) + " running matches restored");
  if (othersRunning > 0) LogInfo(std::to_string(othersRunning) + " running matches left to their own channels");
}

void RoomService::Stop() {
  // Set before the matches are frozen: from here on moves are dropped without counting as
  // offences, and a closing session no longer reaches the referee.
  m_stopping = true;
  for (auto& [number, room] : m_rooms) {
    // A waiting room has taken no stakes and has no match to store.
    if (!room->started()) continue;
    // Freezing comes first, so the match cannot take a further step after its position has been
    // written.
    room->Freeze();
    room->StoreNow();
  }
  for (auto& [number, room] : m_unsettled) room->StoreNow();
}

// Counts offences per session in a sliding window and returns false once the session has been cut.
// With a window of 10 seconds and a limit of 3, offences at 0, 4 and 9 cut it at the third; at 0,
// 4 and 11 the first has expired and the count is 2.
bool RoomService::Offence(Session& session, const std::string& what) {
  std::deque<double>& times = m_offences[session.id()];
  const double now = Now();
  while (!times.empty() && now - times.front() >= m_context.options.offenceWindowSeconds) times.pop_front();
  times.push_back(now);
  LogDebug("session " + std::to_string(session.id()) + ": " + what);
  const int count = static_cast<int>(times.size());
  if (count >= m_context.options.maxOffences) {
    session.Cut(std::to_string(count) + " messages out of place (last: " + what + ")");
    return false;
  }
  return true;
}

// Tells a late message from one out of place. The time is set by Retire and by Leave, and an age
// of exactly 60 seconds is already too old.
bool RoomService::MatchJustEnded(int32_t uid) const {
  const auto it = m_matchEndedAt.find(uid);
  return it != m_matchEndedAt.end() && Now() - it->second < kLateAnswerSeconds;
}

// --- sessions ---

void RoomService::OnSignedIn(Session& session) {
  // A newer device replaces the older one's entry. The older session may close later, which is why
  // OnSessionClosed compares pointers before it erases.
  m_sessions[session.uid()] = &session;
  Room* room = RoomOf(session.uid());
  if (!room) return;
  Room::Player* p = room->PlayerOf(session.uid());
  if (!p) return;
  if (!room->started()) {
    // A waiting room is left when its device goes; a new sign-in starts afresh.
    Leave(session);
    return;
  }
  if (room->referee()->over()) return;
  // This tells the device of its match but does not yet seat it. It takes its place when it asks
  // for the play information and OnPlayInfoAll calls Follow.
  SC_ROOM_REJOIN_INFO info;
  info.iRoomNumber = room->number();
  info.byMyColor = p->color;
  session.Send(SC_ROOM_REJOIN_INFO::kPacketId, info);
}

void RoomService::OnSessionClosed(Session& session) {
  // Offences are kept by session id, so they are cleared even for a session that never signed in
  // (uid 0).
  m_offences.erase(session.id());
  if (session.uid() == 0) return;
  if (SessionOf(session.uid()) == &session) m_matchEndedAt.erase(session.uid());
  if (const auto it = m_sessions.find(session.uid()); it != m_sessions.end() && it->second == &session) {
    m_sessions.erase(it);
  }
  Room* room = RoomOf(session.uid());
  if (!room) return;
  // Searched by session and not by uid: if another device follows the match by now, the close of
  // the old one must not mark the seat as disconnected.
  Room::Player* p = room->PlayerOfSession(session);
  if (!p) return;
  if (!room->started()) {
    Leave(session);
    return;
  }
  // Cleared before the referee is told, because what it sends in answer goes to the players'
  // sessions and this one is closing.
  p->session = nullptr;
  if (m_stopping) return;  // the match stands still until the next start
  const uint8_t order = p->order;
  // WithReferee keeps the callback's result in a variable, so a callback with nothing to report
  // still returns a value.
  room->WithReferee([&](Referee& r) {
    r.OnDisconnected(order, Now());
    return 0;
  });
}

// In a running match the seat stays in the room, given up, while the player is freed for another
// room. A waiting room drops the player altogether and closes when it is empty.
void RoomService::Leave(Session& session) {
  Room* room = RoomOf(session.uid());
  if (!room) return;
  if (room->started()) {
    Room::Player* p = room->PlayerOf(session.uid());
    if (!p) return;
    const uint8_t order = p->order;
    // Leaving a running match gives it up; the device no longer follows it.
    room->WithReferee([&](Referee& r) {
      r.OnLeave(order, Now());
      return 0;
    });
    // Looked up again because giving up can end the match and retire the room, after which the
    // player's entry is already gone.
    if (Room* still = RoomOf(session.uid())) {
      if (Room::Player* q = still->PlayerOf(session.uid())) q->session = nullptr;
      m_roomOf.erase(session.uid());
    }
    m_matchEndedAt[session.uid()] = Now();
    return;
  }
  const int32_t number = room->number();
  m_roomOf.erase(session.uid());
  room->Remove(session.uid());
  if (room->empty()) Retire(number);
}

// --- room requests ---

bool RoomService::OnMakeReq(Session& s, const CS_ROOM_MAKE_REQ& m) { return FriendRooms::OnMake(*this, s, m); }

bool RoomService::OnJoinReq(Session& s, const CS_ROOM_JOIN_REQ& m) { return FriendRooms::OnJoin(*this, s, m); }

bool RoomService::OnStartReq(Session& s, const CS_ROOM_GAME_START_REQ&) { return FriendRooms::OnStart(*this, s); }

// Checks the request, finds or opens the room for its bet, size and mode, seats the player and
// starts the match when the room is full. Refusals are answered with a code and return true, so
// they do not count as offences.
bool RoomService::OnMatchReq(Session& s, const CS_ROOM_MATCH_REQ& m) {
  SC_ROOM_MATCH_RES res;
  auto answer = [&](int16_t code) {
    res.sErrorCode = code;
    s.Send(SC_ROOM_MATCH_RES::kPacketId, res);
    return true;
  };
  const BetRow* bet = m_tables.Bet(m.iBetIndex);
  if (!bet || (m.byMaxPlayer != 2 && m.byMaxPlayer != 4) || m.byGameMode > 1 || m.byMyColor > 3) {
    return answer(codes::kRoomBadRequest);
  }
  if (RoomOf(s.uid())) return answer(codes::kRoomBusy);
  if (m_stopping) return answer(codes::kStorageFailed);
  const auto account = m_context.storage.LoadAccount(s.uid());
  if (!account) return answer(codes::kStorageFailed);
  // An early check that takes nothing. The stakes are taken together in Room::Start, which can
  // still fail if a balance has changed while the room was filling.
  if (account->gameMoney < bet->stake) return answer(codes::kRoomLowMoney);
  // Missing counters do not keep a player out; the defaults are used.
  const LobbyCounters counters = m_context.storage.LoadLobbyCounters(s.uid()).value_or(LobbyCounters{});

  // Players meet only when all three agree: the same bet for 2 and for 4 players fills two
  // different rooms.
  const QueueKey key{bet->index, m.byMaxPlayer, m.byGameMode};
  Room* room = nullptr;
  if (const auto it = m_filling.find(key); it != m_filling.end()) {
    if (const auto r = m_rooms.find(it->second); r != m_rooms.end()) room = r->second.get();
  }
  if (!room) {
    while (!TakeNumber(m_nextRoom)) ++m_nextRoom;  // past a friend room's, a kept match's or another channel's
    const int32_t number = m_nextRoom++;
    auto created = std::make_unique<Room>(*this, number, *bet, m.byMaxPlayer, static_cast<GameMode>(m.byGameMode));
    room = created.get();
    m_rooms.emplace(number, std::move(created));
    m_filling[key] = number;
  }
  // Sent before Add and Start, so that the device has its answer ahead of whatever those send to
  // it.
  answer(codes::kOk);
  m_roomOf[s.uid()] = room->number();
  room->Add(s, *account, counters, m.byMyColor);
  if (room->full()) {
    // Taken off the queue before the start, so the next request opens a new room whether or not
    // this match begins.
    m_filling.erase(key);
    if (!room->Start(Now())) {
      // The stakes could not be taken: nobody pays, the room closes.
      LogWarn("room " + std::to_string(room->number()) + ": match not started, stakes and set-up not stored (" +
              m_context.storage.LastError() + ")");
      SC_ROOM_GAME_START_ERR err;
      err.sErrorCode = codes::kRoomLowMoney;
      // Broadcast needs the players still in the room, so the error goes out before Retire frees
      // them.
      room->Broadcast(SC_ROOM_GAME_START_ERR::kPacketId, err);
      Retire(room->number());
    }
  }
  return true;
}

bool RoomService::OnExitReq(Session& s, const CS_ROOM_EXIT_REQ&) {
  SC_ROOM_MATCH_EXIT_RES res;
  // Decided before Leave, which removes the entry that RoomOf reads.
  res.sErrorCode = RoomOf(s.uid()) ? codes::kOk : codes::kRoomNotInRoom;
  Leave(s);
  s.Send(SC_ROOM_MATCH_EXIT_RES::kPacketId, res);
  return true;
}

bool RoomService::OnPlayInfoAll(Session& s, const CS_ROOM_PLAY_INFO_ALL&) {
  Room* room = RoomOf(s.uid());
  if (!room || !room->started() || room->referee()->over()) {
    // Asked as the match ended: late, not hostile.
    return MatchJustEnded(s.uid()) || Offence(s, "play information outside a match");
  }
  // Found by uid, since the seat of a returning player has no session or still an old one until
  // Follow is called.
  Room::Player* p = room->PlayerOf(s.uid());
  if (!p) return Offence(s, "play information for a room without the player");
  room->Follow(*p, s);
  room->referee()->OnRejoined(p->order);
  // A device that restarted knows nobody in the room: the room's records come before the board.
  room->SendInfo(s);
  SC_ROOM_PLAY_INFO info = room->referee()->PlayInfo(room->number(), p->order);
  // The referee's record does not carry the friend room mark, so the game type is set here.
  if (room->friendRoom()) info.byGameType = static_cast<uint8_t>(GameType::Friend);
  s.Send(SC_ROOM_PLAY_INFO::kPacketId, info);
  return true;
}

// Checks sender, content and rate, then relays to the whole room, even when one player is
// addressed. A phrase may name no target (0); an emoticon needs a player of this room. A refused
// message is not relayed.
bool RoomService::OnChat(Session& s, const CS_ROOM_CHAT& m) {
  Room* room = RoomOf(s.uid());
  Room::Player* sender = room ? room->PlayerOfSession(s) : nullptr;
  if (!sender) return MatchJustEnded(s.uid()) || Offence(s, "chat outside a room");
  bool ok = false;
  if (m.byChatType == kChatPhrase) {
    ok = m.sChatContents >= 0 && m.sChatContents < m_tables.QuickChatCount() &&
         (m.iTargetUid == 0 || room->PlayerOf(m.iTargetUid));
  } else if (m.byChatType == kChatEmoticon) {
    ok = m.sChatContents >= 0 && m.sChatContents < m_tables.settings().emoticonCount && room->PlayerOf(m.iTargetUid);
  }
  if (!ok) return Offence(s, "chat outside the phrase or emoticon table, or aimed outside the room");
  const double now = Now();
  // The window opens with a message and lasts one second; a negative start means there has been
  // none yet. With a limit of 3, the fourth message within that second is dropped and counted as
  // an offence.
  if (sender->chatWindowStart < 0 || now - sender->chatWindowStart >= 1.0) {
    sender->chatWindowStart = now;
    sender->chatCount = 0;
  }
  if (++sender->chatCount > m_tables.settings().chatPerSecond) return Offence(s, "chat flood");
  SC_ROOM_CHAT relay;
  // Taken from the signed-in session, so a device cannot speak for another player.
  relay.iSenderUid = s.uid();
  relay.byChatType = m.byChatType;
  relay.iTargetUid = m.iTargetUid;
  relay.sChatContents = m.sChatContents;
  room->Broadcast(SC_ROOM_CHAT::kPacketId, relay);
  return true;
}

// --- match messages, played by the room's referee ---

Room* RoomService::MatchRoomOf(Session& s, uint8_t& order) const {
  // Gives null without a room, in a room still waiting, or when the seat is followed by a
  // different session; order is written only when a room is returned.
  Room* room = RoomOf(s.uid());
  Room::Player* p = room && room->started() ? room->PlayerOfSession(s) : nullptr;
  if (!p) return nullptr;
  order = p->order;
  return room;
}

// A refused message still counts as handled while the session stays open; the outcome is Cut only
// when this offence used up the limit.
RoomService::Outcome RoomService::Judge(Session& s, bool accepted, const char* what) {
  if (accepted) return Outcome::Handled;
  return Offence(s, what) ? Outcome::Handled : Outcome::Cut;
}

RoomService::Outcome RoomService::OutsideMatch(Session& s, const char* what) {
  return Judge(s, MatchJustEnded(s.uid()), what);
}

RoomService::Outcome RoomService::OnLoadFin(Session& s, const CS_GAME_LOAD_FIN&) {
  if (m_stopping) return Outcome::Handled;  // the matches stand still until the next start
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  if (!room) return OutsideMatch(s, "load finished outside a match");
  const double now = Now();
  return Judge(s, room->WithReferee([&](Referee& r) { return r.OnLoadFin(order, now); }), "load finished twice");
}

RoomService::Outcome RoomService::OnGaugeAction(Session& s, const CS_GAME_GAUGE_ACTION&) {
  if (m_stopping) return Outcome::Handled;
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  if (!room) return OutsideMatch(s, "timer outside a match");
  return Judge(s, room->referee()->OnGaugeAction(order), "timer out of turn");
}

RoomService::Outcome RoomService::OnDiceRoll(Session& s, const CS_GAME_DICE_ROLL& m) {
  if (m_stopping) return Outcome::Handled;
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  if (!room) return OutsideMatch(s, "roll outside a match");
  // On auto-play the server throws for the seat: a tap the device still sends is dropped.
  if (room->referee()->AutoRoll(order)) return Outcome::Handled;
  const double now = Now();
  const bool accepted = room->WithReferee([&](Referee& r) { return r.OnDiceRoll(order, m.byDiceGague, now); });
  // A roll the referee refuses is late (the server played the turn) or unpaid; only a gauge no
  // device sends is hostile.
  return Judge(s, accepted || GaugeADeviceSends(m.byDiceGague, room->mode()), "roll with a gauge no device sends");
}

RoomService::Outcome RoomService::OnSelectMarker(Session& s, const CS_GAME_SELECT_MARKER& m) {
  if (m_stopping) return Outcome::Handled;
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  if (!room) return OutsideMatch(s, "marker choice outside a match");
  if (room->referee()->AutoRoll(order)) return Outcome::Handled;
  const double now = Now();
  const bool accepted = room->WithReferee([&](Referee& r) { return r.OnSelectMarker(order, m.byMarkerIndex, now); });
  // One of the player's own markers that is not (or no longer) offered is a late choice; a marker
  // of another zone or no marker at all is hostile.
  const int zone = Referee::ZoneOfOrder(room->maxPlayers(), order);
  // A server marker number holds both a zone and a marker within it. The choice passes as the
  // player's own when the zone is that of the seat and the marker is 1 to 4; the number 0 passes
  // as well.
  const int marker = rules::MarkerIndexOfServerMarker(m.byMarkerIndex);
  const bool own =
      m.byMarkerIndex == 0 || (rules::ZoneOfServerMarker(m.byMarkerIndex) == zone && marker >= 1 && marker <= 4);
  return Judge(s, accepted || own, "marker of another player or none");
}

RoomService::Outcome RoomService::OnTurnNext(Session& s, const CS_GAME_TURN_NEXT& m) {
  if (m_stopping) return Outcome::Handled;
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  if (!room) return OutsideMatch(s, "end of turn outside a match");
  const double now = Now();
  // The seat comes from the session. The order inside the message is handed on beside it for the
  // referee to compare, and does not choose who is played.
  return Judge(s, room->WithReferee([&](Referee& r) { return r.OnTurnNext(order, m.byPlayerOrder, m.iCheckCode, now); }),
               "end of turn with a wrong order or check code");
}

// Unlike the other moves this one is answered even when refused, with byError 1 and auto-play
// shown as off.
RoomService::Outcome RoomService::OnAutoRoll(Session& s, const CS_GAME_DICE_AUTO_ROLL& m) {
  if (m_stopping) return Outcome::Handled;
  uint8_t order = 0;
  Room* room = MatchRoomOf(s, order);
  const Room::Player* p = room ? room->PlayerOfSession(s) : nullptr;
  SC_GAME_DICE_AUTO_ROLL res;
  res.byOnOff = m.byOnOff ? 1 : 0;
  bool accepted = false;
  if (p) {
    const double now = Now();
    accepted = room->WithReferee([&](Referee& r) { return r.OnAutoRoll(order, m.byOnOff != 0, now); });
    // Read after the referee's call, so the balances include whatever that call changed.
    res.iCash = p->account.cash;
    res.iGameMoney = p->account.gameMoney;
  }
  res.byError = accepted ? 0 : 1;
  if (!accepted) res.byOnOff = 0;
  s.Send(SC_GAME_DICE_AUTO_ROLL::kPacketId, res);
  // The allowance for late messages holds only without a seat in a running match; a refusal by the
  // referee during a match is an offence.
  return Judge(s, accepted || (!p && MatchJustEnded(s.uid())), "auto-play outside a match");
}

// --- matches against the computer ---

bool RoomService::OnComStart(Session& s, const CS_PLAY_COM_START&) {
  SC_PLAY_COM_START_RES res;
  res.sErrorCode = m_context.storage.StartComputerMatch(s.uid()) > 0 ? codes::kOk : codes::kStorageFailed;
  s.Send(SC_PLAY_COM_START_RES::kPacketId, res);
  return true;
}

// Works out the reward from the reported rank, closes the open match in storage and answers with
// the new balances. The length of the match is measured from the stored start, not taken from the
// device.
bool RoomService::OnComEnd(Session& s, const CS_PLAY_COM_END& m) {
  SC_PLAY_COM_END_RES res;
  if (m.byPlayerCount < 2 || m.byPlayerCount > 6 || m.byRank < 1 || m.byRank > m.byPlayerCount) {
    res.sErrorCode = codes::kRoomBadRequest;
    s.Send(SC_PLAY_COM_END_RES::kPacketId, res);
    return true;
  }
  // A match reported over sooner than the rules allow, or past the daily number of paid ones, is
  // recorded and answered as usual (the device shows its own result) but pays nothing.
  constexpr int64_t kDay = 24 * 60 * 60;
  const auto open = m_context.storage.LoadOpenComputerMatch(s.uid(), kDay);
  // Both times come from the storage answer, so they share one clock. With a minimum of 120
  // seconds and 20 paid matches a day, a match of 90 seconds pays nothing, and neither does one
  // reported when 20 are already paid.
  const bool pays = open && open->now - open->startedAt >= m_tables.settings().computerMinSeconds &&
                    open->paidRecently < m_tables.settings().computerPaidPerDay;
  if (open && !pays) {
    LogInfo("account " + std::to_string(s.uid()) + ": computer match not paid (" +
            std::to_string(open->now - open->startedAt) + " s long, " + std::to_string(open->paidRecently) +
            " paid today)");
  }
  MatchFinish finish;
  finish.uid = s.uid();
  finish.rewardGameMoney = pays ? m_tables.ComputerReward(m.byRank) : 0;
  finish.rewardExp = pays ? m_tables.ComputerExp(m.byRank) : 0;
  // Set from the rank alone, so a match that pays nothing is still recorded as won or lost.
  finish.won = m.byRank == 1;
  finish.ai = true;
  const ServerTables& levels = m_context.tables;
  // Called even when no open match was found; storage then returns no account, which leads to the
  // error below. The function passed in lets storage work out the level from the experience.
  const auto account = m_context.storage.EndComputerMatch(finish, m.byRank, m.byPlayerCount, "computer match reward",
                                                          [&levels](int32_t exp) { return levels.LevelForExp(exp); });
  if (!account) {
    // An end without a start, or a second end: nothing is paid.
    res.sErrorCode = codes::kNoComputerMatch;
    s.Send(SC_PLAY_COM_END_RES::kPacketId, res);
    return true;
  }
  res.sErrorCode = codes::kOk;
  res.iRewardGameMoney = finish.rewardGameMoney;
  res.iGameMoney = account->gameMoney;
  res.iWinCountAI = account->winCountAi;
  res.iLoseCountAI = account->loseCountAi;
  // The score field carries the account's total experience, not the gain from this match.
  res.iScore = account->exp;
  s.Send(SC_PLAY_COM_END_RES::kPacketId, res);
  SC_USER_MONEY_INFO money;
  money.iGameMoney = account->gameMoney;
  money.iCash = account->cash;
  s.Send(SC_USER_MONEY_INFO::kPacketId, money);
  return true;
}

}  // namespace server
