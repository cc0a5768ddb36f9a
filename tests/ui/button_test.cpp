/*
 * Drives buttons with simulated pointer input and with direct Click calls. The fixture owns the
 * runner whose steps process queued input, so a test pushes an event, steps, and then reads what
 * the callbacks recorded. A resized button needs a step before a tap, because its tap target takes
 * the new size in LateUpdate.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"

namespace {

class Counter : public eng::Component {
 public:
  void OnClick_Count() { ++count; }
  int count = 0;
};

struct ButtonFixture : ::testing::Test {
  eng::AppRunner runner;
  ui::Button* MakeButton(const char* name, Vec2 pos, int depth = 0) {
    auto* go = eng::GameObject::Create(name).Get();
    go->localPosition = pos;
    go->depth = depth;
    auto* b = go->AddComponent<ui::Button>();
    b->size = {200, 80};
    return b;
  }
  // The pushed tap is handled during the step, so callers can check the result as soon as this
  // returns.
  void Tap(Vec2 p) {
    eng::Input::PushTap(p);
    runner.Step(1);
  }
};

TEST_F(ButtonFixture, ATapInsideRunsTheBindingsInOrder) {
  ui::Button* b = MakeButton("Ok", {360, 640});
  std::vector<int> calls;
  b->AddOnClick([&] { calls.push_back(1); });
  b->AddOnClick([&] { calls.push_back(2); });
  runner.Step(1);
  Tap({360 + 90, 640 + 30});  // inside the 200 x 80 rectangle
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  Tap({360 + 110, 640});  // just outside
  EXPECT_EQ(calls.size(), 2u);
}

// The binding stays in the list after its target is destroyed, hence the count of 1, but Click
// passes over it. From the step on, counter is a dangling pointer, so the last check reads the
// button instead.
TEST_F(ButtonFixture, BoundMethodsAreSkippedOnceTheTargetIsGone) {
  ui::Button* b = MakeButton("Ok", {360, 640});
  auto* holder = eng::GameObject::Create("Holder").Get();
  auto* counter = holder->AddComponent<Counter>();
  b->Bind(counter, &Counter::OnClick_Count);
  b->Click();
  EXPECT_EQ(counter->count, 1);
  eng::GameObject::Destroy(holder);
  runner.Step(1);
  b->Click();  // must not touch the destroyed component
  EXPECT_EQ(b->bindingCount(), 1u);
}

TEST_F(ButtonFixture, DisabledButtonsSwallowTapsWithoutClicking) {
  ui::Button* below = MakeButton("Below", {360, 640}, 0);
  ui::Button* above = MakeButton("Above", {360, 640}, 1);
  int belowClicks = 0, aboveClicks = 0;
  below->AddOnClick([&] { ++belowClicks; });
  above->AddOnClick([&] { ++aboveClicks; });
  runner.Step(1);
  Tap({360, 640});
  EXPECT_EQ(aboveClicks, 1);  // the one drawn on top gets the tap
  EXPECT_EQ(belowClicks, 0);
  // A disabled button still takes the tap at its depth, so disabling it does not expose the button
  // underneath.
  above->interactable = false;
  Tap({360, 640});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);  // not passed through
}

TEST_F(ButtonFixture, PressChangesAreReportedAndTheHitAreaFollowsTheSize) {
  ui::Button* b = MakeButton("Ok", {360, 640});
  std::vector<bool> presses;
  b->onPressChanged.push_back([&](bool p) { presses.push_back(p); });
  int clicks = 0;
  b->AddOnClick([&] { ++clicks; });
  runner.Step(1);
  eng::Input::PushPointerDown({360, 640});
  runner.Step(1);
  EXPECT_TRUE(b->pressed());
  eng::Input::PushPointerUp({360, 640});
  runner.Step(1);
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 1);

  b->size = {400, 80};
  runner.Step(1);  // the tap target follows in LateUpdate
  // x = 540 lies outside the old 260 to 460 span and inside the new 160 to 560, so the click
  // proves that the target grew.
  Tap({360 + 180, 640});
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonFixture, InactiveButtonsAreNotClicked) {
  ui::Button* b = MakeButton("Ok", {360, 640});
  int clicks = 0;
  b->AddOnClick([&] { ++clicks; });
  b->gameObject()->SetActive(false);
  // Covers both ways in: the direct call and the tap must each respect the inactive object.
  b->Click();
  Tap({360, 640});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
