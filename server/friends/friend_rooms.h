#pragma once

// Friend rooms on the room service: made by one player (the host) with a bet row, a player count
// and a colour, under a fresh random number that cannot be guessed from the ones before; joined by
// that number; started only by the host once two players are in (or the room is full) and played by
// the referee as game type Friend. Matchmaking never fills a friend room.

#include <cstdint>
#include <optional>
#include <vector>

struct CS_ROOM_MAKE_REQ;
struct CS_ROOM_JOIN_REQ;

namespace server {

class RoomService;
class Session;
struct FriendRoomInfo;

namespace codes {
inline constexpr int16_t kFriendRoomUnknown = 30;   // no friend room has that number
inline constexpr int16_t kFriendRoomFull = 31;      // every seat is taken
inline constexpr int16_t kFriendRoomStarted = 32;   // the match is under way
inline constexpr int16_t kFriendRoomNotHost = 33;   // only the host starts the match
inline constexpr int16_t kFriendRoomAlone = 34;     // a match needs another player
inline constexpr int16_t kFriendRoomNoRoom = 36;    // starting without being in a friend room
}  // namespace codes

class FriendRooms {
 public:
  // Each answers the request; true: the session is kept.
  static bool OnMake(RoomService& service, Session& session, const CS_ROOM_MAKE_REQ& m);
  static bool OnJoin(RoomService& service, Session& session, const CS_ROOM_JOIN_REQ& m);
  static bool OnStart(RoomService& service, Session& session);
  // The waiting friend room of the account, for invitations; none outside one.
  static std::optional<FriendRoomInfo> WaitingRoomOf(const RoomService& service, int32_t uid);
  // Whether the account plays a match (any room that has started).
  static bool InMatch(const RoomService& service, int32_t uid);
  // A number for a new friend room: random, six or seven digits, not in use.
  // On a game of several channels the number is also unique across them.
  static int32_t FreshNumber(RoomService& service);
  // The numbers of every room on this channel (friend rooms and matchmaking rooms), renewed as this
  // channel's claims at each heartbeat.
  static std::vector<int32_t> Numbers(const RoomService& service);
};

}  // namespace server
