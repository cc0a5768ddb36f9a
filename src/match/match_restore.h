#pragma once

// The state of a local match as a save keeps it, in the match's own types: what a continued match is
// restored from (IngameManager::SetLoadGame) and what saving takes from a running match
// (IngameManager::CaptureMatch). The save games turn it into their stored form.

#include <string>
#include <vector>

#include "match/rules/match_vocabulary.h"

namespace match {

struct MarkerRestore {
  MarkerState state = MarkerState::Wait;
  int markerIndex = 1;
  int onCellArea = 1;   // area of the cell the marker's move ends on
  int onCellIndex = 0;  // its cell index (0: the home spot)
  bool isDie = false;   // captured: stays at home, out of the match
  int goalScore = 0;    // the score it took on reaching the goal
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
  std::string name;
  int finishOrder = 0;  // place in the order seats finished, 1 first; 0 while playing
  bool operator==(const PlayerRestore&) const = default;
};

struct MatchRestore {
  RoomInfo roomInfo;
  std::vector<PlayerRestore> playerList;
  int ownTurnUserId = IngameVariables::EmptyPlayerUserId;
  // The player on turn still has to choose a marker for this die value (0: the turn starts with a
  // roll), with this many sixes thrown in the turn. A continued match goes on from that face.
  int diceValue = 0;
  int diceMaxCount = 0;
  bool operator==(const MatchRestore&) const = default;
};

}  // namespace match
