#pragma once

// Messages of online rooms (matchmaking and friend rooms), rejoining an unfinished match, and the two
// reports of matches against the computer. Room error answers carry only sErrorCode.

#include <cstdint>
#include <vector>

#include "net/wire/limits.h"
#include "net/wire/message.h"
#include "net/wire/records.h"

struct CS_ROOM_MATCH_REQ final : wire::ClientMessage<C2S::CS_ROOM_MATCH_REQ> {
  int32_t iBetIndex = 0;    // row index of the chosen bet
  uint8_t byMaxPlayer = 0;
  uint8_t byGameMode = 0;   // MULTI_GAMEMODE
  uint8_t byMyColor = 0;    // PLAYER_COLOR
  WIRE_MESSAGE(CS_ROOM_MATCH_REQ, iBetIndex, byMaxPlayer, byGameMode, byMyColor)
};

struct SC_ROOM_MATCH_RES final : wire::ServerMessage<S2C::SC_ROOM_MATCH_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ROOM_MATCH_RES, sErrorCode)
};

struct CS_ROOM_MAKE_REQ final : wire::ClientMessage<C2S::CS_ROOM_MAKE_REQ> {
  // A value of 3 therefore means row 3 of the bets, not three coins.
  int32_t iBetMoney = 0;  // the bet row index, despite its name
  uint8_t byMaxPlayer = 0;
  uint8_t byMyColor = 0;
  WIRE_MESSAGE(CS_ROOM_MAKE_REQ, iBetMoney, byMaxPlayer, byMyColor)
};

struct SC_ROOM_MAKE_RES final : wire::ServerMessage<S2C::SC_ROOM_MAKE_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ROOM_MAKE_RES, sErrorCode)
};

struct CS_ROOM_JOIN_REQ final : wire::ClientMessage<C2S::CS_ROOM_JOIN_REQ> {
  int32_t iRoomNumber = 0;
  WIRE_MESSAGE(CS_ROOM_JOIN_REQ, iRoomNumber)
};

struct SC_ROOM_JOIN_RES final : wire::ServerMessage<S2C::SC_ROOM_JOIN_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ROOM_JOIN_RES, sErrorCode)
};

// Our own extension: the friend room of a join by number lives on another channel of the game. Sent
// just before the join's refusal (code 30, no such room), so a client that does not know it (an id
// below the highest it knows but without a reaction is logged and skipped) shows that refusal and
// stays on its channel; a client that knows it moves to the channel (found by iChannelId in the
// served configuration's channel list), signs in there and asks to join iRoomNumber again.
struct SC_ROOM_CHANNEL_MOVE final : wire::ServerMessage<S2C::SC_ROOM_CHANNEL_MOVE> {
  int32_t iRoomNumber = 0;
  int32_t iChannelId = 0;
  WIRE_MESSAGE(SC_ROOM_CHANNEL_MOVE, iRoomNumber, iChannelId)
};

// Without fields the packet is a bare header, so the receiver has to take room and user from the
// connection.
struct CS_ROOM_GAME_START_REQ final : wire::ClientMessage<C2S::CS_ROOM_GAME_START_REQ> {
  WIRE_MESSAGE(CS_ROOM_GAME_START_REQ)
};

struct SC_ROOM_GAME_START_ERR final : wire::ServerMessage<S2C::SC_ROOM_GAME_START_ERR> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ROOM_GAME_START_ERR, sErrorCode)
};

struct CS_ROOM_EXIT_REQ final : wire::ClientMessage<C2S::CS_ROOM_EXIT_REQ> {
  WIRE_MESSAGE(CS_ROOM_EXIT_REQ)
};

struct SC_ROOM_MATCH_EXIT_RES final : wire::ServerMessage<S2C::SC_ROOM_MATCH_EXIT_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ROOM_MATCH_EXIT_RES, sErrorCode)
};

// Sent whenever the room changes.
struct SC_ROOM_INFO_SND final : wire::ServerMessage<S2C::SC_ROOM_INFO_SND> {
  int32_t iRoomNumber = 0;
  int32_t iBetIndex = 0;
  uint8_t byMaxPlayer = 0;
  uint8_t byGameMode = 0;
  std::vector<USER_INFO_RECORD> lstPlayers;
  // Entries belong to lstPlayers by iUid, which both records carry; the layout does not tie the
  // order or length of the two lists together.
  std::vector<MATCHINGROOM_USER_INFO> lstPlayerInfos;
  int32_t iHostUid = 0;
  std::vector<RANK_REWARD_INFO> lstRewards;
  std::vector<EQUIP_INFO> lstEquips;
  WIRE_MESSAGE(SC_ROOM_INFO_SND, iRoomNumber, iBetIndex, byMaxPlayer, byGameMode, lstPlayers | wire::kSeats,
               lstPlayerInfos | wire::kSeats, iHostUid, lstRewards | wire::kSeats, lstEquips | wire::kSeats)
};

struct SC_ROOM_GAME_START final : wire::ServerMessage<S2C::SC_ROOM_GAME_START> {
  int32_t iRoomNumber = 0;
  // Names each seat by byPlayerOrder only; its uid has to come from lstPlayerInfos of
  // SC_ROOM_INFO_SND.
  std::vector<INGAME_USER_ZONE_INFO> zoneInfoList;
  uint8_t byGameType = 0;
  WIRE_MESSAGE(SC_ROOM_GAME_START, iRoomNumber, zoneInfoList | wire::kSeats, byGameType | wire::kGameType)
};

// Unsolicited after a login during an unfinished match.
struct SC_ROOM_REJOIN_INFO final : wire::ServerMessage<S2C::SC_ROOM_REJOIN_INFO> {
  int32_t iRoomNumber = 0;
  // SC_ROOM_PLAY_INFO does not repeat the color, so it has to be kept until the board is restored.
  uint8_t byMyColor = 0;
  WIRE_MESSAGE(SC_ROOM_REJOIN_INFO, iRoomNumber, byMyColor)
};

// The id ends in _REQ although the struct name does not; the same holds for the two CS_PLAY_COM
// messages below.
struct CS_ROOM_PLAY_INFO_ALL final : wire::ClientMessage<C2S::CS_ROOM_PLAY_INFO_ALL_REQ> {
  WIRE_MESSAGE(CS_ROOM_PLAY_INFO_ALL)
};

// The whole board of an unfinished match.
struct SC_ROOM_PLAY_INFO final : wire::ServerMessage<S2C::SC_ROOM_PLAY_INFO> {
  int32_t iRoomNumber = 0;
  std::vector<ROOM_PLAYER_INFO> lstPlayerInfo;
  // An entry with byMarkerIndex 23 and sMapPos 205 is marker 3 of zone 2, standing on cell 5 of
  // zone 2.
  std::vector<ROOM_MARKER_INFO> lstMarkerInfo;
  uint8_t byCurTurnOrder = 0;  // not used by the client
  std::vector<INGAME_USER_ZONE_INFO> zoneInfoList;
  uint8_t byGameType = 0;
  uint8_t byAutoRoll = 0;
  WIRE_MESSAGE(SC_ROOM_PLAY_INFO, iRoomNumber, lstPlayerInfo | wire::kSeats, lstMarkerInfo | wire::kMarkers,
               byCurTurnOrder, zoneInfoList | wire::kSeats, byGameType | wire::kGameType, byAutoRoll)
};

struct CS_PLAY_COM_START final : wire::ClientMessage<C2S::CS_PLAY_COM_START_REQ> {
  WIRE_MESSAGE(CS_PLAY_COM_START)
};

struct SC_PLAY_COM_START_RES final : wire::ServerMessage<S2C::SC_PLAY_COM_START_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_PLAY_COM_START_RES, sErrorCode)
};

struct CS_PLAY_COM_END final : wire::ClientMessage<C2S::CS_PLAY_COM_END_REQ> {
  uint8_t byPlayerCount = 0;
  uint8_t byRank = 0;  // the user's finishing rank
  WIRE_MESSAGE(CS_PLAY_COM_END, byPlayerCount, byRank)
};

struct SC_PLAY_COM_END_RES final : wire::ServerMessage<S2C::SC_PLAY_COM_END_RES> {
  int16_t sErrorCode = 0;
  // Only when sErrorCode is 0:
  int32_t iRewardGameMoney = 0;
  int32_t iGameMoney = 0;
  int32_t iWinCountAI = 0;
  int32_t iLoseCountAI = 0;
  int32_t iScore = 0;
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    // Has to be visited on its own first: when reading, this is what fills sErrorCode before the
    // test below looks at it.
    WIRE_VISIT(v, s.sErrorCode);
    // A non-zero code ends the body after one field, while code 0 gives six. ParseBody therefore
    // rejects an error answer that carries rewards as well as a success that lacks them.
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.iRewardGameMoney, s.iGameMoney | wire::kNonNegative,
                                      s.iWinCountAI | wire::kNonNegative, s.iLoseCountAI | wire::kNonNegative,
                                      s.iScore);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_PLAY_COM_END_RES)
};
