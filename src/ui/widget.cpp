/*
 * Paints a rounded box from back to front (shadow, fill, border) and converts between the
 * toolkit's and the engine's rectangles.
 */
#include "ui/widget.h"

#include <algorithm>

namespace ui {

eng::Rect Drawable::LocalEngRect() const { return ToEngRect(LocalRect()); }

Rect FromEngRect(const eng::Rect& r) { return {r.x, r.y, r.width, r.height}; }
eng::Rect ToEngRect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

void Box::Draw(Painter& p) {
  Rect r = LocalRect();
  if (shadowColor.a > 0) {
    // A soft shadow: a few expanding, fading layers under the box.
    const int layers = 4;
    // Widest layer first: with shadowSpread 10, grow runs 10, 7.5, 5, 2.5.
    for (int i = layers; i >= 1; --i) {
      float grow = shadowSpread * static_cast<float>(i) / layers;
      p.FillRoundRect(r.Offset(shadowOffset).Inset(-grow * 0.5f), radius + grow * 0.5f,
                      Faded(shadowColor, 1.0f / (layers + 1)));
    }
  }
  if (bottomColor.a > 0) {
    p.FillRoundRectGradient(r, radius, color, bottomColor);
  } else {
    p.FillRoundRect(r, radius, color);
  }
  if (borderColor.a > 0 && borderWidth > 0) {
    // The radius shrinks with the rectangle: a border of 4 on radius 16 is stroked at radius 14.
    p.StrokeRoundRect(r.Inset(borderWidth * 0.5f), std::max(0.0f, radius - borderWidth * 0.5f), borderWidth,
                      borderColor);
  }
}

}  // namespace ui
