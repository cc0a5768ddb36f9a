#pragma once

// The kinds of the friends popup's tabs and rows, a received game invitation, and the kinds of the
// lobby's invitation banner.

#include <cstdint>
#include <string>

#include "util/enum_util.h"

enum class FRIENDSINFO_TYPE { CHALLENGES = 0, REQUESTS = 1, FACEBOOK = 2, BUDDIES = 3, __MAX__ = 4 };
LUDO_ENUM_NAMES(FRIENDSINFO_TYPE, "CHALLENGES", "REQUESTS", "FACEBOOK", "BUDDIES", "__MAX__")

enum class INVITEREQUEST_TYPE { INVITE_GAME = 0, REQUEST_FRIEND = 1, __MAX__ = 2 };
LUDO_ENUM_NAMES(INVITEREQUEST_TYPE, "INVITE_GAME", "REQUEST_FRIEND", "__MAX__")

// A game invitation received from a friend; the room number identifies it.
struct InviteGameInfo {
  std::int32_t iUid = 0;
  std::string szNickname;
  std::string szNationCode;
  std::string szPicUrl;
  std::uint8_t byAvatarIcon = 0;
  std::int16_t sLevel = 0;
  std::int32_t iBetIndex = 0;
  std::int32_t iRoomNumber = 0;
  bool operator==(const InviteGameInfo&) const = default;
};
