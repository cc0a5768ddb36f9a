/*
 * Drives one die through its throw at 60 frames a second, without a stage around it. The tests
 * call SetDiceValue or SetColor, step the runner and watch the order of events: the throw
 * animation shows, the result face takes its place for diceResultWaitTime, then onRollEnd reports.
 * The fixture counts those reports in rollEnds, which serves both as the exit of the waiting loops
 * and as a result to check.
 */
#include "app/stage/dice_com.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "ui/art/views.h"

namespace {

// A die built like the stage builds it: a result face and a throw animation under the die object.
class DiceComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Handle<eng::GameObject> obj = eng::GameObject::Create("Dice");
    dice = obj->AddComponent<DiceCom>();
    eng::Handle<eng::GameObject> face = eng::GameObject::Create("Result", obj.Get());
    eng::Handle<eng::GameObject> ani = eng::GameObject::Create("Ani", obj.Get());
    dice->m_resultObj = face;
    dice->m_aniObj = ani;
    dice->m_resultView = eng::HandleOf(face->AddComponent<ui::art::DiceView>());
    dice->m_aniView = eng::HandleOf(ani->AddComponent<ui::art::DiceView>());
    dice->m_aniView->rollSeconds = kThrow;
    dice->onRollEnd = [this] { ++rollEnds; };
  }

  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr float kThrow = 0.6f;
  // Members are built before SetUp runs, so the runner exists by the time SetUp creates its
  // objects.
  eng::AppRunner runner{eng::AppRunner::Options{kStep, 1}};
  DiceCom* dice = nullptr;
  int rollEnds = 0;
};

TEST_F(DiceComTest, TheFaceShowsForTheWaitTimeAfterTheThrowBeforeTheMatchGoesOn) {
  dice->SetDiceValue(4);
  EXPECT_TRUE(dice->RollAniPlaying());
  EXPECT_EQ(dice->m_resultSpriteName, "dice_04");
  EXPECT_FALSE(dice->m_resultObj->activeSelf());
  EXPECT_TRUE(dice->m_aniObj->activeSelf());

  // Count frames until the throw animation stops, then until the match is told.
  int throwFrames = 0;
  while (dice->m_aniView->rolling() && throwFrames < 1000) {
    runner.Step(1);
    ++throwFrames;
  }
  // 0.6 s at 1/60 s a frame gives 36 frames. Taking off 1e-3 before rounding up keeps a float
  // quotient slightly above 36 from becoming 37.
  EXPECT_EQ(throwFrames, static_cast<int>(std::ceil(kThrow / kStep - 1e-3)));
  EXPECT_EQ(rollEnds, 0);

  int faceFrames = 0;
  while (rollEnds == 0 && faceFrames < 1000) {
    runner.Step(1);
    ++faceFrames;
    // The step above may have ended the wait, so the face is checked only before the report.
    if (rollEnds == 0) {
      EXPECT_TRUE(dice->m_resultObj->activeSelf()) << "the face shows while the match waits";
      EXPECT_FALSE(dice->m_aniObj->activeSelf());
    }
  }
  EXPECT_EQ(rollEnds, 1);
  const float shownFor = static_cast<float>(faceFrames) * kStep;
  EXPECT_GE(shownFor, dice->diceResultWaitTime);
  EXPECT_LE(shownFor, dice->diceResultWaitTime + 3 * kStep);
  EXPECT_FALSE(dice->RollAniPlaying());
  EXPECT_EQ(dice->m_resultView->look.face, 4);

  runner.Step(60);
  EXPECT_EQ(rollEnds, 1) << "told once per throw";
}

TEST_F(DiceComTest, TheWaitTimeIsTheWidgetsSetting) {
  for (float wait : {0.0f, 1.0f}) {
    // Both passes use the same die; without this reset the second loop would not run at all.
    rollEnds = 0;
    dice->diceResultWaitTime = wait;
    dice->SetDiceValue(2);
    int frames = 0;
    while (rollEnds == 0 && frames < 1000) {
      runner.Step(1);
      ++frames;
    }
    const float total = static_cast<float>(frames) * kStep;
    EXPECT_GE(total, kThrow + wait) << wait;
    EXPECT_LE(total, kThrow + wait + 4 * kStep) << wait;
  }
}

TEST_F(DiceComTest, ValueZeroDoesNothing) {
  dice->SetDiceValue(0);
  EXPECT_FALSE(dice->RollAniPlaying());
  runner.Step(120);
  EXPECT_EQ(rollEnds, 0);
}

TEST_F(DiceComTest, TheTurnColourTintsBothFaces) {
  dice->SetColor(Color{1, 0, 0, 1});
  EXPECT_EQ(dice->m_aniView->look.tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(dice->m_resultView->look.tint, (Color{1, 0, 0, 1}));
}

}  // namespace
