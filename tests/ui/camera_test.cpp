/*
 * Checks a camera that works by moving and scaling the object it sits on, so the children follow
 * through their ordinary world transforms. SetView takes a centre in rest space, meaning where
 * things lie before any zoom, and ToRestSpace converts a current world position back to that.
 */
#include "ui/camera.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"

namespace {

struct CameraTest : ::testing::Test {
  eng::AppRunner runner;
  eng::GameObject* board = nullptr;
  eng::GameObject* marker = nullptr;
  ui::Camera* cam = nullptr;
  void SetUp() override {
    board = eng::GameObject::Create("Board").Get();
    board->localPosition = {360, 640};
    marker = eng::GameObject::Create("Marker", board).Get();
    marker->localPosition = {100, -50};  // at rest: (460, 590) on screen
    cam = board->AddComponent<ui::Camera>();
  }
};

TEST_F(CameraTest, AtRestTheSubtreeIsWhereItWasLaidOut) {
  EXPECT_EQ(cam->viewCenter(), (Vec2{360, 640}));
  EXPECT_FLOAT_EQ(cam->size(), 1);
  EXPECT_EQ(marker->WorldPosition(), (Vec2{460, 590}));
}

TEST_F(CameraTest, ZoomingOnAPointShowsItAtTheViewCentreEnlarged) {
  Vec2 target = cam->ToRestSpace(marker->WorldPosition());
  EXPECT_EQ(target, (Vec2{460, 590}));
  // Size is the inverse of the scale: 0.5 enlarges twice. To bring the marker to (360, 640) the
  // board's origin moves to (160, 740), since 160 + 2 * 100 = 360 and 740 - 2 * 50 = 640.
  cam->SetView(target, 0.5f);
  Vec2 w = marker->WorldPosition();
  EXPECT_NEAR(w.x, 360, 1e-3);
  EXPECT_NEAR(w.y, 640, 1e-3);
  EXPECT_FLOAT_EQ(marker->WorldScale().x, 2.0f);
  // Rest-space positions do not change with the view.
  Vec2 again = cam->ToRestSpace(marker->WorldPosition());
  EXPECT_NEAR(again.x, 460, 1e-3);
  EXPECT_NEAR(again.y, 590, 1e-3);
  // A point 10 units right of the target at rest is 20 units right of the centre now.
  auto* other = eng::GameObject::Create("Other", board).Get();
  other->localPosition = {110, -50};
  EXPECT_NEAR(other->WorldPosition().x, 380, 1e-3);

  cam->ResetView();
  EXPECT_EQ(marker->WorldPosition(), (Vec2{460, 590}));
  EXPECT_EQ(board->localScale, (Vec2{1, 1}));
}

TEST_F(CameraTest, TapsFollowTheZoomedPicture) {
  // The rectangle is in the marker's own units, so the board's scale enlarges it as well.
  auto* tap = marker->AddComponent<eng::TapTarget>(eng::Rect::Centered(20, 20));
  int taps = 0;
  tap->onTap = [&] { ++taps; };
  cam->SetView(cam->ToRestSpace(marker->WorldPosition()), 0.5f);
  runner.Step(1);
  eng::Input::PushTap({360 + 15, 640});  // inside the doubled 40 x 40 area, outside the rest one
  runner.Step(1);
  EXPECT_EQ(taps, 1);
}

// The scale is 1 / size, so zero would have no finite scale and a negative size would mirror the
// picture.
TEST_F(CameraTest, SizeIsKeptPositive) {
  cam->SetSize(0);
  EXPECT_GT(cam->size(), 0);
  cam->SetSize(-3);
  EXPECT_GT(cam->size(), 0);
}

}  // namespace
