#pragma once
// Colours of the toolkit: the project's float RGBA ::Color (tables and scene data use it too), plus
// the small amount of colour arithmetic the art needs.
#include <algorithm>
#include <cstdint>

#include "util/color.h"

namespace ui {

using Color = ::Color;

// Opaque colour from 0xRRGGBB.
constexpr Color Rgb(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}
// Same colour with its alpha multiplied by `f` (clamped to 0..1).
constexpr Color Faded(Color c, float f) { return c.WithAlpha(c.a * std::clamp(f, 0.0f, 1.0f)); }
constexpr Color Mix(Color x, Color y, float t) { return Color::Lerp(x, y, t); }
constexpr Color Lighter(Color c, float t) { return Mix(c, Color{1, 1, 1, c.a}, t); }
constexpr Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }
// Towards the grey of the same brightness, for "dead" or disabled looks.
constexpr Color Greyed(Color c, float amount = 1.0f) {
  float l = c.r * 0.30f + c.g * 0.59f + c.b * 0.11f;
  return Mix(c, Color{l, l, l, c.a}, amount);
}

}  // namespace ui
