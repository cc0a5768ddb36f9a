/*
 * Scales the logical screen by the tighter of the two axis ratios and splits the leftover space
 * into equal bars.
 */
#include "render/letterbox.h"

#include <algorithm>

namespace gfx {

Letterbox ComputeLetterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // For 1440 x 1280 this is min(2, 1) = 1, leaving bars of 360 pixels left and right.
  float s = std::min(static_cast<float>(width) / kLogicalWidth, static_cast<float>(height) / kLogicalHeight);
  Letterbox lb;
  lb.scale = s;
  lb.offset = {(static_cast<float>(width) - kLogicalWidth * s) * 0.5f,
               (static_cast<float>(height) - kLogicalHeight * s) * 0.5f};
  return lb;
}

}  // namespace gfx
