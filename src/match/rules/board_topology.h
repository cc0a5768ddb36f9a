#pragma once

// The board as authored data: every cell with its kind, area, index, links, facing and place, for the
// boards of 4, 5 and 6 areas, all built from one description of an area (board_topology.cpp).
//
// Every area has 4 home spots (cell index 0), track cells 1 to 13 walked from its first cell (index 1),
// the start cell at 9, a safe star at 4, the arrow at 7 where the owner turns into its home column,
// and the home column 14 to 18 ending in the goal 19. The track runs 1..13 through each area and on
// into the next area's 1, so from its start cell a marker walks 4 + 13 x (areas - 1) + 7 cells to
// its arrow and 6 more to the goal.
//
// Board space: one cell is one unit, the board's centre is (0, 0), y grows downwards (as on screen).
// Area 1's arm points down; the following areas follow clockwise.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "match/rules/match_vocabulary.h"

namespace rules {

using CellId = std::int16_t;
inline constexpr CellId kNoCell = -1;

struct CellInfo {
  CellId id = kNoCell;
  CellType type = CellType::Normal;
  std::uint8_t area = 1;       // BoardArea number the cell belongs to
  std::uint8_t index = 0;      // cell index within its area (0 for home spots)
  std::uint8_t spawnSlot = 0;  // which home spot (0-3) for Spawn cells
  CellId defaultNext = kNoCell;    // next cell for everyone; none on a goal or home spot
  CellId conditionNext = kNoCell;  // on an Arrow: next cell for the area's owner (home column)
  MoveDirType facing = MoveDirType::LEFT;
  float x = 0.0f;  // place in board space
  float y = 0.0f;
  float rotation = 0.0f;  // degrees about z of the area's arm (0 for area 1 of every board)
};

struct AreaInfo {
  std::uint8_t area = 1;
  int colorSlot = 0;  // the area's default colour set (area - 1); the match recolours by seat
  CellId firstCell = kNoCell;
  CellId startCell = kNoCell;
  CellId arrowCell = kNoCell;
  CellId starCell = kNoCell;
  CellId goalCell = kNoCell;
  std::array<CellId, 4> spawn{kNoCell, kNoCell, kNoCell, kNoCell};  // home spots in marker order
  std::array<CellId, 6> goalRoad{};                                 // cell indices 14..19
  float axisX = 0.0f;  // unit direction of the area's arm, from the centre outwards
  float axisY = 1.0f;
  float yardX = 0.0f;  // centre of the home spots
  float yardY = 0.0f;
};

class Board {
 public:
  // The shared boards (built once): 4, 5 or 6 areas. Other counts give the 4-area board.
  static const Board& ForAreaCount(int areaCount);
  // The board a match of this many seats is played on: 6 for 6, 5 for 5, 4 otherwise.
  static const Board& ForPlayerCount(int playerCount);
  static int AreaCountForPlayers(int playerCount) { return playerCount >= 6 ? 6 : (playerCount == 5 ? 5 : 4); }

  // Builds a board from the area description; areaCount must be 4, 5 or 6.
  explicit Board(int areaCount);

  int areaCount() const { return m_areaCount; }
  int cellCount() const { return static_cast<int>(m_cells.size()); }
  std::span<const CellInfo> cells() const { return m_cells; }
  const CellInfo& cell(CellId id) const { return m_cells[static_cast<std::size_t>(id)]; }
  bool IsValid(CellId id) const { return id >= 0 && id < cellCount(); }
  // Area by number (1-based).
  const AreaInfo& area(int areaNumber) const { return m_areas[static_cast<std::size_t>(areaNumber - 1)]; }
  bool HasArea(int areaNumber) const { return areaNumber >= 1 && areaNumber <= m_areaCount; }

  // Direct lookup of (area, cell index 1..19); home spots by slot. kNoCell when there is none.
  CellId CellAt(int areaNumber, int cellIndex) const;
  CellId SpawnCell(int areaNumber, int slot) const;

  // Steps from an area's start cell to its goal: 13 x areas + 4.
  int pathLength() const { return m_pathLength; }
  // The cells a marker of this area walks: element 0 is its start cell, element pathLength() its goal.
  std::span<const CellId> Path(int areaNumber) const;
  // Position of each cell on the path of every area (-1 when the cell is not on it).
  int StepOf(int areaNumber, CellId cell) const;

  // Half the width of the board in board units (every cell lies within it).
  float radius() const { return m_radius; }

 private:
  void BuildCells();
  void BuildPaths();

  int m_areaCount = 4;
  int m_pathLength = 0;
  float m_radius = 0.0f;
  std::vector<CellInfo> m_cells;
  std::vector<AreaInfo> m_areas;
  std::vector<CellId> m_paths;  // areaCount x (pathLength + 1)
  std::vector<std::int16_t> m_steps;  // areaCount x cellCount
};

// Next cell for a marker of `movingArea` along the board's links: on an Arrow of its own area the
// home column, otherwise the default next cell. With checkCondition false always the default next
// cell. kNoCell after a goal.
inline CellId NextCell(const Board& board, CellId cell, int movingArea, bool checkCondition = true) {
  const CellInfo& c = board.cell(cell);
  if (checkCondition && c.type == CellType::Arrow && c.area == movingArea) return c.conditionNext;
  return c.defaultNext;
}

}  // namespace rules
