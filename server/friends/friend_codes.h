#pragma once

// The error codes of the friends and invitation answers (the client shows them as numbers).

#include <cstdint>

#include "storage/storage.h"

namespace server::codes {

inline constexpr int16_t kFriendOneself = 20;       // a request to, an answer to or an invitation of oneself
inline constexpr int16_t kFriendUnknownUser = 21;   // no such account
inline constexpr int16_t kFriendTwice = 22;         // already friends, or already asked (either way)
inline constexpr int16_t kFriendLimit = 23;         // the user has the most friends allowed
inline constexpr int16_t kFriendTargetLimit = 24;   // the other user has the most friends allowed
inline constexpr int16_t kFriendNoRequest = 25;     // no request from that user waits for an answer
inline constexpr int16_t kFriendNotFriend = 26;     // not a confirmed friend
inline constexpr int16_t kFriendNotConnected = 27;  // invitation: the friend is not connected
inline constexpr int16_t kFriendNotInRoom = 28;     // invitation: the inviter is in no friend room
inline constexpr int16_t kFriendSocialUnknown = 29; // invitation: no account has that social id
inline constexpr int16_t kFriendInviteFlood = 37;   // invitation dropped: too many in a short time
inline constexpr int16_t kFriendStorage = 9;        // the database refused; nothing changed

inline int16_t FriendCode(FriendStatus status) {
  switch (status) {
    case FriendStatus::Ok: return 0;
    case FriendStatus::Oneself: return kFriendOneself;
    case FriendStatus::UnknownUser: return kFriendUnknownUser;
    case FriendStatus::Twice: return kFriendTwice;
    case FriendStatus::LimitReached: return kFriendLimit;
    case FriendStatus::TargetLimit: return kFriendTargetLimit;
    case FriendStatus::NoRequest: return kFriendNoRequest;
    case FriendStatus::NotFriends: return kFriendNotFriend;
    case FriendStatus::Failed: return kFriendStorage;
  }
  return kFriendStorage;
}

}  // namespace server::codes
