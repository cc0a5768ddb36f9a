#pragma once

#include <cmath>

// A 2D vector: positions, directions and scales of scene objects.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vec2 One() { return {1.0f, 1.0f}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  // Component-wise product (scales).
  constexpr Vec2 Scaled(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr float SqrLength() const { return x * x + y * y; }
  float Length() const { return std::sqrt(SqrLength()); }
  // The unit vector in this direction; the zero vector stays zero.
  Vec2 Normalized() const {
    const float len = Length();
    return len > 1e-12f ? Vec2{x / len, y / len} : Vec2{};
  }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // Linear interpolation, t clamped to [0, 1].
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

namespace Util {

// The angle in degrees of a direction, measured from +y towards +x: atan2(x, y) * 57.29578.
inline float HorizontalAngle2D(Vec2 direction) {
  return std::atan2(direction.x, direction.y) * 57.29578f;
}

}  // namespace Util
