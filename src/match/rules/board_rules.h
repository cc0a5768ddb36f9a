#pragma once

// The rules that are properties of single cells, free of scene objects: where a marker goes next,
// where a move ends, whether a marker may stop on a cell and how many it captures there, the lookup
// of a cell by (area, cell index), and the numbering the game server uses for cells, markers and zones.
// The client's cell components and the server's referee both call these.

#include <array>
#include <cstdint>

#include "match/rules/board_topology.h"

namespace rules {

// Where a marker of `movingArea` standing on `from` ends with die value `die`: from a home spot the
// area's start cell on a six (none otherwise); elsewhere `die` steps by NextCell, none when a step
// would pass the goal. Blocking is not checked here (CanStopOn does that).
CellId MoveDestination(const Board& board, CellId from, int movingArea, int die);

// Cells where a stop captures and where two markers of one player block everyone else.
constexpr bool IsCaptureCell(CellType type) { return type == CellType::Normal || type == CellType::Arrow; }

struct StopCheck {
  bool allowed = true;
  int captureCount = 0;  // markers the stop sends home (0 or 1)
  constexpr bool operator==(const StopCheck&) const = default;
};

// May a marker stop on a cell of this kind that holds `othersOnCell` markers of other players?
// Safe kinds always allow it and capture nobody; on Normal and Arrow cells two or more markers of
// others block the cell, and fewer are captured.
constexpr StopCheck CanStopOn(CellType type, int othersOnCell) {
  if (!IsCaptureCell(type)) return {true, 0};
  if (othersOnCell >= IngameVariables::CellShieldMarkerCount) return {false, 0};
  return {true, othersOnCell};
}

// The cell named by (area, cell index), as the scene looks it up: 0 gives `ownSpawn` (a marker's own
// home spot, none without one); 9 the area's start cell; 1..13 a walk from the area's first cell along
// default links, none if the walk leaves the area (or runs off the track, which sets *unknownCell);
// 14 and up the area's home column. None for areas the board does not have.
CellId FindCell(const Board& board, int areaNumber, int cellIndex, CellId ownSpawn = kNoCell,
                bool* unknownCell = nullptr);

// Server numbering: cell = zone x 100 + cell index (below 100: the marker's home spot);
// marker = zone x 10 + marker index 1..4.
constexpr int ServerCellIndex(int zone, int cellIndex) { return zone * 100 + cellIndex; }
constexpr int ServerMarkerIndex(int zone, int markerIndex) { return zone * 10 + markerIndex; }
constexpr bool IsServerHomeCell(int serverCell) { return serverCell < 100; }
constexpr int ZoneOfServerCell(int serverCell) { return serverCell / 100; }
constexpr int CellIndexOfServerCell(int serverCell) { return serverCell % 100; }
constexpr int ZoneOfServerMarker(int serverMarker) { return serverMarker / 10; }
constexpr int MarkerIndexOfServerMarker(int serverMarker) { return serverMarker % 10; }

// Server zone -> local area number (0: no area), for zones 0..7.
struct AreaMapping {
  std::array<std::uint8_t, 8> areaOfZone{};
  int AreaOf(int zone) const { return zone >= 0 && zone < 8 ? areaOfZone[static_cast<std::size_t>(zone)] : 0; }
  int ZoneOf(int area) const;  // 0 when no zone maps to the area
  bool empty() const;
};

// The zone of the first listed player (the local user) becomes area 1 and the following zones the
// following areas, wrapping after max(4, playerCount) zones.
AreaMapping BuildAreaMapping(int firstZone, int playerCount);

}  // namespace rules
