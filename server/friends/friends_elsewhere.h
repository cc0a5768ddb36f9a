#pragma once

// Friends signed in on the game's other channels (other server processes on the same database):
// their presence for the friends list, and the changes and invitations that must reach them. Set by
// the channel link on a shared database; a lone server has none and reaches only its own sessions.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace server {

struct FriendRoomInfo;

class FriendsElsewhere {
 public:
  struct Presence {
    int32_t channelId = 0;  // the channel the friend is connected to (0: a process without an id)
    bool playing = false;   // in a match there
  };

  virtual ~FriendsElsewhere() = default;
  // The accounts among uids that are signed in on another process of the game.
  virtual std::unordered_map<int32_t, Presence> PresenceOf(const std::vector<int32_t>& uids) = 0;
  // Has the account's session, wherever it is, sent its fresh friends list.
  virtual void PushBuddyList(int32_t uid) = 0;
  // Hands the invitation to the account's session on another process; false when the account is not
  // signed in elsewhere or the notice could not be sent.
  virtual bool Invite(int32_t uid, int32_t inviterUid, const FriendRoomInfo& room) = 0;
  // Takes a friend room number for this channel: true when it is this channel's now, false when a
  // friend room on another channel has it, none when the database could not be asked.
  virtual std::optional<bool> ClaimRoomNumber(int32_t number) = 0;
  // The live channel (its id) on which a room with that number waits, other than this process;
  // none when there is none.
  virtual std::optional<int32_t> ChannelOfRoom(int32_t number) = 0;
};

}  // namespace server
