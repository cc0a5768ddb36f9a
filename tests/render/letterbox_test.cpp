#include "render/letterbox.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int w, h;
  float scale;
  float offX, offY;
};

TEST(Letterbox, FitsThePortraitScreenAndCentresIt) {
  const Case cases[] = {
      {720, 1280, 1.0f, 0, 0},         // exact
      {360, 640, 0.5f, 0, 0},          // half
      {1920, 1080, 0.84375f, 656.25f, 0},  // landscape: bars left and right
      {720, 2000, 1.0f, 0, 360},       // tall: bars top and bottom
  };
  for (const auto& c : cases) {
    gfx::Letterbox lb = gfx::ComputeLetterbox(c.w, c.h);
    EXPECT_FLOAT_EQ(lb.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(lb.offset.x, c.offX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(lb.offset.y, c.offY) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, PointerMappingInvertsDrawing) {
  gfx::Letterbox lb = gfx::ComputeLetterbox(1920, 1080);
  ui::Vec2 logical{123, 987};
  ui::Vec2 target = lb.ToTarget().Apply(logical);
  ui::Vec2 back = lb.ToLogical(target);
  EXPECT_NEAR(back.x, logical.x, 1e-3);
  EXPECT_NEAR(back.y, logical.y, 1e-3);
  // A click in the left bar maps outside the logical screen.
  EXPECT_LT(lb.ToLogical({10, 500}).x, 0);
}

TEST(Letterbox, DegenerateSizeGivesIdentity) {
  gfx::Letterbox lb = gfx::ComputeLetterbox(0, 0);
  EXPECT_FLOAT_EQ(lb.scale, 1.0f);
  EXPECT_FLOAT_EQ(lb.offset.x, 0.0f);
}

}  // namespace
