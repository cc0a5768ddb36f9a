#pragma once

#include "util/vec2.h"

namespace eng {

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates (top-left, y down).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  // A rectangle of this size centred on the origin (the usual rect of a widget).
  static constexpr Rect Centered(float w, float h) { return {-w * 0.5f, -h * 0.5f, w, h}; }
  constexpr bool Contains(::Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
