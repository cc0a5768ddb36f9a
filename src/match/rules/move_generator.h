#pragma once

// The moves of one seat for one throw: for each marker whether it may move, where it would end, and
// what the stop there means. Markers are positions on their area's path (board_topology.h), so the
// generator is a few array reads per marker; the playout, the scene's computer player and the
// benchmarks share it.

#include <array>
#include <cstdint>

#include "match/rules/board_rules.h"
#include "match/rules/computer_choice.h"

namespace rules {

struct MarkerPos {
  std::int16_t step = -1;  // -1: at home; 0 = start cell .. pathLength = goal
  bool dead = false;
  bool goal = false;
};

struct MoveList {
  std::array<MarkerOption, 4> options{};
  int movableCount = 0;    // markers on the board with a legal move (isMovable)
  int lastMovable = -1;
  int firstStartable = -1;  // first marker that may leave home (isStartable)
};

// `othersOnCell(cell)` gives the number of markers of other players standing on a cell.
template <class OthersOnCell>
inline MoveList GenerateMoves(const Board& board, const CellId* path, const std::array<MarkerPos, 4>& markers,
                              int die, OthersOnCell&& othersOnCell) {
  MoveList out;
  const CellInfo* cells = board.cells().data();
  const int goalStep = board.pathLength();
  for (int k = 0; k < 4; ++k) {
    const MarkerPos& m = markers[static_cast<std::size_t>(k)];
    MarkerOption& o = out.options[static_cast<std::size_t>(k)];
    o.playable = !m.dead && !m.goal;
    if (!o.playable) continue;
    if (m.step < 0) {
      if (die == IngameVariables::StartableDiceValue) {
        o.startable = true;
        o.destination = path[0];
        o.stop = CanStopOn(cells[o.destination].type, othersOnCell(o.destination));
        if (out.firstStartable < 0) out.firstStartable = k;
      }
      continue;
    }
    const int to = m.step + die;
    if (to > goalStep) continue;
    o.destination = path[to];
    o.destinationIsGoal = to == goalStep;
    o.stop = CanStopOn(cells[o.destination].type, othersOnCell(o.destination));
    if (o.stop.allowed) {
      ++out.movableCount;
      out.lastMovable = k;
    }
  }
  return out;
}

}  // namespace rules
