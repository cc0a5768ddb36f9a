/*
 * Checks the easing curves and the camera move that zooms in on a board object and back out to the
 * whole board. The controller drives a camera that sits on the board itself, so a zoom shows up as
 * a change in the world positions of the board's children. The tests advance a runner with a fixed
 * frame time and count frames to measure how long each phase takes.
 */
#include "app/stage/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app_runner.h"
#include "ui/camera.h"

namespace {

// The end points matter because a curve that missed 0 or 1 would make the view jump at the start
// or end of a phase. Halfway, OutQuint gives 1 - 0.5^5 = 0.96875 and InSine gives 1 - cos(45
// degrees), about 0.293.
TEST(CameraEase, CurvesStartAtZeroAndEndAtOne) {
  for (auto fn : {&CameraEase::OutQuint, &CameraEase::OutBack, &CameraEase::InSine}) {
    EXPECT_NEAR(fn(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(fn(1.0f), 1.0f, 1e-6f);
  }
  EXPECT_NEAR(CameraEase::OutQuint(0.5f), 1.0f - 1.0f / 32.0f, 1e-6f);
  EXPECT_NEAR(CameraEase::InSine(0.5f), 1.0f - std::cos(3.14159265f / 4.0f), 1e-6f);
  // Ease-out-back overshoots before settling.
  EXPECT_GT(CameraEase::OutBack(0.8f), 1.0f);
}

// The marker is a child of the board, so at rest its world position is (360 + 120, 640 - 200) =
// (480, 440).
class CameraControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = eng::GameObject::Create("Board");
    board->localPosition = {360, 640};
    cam = board->AddComponent<ui::Camera>();
    marker = eng::GameObject::Create("Marker", board.Get());
    marker->localPosition = {120, -200};
    eng::Handle<eng::GameObject> stage = eng::GameObject::Create("Camera");
    controller = stage->AddComponent<CameraController>();
    controller->camera = eng::HandleOf(cam);
  }
  static constexpr float kStep = 1.0f / 60.0f;
  eng::AppRunner runner{eng::AppRunner::Options{kStep, 1}};
  eng::Handle<eng::GameObject> board;
  eng::Handle<eng::GameObject> marker;
  ui::Camera* cam = nullptr;
  CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, ZoomsOnTheTargetThenBackToTheWholeBoard) {
  const ui::Vec2 centre = cam->viewCenter();
  controller->AnimateCam(marker.Get());
  EXPECT_TRUE(controller->animating());

  float smallest = 1.0f;
  int frames = 0;
  // The limit of 200 frames, about 3.3 seconds, ends the loop if the phase never changes; the time
  // check below then fails instead of the test hanging.
  while (controller->phase() == CameraController::Phase::Forward && frames < 200) {
    runner.Step(1);
    ++frames;
    smallest = std::min(smallest, cam->size());
  }
  EXPECT_NEAR(static_cast<float>(frames) * kStep, controller->forawrdAniTime, 2 * kStep);
  EXPECT_NEAR(cam->size(), controller->camSizeMin, 1e-4f);
  EXPECT_LT(smallest, controller->camSizeMin) << "ease-out-back overshoots";
  EXPECT_NEAR(cam->position().x, 360 + 120, 0.5f);
  EXPECT_NEAR(cam->position().y, 640 - 200, 0.5f);
  // The marker is at the middle of the view while zoomed in.
  EXPECT_NEAR(marker->WorldPosition().x, centre.x, 0.5f);
  EXPECT_NEAR(marker->WorldPosition().y, centre.y, 0.5f);

  frames = 0;
  while (controller->animating() && frames < 200) {
    runner.Step(1);
    ++frames;
  }
  // Frames are whole steps, so the measured time may differ from the set time by up to two of
  // them.
  EXPECT_NEAR(static_cast<float>(frames) * kStep, controller->reverseAniTime, 2 * kStep);
  EXPECT_FLOAT_EQ(cam->size(), 1.0f);
  EXPECT_NEAR(cam->position().x, centre.x, 1e-3f);
  EXPECT_NEAR(cam->position().y, centre.y, 1e-3f);
  EXPECT_NEAR(marker->WorldPosition().x, 480, 1e-3f);
}

TEST_F(CameraControllerTest, ResetPutsTheViewBackAtOnce) {
  controller->AnimateCam(marker.Get());
  runner.Step(20);
  // After 20 frames, a third of a second, the zoom is under way, so the reset has something to
  // undo.
  EXPECT_LT(cam->size(), 1.0f);
  controller->ResetCamera();
  EXPECT_FALSE(controller->animating());
  EXPECT_FLOAT_EQ(cam->size(), 1.0f);
  EXPECT_EQ(cam->position(), cam->viewCenter());
  // A few more frames show that the stopped animation does not pick up again and move the view.
  runner.Step(5);
  EXPECT_FLOAT_EQ(cam->size(), 1.0f);
}

TEST_F(CameraControllerTest, NoTargetNoZoom) {
  controller->AnimateCam(nullptr);
  EXPECT_FALSE(controller->animating());
}

}  // namespace
