/*
 * Outlines are built from angles in degrees, with 0 along +x and, as y points down, rising angles
 * turning clockwise. Curved shapes ask CurveSegments for a point budget in target pixels and let
 * AppendArc add the points in local units. Stars and regular polygons place their corners
 * directly. Straight edges get no points of their own: they are the gaps between the end of one
 * arc and the start of the next.
 */
#include "ui/shape_path.h"

#include <algorithm>
#include <cmath>

namespace ui {

int CurveSegments(float radiusPixels, float degrees) {
  // About one point per 2.5 pixels of arc, at least 3 per quarter circle for tiny shapes.
  float arc = std::fabs(degrees) * kDegToRad * std::max(radiusPixels, 0.0f);
  // A quarter circle of radius 10 pixels is 15.7 long and gets 7 segments, above its minimum of 3.
  // A full circle gets at least 12 and reaches the cap of 128 at a radius of about 51 pixels.
  int byLength = static_cast<int>(std::ceil(arc / 2.5f));
  int minimum = std::max(2, static_cast<int>(std::ceil(std::fabs(degrees) / 30.0f)));
  return std::clamp(byLength, minimum, 128);
}

void AppendArc(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float fromDeg, float toDeg, int segments) {
  segments = std::max(1, segments);
  // Both ends are included, so segments + 1 points are appended; existing points in `out` stay.
  for (int i = 0; i <= segments; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segments)) * kDegToRad;
    out.push_back({center.x + std::cos(a) * radii.x, center.y + std::sin(a) * radii.y});
  }
}

std::vector<Vec2> RoundRectPath(const Rect& r, float radius, float pixelScale) {
  std::vector<Vec2> pts;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  // Without this exit a square corner would become a cluster of nearly identical points.
  if (radius <= 0.01f) {
    pts = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    return pts;
  }
  int seg = CurveSegments(radius * pixelScale, 90);
  pts.reserve(static_cast<size_t>(4 * (seg + 1)));
  // The arcs run top right, bottom right, bottom left, top left, each starting where the previous
  // straight edge ends. Another order would make the outline cross itself.
  AppendArc(pts, {r.Right() - radius, r.y + radius}, {radius, radius}, -90, 0, seg);
  AppendArc(pts, {r.Right() - radius, r.Bottom() - radius}, {radius, radius}, 0, 90, seg);
  AppendArc(pts, {r.x + radius, r.Bottom() - radius}, {radius, radius}, 90, 180, seg);
  AppendArc(pts, {r.x + radius, r.y + radius}, {radius, radius}, 180, 270, seg);
  return pts;
}

std::vector<Vec2> EllipsePath(Vec2 center, Vec2 radii, float pixelScale) {
  std::vector<Vec2> pts;
  // The longer radius sets the count, so a flat ellipse still has enough points along its long
  // side.
  int seg = CurveSegments(std::max(radii.x, radii.y) * pixelScale, 360);
  AppendArc(pts, center, radii, 0, 360, seg);
  pts.pop_back();  // the last point repeats the first
  return pts;
}

std::vector<Vec2> StarPath(Vec2 center, float outerRadius, float innerRadius, int points, float rotationDeg) {
  std::vector<Vec2> pts;
  points = std::max(points, 2);
  for (int i = 0; i < points * 2; ++i) {
    float rad = (i % 2 == 0) ? outerRadius : innerRadius;
    // Tips and notches alternate every 180 / points degrees, starting at -90, which is straight
    // up. With 5 tips the step is 36, so the first notch lies at -54.
    float a = (rotationDeg - 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kDegToRad;
    pts.push_back({center.x + std::cos(a) * rad, center.y + std::sin(a) * rad});
  }
  return pts;
}

std::vector<Vec2> RegularPolygonPath(Vec2 center, float radius, int sides, float rotationDeg) {
  std::vector<Vec2> pts;
  sides = std::max(sides, 3);
  for (int i = 0; i < sides; ++i) {
    // Four sides give corners at -90, 0, 90 and 180 degrees, a diamond rather than an upright
    // square.
    float a = (rotationDeg - 90.0f + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * kDegToRad;
    pts.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
  }
  return pts;
}

std::vector<Vec2> RoundPolygonPath(const std::vector<Vec2>& corners, float radius, float pixelScale) {
  size_t n = corners.size();
  if (n < 3 || radius <= 0.01f) return corners;
  float shortest = 1e30f;
  for (size_t i = 0; i < n; ++i) shortest = std::min(shortest, Length(corners[(i + 1) % n] - corners[i]));
  radius = std::min(radius, shortest * 0.5f);
  std::vector<Vec2> pts;
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = corners[(i + n - 1) % n], cur = corners[i], next = corners[(i + 1) % n];
    Vec2 d0 = (prev - cur) / std::max(Length(prev - cur), 1e-6f);
    Vec2 d1 = (next - cur) / std::max(Length(next - cur), 1e-6f);
    // The clamp keeps the half angle away from 0 and 90 degrees, so the tangent and sine divisions
    // below stay finite for folded or straight corners.
    float cosA = std::clamp(d0.x * d1.x + d0.y * d1.y, -0.999f, 0.999f);
    float half = std::acos(cosA) * 0.5f;  // half of the interior angle
    // The arc touches each edge this far from the corner. Capping it at half the shortest edge
    // keeps neighbouring arcs from overlapping, and r is then recomputed to fit: a 60 degree
    // corner with radius 2 wants 3.46, but on edges of length 6 it gets 3 and r becomes 1.73.
    float tangentDist = std::min(radius / std::tan(half), shortest * 0.5f);
    float r = tangentDist * std::tan(half);
    Vec2 bis = d0 + d1;
    bis = bis / std::max(Length(bis), 1e-6f);
    Vec2 c = cur + bis * (r / std::sin(half));
    Vec2 p0 = cur + d0 * tangentDist, p1 = cur + d1 * tangentDist;
    float a0 = std::atan2(p0.y - c.y, p0.x - c.x) / kDegToRad;
    float a1 = std::atan2(p1.y - c.y, p1.x - c.x) / kDegToRad;
    // atan2 jumps at 180 degrees, so the difference is wrapped to the short way round: from 170 to
    // -100 is -270, which becomes 90.
    float sweep = a1 - a0;
    while (sweep > 180) sweep -= 360;
    while (sweep < -180) sweep += 360;
    AppendArc(pts, c, {r, r}, a0, a0 + sweep, CurveSegments(r * pixelScale, std::fabs(sweep)));
  }
  return pts;
}

}  // namespace ui
