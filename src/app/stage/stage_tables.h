#pragma once

// What the game tables give the match screen: the colour table's seat colours (markers, panels,
// board areas and the die of each seat) and the define table's marker hop times. Without loaded
// tables the built-in colours and times stay.

#include "ui/art/board_layout.h"
#include "util/color.h"

namespace StageTables {

// Applies both tables for the next match: called before the seats and markers are made.
void Apply();
// The board colours of a colour set (from the seat colour when the table lacks the row).
ui::art::BoardAreaStyle AreaStyle(int colorIndex);
// The die colour of a colour set.
Color DiceColor(int colorIndex);

}  // namespace StageTables
