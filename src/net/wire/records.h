#pragma once

// The user and match records carried inside messages, and handed to the match engine as the
// description of every seat. On the wire a record is its fields in the order of its WIRE_FIELDS list,
// nothing between them and no prefix of its own. Texts are UTF-8 here and UTF-16LE on the wire. The
// limits of the lists (net/wire/limits.h) are enforced by the reader.

#include <cstdint>
#include <string>

#include "net/wire/fields.h"
#include "net/wire/limits.h"

// A user's account record.
struct USER_BASIC_INFO {
  int32_t iUid = 0;
  std::string szNickname;
  std::string szNationCode;  // row key of the country table; "UN" when none is chosen
  std::string szPicUrl;      // social picture, or empty
  uint8_t bAvatarIcon = 0;   // built-in avatar index; 0 when the social picture is used
  int16_t iLevel = 0;
  int32_t iGameMoney = 0;    // coins
  int32_t iCash = 0;         // crystals

  WIRE_FIELDS(iUid, szNickname | wire::kNickname, szNationCode | wire::kNationCode,
              szPicUrl | wire::kPictureUrl, bAvatarIcon, iLevel | wire::kNonNegative,
              iGameMoney | wire::kNonNegative, iCash | wire::kNonNegative)
  bool operator==(const USER_BASIC_INFO&) const = default;
};

// A user as shown to others and as seated in a match.
struct USER_INFO_RECORD {
  int32_t iUid = 0;
  std::string szNickname;
  std::string szNationCode;
  std::string szPicUrl;
  uint8_t bAvatarIcon = 0;
  int16_t iLevel = 0;
  int32_t iGameMoney = 0;
  int32_t iCash = 0;
  int32_t iWinCount = 0;     // online
  int32_t iLoseCount = 0;
  int32_t iWinCountAi = 0;   // against the computer
  int32_t iLoseCountAi = 0;

  WIRE_FIELDS(iUid, szNickname | wire::kNickname, szNationCode | wire::kNationCode,
              szPicUrl | wire::kPictureUrl, bAvatarIcon, iLevel | wire::kNonNegative,
              iGameMoney | wire::kNonNegative, iCash | wire::kNonNegative, iWinCount | wire::kNonNegative,
              iLoseCount | wire::kNonNegative, iWinCountAi | wire::kNonNegative,
              iLoseCountAi | wire::kNonNegative)
  bool operator==(const USER_INFO_RECORD&) const = default;

  // Copies the account fields and clears the four counts.
  void Parse(const USER_BASIC_INFO& basic) {
    iUid = basic.iUid;
    szNickname = basic.szNickname;
    szNationCode = basic.szNationCode;
    szPicUrl = basic.szPicUrl;
    bAvatarIcon = basic.bAvatarIcon;
    iLevel = basic.iLevel;
    iGameMoney = basic.iGameMoney;
    iCash = basic.iCash;
    iWinCount = 0;
    iLoseCount = 0;
    iWinCountAi = 0;
    iLoseCountAi = 0;
  }
};

struct MATCHINGROOM_USER_INFO {
  int32_t iUid = 0;
  uint8_t byPlayerOrder = 0;  // never 0 for a real player
  uint8_t bGameReady = 0;     // not consulted by the client

  WIRE_FIELDS(iUid, byPlayerOrder, bGameReady)
  bool operator==(const MATCHINGROOM_USER_INFO&) const = default;
};

struct INGAME_USER_ZONE_INFO {
  uint8_t byPlayerOrder = 0;
  uint8_t byZoneIndex = 0;  // the board zone the player owns

  WIRE_FIELDS(byPlayerOrder, byZoneIndex)
  bool operator==(const INGAME_USER_ZONE_INFO&) const = default;
};

// The accessory ids a user wears; 0 for none.
struct EQUIP_INFO {
  int32_t iUid = 0;
  int32_t iEquipHead = 0;
  int32_t iEquipFace = 0;
  int32_t iEquipNeck = 0;

  WIRE_FIELDS(iUid, iEquipHead | wire::kNonNegative, iEquipFace | wire::kNonNegative,
              iEquipNeck | wire::kNonNegative)
  bool operator==(const EQUIP_INFO&) const = default;
};

struct RANK_REWARD_INFO {
  uint8_t byRankOrder = 0;       // finishing rank
  int32_t iRewardGameMoney = 0;  // coins paid for that rank

  WIRE_FIELDS(byRankOrder, iRewardGameMoney)
  bool operator==(const RANK_REWARD_INFO&) const = default;
};

struct MARKER_INFO {
  uint8_t byMarkerIndex = 0;  // server marker index: zone * 10 + marker 1..4
  int16_t sMapPos = 0;        // server cell index: zone * 100 + cell
  uint8_t enableSelect = 0;   // 1 = the marker may be chosen

  WIRE_FIELDS(byMarkerIndex, sMapPos | wire::kNonNegative, enableSelect)
  bool operator==(const MARKER_INFO&) const = default;
};

struct CATCH_MARKER_INFO {
  uint8_t byMarkerIndex = 0;     // server marker index of the captured marker
  uint8_t byteMapPosReturn = 0;  // the position it returns to

  WIRE_FIELDS(byMarkerIndex, byteMapPosReturn)
  bool operator==(const CATCH_MARKER_INFO&) const = default;
};

struct ROOM_PLAYER_INFO {
  uint8_t byPlayerOrder = 0;
  uint8_t byPlayerState = 0;    // not consulted by the client
  uint8_t byTimeOverPoint = 0;  // remaining time-out points

  WIRE_FIELDS(byPlayerOrder, byPlayerState, byTimeOverPoint)
  bool operator==(const ROOM_PLAYER_INFO&) const = default;
};

struct ROOM_MARKER_INFO {
  uint8_t byPlayerOrder = 0;
  uint8_t byMarkerIndex = 0;  // server marker index
  int16_t sMapPos = 0;        // server cell index

  WIRE_FIELDS(byPlayerOrder, byMarkerIndex, sMapPos | wire::kNonNegative)
  bool operator==(const ROOM_MARKER_INFO&) const = default;
};

// A friend, or a friend request waiting for this user's answer.
struct BUDDY_INFO {
  int32_t iUid = 0;
  std::string szNickname;
  std::string szNationCode;
  std::string szPicUrl;
  uint8_t byAvatarIcon = 0;
  int16_t sLevel = 0;
  uint8_t bIsBuddyReq = 0;       // 1: a request waiting for an answer; 0: a friend
  int32_t iConnectServerId = 0;  // not consulted by the client
  uint8_t byPlayingGame = 0;     // not consulted by the client

  WIRE_FIELDS(iUid, szNickname | wire::kNickname, szNationCode | wire::kNationCode,
              szPicUrl | wire::kPictureUrl, byAvatarIcon, sLevel | wire::kNonNegative, bIsBuddyReq,
              iConnectServerId, byPlayingGame)
  bool operator==(const BUDDY_INFO&) const = default;
};

// An owned accessory.
struct INVEN_INFO {
  uint8_t byEquipType = 0;  // accessory slot kind
  int32_t iAccId = 0;       // row of the accessory table
  uint8_t byIsEquip = 0;    // 1 = worn

  WIRE_FIELDS(byEquipType, iAccId | wire::kNonNegative, byIsEquip)
  bool operator==(const INVEN_INFO&) const = default;
};

// A seat's finish: its rank and rewards and the account's level and counters after the match. The
// message carries it, and the client's finish event and the seat's finish record are this struct.
struct PLAYER_FINISH_INFO {
  uint8_t byPlayerOrder = 0;
  uint8_t byRankOrder = 0;
  int32_t iRewardGameMoney = 0;
  int32_t iRewardExp = 0;
  int16_t sLevel = 0;
  int32_t iExp = 0;
  int32_t iExpMinThisLevel = 0;
  int32_t iExpMaxThisLevel = 0;
  int32_t iWinCount = 0;
  int32_t iLoseCount = 0;
  int32_t iScore = 0;
  WIRE_FIELDS(byPlayerOrder, byRankOrder, iRewardGameMoney, iRewardExp, sLevel | wire::kNonNegative,
              iExp | wire::kNonNegative, iExpMinThisLevel | wire::kNonNegative,
              iExpMaxThisLevel | wire::kNonNegative, iWinCount | wire::kNonNegative,
              iLoseCount | wire::kNonNegative, iScore)
  bool operator==(const PLAYER_FINISH_INFO&) const = default;
};
