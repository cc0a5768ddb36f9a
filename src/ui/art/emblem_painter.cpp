// Seat emblems: a shape of its own for every seat colour, so seats differ by more than colour.
#include <cmath>
#include <vector>

#include "ui/art/art.h"

namespace ui::art {

namespace {

// Corner i sits at startDeg + 360 * i / corners. Since y grows downwards, angles run clockwise and
// -90 puts the first corner at the top.
std::vector<Vec2> RegularPolygon(Vec2 c, float r, int corners, float startDeg) {
  std::vector<Vec2> pts;
  for (int i = 0; i < corners; ++i) {
    const float a = (startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(corners)) * kPi / 180.0f;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

// The ten points alternate between radius r and 0.45 r every 36 degrees, starting with a tip at
// the top.
std::vector<Vec2> StarPolygon(Vec2 c, float r) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = (-90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f;
    const float k = i % 2 == 0 ? r : r * 0.45f;
    pts.push_back({c.x + k * std::cos(a), c.y + k * std::sin(a)});
  }
  return pts;
}

}  // namespace

// A number outside 0 to 5, including the neutral colour 6, maps to None, for which DrawEmblem
// draws nothing.
SeatEmblem EmblemOfColor(int colorIndex) {
  switch (colorIndex) {
    case 0: return SeatEmblem::Circle;
    case 1: return SeatEmblem::Triangle;
    case 2: return SeatEmblem::Square;
    case 3: return SeatEmblem::Diamond;
    case 4: return SeatEmblem::Star;
    case 5: return SeatEmblem::Hexagon;
    default: return SeatEmblem::None;
  }
}

std::vector<Vec2> EmblemOutline(SeatEmblem emblem, Vec2 c, float r) {
  switch (emblem) {
    case SeatEmblem::None: return {};
    case SeatEmblem::Circle: return RegularPolygon(c, r * 0.9f, 28, 0.0f);
    // A triangle reaches 1.08 r above its centre but only 0.54 r below it. Moving it down by 0.12
    // r gives a span from -0.96 r to 0.66 r, which sits better around c.
    case SeatEmblem::Triangle: return RegularPolygon(c + Vec2{0, r * 0.12f}, r * 1.08f, 3, -90.0f);
    case SeatEmblem::Square: return RegularPolygon(c, r * 1.1f, 4, 45.0f);
    case SeatEmblem::Diamond: return RegularPolygon(c, r * 1.05f, 4, 0.0f);
    case SeatEmblem::Star: return StarPolygon(c, r * 1.12f);
    case SeatEmblem::Hexagon: return RegularPolygon(c, r, 6, 0.0f);
  }
  return {};
}

void DrawEmblem(Painter& p, SeatEmblem emblem, Vec2 c, float r, Color fill, Color edge) {
  const std::vector<Vec2> pts = EmblemOutline(emblem, c, r);
  if (pts.empty()) return;
  p.FillPolygon(pts, fill);
  // An edge with zero alpha is skipped, and a visible one is at least one unit wide.
  if (edge.a > 0) p.StrokePolyline(pts, std::max(1.0f, r * 0.22f), edge, true);
}

}  // namespace ui::art
