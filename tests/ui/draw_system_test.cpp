/*
 * Draws small object trees into a recording painter and inspects the recorded texts, positions,
 * colours and clips. DrawWorld walks the runner's world, handing transform, alpha and clip down
 * from parent to child, so the tests place labels at chosen depths and parents and compare what
 * comes out.
 */
#include "ui/draw_system.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "ui/label.h"
#include "ui/layout.h"
#include "ui/recording_painter.h"
#include "ui/widget.h"

namespace {

// The text doubles as the object's name, and pos is relative to the parent when there is one.
eng::GameObject* LabelAt(const char* text, Vec2 pos, int depth = 0, eng::GameObject* parent = nullptr) {
  auto* go = eng::GameObject::Create(text, parent).Get();
  go->localPosition = pos;
  go->depth = depth;
  auto* l = go->AddComponent<ui::Label>();
  l->text = text;
  l->size = {200, 40};
  return go;
}

// Labels are created out of depth order, so creation order alone would not pass. The child has
// depth 0 but still follows its parent of depth 1, because depth does not lift it out of the
// parent's place in the order.
TEST(DrawSystem, DrawsInDepthOrderParentsFirstAndSkipsInactive) {
  eng::AppRunner runner;
  LabelAt("top", {100, 100}, 5);
  eng::GameObject* parent = LabelAt("parent", {100, 200}, 1);
  LabelAt("child", {0, 50}, 0, parent);
  LabelAt("bottom", {100, 300}, 0);
  LabelAt("hidden", {100, 400}, 2)->SetActive(false);
  ui::RecordingPainter p;
  ui::DrawWorld(runner.world(), p);
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"bottom", "parent", "child", "top"}));
  // The child is drawn at its world position.
  const ui::PaintOp* child = p.FindText("child");
  ASSERT_NE(child, nullptr);
  EXPECT_NEAR(child->bounds.Center().x, 100, 1e-3);
  EXPECT_NEAR(child->bounds.Center().y, 250, 20);
}

TEST(DrawSystem, AlphaMultipliesDownTheTreeAndZeroHidesTheSubtree) {
  eng::AppRunner runner;
  auto* root = eng::GameObject::Create("Root").Get();
  auto* group = root->AddComponent<ui::Group>();
  group->alpha = 0.5f;
  eng::GameObject* child = LabelAt("child", {0, 0}, 0, root);
  child->GetComponent<ui::Label>()->alpha = 0.5f;
  ui::RecordingPainter p;
  ui::DrawWorld(runner.world(), p);
  ASSERT_NE(p.FindText("child"), nullptr);
  // Group and label alpha multiply: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(p.FindText("child")->color.a, 0.25f, 1e-3);

  group->alpha = 0;
  // The painter keeps adding to its record, so the first pass must be cleared before looking for
  // an empty one.
  p.Clear();
  ui::DrawWorld(runner.world(), p);
  EXPECT_TRUE(p.Texts().empty());
}

TEST(DrawSystem, TheScreenTransformMapsLogicalToTargetPixels) {
  eng::AppRunner runner;
  LabelAt("x", {360, 640});
  ui::RecordingPainter p;
  ui::DrawWorld(runner.world(), p, ui::Transform2D::Scale({0.5f, 0.5f}));
  ASSERT_NE(p.FindText("x"), nullptr);
  EXPECT_NEAR(p.FindText("x")->bounds.Center().x, 180, 1e-3);
  // Text size scales with the transform too: the label's 28 becomes 14.
  EXPECT_NEAR(p.FindText("x")->textSize, 28 * 0.5f, 1e-3);
}

// A painter that records the clip in force at each text.
class ClipRecorder : public ui::RecordingPainter {
 public:
  void DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) override {
    // The clip is copied by value because it is in force just for the moment of this call; no clip
    // is stored as nullopt.
    clips.emplace_back(std::string(utf8), CurrentClip() ? std::optional<ui::Rect>(*CurrentClip()) : std::nullopt);
    RecordingPainter::DrawText(utf8, box, style);
  }
  std::vector<std::pair<std::string, std::optional<ui::Rect>>> clips;
};

TEST(DrawSystem, ScrollViewsClipTheirContentOnly) {
  eng::AppRunner runner;
  auto* view = eng::GameObject::Create("View").Get();
  view->localPosition = {360, 640};
  auto* sv = view->AddComponent<ui::ScrollView>();
  sv->size = {400, 300};
  LabelAt("item", {0, -100}, 0, sv->content());
  // Depth 3 puts this label after the scroll view, so it also shows that the clip is lifted once
  // the content is drawn.
  LabelAt("outside", {100, 100}, 3);
  ClipRecorder p;
  ui::DrawWorld(runner.world(), p);
  ASSERT_EQ(p.clips.size(), 2u);
  EXPECT_EQ(p.clips[0].first, "item");
  ASSERT_TRUE(p.clips[0].second.has_value());
  // A 400 x 300 view centred on (360, 640) starts at 360 - 200 = 160 and 640 - 150 = 490.
  EXPECT_EQ(*p.clips[0].second, (ui::Rect{160, 490, 400, 300}));
  EXPECT_EQ(p.clips[1].first, "outside");
  EXPECT_FALSE(p.clips[1].second.has_value());
}

}  // namespace
