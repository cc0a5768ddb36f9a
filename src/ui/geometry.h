#pragma once
// 2D geometry of the widget toolkit: rectangles and affine transforms in logical screen space
// (720 x 1280 portrait, y down, origin top-left).
#include <cmath>

#include "ui/vec2.h"

namespace ui {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  static constexpr Rect Centered(Vec2 c, Vec2 size) {
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
  }
  constexpr float Left() const { return x; }
  constexpr float Top() const { return y; }
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr Vec2 Size() const { return {w, h}; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr bool Empty() const { return w <= 0 || h <= 0; }
  constexpr Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  constexpr Rect Offset(Vec2 d) const { return {x + d.x, y + d.y, w, h}; }
  Rect Intersect(const Rect& o) const;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Affine map p' = (a*x + c*y + tx, b*x + d*y + ty). Composition `A * B` applies B first.
struct Transform2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Transform2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Rotation by `degrees`; with y pointing down a positive angle turns clockwise on screen.
  static Transform2D Rotate(float degrees) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Translate(pos) * Rotate(rot) * Scale(scale): the usual object transform.
  static Transform2D TRS(Vec2 pos, float degrees, Vec2 scale);

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  // Average linear scale (square root of the area factor).
  float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
  // Rotation of the x axis in degrees.
  float RotationDegrees() const { return std::atan2(b, a) / kDegToRad; }
  bool Mirrored() const { return Determinant() < 0; }
  // Inverse; a degenerate transform (zero scale) inverts to the identity.
  Transform2D Inverse() const;
  // Bounding box of a local rectangle after the transform.
  Rect MapRectBounds(const Rect& r) const;

  friend Transform2D operator*(const Transform2D& l, const Transform2D& r) {
    return {l.a * r.a + l.c * r.b,       l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d,       l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
  }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
inline float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline Vec2 Rotated(Vec2 v, float degrees) {
  float r = degrees * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

}  // namespace ui
