/*
 * Plays tweens frame by frame at a fixed step and checks the values they write into a game object.
 * A test sets the range and duration first, then resets and plays, since a reset applies the start
 * value at once and playback needs frames from the runner. The later tests drive several tweens
 * together through UIHelper and check how it attaches one object to another.
 */
#include "ui/tween.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "ui/ui_helper.h"
#include "ui/widget.h"

namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Each step advances 0.1 s, so the step counts below translate directly into tween time.
  eng::AppRunner runner{eng::AppRunner::Options{0.1f, 1}};
  eng::GameObject* obj = eng::GameObject::Create("Panel").Get();
};

TEST_F(TweenTest, OncePlaysToTheEndThenStopsAndReports) {
  auto* t = obj->AddComponent<ui::TweenPosition>();
  t->from = {0, 0};
  t->to = {100, 0};
  t->duration = 0.5f;
  t->ease = ui::Ease::Linear;
  int finished = 0;
  t->onFinished.push_back([&] { ++finished; });
  t->ResetToBeginning();
  t->PlayForward();
  // 0.2 s of 0.5 s is a factor of 0.4, which the linear ease maps to 40.
  runner.Step(2);
  EXPECT_NEAR(obj->localPosition.x, 40, 1e-3);
  EXPECT_TRUE(t->isPlaying());
  // The total of 1.2 s runs far past the end: the value must stop at exactly 100 and the callback
  // must fire once, not on every further frame.
  runner.Step(10);
  EXPECT_FLOAT_EQ(obj->localPosition.x, 100);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ReversePlaysBackToTheStart) {
  auto* t = obj->AddComponent<ui::TweenScale>();
  t->from = {0.5f, 0.5f};
  t->to = {1, 1};
  t->duration = 0.2f;
  // Puts the object at its end value first, so the reverse play has something to undo. Five steps
  // give 0.5 s, more than the 0.2 s it needs.
  t->Sample(1);
  t->PlayReverse();
  runner.Step(5);
  EXPECT_FLOAT_EQ(obj->localScale.x, 0.5f);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_FALSE(t->forward());
}

TEST_F(TweenTest, DelayHoldsTheStartAndPingPongBounces) {
  auto* t = obj->AddComponent<ui::TweenRotation>();
  t->from = 0;
  t->to = 90;
  t->duration = 0.2f;
  t->delay = 0.2f;
  t->ease = ui::Ease::Linear;
  t->style = ui::TweenStyle::PingPong;
  // Timeline with 0.1 s steps: two steps of delay, two steps from 0 to 90, then one step back,
  // which is half of the 0.2 s return and gives 45.
  t->ResetToBeginning();
  t->PlayForward();
  runner.Step(2);  // 0.2 s of delay
  EXPECT_FLOAT_EQ(obj->localRotation, 0);
  runner.Step(2);  // at the end
  EXPECT_NEAR(obj->localRotation, 90, 1e-3);
  runner.Step(1);  // bounced back half way
  EXPECT_NEAR(obj->localRotation, 45, 1e-3);
  EXPECT_TRUE(t->isPlaying());
}

TEST_F(TweenTest, AlphaTweenDrivesTheDrawableAlpha) {
  // The group gives the object a drawable whose alpha the tween can write; the reset alone already
  // sets it to 0, before any frame runs.
  auto* g = obj->AddComponent<ui::Group>();
  auto* t = obj->AddComponent<ui::TweenAlpha>();
  t->from = 0;
  t->to = 1;
  t->duration = 0.1f;
  t->ResetToBeginning();
  EXPECT_FLOAT_EQ(g->alpha, 0);
  t->PlayForward();
  runner.Step(2);
  EXPECT_FLOAT_EQ(g->alpha, 1);
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
  // Fixed end points let a tween land exactly on its from and to values whichever ease is chosen,
  // even one that overshoots in between.
  for (auto e : {ui::Ease::Linear, ui::Ease::InQuad, ui::Ease::OutQuad, ui::Ease::InOutQuad, ui::Ease::OutBack,
                 ui::Ease::OutQuint, ui::Ease::InSine, ui::Ease::OutSine, ui::Ease::OutBounce}) {
    EXPECT_NEAR(ui::ApplyEase(e, 0), 0, 1e-5) << static_cast<int>(e);
    EXPECT_NEAR(ui::ApplyEase(e, 1), 1, 1e-5) << static_cast<int>(e);
  }
  // The camera's curves: ease-out-quint 1 + (t-1)^5 and ease-out-back overshoot.
  EXPECT_NEAR(ui::ApplyEase(ui::Ease::OutQuint, 0.5f), 1 - 0.03125f, 1e-5);
  EXPECT_GT(ui::ApplyEase(ui::Ease::OutBack, 0.7f), 1.0f);
}

// UIHelper acts on every scale, rotation, position and alpha tween of the object.
TEST_F(TweenTest, HelperOperationsDriveEveryTweenInOrder) {
  std::vector<std::string> order;
  auto* pos = obj->AddComponent<ui::TweenPosition>();
  auto* alpha = obj->AddComponent<ui::TweenAlpha>();
  auto* scale = obj->AddComponent<ui::TweenScale>();
  auto* rot = obj->AddComponent<ui::TweenRotation>();
  pos->to = {10, 0};
  scale->from = {0, 0};
  rot->to = 30;
  alpha->from = 0;
  ui::Tween* all[] = {pos, alpha, scale, rot};
  const char* names[] = {"position", "alpha", "scale", "rotation"};
  for (int i = 0; i < 4; ++i) {
    all[i]->duration = 0.1f;
    // The name is copied into the lambda because i is gone by the time the callback runs, while
    // order is shared by reference and outlives the steps below.
    all[i]->onFinished.push_back([&order, n = names[i]] { order.emplace_back(n); });
  }
  // With false the tweens are rewound and set to forward but left stopped, so the start values
  // show without any playback.
  UIHelper::ResetTween(obj, false);
  for (auto* t : all) {
    EXPECT_FALSE(t->isPlaying());
    EXPECT_FLOAT_EQ(t->factor(), 0);
    EXPECT_TRUE(t->forward());
  }
  EXPECT_FLOAT_EQ(obj->localScale.x, 0);  // reset applied the start values

  UIHelper::PlayTween(obj);
  runner.Step(2);
  EXPECT_EQ(order.size(), 4u);  // every tween played to its end
  EXPECT_FLOAT_EQ(obj->localRotation, 30);

  // The callbacks stay registered and fire again at the end of the reverse run, so the list is
  // emptied to count that run alone.
  order.clear();
  UIHelper::PlayReverseTween(obj);
  runner.Step(2);
  EXPECT_EQ(order.size(), 4u);
  EXPECT_FLOAT_EQ(obj->localRotation, 0);

  // ResetTween with active set: back at the beginning and playing forward.
  UIHelper::ResetTween(obj, true);
  for (auto* t : all) EXPECT_TRUE(t->isPlaying());
  EXPECT_FLOAT_EQ(obj->localRotation, 0);
}

// Either argument may be null: the calls then do nothing, and obj stays without a parent.
TEST_F(TweenTest, HelpersIgnoreNullObjects) {
  UIHelper::PlayTween(nullptr);
  UIHelper::PlayReverseTween(nullptr);
  UIHelper::ResetTween(nullptr, true);
  UIHelper::UIPrefabAddChild(nullptr, obj);
  UIHelper::UIPrefabAddChild(obj, nullptr, {2, 2});
  EXPECT_EQ(obj->parent(), nullptr);
}

TEST_F(TweenTest, PrefabAddChildResetsTheTransformAndTakesTheLayer) {
  auto* parent = eng::GameObject::Create("Parent").Get();
  parent->layer = 5;
  // Values other than the defaults are set first so that the reset is visible.
  obj->localPosition = {3, 4};
  obj->localRotation = 20;
  obj->localScale = {2, 2};
  UIHelper::UIPrefabAddChild(obj, parent);
  EXPECT_EQ(obj->parent(), parent);
  EXPECT_EQ(obj->localPosition, (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(obj->localRotation, 0);
  EXPECT_EQ(obj->localScale, (Vec2{1, 1}));
  EXPECT_EQ(obj->layer, 5);

  auto* other = eng::GameObject::Create("Other").Get();
  other->localPosition = {7, 8};
  other->layer = 1;
  // The overload with a scale behaves differently: it sets that scale but keeps the child's
  // position and layer, where the one without it resets the transform and copies the parent's
  // layer.
  UIHelper::UIPrefabAddChild(other, parent, {0.5f, 0.5f});
  EXPECT_EQ(other->parent(), parent);
  EXPECT_EQ(other->localScale, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(other->localPosition, (Vec2{7, 8}));
  EXPECT_EQ(other->layer, 1);
}

}  // namespace
