#pragma once

// Builds the objects of a stage scene (the scene's "assets"): backdrop, the board with its camera,
// cells and coin manager, the player panels, the die, the top bar, the result screens and the save
// prompt, wired to the stage controller and the UI handler.
//
// Screen layout (720 x 1280): the top bar at the top, a row of panels above and below the board,
// the board in the middle. Panels go round the board clockwise like the areas: on the four-seat board
// areas 2 and 3 sit above, 1 and 4 below; on the five- and six-seat boards 2, 3, 4 above and 1, (6,) 5
// below.

#include <vector>

#include "ui/art/board_layout.h"
#include "util/color.h"
#include "util/vec2.h"

class Scene_Stage;

namespace StageBuilder {

inline constexpr float kBoardTop = 290.0f;
inline constexpr float kBoardSide = 700.0f;
inline constexpr float kTopRowY = 175.0f;
inline constexpr float kBottomRowY = 1105.0f;

// The drawing of a board of `seats` areas (4, 5, 6) whose cells lie exactly where the match's cells
// are (the pure board's places times its cell size), coloured by `colours` per area.
ui::art::BoardDesc BoardDesc(int seats, const std::vector<Color>& colours = {});
// The pixel size of one board unit for `seats` areas.
float CellSize(int seats);
// Screen position of the board's centre.
Vec2 BoardCenter(int seats);
// Screen position of the panel of an area (1-based) on a board of `seats` areas.
Vec2 PanelPosition(int seats, int area);

// Builds the whole stage scene for a board of `seats` areas; returns its controller.
Scene_Stage* Build(int seats);

}  // namespace StageBuilder
