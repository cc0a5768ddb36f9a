// The shared tessellation of ui::Painter and the art functions, through the recording painter.
#include <gtest/gtest.h>

#include "util/string_util.h"

#include <functional>
#include <set>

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
  // Drawn after the pop, so it lands in untransformed coordinates: centre 0 with radii of 5 spans
  // -5 to 5 on both axes.
  p.FillEllipse({0, 0}, {5, 5}, ui::Color::White());
  ASSERT_EQ(p.ops().size(), 2u);
  EXPECT_EQ(p.ops()[0].bounds, (ui::Rect{100, 50, 20, 40}));
  EXPECT_FLOAT_EQ(p.ops()[0].color.a, 0.5f);
  EXPECT_EQ(p.ops()[1].bounds, (ui::Rect{-5, -5, 10, 10}));
  EXPECT_GT(p.triangles(), 0u);
}

// Each call passes a shape without a drawable area: zero width, a zero radius, collinear points, a
// single point, or an inner radius of 10 around an outer one of 5. The triangle total is what
// counts here, so the tessellation must emit nothing at all for them.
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

// A pushed clip is cut by the one already in force: 0 to 100 and 50 to 150 overlap in 50 to 100,
// hence the size of 50. A pop brings the earlier rectangle back, and an empty stack is reported as
// a null pointer, so the pointer is asserted before it is dereferenced.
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

// The last argument is the drawing scale: the same ellipse needs a finer outline at 20 than at 1.
TEST(Painter, CurvesGetMorePointsWhenLarger) {
  auto small = ui::EllipsePath({0, 0}, {5, 5}, 1);
  auto large = ui::EllipsePath({0, 0}, {5, 5}, 20);
  EXPECT_GT(large.size(), small.size());
  // With a radius of 500 left as it is, the corner arcs would run far outside the 100 by 40
  // rectangle; clamped to 20 they stay inside. The 1e-3 margin only absorbs float rounding.
  auto rr = ui::RoundRectPath({0, 0, 100, 40}, 500, 1);  // radius clamps to half the height
  for (const auto& q : rr) {
    EXPECT_GE(q.x, -1e-3);
    EXPECT_LE(q.x, 100 + 1e-3);
    EXPECT_GE(q.y, -1e-3);
    EXPECT_LE(q.y, 40 + 1e-3);
  }
}

TEST(Transform2D, ComposesAndInverts) {
  // TRS scales, then rotates, then translates: (1, 0) becomes (2, 0), a quarter turn makes it (0,
  // 2), and the offset gives (10, 22). Another order would give a different point.
  auto t = ui::Transform2D::TRS({10, 20}, 90, {2, 3});
  Vec2 p = t.Apply({1, 0});
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 22, 1e-4);
  Vec2 back = t.Inverse().Apply(p);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // A zero scale collapses the plane and has no inverse, so callers get the identity instead of a
  // division by zero.
  EXPECT_EQ(ui::Transform2D::Scale({0, 0}).Inverse().a, 1);  // degenerate: identity
}

TEST(Art, MarkerPosesDrawDifferently) {
  using ui::art::Pose;
  // Returns only the names of the drawn shapes, in order. Poses that differ just in position or
  // colour would compare equal, so the checks below demand different shapes or a different drawing
  // order.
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
  // Three accessories must add at least five shapes between them, so one shape per item would not
  // be enough.
  EXPECT_GT(count(dressed), count(plain) + 4);

  // DiePips fills the caller's array and returns how many entries it used. Six entries suffice
  // because a face of 9 is clamped to 6 before anything is written.
  Vec2 pips[6];
  for (int f = 1; f <= 6; ++f) EXPECT_EQ(ui::art::DiePips(f, pips), f);
  EXPECT_EQ(ui::art::DiePips(0, pips), 1);  // out of range clamps
  EXPECT_EQ(ui::art::DiePips(9, pips), 6);
}

TEST(Sprites, GameNamesAreRegisteredAndUnknownNamesDrawNothing) {
  // Registration must come before the lookups. Each sprite test does it itself, so it can run
  // alone or after another one that has already registered the names.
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

// The tables name flags "Flag_<code>" and pictures "ProfilePic_<nn>": those draw the same as the bare
// code or number, not the placeholder.
TEST(Sprites, TableNamesOfFlagsAndPicturesDrawLikeTheirCodes) {
  ui::art::RegisterArtSprites();
  // Records every operation as its name plus its colour to three decimals, so two flags built from
  // the same shapes in different colours still compare as different.
  auto record = [](const char* name) {
    ui::RecordingPainter p;
    EXPECT_TRUE(ui::Sprites::Draw(p, name, {0, 0, 50, 50}, ui::Color::White())) << name;
    std::vector<std::string> seen;
    for (const auto& op : p.ops()) {
      seen.push_back(op.name + StringUtil::Format(" {0:F3} {1:F3} {2:F3}", op.color.r, op.color.g, op.color.b));
    }
    return seen;
  };
  EXPECT_EQ(record("Texture/Flags/Flag_KR"), record("Texture/Flags/KR"));
  EXPECT_EQ(record("Texture/ProfilePic/ProfilePic_07"), record("Texture/ProfilePic/7"));
  // Without this check the two equalities above would also hold if every name drew one common
  // picture.
  EXPECT_NE(record("Texture/ProfilePic/ProfilePic_07"), record("Texture/ProfilePic/0"));
}

}  // namespace

namespace {

// Records the keys of the pictures asked for (and draws them directly, like the default).
class PictureKeyRecorder : public ui::RecordingPainter {
 public:
  // The key and the bounds are stored before the call is passed on, so a picture is listed ahead
  // of whatever its own draw callback asks of this painter. The bounds are mapped through the
  // current transform, which makes them comparable between calls made under different transforms.
  void DrawPicture(std::uint64_t key, const ui::Rect& bounds, const std::function<void(ui::Painter&)>& draw) override {
    keys.push_back(key);
    boundsSeen.push_back(transform().MapRectBounds(bounds));
    ui::RecordingPainter::DrawPicture(key, bounds, draw);
  }
  // Both lists grow together: entry i of one belongs to entry i of the other.
  std::vector<std::uint64_t> keys;
  std::vector<ui::Rect> boundsSeen;
};

TEST(PictureKey, EveryPartChangesTheKeyAndEqualPartsMatch) {
  // Builds the reference key from scratch on each call, so the first comparison proves that equal
  // parts give equal keys. Every later line changes exactly one part, which shows that none of
  // them is left out of the key.
  auto base = [] { return ui::PictureKey("shape").Add(1.5f).Add(3).Add(true).Add(ui::Color::White()).Add("text"); };
  std::uint64_t k = base().value();
  EXPECT_EQ(k, base().value());
  EXPECT_NE(k, ui::PictureKey("other").Add(1.5f).Add(3).Add(true).Add(ui::Color::White()).Add("text").value());
  EXPECT_NE(k, ui::PictureKey("shape").Add(1.25f).Add(3).Add(true).Add(ui::Color::White()).Add("text").value());
  EXPECT_NE(k, ui::PictureKey("shape").Add(1.5f).Add(4).Add(true).Add(ui::Color::White()).Add("text").value());
  EXPECT_NE(k, ui::PictureKey("shape").Add(1.5f).Add(3).Add(false).Add(ui::Color::White()).Add("text").value());
  EXPECT_NE(k, ui::PictureKey("shape").Add(1.5f).Add(3).Add(true).Add(ui::Color::Black()).Add("text").value());
  EXPECT_NE(k, ui::PictureKey("shape").Add(1.5f).Add(3).Add(true).Add(ui::Color::White()).Add("texts").value());
  // Order matters, and -0 draws the same as +0.
  EXPECT_NE(ui::PictureKey("a").Add(1).Add(2).value(), ui::PictureKey("a").Add(2).Add(1).value());
  // The two zeros have different bit patterns, so a key made from raw float bits would repaint an
  // identical picture.
  EXPECT_EQ(ui::PictureKey("a").Add(0.0f).value(), ui::PictureKey("a").Add(-0.0f).value());
}

TEST(PictureKey, QuantizeAndPixelStep) {
  // Rounds to the nearest multiple of the step: 1.26 / 0.25 is 5.04, so 5 steps give 1.25; -0.4 /
  // 0.25 is -1.6, so -2 steps give -0.5.
  EXPECT_FLOAT_EQ(ui::Quantize(1.26f, 0.25f), 1.25f);
  EXPECT_FLOAT_EQ(ui::Quantize(-0.4f, 0.25f), -0.5f);
  EXPECT_FLOAT_EQ(ui::Quantize(0.7f, 0.0f), 0.7f);  // no step: unchanged
  ui::RecordingPainter p;
  EXPECT_FLOAT_EQ(ui::PixelStep(p, 1.0f), 1.0f);
  p.SetTransform(ui::Transform2D::Scale({2, 2}));
  EXPECT_FLOAT_EQ(ui::PixelStep(p, 1.0f), 0.5f);
  // A little zoom keeps the step (so keys built from it stay), a larger one shrinks it.
  float at2 = ui::PixelStep(p, 1.0f);
  // Scales 2.05 and 2.2 share one step, which must already be fine enough for the larger of them:
  // at most 1 / 2.2, about 0.4545, and so below the 0.5 of scale 2.
  p.SetTransform(ui::Transform2D::Scale({2.05f, 2.05f}));
  float a = ui::PixelStep(p, 1.0f);
  p.SetTransform(ui::Transform2D::Scale({2.2f, 2.2f}));
  EXPECT_FLOAT_EQ(ui::PixelStep(p, 1.0f), a);
  EXPECT_LT(a, at2);
  EXPECT_LE(a, 1.0f / 2.2f);  // never coarser than the real scale asks
  p.SetTransform(ui::Transform2D::Scale({4, 4}));
  // At scale 4 the step has to fall below 0.3, so the sharing of steps cannot reach across a
  // doubling of the zoom.
  EXPECT_LT(ui::PixelStep(p, 1.0f), at2 * 0.6f);
}

// The marker is drawn as pictures: the body's key must follow everything that changes its look, and
// animations must give a bounded set of looks (so the cache reuses them) that still move.
TEST(Art, MarkerPicturesFollowTheLookAndAnimateThroughFewKeys) {
  // Returns the key of the second picture, since the shadow comes first. EXPECT does not leave the
  // lambda, so the size is tested again before indexing, and 0 stands for a missing body.
  auto bodyKey = [](const ui::art::MarkerLook& look) {
    PictureKeyRecorder p;
    ui::art::DrawMarker(p, {100, 200}, 60, look);
    EXPECT_GE(p.keys.size(), 2u);  // at least the shadow and the body
    return p.keys.size() >= 2 ? p.keys[1] : 0;
  };
  ui::art::MarkerLook look;
  std::uint64_t plain = bodyKey(look);
  struct Change {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(ui::art::MarkerLook&);
  };
  const Change changes[] = {
      {"colour", [](ui::art::MarkerLook& l) { l.body = ui::art::SeatColor(1); }},
      {"pose", [](ui::art::MarkerLook& l) { l.pose = ui::art::Pose::Dead; }},
      {"facing", [](ui::art::MarkerLook& l) { l.facing = ui::art::Facing::Left; }},
      {"head wear", [](ui::art::MarkerLook& l) { l.wear.head = ui::art::HeadWear::Crown; }},
      {"head colour", [](ui::art::MarkerLook& l) {
         l.wear.head = ui::art::HeadWear::Crown;
         l.wear.headColor = ui::Rgb(0x00FF00);
       }},
      {"face wear", [](ui::art::MarkerLook& l) { l.wear.face = ui::art::FaceWear::Mask; }},
      {"neck wear", [](ui::art::MarkerLook& l) { l.wear.neck = ui::art::NeckWear::Medal; }},
      {"number", [](ui::art::MarkerLook& l) { l.number = 3; }},
      {"hop", [](ui::art::MarkerLook& l) { l.hop = 0.1f; }},
  };
  for (const auto& c : changes) {
    // Each change starts from a fresh default look, so a key cannot differ because of an earlier
    // entry.
    ui::art::MarkerLook changed;
    c.apply(changed);
    EXPECT_NE(bodyKey(changed), plain) << c.what;
  }
  // Two seconds of each pose at 60 frames per second.
  for (ui::art::Pose pose : {ui::art::Pose::Idle, ui::art::Pose::Moving, ui::art::Pose::Victory}) {
    std::set<std::uint64_t> keys;
    // The 120 frames must yield between 3 and 59 distinct body keys: too few means a frozen pose,
    // too many means that nearly every frame would need a new picture.
    for (int f = 0; f < 120; ++f) {
      ui::art::MarkerLook l;
      l.pose = pose;
      l.time = static_cast<float>(f) / 60.0f;
      keys.insert(bodyKey(l));
    }
    EXPECT_GT(keys.size(), 2u) << static_cast<int>(pose) << ": the pose animates";
    EXPECT_LT(keys.size(), 60u) << static_cast<int>(pose) << ": quantised looks repeat";
  }
  // A hop lifts the picture instead of repainting it: the body's bounds move up.
  PictureKeyRecorder standing, hopping;
  ui::art::MarkerLook up;
  ui::art::DrawMarker(standing, {0, 0}, 60, up);
  up.hop = 0.5f;
  ui::art::DrawMarker(hopping, {0, 0}, 60, up);
  ASSERT_GE(standing.boundsSeen.size(), 2u);
  ASSERT_GE(hopping.boundsSeen.size(), 2u);
  // Y grows downwards, so a smaller value is higher. Half a hop at size 60 has to raise the body
  // by more than 20 units.
  EXPECT_LT(hopping.boundsSeen[1].y, standing.boundsSeen[1].y - 20);
}

TEST(Art, DieAndChromePicturesChangeWithTheirInputs) {
  // Runs one drawing call on a fresh recorder and returns its keys, so whole key lists can be
  // compared between two sets of arguments.
  auto keysOf = [](auto draw) {
    PictureKeyRecorder p;
    draw(p);
    return p.keys;
  };
  ui::art::DieLook die;
  die.face = 3;
  auto three = keysOf([&](ui::Painter& p) { ui::art::DrawDie(p, {0, 0}, 80, die); });
  die.face = 4;
  auto four = keysOf([&](ui::Painter& p) { ui::art::DrawDie(p, {0, 0}, 80, die); });
  EXPECT_NE(three, four);
  // Moving a piece keeps its picture.
  auto here = keysOf([](ui::Painter& p) { ui::art::DrawButtonFace(p, {0, 0, 200, 80}, ui::Rgb(0x35C26B), 40, false, true); });
  // Same size, colour and state at another, even fractional, position: the key must not contain
  // the position, or a moving button would be repainted on every frame.
  auto there = keysOf([](ui::Painter& p) { ui::art::DrawButtonFace(p, {55.5f, 10, 200, 80}, ui::Rgb(0x35C26B), 40, false, true); });
  auto pressed = keysOf([](ui::Painter& p) { ui::art::DrawButtonFace(p, {0, 0, 200, 80}, ui::Rgb(0x35C26B), 40, true, true); });
  EXPECT_EQ(here, there);
  EXPECT_NE(here, pressed);
  // Only the last argument differs between the two cards. The glow's key must follow it while the
  // card's own key stays put, so an animated card repaints just its glow.
  auto card = keysOf([](ui::Painter& p) { ui::art::DrawPlayerCard(p, {0, 0, 300, 96}, ui::art::SeatColor(0), true, 0.0f); });
  auto later = keysOf([](ui::Painter& p) { ui::art::DrawPlayerCard(p, {0, 0, 300, 96}, ui::art::SeatColor(0), true, 0.3f); });
  ASSERT_EQ(card.size(), 2u);  // the pulsing glow and the card
  ASSERT_EQ(later.size(), 2u);
  EXPECT_NE(card[0], later[0]);
  EXPECT_EQ(card[1], later[1]);
}

}  // namespace
