// Whole matches on the stage scene, played the way a person plays: taps on the die and on the
// markers, through the input layer.

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "app/stage/result_ui.h"
#include "stage_test_support.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace {

struct MatchCase {
  int players;
  std::uint64_t seed;
};

class StageMatchTest : public StageTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(StageMatchTest, AMatchAgainstTheComputerPlayedByTapsEndsOnTheResultScreen) {
  StartMatch(GameType::AI, GetParam().players, GetParam().seed);
  Player* me = seats().Me();
  ASSERT_NE(me, nullptr);
  ASSERT_FALSE(me->isAI);
  GameResultUI* result = ui().resultUI.Get();
  ASSERT_FALSE(result->IsShown());

  int myRolls = 0;
  int myChoices = 0;
  constexpr int kMaxFrames = 60 * 60 * 30;  // half an hour of match time at most
  int frame = 0;
  for (; frame < kMaxFrames && !result->IsShown(); ++frame) {
    const bool rollable = me->isRollable();
    if (PlaySeatByTaps(*me)) (rollable ? myRolls : myChoices) += 1;
    runner.Step(1);
  }
  ASSERT_TRUE(result->IsShown()) << "no result after " << frame << " frames";
  EXPECT_GT(myRolls, 10);
  EXPECT_GT(myChoices, 0) << "some turns needed a choice between markers";
  EXPECT_TRUE(match().matchOver());

  // The match ends when the user has finished (every marker in the goal or dead) or when every
  // computer seat has; either way the user has a rank on the result screen.
  int othersPlaying = 0;
  for (const auto& p : seats().playerList)
    if (p.get() != me && !p->isEmpty() && p->PlayableMarkerCount() > 0) ++othersPlaying;
  EXPECT_TRUE(me->PlayableMarkerCount() == 0 || othersPlaying == 0);
  ASSERT_TRUE(me->finishData.has_value());
  EXPECT_GE(me->rank, 1);
  EXPECT_EQ(result->shown.rank, me->rank);
  EXPECT_EQ(result->shown.name, "Me");
  EXPECT_EQ(result->rankLabel->text, std::to_string(me->rank));
  EXPECT_EQ(result->rankBadge->gameObject()->activeInHierarchy(), true);

  // OK leaves for the lobby; the match controller goes with its stage.
  const eng::Handle<IngameManager> controller = eng::HandleOf(&match());
  ui::Button* ok = result->gameObject()->FindChild("Frame/OK")->GetComponent<ui::Button>();
  TapButton(ok);
  runner.Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
  EXPECT_EQ(controller.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seats, StageMatchTest, ::testing::Values(MatchCase{2, 3}, MatchCase{4, 5}),
                         [](const auto& info) { return std::to_string(info.param.players) + "Players"; });

TEST_F(StageTest, APassAndPlayMatchPlayedByTapsEndsOnTheTableOfAllPlayers) {
  StartMatch(GameType::Local, 3, 21);
  GameTotalResultUI* table = ui().totalResultUI.Get();
  for (int frame = 0; frame < 60 * 60 * 60 && !table->IsShown(); ++frame) {
    if (Player* turn = match().TurnPlayer()) PlaySeatByTaps(*turn);
    runner.Step(1);
  }
  ASSERT_TRUE(table->IsShown());
  const auto& lines = table->shownLines();
  ASSERT_EQ(lines.size(), 3u);
  // Sorted by rank, unranked last; two of the three finished with a rank.
  EXPECT_EQ(lines[0].rank, 1);
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].rank > 0) {
      EXPECT_GE(lines[i].rank, lines[i - 1].rank);
    }
  runner.Step(60);
  EXPECT_TRUE(table->scrollView->activeSelf()) << "the list is revealed after the screen's animation";
  // The match is over, so leaving goes straight to the lobby without the save prompt.
  Scene_Stage::Current()->ExcuteGoToLobby();
  runner.Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
}

}  // namespace
