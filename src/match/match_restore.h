#pragma once

// The state of a local match as a save keeps it, in the match's own types: what a continued match is
// restored from (IngameManager::SetLoadGame) and what saving takes from a running match
// (IngameManager::CaptureMatch). The save games turn it into their stored form.

#include <vector>

#include "match/rules/match_vocabulary.h"

namespace match {

struct MarkerRestore {
  MarkerState state = MarkerState::Wait;
  int markerIndex = 1;
  int onCellArea = 1;   // area of the cell the marker's move ends on
  int onCellIndex = 0;  // its cell index (0: the home spot)
  bool operator==(const MarkerRestore&) const = default;
};

struct PlayerRestore {
  int userId = IngameVariables::EmptyPlayerUserId;
  int listIndex = 0;
  int colorIndex = 0;
  int goalInMarkerCount = 0;
  int rank = 0;
  bool isAI = false;
  int ownArea = 1;
  PlayerState state = PlayerState::Wait;
  std::vector<MarkerRestore> markerList;  // empty for an empty seat
  bool operator==(const PlayerRestore&) const = default;
};

struct MatchRestore {
  RoomInfo roomInfo;
  std::vector<PlayerRestore> playerList;
  int ownTurnUserId = IngameVariables::EmptyPlayerUserId;
  // The face the player on turn had thrown when the match was saved while it had to choose a marker
  // (0: it rolls). A continued match goes on from that face instead of a new throw.
  int pendingDiceValue = 0;
  bool operator==(const MatchRestore&) const = default;
};

}  // namespace match
