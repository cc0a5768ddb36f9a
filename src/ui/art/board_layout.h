#pragma once
// The board as a plain drawing description: cells with a place, a kind, an area and a facing, plus
// each area's home base and colours. MakeBoardLayout builds the game's 4-, 5- and 6-seat boards;
// the match code may also fill a BoardDesc from its own topology.
//
// Geometry of the built boards (areas numbered from 0 here; the match's area k is index k - 1):
// each area owns an arm of 3 x 6 cells pointing away from the centre; area 0 points down (towards
// the user) and the following areas go clockwise. Along an arm, cell indices 1-6 run outward on the
// arm's right-hand column (seen from the centre), 7 is the tip (the Arrow into the home column),
// 8-13 run back inward on the other column (9 is the start cell, 4 the safe star), 14-18 is the
// home column in the middle and 19 the goal at the centre. The home base of area k lies between its
// arm and the next one's, next to its start cell.
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui::art {

enum class CellKind { Home, Normal, Start, Star, Arrow, Color, Goal };
// The marker's facing on a cell, numbered as the match's MoveDirType.
enum class Facing { Down = 0, Up = 1, Left = 2, Right = 3 };

struct BoardCell {
  Vec2 pos;           // centre, in board units (pixels of the drawn board)
  CellKind kind = CellKind::Normal;
  int area = 0;       // 0-based area
  int index = 0;      // cell index within the area (0 home spot, 1-13 track, 14-18 column, 19 goal)
  Facing facing = Facing::Left;
  float angle = 0;    // rotation of the cell's square, degrees
};

struct BoardAreaStyle {
  Color homePanel;   // home base field
  Color homeInner;   // inner field of the home base
  Color start;       // start cell
  Color arrow;       // arrow cell mark
  Color column;      // home column cells
  Color goal;        // the area's goal triangle
  static BoardAreaStyle FromBase(Color base);
};

struct BoardArea {
  std::vector<Vec2> homeBase;  // corners of the home base field (convex)
  Vec2 homeCenter;
  float armAngle = 0;          // direction of the arm, degrees clockwise from down
  BoardAreaStyle style;
  int emblem = 0;              // the seat's shape in the home base's middle (a ui::art::SeatEmblem; 0 none)
};

struct BoardDesc {
  int areaCount = 4;
  float cellSize = 44;         // side of a track cell
  Vec2 center;                 // board centre (the goal)
  std::vector<BoardCell> cells;
  std::vector<BoardArea> areas;
  std::vector<Vec2> plate;     // outline of the board plate (convex, corners)

  // First cell with this (area, index); for index 0 the first home spot. Null if absent.
  const BoardCell* Find(int area, int index) const;
  // The four home spots of an area, in order.
  std::vector<const BoardCell*> HomeSpots(int area) const;
  // Bounding box of the plate.
  Rect Bounds() const;
};

// The board for `seats` areas (4, 5 or 6; fewer than 4 uses 4) scaled so its plate fits inside
// `fit` and centred there. `colors` gives each area's base colour (missing ones use seat colours).
BoardDesc MakeBoardLayout(int seats, const Rect& fit, const std::vector<Color>& colors = {});

// The next cell along the track for a marker of `area` (Arrow of its own area turns into the
// column): index and area of the following cell, or index -1 after the goal.
struct CellRef {
  int area = 0;
  int index = 0;
};
CellRef NextCell(int areaCount, CellRef cell, int moverArea);

}  // namespace ui::art
