#pragma once
// The toolkit uses the engine's 2D vector (logical screen units).
#include "util/vec2.h"

namespace ui {
using Vec2 = ::Vec2;
}  // namespace ui
