#pragma once

// The turn rules of a match decided on the device, as small pure decisions that the scene's match
// controller and the playout both take.

#include <optional>

#include "match/rules/match_events.h"
#include "match/rules/match_vocabulary.h"

namespace rules {

// A third six in one turn (extra rolls included) forfeits the turn.
constexpr bool ForfeitsTurn(int sixesThisTurn) { return sixesThisTurn > IngameVariables::DiceMaxValueLimit; }

enum class MoveDecision { NoMove, MoveAtOnce, Choose };

struct CheckResult {
  MoveDecision decision = MoveDecision::NoMove;
  int marker = -1;  // the marker moved at once (index 0-3)
  constexpr bool operator==(const CheckResult&) const = default;
};

// What follows a throw, from the number of markers that may move on the board (`movableCount`, the
// last of them `lastMovable`) and the first marker that may leave home (-1: none):
// a six with nothing movable moves the first marker out of home at once (or nothing);
// a six with something movable and a marker able to leave lets the player choose;
// otherwise one movable marker moves at once, several let the player choose, none pass the turn.
constexpr CheckResult CheckMoves(int die, int movableCount, int lastMovable, int firstStartable) {
  const bool six = die == IngameVariables::StartableDiceValue;
  if (six && movableCount == 0) {
    if (firstStartable >= 0) return {MoveDecision::MoveAtOnce, firstStartable};
    return {};
  }
  if (six && firstStartable >= 0) return {MoveDecision::Choose, -1};
  if (movableCount == 1) return {MoveDecision::MoveAtOnce, lastMovable};
  if (movableCount >= 2) return {MoveDecision::Choose, -1};
  return {};
}

// After the turn player's move: it rolls again when the move captured, or when it reached the goal or
// threw a six and the player has not finished.
constexpr std::optional<ExtraRollReason> ExtraRollFor(bool captured, bool goalIn, bool six, bool finished) {
  if (captured) return ExtraRollReason::Capture;
  if (goalIn && !finished) return ExtraRollReason::Goal;
  if (six && !finished) return ExtraRollReason::Six;
  return std::nullopt;
}

}  // namespace rules
