#pragma once
// Outlines of the basic shapes as point lists in local coordinates. `pixelScale` (target pixels per
// local unit) picks how many points a curve gets, so curves stay smooth at any zoom.
#include <vector>

#include "ui/geometry.h"

namespace ui {

// Points for a curve of `radius` pixels that spans `degrees`: enough that each chord stays short.
int CurveSegments(float radiusPixels, float degrees);

void AppendArc(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float fromDeg, float toDeg, int segments);
std::vector<Vec2> RoundRectPath(const Rect& r, float radius, float pixelScale);
std::vector<Vec2> EllipsePath(Vec2 center, Vec2 radii, float pixelScale);
// A star of `points` tips; rotationDeg 0 puts the first tip straight up.
std::vector<Vec2> StarPath(Vec2 center, float outerRadius, float innerRadius, int points, float rotationDeg = 0);
// A regular polygon of `sides` with its first corner at `rotationDeg` (0 = straight up).
std::vector<Vec2> RegularPolygonPath(Vec2 center, float radius, int sides, float rotationDeg = 0);
// A convex polygon with its corners rounded by `radius` (clamped to half the shortest edge).
std::vector<Vec2> RoundPolygonPath(const std::vector<Vec2>& corners, float radius, float pixelScale);

}  // namespace ui
