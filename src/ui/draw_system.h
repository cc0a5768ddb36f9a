#pragma once
// Draws a world: every active object in the engine's draw order (eng::World::ObjectsInDrawOrder,
// the same order taps use), each object's enabled drawables in component order, with the object's
// world transform, its inherited alpha and the clip of its scroll-view ancestors.
#include "ui/painter.h"

namespace eng {
class World;
}

namespace ui {

struct DrawStats {
  int objects = 0;   // objects visited
  int drawables = 0; // Draw calls made
};

// `screenToTarget` maps logical screen space (720 x 1280) to the painter's target pixels.
DrawStats DrawWorld(eng::World& world, Painter& painter, const Transform2D& screenToTarget = {});

}  // namespace ui
