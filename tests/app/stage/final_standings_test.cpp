// The end of a match through the running stage: the result screens rank every seat by its final score
// (the badge a seat took at finishing stays on its area), and a match against the computer ends the
// moment the user has finished, even on a computer's turn.

#include <gtest/gtest.h>

#include <map>

#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/headless_match.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_test_support.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace {

using IngameVariables::BoardArea;

int ScoreOf(const Player& p) {
  int score = 0;
  for (const MarkerCom* m : p.Markers()) score += m->m_goalScore;
  return score;
}
int GoalsOf(const Player& p) {
  int goals = 0;
  for (const MarkerCom* m : p.Markers()) goals += m->isGoalIn() ? 1 : 0;
  return goals;
}

// A six-seat pass-and-play match played to its end by the seats' own auto-roll and the computer's
// choice: the table of all players ranks by the final scores.
TEST_F(StageTest, SixSeatTableRanksEverySeatByItsFinalScore) {
  for (std::uint64_t seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    StartMatch(GameType::Local, 6, seed);
    seats().SetAutoRollPlayers(true);
    auto* chooser = Scene_Stage::Current()->gameObject()->AddComponent<match::ComputerChoiceForSeats>();
    chooser->match = eng::HandleOf(&match());
    for (const auto& p : seats().playerList) chooser->seats.push_back(p->listIndex);
    GameTotalResultUI* table = ui().totalResultUI.Get();
    for (int frame = 0; frame < 60 * 60 * 90 && !table->IsShown(); ++frame) runner.Step(1);
    ASSERT_TRUE(table->IsShown());
    EXPECT_GT(match().rollCount(), 100) << "a whole match was played";
    EXPECT_TRUE(match().matchOver());

    std::map<std::string, const Player*> byName;
    for (const auto& p : seats().playerList)
      if (!p->isEmpty()) byName[p->name] = p.get();
    ASSERT_EQ(byName.size(), 6u);
    int shownRows = 0;
    int previousRank = 0;
    for (const GameTotalResultUI::Row& row : table->rows) {
      if (!row.root || !row.root->activeSelf()) continue;
      ++shownRows;
      const Player* seat = byName.at(row.nameLabel->text);
      int expected = 1;
      for (const auto& [name, other] : byName)
        if (other != seat && ScoreOf(*other) > ScoreOf(*seat)) ++expected;
      EXPECT_EQ(match().FinalRank(*seat), expected) << seat->name;
      EXPECT_LE(expected, 6);
      EXPECT_GE(expected, previousRank) << "the table lists the standings in order";
      previousRank = expected;
      EXPECT_EQ(row.rankBadge->spriteName, RankBadgeName(expected)) << seat->name;
      EXPECT_EQ(row.rankBadge->gameObject()->activeSelf(), expected <= 3) << seat->name;
      // More markers in the goal never rank below fewer.
      for (const auto& [name, other] : byName) {
        if (GoalsOf(*other) > GoalsOf(*seat)) {
          EXPECT_LT(match().FinalRank(*other), expected) << other->name;
        }
      }
    }
    EXPECT_EQ(shownRows, 6);
    runner.Step(2);
  }
}

// Against the computer: the user's last marker is captured on the computer's turn. The match ends
// there (the computer's extra roll is not played) and the user's result screen opens.
TEST_F(StageTest, AComputerMatchEndsWhenTheUserIsCapturedOutOnTheComputersTurn) {
  match::MatchSetup setup;
  setup.SetRoomInfo(GameType::AI, 2);
  setup.SetPlayers({Record(0, "Me")});
  setup.signedInUserId = 0;
  setup.firstTurnSeat = 2;  // the computer plays first
  setup.diceSeed = 5;
  match::HandOverMatch(std::move(setup));
  LoadStage(2);
  Player* me = seats().SeatAt(0);
  Player* computer = seats().SeatAt(2);
  ASSERT_TRUE(me && computer && computer->isAI);
  ASSERT_EQ(match().TurnPlayer(), computer);
  BoardManager* board = Scene_Stage::CurrentBoard();
  // The user keeps one marker, on (1,12); the computer one, three cells behind it on (1,9).
  auto place = [&](Player& p, int marker, BoardArea area, int cell, bool dead) {
    MarkerCom* m = p.Markers()[static_cast<std::size_t>(marker - 1)];
    m->_isDie = dead;
    m->SetOnCell(dead ? m->spawnCell.Get() : board->GetCell(area, cell, m->spawnCell.Get()));
  };
  place(*me, 1, BoardArea::Area1, 12, false);
  place(*computer, 1, BoardArea::Area1, 9, false);
  for (int k = 2; k <= 4; ++k) {
    place(*me, k, BoardArea::Area1, 0, true);
    place(*computer, k, BoardArea::Area3, 0, true);
  }
  match().ScriptDice({3, 6, 6});
  GameResultUI* result = ui().resultUI.Get();
  for (int frame = 0; frame < 60 * 30 && !result->IsShown(); ++frame) runner.Step(1);
  ASSERT_TRUE(result->IsShown()) << "the user's result screen opens once the user is out";
  EXPECT_TRUE(match().matchOver());
  EXPECT_EQ(match().rollCount(), 1) << "the computer's extra roll after the capture is not played";
  EXPECT_TRUE(me->isPlayEnd());
  // The badge on the user's area keeps the rank taken when the last marker died; the result and the
  // report use the final standings, where two seats without a goal share first place.
  EXPECT_EQ(board->Area(BoardArea::Area1)->shownRank, 4);
  ASSERT_TRUE(me->finishData.has_value());
  EXPECT_EQ(me->finishData->byRankOrder, 1);
  EXPECT_EQ(result->shown.rank, 1);
  // The screen says why: the user is out, every marker captured; the standings list both seats.
  EXPECT_TRUE(result->shown.out);
  ASSERT_TRUE(result->outLabel && result->reasonLabel);
  EXPECT_TRUE(result->outLabel->gameObject()->activeInHierarchy());
  EXPECT_EQ(result->outLabel->text, "Out");
  EXPECT_TRUE(result->reasonLabel->gameObject()->activeInHierarchy());
  EXPECT_EQ(result->reasonLabel->text, "All your markers were captured");
  int rowsShown = 0;
  for (const ResultRow& row : result->rows) {
    if (!row.root->activeSelf()) continue;
    ++rowsShown;
    EXPECT_EQ(row.outLabel->gameObject()->activeSelf(), row.nameLabel->text == "Me") << row.nameLabel->text;
  }
  EXPECT_EQ(rowsShown, 2);
  // Nothing more happens on the board.
  runner.Step(120);
  EXPECT_EQ(match().rollCount(), 1);
}

}  // namespace
