/*
 * Handles the requests to make, join and start a friend room, and looks up the room an account
 * sits in. RoomService holds the shared state: m_rooms maps a number to its Room, and m_roomOf
 * maps an account to its room's number. Making and joining run their checks before they change
 * either map; then they send the result, record the account in m_roomOf and add the player. A
 * refused start gets an error packet, while a successful one gets no answer from here.
 */
#include "friends/friend_rooms.h"

#include <sodium.h>

#include "friends/friends_elsewhere.h"
#include "log/log.h"
#include "net/wire/messages.h"
#include "rooms/room.h"
#include "rooms/room_codes.h"
#include "rooms/room_service.h"
#include "session/error_codes.h"
#include "session/session.h"

namespace server {

namespace {

constexpr int32_t kFirstNumber = 100000;
constexpr uint32_t kNumberSpan = 9900000;  // 100000 .. 9999999

}  // namespace

int32_t FriendRooms::FreshNumber(RoomService& service) {
  for (;;) {
    // The bound is exclusive: a draw of 0 gives 100000 and a draw of 9899999 gives 9999999. A
    // number that TakeNumber refuses is thrown away and another is drawn, without a limit on
    // attempts.
    const int32_t number = kFirstNumber + static_cast<int32_t>(randombytes_uniform(kNumberSpan));
    if (service.TakeNumber(number)) return number;  // free here, kept by no match, claimed for this channel
  }
}

std::vector<int32_t> FriendRooms::Numbers(const RoomService& service) {
  std::vector<int32_t> numbers;
  for (const auto& entry : service.m_rooms) numbers.push_back(entry.first);
  return numbers;
}

bool FriendRooms::OnMake(RoomService& service, Session& s, const CS_ROOM_MAKE_REQ& m) {
  SC_ROOM_MAKE_RES res;
  auto answer = [&](int16_t code) {
    res.sErrorCode = code;
    s.Send(SC_ROOM_MAKE_RES::kPacketId, res);
    return true;
  };
  const BetRow* bet = service.m_tables.Bet(m.iBetMoney);
  // Only 2 or 4 players pass, and colours above 3 are refused. The bet row must exist because its
  // stake is read below.
  if (!bet || (m.byMaxPlayer != 2 && m.byMaxPlayer != 4) || m.byMyColor > 3) return answer(codes::kRoomBadRequest);
  if (service.RoomOf(s.uid())) return answer(codes::kRoomBusy);
  const auto account = service.m_context.storage.LoadAccount(s.uid());
  if (!account) return answer(codes::kStorageFailed);
  if (account->gameMoney < bet->stake) return answer(codes::kRoomLowMoney);
  const LobbyCounters counters = service.m_context.storage.LoadLobbyCounters(s.uid()).value_or(LobbyCounters{});
  // TakeNumber claims the number, so it is drawn only after the last refusal; a refusal after this
  // line would leave a number claimed without a room.
  const int32_t number = FreshNumber(service);
  auto room = std::make_unique<Room>(service, number, *bet, m.byMaxPlayer, GameMode::Classic);
  room->MarkFriendRoom();
  // Taken before the move: the Room stays at its heap address when the map takes ownership,
  // whereas the local pointer is empty afterwards.
  Room& made = *room;
  service.m_rooms.emplace(number, std::move(room));
  answer(codes::kOk);
  service.m_roomOf[s.uid()] = number;
  made.Add(s, *account, counters, m.byMyColor);
  LogInfo("room " + std::to_string(number) + ": friend room made by account " + std::to_string(s.uid()));
  return true;
}

bool FriendRooms::OnJoin(RoomService& service, Session& s, const CS_ROOM_JOIN_REQ& m) {
  SC_ROOM_JOIN_RES res;
  auto answer = [&](int16_t code) {
    res.sErrorCode = code;
    s.Send(SC_ROOM_JOIN_RES::kPacketId, res);
    return true;
  };
  const auto found = service.m_rooms.find(m.iRoomNumber);
  Room* room = found == service.m_rooms.end() ? nullptr : found->second.get();
  // An account already in a room here skips this search, so an unknown number takes it straight to
  // the offence below.
  if (!room && !service.RoomOf(s.uid())) {
    // A friend room on another channel of the game: the client that knows the move goes there; the
    // refusal that follows is what a client without it shows.
    FriendsElsewhere* elsewhere = service.m_context.friendsElsewhere;
    if (const auto channel = elsewhere ? elsewhere->ChannelOfRoom(m.iRoomNumber) : std::nullopt) {
      SC_ROOM_CHANNEL_MOVE move;
      move.iRoomNumber = m.iRoomNumber;
      move.iChannelId = *channel;
      s.Send(SC_ROOM_CHANNEL_MOVE::kPacketId, move);
      LogInfo("room " + std::to_string(m.iRoomNumber) + ": account " + std::to_string(s.uid()) +
              " sent to channel " + std::to_string(*channel));
      return answer(codes::kFriendRoomUnknown);
    }
  }
  // A matchmaking room gets the same answer as a missing number, so the reply does not tell that
  // one exists. Offence decides whether the session is kept.
  if (!room || !room->friendRoom()) {
    // Room numbers are short: guessing them is not free.
    answer(codes::kFriendRoomUnknown);
    return service.Offence(s, "friend room " + std::to_string(m.iRoomNumber) + " does not exist");
  }
  if (service.RoomOf(s.uid())) return answer(codes::kRoomBusy);
  if (room->started()) return answer(codes::kFriendRoomStarted);
  if (room->full()) return answer(codes::kFriendRoomFull);
  const auto account = service.m_context.storage.LoadAccount(s.uid());
  if (!account) return answer(codes::kStorageFailed);
  if (account->gameMoney < room->bet().stake) return answer(codes::kRoomLowMoney);
  const LobbyCounters counters = service.m_context.storage.LoadLobbyCounters(s.uid()).value_or(LobbyCounters{});
  // A colour nobody in the room wears yet.
  uint8_t color = 0;
  // With colours 0 and 1 worn, the loop stops at 2. With all four worn it ends at 4, which the
  // call to Add turns into 0.
  for (; color < 4; ++color) {
    bool taken = false;
    for (const Room::Player& p : room->players()) taken |= p.color == color;
    if (!taken) break;
  }
  answer(codes::kOk);
  service.m_roomOf[s.uid()] = room->number();
  room->Add(s, *account, counters, color < 4 ? color : 0);
  return true;
}

bool FriendRooms::OnStart(RoomService& service, Session& s) {
  SC_ROOM_GAME_START_ERR err;
  auto refuse = [&](int16_t code) {
    err.sErrorCode = code;
    s.Send(SC_ROOM_GAME_START_ERR::kPacketId, err);
    return true;
  };
  Room* room = service.RoomOf(s.uid());
  if (!room || !room->friendRoom()) return refuse(codes::kFriendRoomNoRoom);
  if (room->started()) return refuse(codes::kFriendRoomStarted);
  // The host is whoever stands first in players().
  if (room->players().empty() || room->players().front().uid != s.uid()) return refuse(codes::kFriendRoomNotHost);
  const std::size_t count = room->players().size();
  if (count < 2) return refuse(codes::kFriendRoomAlone);
  // A failed start is reported to the whole room as too little money, and the room is retired; its
  // pointer is not used after that.
  if (!room->Start(service.Now())) {
    SC_ROOM_GAME_START_ERR low;
    low.sErrorCode = codes::kRoomLowMoney;
    room->Broadcast(SC_ROOM_GAME_START_ERR::kPacketId, low);
    service.Retire(room->number());
  }
  return true;
}

std::optional<FriendRoomInfo> FriendRooms::WaitingRoomOf(const RoomService& service, int32_t uid) {
  const Room* room = service.RoomOf(uid);
  if (!room || !room->friendRoom() || room->started()) return std::nullopt;
  FriendRoomInfo info;
  info.roomNumber = room->number();
  info.betIndex = room->bet().index;
  info.maxPlayer = static_cast<uint8_t>(room->maxPlayers());
  info.gameMode = static_cast<uint8_t>(room->mode());
  return info;
}

bool FriendRooms::InMatch(const RoomService& service, int32_t uid) {
  const Room* room = service.RoomOf(uid);
  return room && room->started();
}

}  // namespace server
