#pragma once

// Match events of an online match: what each server match message leaves for the event queue to play
// (IngamePacketManager). One value type per message; IngameEvent holds any of them.

#include <cstdint>
#include <variant>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/records.h"

namespace match {

struct GameTurnDiceReadyEvent {
  int byPlayerOrder = 0;
  int byWaitSec = 0;
  int chancePrice = 0;  // gem price of a chance roll (-1: none)
};

struct GameDiceResultEvent {
  int byPlayerOrder = 0;
  int byDiceEye = 0;
  bool isServerProc = false;  // the server threw by itself
};

struct GameSelectMarkerEvent {
  int byPlayerOrder = 0;
  std::vector<MARKER_INFO> lstMarkers;
  int byWaitSec = 0;
};

struct GameSelectMarkerErrEvent {
  int eErrorCode = 0;
};

struct GameMarkerMoveEvent {
  int byMarkerIndex = 0;
  int sMapPosMove = 0;
  std::vector<CATCH_MARKER_INFO> lstCatchMarkers;
  bool isServerProc = false;
};

struct GameWaitPointEvent {
  int byPlayerOrder = 0;
  int byRemainPoint = 0;
};

struct GameTurnFinishEvent {
  int byPlayerOrder = 0;
  std::int32_t iCheckCode = 0;
};

struct GamePlayerGiveUpEvent {
  int byPlayerOrder = 0;
  int byGiveUpType = 0;
};

// The finish record as the server sent it (net/wire/match_messages.h).
struct GamePlayerFinishEvent : PLAYER_FINISH_INFO {};

struct GameOverEvent {
  std::int32_t iRoomNumber = 0;
};

using IngameEvent = std::variant<GameTurnDiceReadyEvent, GameDiceResultEvent, GameSelectMarkerEvent,
                                 GameSelectMarkerErrEvent, GameMarkerMoveEvent, GameWaitPointEvent,
                                 GameTurnFinishEvent, GamePlayerGiveUpEvent, GamePlayerFinishEvent, GameOverEvent>;

// The event each match message becomes.
IngameEvent ToEvent(const SC_GAME_TURN_DICE_READY& m);
IngameEvent ToEvent(const SC_GAME_DICE_RESULT& m);
IngameEvent ToEvent(const SC_GAME_SELECT_MARKER& m);
IngameEvent ToEvent(const SC_GAME_SELECT_MARKER_ERR& m);
IngameEvent ToEvent(const SC_GAME_MARKER_MOVE& m);
IngameEvent ToEvent(const SC_GAME_WAIT_POINT_DEC& m);
IngameEvent ToEvent(const SC_GAME_TURN_FINISH& m);
IngameEvent ToEvent(const SC_GAME_PLAYER_GIVEUP& m);
IngameEvent ToEvent(const SC_GAME_PLAYER_FINISH& m);
IngameEvent ToEvent(const SC_GAME_OVER& m);

}  // namespace match
