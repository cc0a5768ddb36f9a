#pragma once

// The computer player's choice of marker, over plain facts about each marker, so that the scene's
// computer seats, the pure playout and the server's bots choose alike.
//
// Markers are looked at in marker order. The first one whose move reaches the goal exactly, captures,
// or leaves home is chosen at once; otherwise the first one with a legal plain move; none when no
// marker can move. Blocked destinations are never chosen.

#include <array>

#include "match/rules/board_rules.h"

namespace rules {

struct MarkerOption {
  bool playable = false;           // neither in the goal nor dead
  bool startable = false;          // alive, at home, and the die shows a six
  CellId destination = kNoCell;    // where the move for the current die ends; none: cannot move
  bool destinationIsGoal = false;
  StopCheck stop;                  // CanStopOn at the destination
};

// Index 0-3 of the chosen marker, or -1.
inline int ChooseMarker(const std::array<MarkerOption, 4>& options) {
  int fallback = -1;
  for (int i = 0; i < 4; ++i) {
    const MarkerOption& o = options[static_cast<std::size_t>(i)];
    if (!o.playable || o.destination == kNoCell) continue;
    if (o.destinationIsGoal) return i;
    if (o.stop.captureCount > 0 || o.startable) return i;
    if (o.stop.allowed && fallback < 0) fallback = i;
  }
  return fallback;
}

}  // namespace rules
