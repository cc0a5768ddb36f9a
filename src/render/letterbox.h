#pragma once
// Fitting the 720 x 1280 logical screen into a window: uniform scale, centred, bars on the sides
// that are too long. Pure arithmetic, shared by drawing and pointer mapping.
#include "ui/geometry.h"

namespace gfx {

inline constexpr int kLogicalWidth = 720;
inline constexpr int kLogicalHeight = 1280;

struct Letterbox {
  float scale = 1;
  ui::Vec2 offset;  // target pixels of the logical origin

  // Logical screen -> target pixels.
  ui::Transform2D ToTarget() const {
    return ui::Transform2D::Translate(offset) * ui::Transform2D::Scale({scale, scale});
  }
  ui::Vec2 ToLogical(ui::Vec2 targetPixel) const {
    return {(targetPixel.x - offset.x) / scale, (targetPixel.y - offset.y) / scale};
  }
  // The logical screen's rectangle in target pixels.
  ui::Rect Viewport() const { return {offset.x, offset.y, kLogicalWidth * scale, kLogicalHeight * scale}; }
};

// The letterbox for a target of `width` x `height` pixels (a degenerate size gives scale 1).
Letterbox ComputeLetterbox(int width, int height);

}  // namespace gfx
