/*
 * Pins the angle convention of HorizontalAngle2D and the arithmetic of Vec2.
 */
#include "util/vec2.h"

#include <gtest/gtest.h>

namespace {

TEST(HorizontalAngle2D, MeasuredFromPlusYTowardsPlusX) {
  struct Case {
    Vec2 dir;
    float degrees;
  };
  // Angles grow clockwise from +Y and are signed: (-1, 0) gives -90, not 270.
  const Case cases[] = {{{0, 1}, 0.0f}, {{1, 0}, 90.0f}, {{0, -1}, 180.0f}, {{-1, 0}, -90.0f}, {{1, 1}, 45.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Util::HorizontalAngle2D(c.dir), c.degrees, 1e-3f) << c.dir.x << "," << c.dir.y;
  }
}

TEST(Vec2, Arithmetic) {
  const Vec2 a{3, 4};
  EXPECT_EQ((a + Vec2{1, 1}), (Vec2{4, 5}));
  EXPECT_EQ((a - Vec2{1, 1}), (Vec2{2, 3}));
  EXPECT_EQ(2.0f * a, (Vec2{6, 8}));
  EXPECT_FLOAT_EQ(a.Length(), 5.0f);
  EXPECT_FLOAT_EQ(a.Normalized().Length(), 1.0f);
  // A zero vector has no direction; it must stay zero instead of dividing by its length.
  EXPECT_EQ(Vec2{}.Normalized(), Vec2::Zero());
  EXPECT_EQ(Vec2::Lerp(Vec2::Zero(), a, 2.0f), a);  // t clamped
}

}  // namespace
