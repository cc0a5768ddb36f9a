/*
 * Turns each server match message into the event value the queue plays later, with the overload
 * picked by the message's type. The braces fill an event by position, so the arguments must keep
 * the order in which its struct declares its members; swapping two int members would compile and
 * mix them up.
 */
#include "match/online/ingame_event.h"

namespace match {

IngameEvent ToEvent(const SC_GAME_TURN_DICE_READY& m) {
  return GameTurnDiceReadyEvent{m.byPlayerOrder, m.byWaitSec, m.iChancePriceGem};
}
IngameEvent ToEvent(const SC_GAME_DICE_RESULT& m) {
  // The wire flag is a number: 0 becomes false, any other value true.
  return GameDiceResultEvent{m.byPlayerOrder, m.byDiceEye, m.isServerProc != 0};
}
IngameEvent ToEvent(const SC_GAME_SELECT_MARKER& m) {
  return GameSelectMarkerEvent{m.byPlayerOrder, m.lstMarkers, m.byWaitSec};
}
IngameEvent ToEvent(const SC_GAME_SELECT_MARKER_ERR& m) { return GameSelectMarkerErrEvent{m.eErrorCode}; }
IngameEvent ToEvent(const SC_GAME_MARKER_MOVE& m) {
  return GameMarkerMoveEvent{m.byMarkerIndex, m.sMapPosMove, m.lstCatchMarkers, m.isServerProc != 0};
}
IngameEvent ToEvent(const SC_GAME_WAIT_POINT_DEC& m) { return GameWaitPointEvent{m.byPlayerOrder, m.byRemainPoint}; }
IngameEvent ToEvent(const SC_GAME_TURN_FINISH& m) { return GameTurnFinishEvent{m.byPlayerOrder, m.iCheckCode}; }
IngameEvent ToEvent(const SC_GAME_PLAYER_GIVEUP& m) { return GamePlayerGiveUpEvent{m.byPlayerOrder, m.byGiveUpType}; }
IngameEvent ToEvent(const SC_GAME_PLAYER_FINISH& m) {
  return GamePlayerFinishEvent{m};
}
IngameEvent ToEvent(const SC_GAME_OVER& m) { return GameOverEvent{m.iRoomNumber}; }

}  // namespace match
