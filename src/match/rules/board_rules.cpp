/*
 * Answers questions about cells on a plain board description: where a die value takes a marker,
 * which cell an area and index name, and how server zones map to local areas. Moves step through
 * NextCell, which decides the turn into the home column, while FindCell follows default links on
 * the track and searches the home column as a list. A failed cell lookup gives kNoCell, and an
 * unmapped area gives zone 0.
 */
#include "match/rules/board_rules.h"

#include <algorithm>

namespace rules {

CellId MoveDestination(const Board& board, CellId from, int movingArea, int die) {
  if (!board.IsValid(from) || die < 1) return kNoCell;
  const CellInfo& c = board.cell(from);
  if (c.type == CellType::Spawn) {
    if (die != IngameVariables::StartableDiceValue || !board.HasArea(movingArea)) return kNoCell;
    return board.area(movingArea).startCell;
  }
  CellId at = from;
  for (int i = 0; i < die; ++i) {
    at = NextCell(board, at, movingArea);
    // Two cells before the end of the road, a 3 fails on its third step and the whole move is off.
    if (at == kNoCell) return kNoCell;
  }
  return at;
}

CellId FindCell(const Board& board, int areaNumber, int cellIndex, CellId ownSpawn, bool* unknownCell) {
  if (unknownCell) *unknownCell = false;
  if (!board.HasArea(areaNumber)) return kNoCell;
  const AreaInfo& area = board.area(areaNumber);
  if (cellIndex == 0 && ownSpawn != kNoCell) return ownSpawn;
  if (cellIndex == IngameVariables::StartCellIndex) return area.startCell;
  if (cellIndex < IngameVariables::ColorCellStartIndex) {
    // Walk the area's stretch of the track; every track cell of an area carries that area.
    CellId at = area.firstCell;
    // The cell count bounds the walk, since default links may form a ring.
    for (int guard = 0; guard < board.cellCount(); ++guard) {
      const CellInfo& c = board.cell(at);
      if (c.area != areaNumber) return kNoCell;
      if (c.index == cellIndex) return at;
      if (c.defaultNext == kNoCell) {
        if (unknownCell) *unknownCell = true;
        return kNoCell;
      }
      at = c.defaultNext;
    }
    if (unknownCell) *unknownCell = true;
    return kNoCell;
  }
  for (CellId id : area.goalRoad) {
    if (board.cell(id).index == cellIndex) return id;
  }
  return kNoCell;
}

int AreaMapping::ZoneOf(int area) const {
  for (std::size_t z = 0; z < areaOfZone.size(); ++z) {
    if (areaOfZone[z] == area && area != 0) return static_cast<int>(z);
  }
  return 0;
}

bool AreaMapping::empty() const {
  return std::all_of(areaOfZone.begin(), areaOfZone.end(), [](std::uint8_t a) { return a == 0; });
}

AreaMapping BuildAreaMapping(int firstZone, int playerCount) {
  AreaMapping map;
  // At most 7 zones fit, as areaOfZone has 8 entries and entry 0 is not filled.
  const int n = std::clamp(std::max(4, playerCount), 1, 7);
  if (firstZone < 1 || firstZone > n) return map;
  int z = firstZone;
  for (int i = 1; i <= n; ++i) {
    map.areaOfZone[static_cast<std::size_t>(z)] = static_cast<std::uint8_t>(i);
    // With four zones and firstZone 3, zones 3, 4, 1, 2 become areas 1, 2, 3, 4.
    z = z % n + 1;
  }
  return map;
}

}  // namespace rules
