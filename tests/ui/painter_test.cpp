// The shared tessellation of ui::Painter and the art functions, through the recording painter.
#include <gtest/gtest.h>

#include "ui/art/art.h"
#include "ui/recording_painter.h"
#include "ui/shape_path.h"
#include "ui/sprite_library.h"
#include "ui/art/art_sprites.h"

namespace {

TEST(Painter, TransformsAndAlphaApplyToRecordedShapes) {
  ui::RecordingPainter p;
  p.PushTransform(ui::Transform2D::Translate({100, 50}) * ui::Transform2D::Scale({2, 2}));
  p.SetAlpha(0.5f);
  p.FillRoundRect({0, 0, 10, 20}, 3, ui::Color::White());
  p.PopTransform();
  p.FillEllipse({0, 0}, {5, 5}, ui::Color::White());
  ASSERT_EQ(p.ops().size(), 2u);
  EXPECT_EQ(p.ops()[0].bounds, (ui::Rect{100, 50, 20, 40}));
  EXPECT_FLOAT_EQ(p.ops()[0].color.a, 0.5f);
  EXPECT_EQ(p.ops()[1].bounds, (ui::Rect{-5, -5, 10, 10}));
  EXPECT_GT(p.triangles(), 0u);
}

TEST(Painter, DegenerateShapesDrawNothing) {
  ui::RecordingPainter p;
  p.FillRoundRect({0, 0, 0, 10}, 2, ui::Color::White());
  p.FillEllipse({0, 0}, {0, 5}, ui::Color::White());
  std::vector<Vec2> line = {{0, 0}, {10, 0}, {20, 0}};
  p.FillPolygon(line, ui::Color::White());           // no area
  p.StrokePolyline(std::vector<Vec2>{{1, 1}}, 2, ui::Color::White(), false);  // one point
  p.FillSector({0, 0}, 10, 5, 0, 90, ui::Color::White());  // inner > outer
  EXPECT_EQ(p.triangles(), 0u);
}

TEST(Painter, ClipsIntersectAndPop) {
  ui::RecordingPainter p;
  EXPECT_EQ(p.CurrentClip(), nullptr);
  p.PushClip({0, 0, 100, 100});
  p.PushClip({50, 50, 100, 100});
  ASSERT_NE(p.CurrentClip(), nullptr);
  EXPECT_EQ(*p.CurrentClip(), (ui::Rect{50, 50, 50, 50}));
  p.PopClip();
  EXPECT_EQ(*p.CurrentClip(), (ui::Rect{0, 0, 100, 100}));
  p.PopClip();
  p.PopClip();  // extra pops are harmless
  EXPECT_EQ(p.CurrentClip(), nullptr);
}

TEST(Painter, CurvesGetMorePointsWhenLarger) {
  auto small = ui::EllipsePath({0, 0}, {5, 5}, 1);
  auto large = ui::EllipsePath({0, 0}, {5, 5}, 20);
  EXPECT_GT(large.size(), small.size());
  auto rr = ui::RoundRectPath({0, 0, 100, 40}, 500, 1);  // radius clamps to half the height
  for (const auto& q : rr) {
    EXPECT_GE(q.x, -1e-3);
    EXPECT_LE(q.x, 100 + 1e-3);
    EXPECT_GE(q.y, -1e-3);
    EXPECT_LE(q.y, 40 + 1e-3);
  }
}

TEST(Transform2D, ComposesAndInverts) {
  auto t = ui::Transform2D::TRS({10, 20}, 90, {2, 3});
  Vec2 p = t.Apply({1, 0});
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 22, 1e-4);
  Vec2 back = t.Inverse().Apply(p);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  EXPECT_EQ(ui::Transform2D::Scale({0, 0}).Inverse().a, 1);  // degenerate: identity
}

TEST(Art, MarkerPosesDrawDifferently) {
  using ui::art::Pose;
  auto draw = [](Pose pose) {
    ui::RecordingPainter p;
    ui::art::MarkerLook look;
    look.pose = pose;
    ui::art::DrawMarker(p, {0, 0}, 60, look);
    std::vector<std::string> names;
    for (const auto& op : p.ops()) names.push_back(op.name);
    return names;
  };
  auto idle = draw(Pose::Idle), moving = draw(Pose::Moving), victory = draw(Pose::Victory), dead = draw(Pose::Dead);
  EXPECT_NE(idle, moving);
  EXPECT_NE(idle, victory);
  EXPECT_NE(idle, dead);
  EXPECT_NE(victory, dead);
}

TEST(Art, AccessoriesAddShapesAndDieFacesHaveTheirPips) {
  auto count = [](const ui::art::MarkerLook& look) {
    ui::RecordingPainter p;
    ui::art::DrawMarker(p, {0, 0}, 60, look);
    return p.CountShapes();
  };
  ui::art::MarkerLook plain, dressed;
  dressed.wear.head = ui::art::HeadWear::TopHat;
  dressed.wear.face = ui::art::FaceWear::Glasses;
  dressed.wear.neck = ui::art::NeckWear::Medal;
  EXPECT_GT(count(dressed), count(plain) + 4);

  Vec2 pips[6];
  for (int f = 1; f <= 6; ++f) EXPECT_EQ(ui::art::DiePips(f, pips), f);
  EXPECT_EQ(ui::art::DiePips(0, pips), 1);  // out of range clamps
  EXPECT_EQ(ui::art::DiePips(9, pips), 6);
}

TEST(Sprites, GameNamesAreRegisteredAndUnknownNamesDrawNothing) {
  ui::art::RegisterArtSprites();
  for (const char* name : {"dice_01", "dice_06", "Marker_01", "Marker_06", "MarkerBG_03",
                           "Texture/UI_Texture/RankBG_01", "Texture/Flags/KR", "Texture/ProfilePic/7", "coin",
                           "glyph_close"}) {
    ui::RecordingPainter p;
    EXPECT_TRUE(ui::Sprites::Draw(p, name, {0, 0, 50, 50}, ui::Color::White())) << name;
    EXPECT_GT(p.CountShapes(), 0u) << name;
  }
  ui::RecordingPainter p;
  EXPECT_FALSE(ui::Sprites::Draw(p, "no_such_sprite", {0, 0, 50, 50}, ui::Color::White()));
  EXPECT_FALSE(ui::Sprites::Has("Texture/Flags/"));  // a prefix alone names nothing
  EXPECT_EQ(p.CountShapes(), 0u);
}

}  // namespace
