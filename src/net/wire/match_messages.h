#pragma once

// Messages of an online match decided by the server: the turn exchange, auto-play, finishes and the
// end, and the in-match chat.

#include <cstdint>
#include <vector>

#include "net/wire/dice_gauge.h"
#include "net/wire/limits.h"
#include "net/wire/message.h"
#include "net/wire/records.h"

// Server to client.

struct SC_GAME_TURN_DICE_READY final : wire::ServerMessage<S2C::SC_GAME_TURN_DICE_READY> {
  uint8_t byPlayerOrder = 0;  // whose turn
  uint8_t byWaitSec = 0;      // seconds allowed
  uint8_t byAutoRoll = 0;     // not used by the client
  int32_t iChancePriceGem = 0;
  WIRE_MESSAGE(SC_GAME_TURN_DICE_READY, byPlayerOrder, byWaitSec, byAutoRoll, iChancePriceGem)
};

struct SC_GAME_DICE_RESULT final : wire::ServerMessage<S2C::SC_GAME_DICE_RESULT> {
  uint8_t byPlayerOrder = 0;
  uint8_t byDiceEye = 0;     // the face rolled
  uint8_t isServerProc = 0;  // 1: rolled by the server, not by the player's gesture
  uint8_t byChanceEye = 0;   // not used by the client
  WIRE_MESSAGE(SC_GAME_DICE_RESULT, byPlayerOrder, byDiceEye | wire::kDieFace, isServerProc, byChanceEye)
};

struct SC_GAME_SELECT_MARKER final : wire::ServerMessage<S2C::SC_GAME_SELECT_MARKER> {
  uint8_t byPlayerOrder = 0;
  std::vector<MARKER_INFO> lstMarkers;
  uint8_t byWaitSec = 0;
  WIRE_MESSAGE(SC_GAME_SELECT_MARKER, byPlayerOrder, lstMarkers | wire::kMarkers, byWaitSec)
};

struct SC_GAME_SELECT_MARKER_ERR final : wire::ServerMessage<S2C::SC_GAME_SELECT_MARKER_ERR> {
  int16_t eErrorCode = 0;
  WIRE_MESSAGE(SC_GAME_SELECT_MARKER_ERR, eErrorCode)
};

struct SC_GAME_MARKER_MOVE final : wire::ServerMessage<S2C::SC_GAME_MARKER_MOVE> {
  uint8_t byMarkerIndex = 0;  // server marker index
  int16_t sMapPosStart = 0;   // server cell indexes before and after the move
  int16_t sMapPosMove = 0;
  std::vector<CATCH_MARKER_INFO> lstCatchMarkers;  // markers sent home by this move
  uint8_t isServerProc = 0;
  WIRE_MESSAGE(SC_GAME_MARKER_MOVE, byMarkerIndex, sMapPosStart | wire::kNonNegative,
               sMapPosMove | wire::kNonNegative, lstCatchMarkers | wire::kMarkers, isServerProc)
};

struct SC_GAME_WAIT_POINT_DEC final : wire::ServerMessage<S2C::SC_GAME_WAIT_POINT_DEC> {
  uint8_t byPlayerOrder = 0;
  uint8_t byRemainPoint = 0;
  WIRE_MESSAGE(SC_GAME_WAIT_POINT_DEC, byPlayerOrder, byRemainPoint)
};

struct SC_GAME_TURN_FINISH final : wire::ServerMessage<S2C::SC_GAME_TURN_FINISH> {
  uint8_t byPlayerOrder = 0;
  int32_t iCheckCode = 0;  // echoed in CS_GAME_TURN_NEXT
  WIRE_MESSAGE(SC_GAME_TURN_FINISH, byPlayerOrder, iCheckCode)
};

struct SC_GAME_DICE_AUTO_ROLL final : wire::ServerMessage<S2C::SC_GAME_DICE_AUTO_ROLL> {
  uint8_t byOnOff = 0;
  uint8_t byError = 0;
  int32_t iCash = 0;  // the user's amounts after the toggle
  int32_t iGameMoney = 0;
  WIRE_MESSAGE(SC_GAME_DICE_AUTO_ROLL, byOnOff, byError, iCash | wire::kNonNegative,
               iGameMoney | wire::kNonNegative)
};

struct SC_GAME_PLAYER_GIVEUP final : wire::ServerMessage<S2C::SC_GAME_PLAYER_GIVEUP> {
  uint8_t byPlayerOrder = 0;
  uint8_t byGiveUpType = 0;
  WIRE_MESSAGE(SC_GAME_PLAYER_GIVEUP, byPlayerOrder, byGiveUpType)
};

// 36 bytes.
struct SC_GAME_PLAYER_FINISH final : wire::ServerMessage<S2C::SC_GAME_PLAYER_FINISH>, PLAYER_FINISH_INFO {
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    s.PLAYER_FINISH_INFO::Fields(v);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_GAME_PLAYER_FINISH)
};

struct SC_GAME_OVER final : wire::ServerMessage<S2C::SC_GAME_OVER> {
  int32_t iRoomNumber = 0;
  WIRE_MESSAGE(SC_GAME_OVER, iRoomNumber)
};

struct SC_ROOM_CHAT final : wire::ServerMessage<S2C::SC_ROOM_CHAT> {
  int32_t iSenderUid = 0;
  uint8_t byChatType = 0;  // 0: quick-chat phrase; otherwise an emoticon aimed at iTargetUid
  int32_t iTargetUid = 0;
  int16_t sChatContents = 0;
  WIRE_MESSAGE(SC_ROOM_CHAT, iSenderUid, byChatType, iTargetUid, sChatContents | wire::kNonNegative)
};

// Client to server.

struct CS_GAME_LOAD_FIN final : wire::ClientMessage<C2S::CS_GAME_LOAD_FIN> {
  WIRE_MESSAGE(CS_GAME_LOAD_FIN)
};

struct CS_GAME_GAUGE_ACTION final : wire::ClientMessage<C2S::CS_GAME_GAUGE_ACTION> {
  uint8_t byWaitSec = 0;
  WIRE_MESSAGE(CS_GAME_GAUGE_ACTION, byWaitSec)
};

// byDiceGague: one of wire::dice_gauge (net/wire/dice_gauge.h): a roll on this device, the time ran
// out, or a chance roll naming its face.
struct CS_GAME_DICE_ROLL final : wire::ClientMessage<C2S::CS_GAME_DICE_ROLL> {
  uint8_t byDiceGague = 0;
  WIRE_MESSAGE(CS_GAME_DICE_ROLL, byDiceGague)
};

// byMarkerIndex: the server index of the chosen marker, or 0 when the selection time ran out.
struct CS_GAME_SELECT_MARKER final : wire::ClientMessage<C2S::CS_GAME_SELECT_MARKER> {
  uint8_t byMarkerIndex = 0;
  WIRE_MESSAGE(CS_GAME_SELECT_MARKER, byMarkerIndex)
};

struct CS_GAME_TURN_NEXT final : wire::ClientMessage<C2S::CS_GAME_TURN_NEXT> {
  uint8_t byPlayerOrder = 0;
  int32_t iCheckCode = 0;
  WIRE_MESSAGE(CS_GAME_TURN_NEXT, byPlayerOrder, iCheckCode)
};

struct CS_GAME_DICE_AUTO_ROLL final : wire::ClientMessage<C2S::CS_GAME_DICE_AUTO_ROLL> {
  uint8_t byOnOff = 0;
  WIRE_MESSAGE(CS_GAME_DICE_AUTO_ROLL, byOnOff)
};

struct CS_ROOM_CHAT final : wire::ClientMessage<C2S::CS_ROOM_CHAT_REQ> {
  uint8_t byChatType = 0;  // 0: phrase (target 0); 1: emoticon aimed at iTargetUid
  int32_t iTargetUid = 0;
  int16_t sChatContents = 0;  // phrase or emoticon index
  WIRE_MESSAGE(CS_ROOM_CHAT, byChatType, iTargetUid, sChatContents | wire::kNonNegative)
};
