// The turn cycle of a match decided on the device, through the match controller on the engine: the
// die, extra rolls, the third-six forfeit, automatic single moves, passing the turn and the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "match/headless_match.h"
#include "match/match_fixture.h"

namespace {

using matchtest::MatchFixture;

// A view the controller reaches through a checked handle, as it does the match screen.
class TestView : public eng::TrackedObject, public match::IngameView {
 public:
  int aiResults = 0;
  int resultPopups = 0;
  std::vector<IngameVariables::BoardArea> turnAreas;
  std::vector<std::string> sounds;
  void SendAIResultToServer() override { ++aiResults; }
  void ShowResultPopup() override { ++resultPopups; }
  void Notify_TurnArea(IngameVariables::BoardArea area) override { turnAreas.push_back(area); }
  void PlaySound(std::string_view id) override { sounds.emplace_back(id); }
};

class TurnCycleTest : public MatchFixture {
 protected:
  TestView view;

  // Every seat rolls by itself and moves the computer's choice.
  void AutoPlayAll() {
    manager().view = eng::HandleOf<match::IngameView>(&view);
    dice->rollAniTime = 0.05f;
    dice->diceResultWaitTime = 0.05f;
    seats().SetAutoRollPlayers(true);
    auto* chooser = board->gameObject()->AddComponent<match::ComputerChoiceForSeats>();
    for (const auto& p : seats().playerList) chooser->seats.push_back(p->listIndex);
  }
  // Plays until `rolls` throws are made and everything has stopped (or the match is over).
  void PlayRolls(int rolls) {
    manager().StartGame();
    RunUntil([&] {
      const IngameManager& m = manager();
      if (m.matchOver()) return true;
      const Player* turn = m.TurnPlayer();
      return m.rollCount() >= rolls && !m.AnyMarkerMoving() && turn && turn->isRollable();
    }, 20000, 0.05f);
  }
  std::vector<std::string> Lines() const { return recorder.Without("start"); }
};

TEST_F(TurnCycleTest, AllHomeThreePassesTheTurnAndRaisesTheWeight) {
  Build(GameType::Local, 2);
  AutoPlayAll();
  manager().ScriptDice({3, 3, 3});
  PlayRolls(3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"turn 0", "roll 0 3 w0 home", "turn 2", "roll 2 3 w0 home", "turn 0",
                                               "roll 0 3 w1 home", "turn 2"}));
  EXPECT_EQ(manager().rulesMatch().SeatWeight(0), 2);  // the rules keep the weight, not the seat
  EXPECT_EQ(view.turnAreas.front(), IngameVariables::BoardArea::Area1);
}

TEST_F(TurnCycleTest, AllHomeSixLeavesHomeByItselfAndRollsAgain) {
  Build(GameType::Local, 2);
  AutoPlayAll();
  manager().ScriptDice({6, 2});
  PlayRolls(2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"turn 0", "roll 0 6 w0 home", "move 0/1 (1,0)->(1,9)", "extra 0 six",
                                               "turn 0", "roll 0 2 w0", "move 0/1 (1,9)->(1,11)", "turn 2"}));
  EXPECT_EQ(marker(0, 1).state, MarkerState::Idle);
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(1, 11));
  // One move sound per move, numbered by the die.
  EXPECT_EQ(view.sounds, (std::vector<std::string>{"MOVE_PLAYER_02"}));
}

TEST_F(TurnCycleTest, TwoSixesThenACaptureThenTheThirdSixForfeits) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  Place(2, 1, 2, 12);
  AutoPlayAll();
  manager().ScriptDice({6, 6, 4, 6});
  PlayRolls(4);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "turn 0", "roll 0 6 w0", "move 0/1 (1,9)->(2,2)", "extra 0 six", "turn 0", "roll 0 6 w0",
                         "move 0/1 (2,2)->(2,8)", "extra 0 six", "turn 0", "roll 0 4 w0",
                         "move 0/1 (2,8)->(2,12) x2/1", "extra 0 capture", "home 2/1", "turn 0", "roll 0 6 w0",
                         "forfeit 0", "turn 2"}));
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(2, 12));
  EXPECT_EQ(manager().diceMaxCount, 0);
}

TEST_F(TurnCycleTest, SixWithNothingToMovePassesWithoutExtraRoll) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 18);  // one short of the goal: a six would pass it
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  AutoPlayAll();
  manager().ScriptDice({6});
  PlayRolls(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"turn 0", "roll 0 6 w0", "turn 2"}));
}

TEST_F(TurnCycleTest, SixIntoTheGoalWithTheLastMarkerRanksAndEndsTheMatch) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 7);  // the seat's own arrow: six more to the goal
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  AutoPlayAll();
  manager().ScriptDice({6});
  PlayRolls(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"turn 0", "roll 0 6 w0", "move 0/1 (1,7)->(1,19)", "goal 0/1 116",
                                               "finish 0 rank1 116", "end 1:116 0:0 2:0 rolls1"}));
  EXPECT_TRUE(manager().matchOver());
  EXPECT_TRUE(manager().GameEnd());
  EXPECT_EQ(view.resultPopups, 1);
  EXPECT_EQ(seat(0).state, PlayerState::PlayEnd);
  EXPECT_EQ(board->Area(IngameVariables::BoardArea::Area1)->rankTexture, "Texture/UI_Texture/RankBG_01");
  // Markers not in the goal are put away.
  EXPECT_FALSE(marker(2, 1).gameObject()->activeSelf());
  EXPECT_TRUE(marker(0, 1).gameObject()->activeSelf());
}

TEST_F(TurnCycleTest, CaptureOfTheLastMarkerKeepsTheExtraRollThenTheMatchEnds) {
  Build(GameType::Local, 2);
  Place(0, 1, 2, 8);
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  Place(2, 1, 2, 12);
  for (int k = 2; k <= 4; ++k) Kill(2, k);
  AutoPlayAll();
  manager().ScriptDice({4, 1});
  PlayRolls(2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"turn 0", "roll 0 4 w0", "move 0/1 (2,8)->(2,12) x2/1",
                                               "extra 0 capture", "home 2/1", "finish 2 rank4 0", "turn 0",
                                               "roll 0 1 w0", "move 0/1 (2,12)->(2,13)", "end 1:0 0:0 1:0 rolls2"}));
  EXPECT_EQ(board->Area(IngameVariables::BoardArea::Area3)->rankTexture, "Texture/UI_Texture/RankBG_03");
}

TEST_F(TurnCycleTest, TwoPlayersAlternateAndEmptySeatsAreSkipped) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  Place(2, 1, 3, 9);
  AutoPlayAll();
  manager().ScriptDice({1, 2, 3, 4, 5});
  PlayRolls(5);
  std::vector<std::string> turns;
  for (const auto& l : recorder.lines) {
    if (l.rfind("turn", 0) == 0) turns.push_back(l);
  }
  EXPECT_EQ(turns, (std::vector<std::string>{"turn 0", "turn 2", "turn 0", "turn 2", "turn 0", "turn 2"}));
}

TEST_F(TurnCycleTest, ComputerMatchEndsWhenTheUserFinishes) {
  Build(GameType::AI, 4);
  Place(0, 1, 1, 18);
  for (int k = 2; k <= 4; ++k) Place(0, k, 1, 19);
  AutoPlayAll();
  manager().ScriptDice({1});
  PlayRolls(1);
  EXPECT_TRUE(manager().matchOver());
  EXPECT_EQ(view.aiResults, 1);
  EXPECT_EQ(recorder.lines.back(), "end 1:" + std::to_string(seat(0).m_gameScore) + " 2:0 2:0 2:0 rolls1");
  EXPECT_EQ(seat(0).rank, 1);
}

// The user's seat is the one made from the user's record, whatever its id: the first accounts of a
// server (ids 1, 2, 3) share their ids with computer seats, which still play by themselves to the end
// while only the user's seat takes taps.
struct AccountCase {
  int user;
  int players;
};
class ComputerSeatsTest : public TurnCycleTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(ComputerSeatsTest, PlayThemselvesWhateverTheUsersAccountId) {
  const auto [user, players] = GetParam();
  Build(GameType::AI, players, 0, user);
  ASSERT_EQ(seats().Me(), &seat(0));
  std::vector<std::string> names;
  for (const auto& p : seats().playerList) {
    EXPECT_EQ(p->isAI, !p->isEmpty() && p->listIndex != 0) << "seat " << p->listIndex;
    if (p->isAI) names.push_back(p->name);
  }
  std::vector<std::string> expected;
  for (int k = 1; k < players; ++k) expected.push_back("Computer " + std::to_string(k));
  EXPECT_EQ(names, expected);
  manager().view = eng::HandleOf<match::IngameView>(&view);
  dice->rollAniTime = 0.05f;
  dice->diceResultWaitTime = 0.05f;
  manager().StartGame();
  // The user taps the die and chooses the computer's choice; the computers play by themselves.
  int ignoredTaps = 0;
  const bool over = RunUntil([&] {
    IngameManager& m = manager();
    if (m.matchOver()) return true;
    Player* turn = m.TurnPlayer();
    if (turn && turn->isRollable() && !dice->RollAniPlaying()) {
      const int before = m.rollCount();
      m.RollingDice(false);
      if (turn != &seat(0)) ignoredTaps += m.rollCount() == before ? 1 : 0;
    }
    if (turn == &seat(0) && m.CheckMovable(*turn)) {
      if (MarkerCom* choice = seats().GetCulMoveMarker(*turn)) choice->OnClick();
    }
    return false;
  }, 200000, 0.05f);
  ASSERT_TRUE(over) << "the match stalled at roll " << manager().rollCount();
  EXPECT_EQ(view.aiResults, 1);
  EXPECT_GT(ignoredTaps, 0) << "taps on the die on a computer's turn are ignored";
}

INSTANTIATE_TEST_SUITE_P(FirstAccounts, ComputerSeatsTest,
                         ::testing::Values(AccountCase{1, 2}, AccountCase{1, 4}, AccountCase{2, 4}, AccountCase{3, 2},
                                           AccountCase{3, 4}),
                         [](const auto& info) {
                           return "User" + std::to_string(info.param.user) + "Of" + std::to_string(info.param.players);
                         });

// A computer seat waits 0.5 s from its turn's arrival, rolls, and then either sees its only move made
// by the match controller or chooses by the computer's preferences (leaving home before a plain move).
TEST_F(TurnCycleTest, ComputerSeatWaitsHalfASecondThenRollsAndMoves) {
  struct Case {
    int die;
    bool secondAtHome;  // markers 2-4 wait at home (otherwise they are dead)
    const char* move;
  };
  const Case cases[] = {{3, false, "move 2/1 (3,9)->(3,12)"}, {6, true, "move 2/2 (3,0)->(3,9)"}};
  for (const Case& c : cases) {
    Build(GameType::AI, 2);
    Place(2, 1, 3, 9);
    if (!c.secondAtHome) {
      for (int k = 2; k <= 4; ++k) Kill(2, k);
    }
    manager().ScriptDice({c.die});
    manager().firstTurnSeat = 2;  // the computer's turn comes first
    manager().StartGame();
    ASSERT_EQ(manager().TurnPlayer(), &seat(2));
    Step(3, 0.125f);
    EXPECT_EQ(manager().rollCount(), 0) << "die " << c.die;
    Step(2, 0.125f);
    EXPECT_EQ(manager().rollCount(), 1) << "die " << c.die;
    const auto moved = [&] {
      for (const auto& l : recorder.lines) {
        if (l.rfind("move", 0) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(RunUntil(moved, 2000)) << "die " << c.die;
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.move), lines.end()) << "die " << c.die;
    recorder.lines.clear();
  }
}

// --- the die and taps ---

TEST_F(TurnCycleTest, TapsOnTheDieOutOfTurnOrWhileNotRollableAreIgnored) {
  Build(GameType::AI, 2);
  // The computer's turn: a tap on the die does nothing in a match against the computer.
  manager().firstTurnSeat = 2;
  manager().StartGame();
  ASSERT_EQ(manager().TurnPlayer(), &seat(2));
  manager().RollingDice(false);
  EXPECT_EQ(manager().rollCount(), 0);
  // Forced (the computer's routine) it rolls, once: the seat is no longer Rollable.
  manager().RollingDice(true);
  manager().RollingDice(true);
  EXPECT_EQ(manager().rollCount(), 1);
  EXPECT_EQ(seat(2).state, PlayerState::RollDice);
}

TEST_F(TurnCycleTest, MarkerTapsWhileTheDieRollsOutOfTurnOrWithoutAMoveAreIgnored) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  Place(0, 2, 1, 11);
  manager().ScriptDice({2});
  manager().StartGame();
  manager().RollingDice(false);
  ASSERT_TRUE(dice->RollAniPlaying());
  seat(0).ChangeState(PlayerState::Movable);  // even if the seat could choose, the die still rolls
  marker(0, 1).OnClick();
  EXPECT_EQ(marker(0, 1).state, MarkerState::Idle);
  seat(0).ChangeState(PlayerState::RollDice);
  RunUntil([&] { return !dice->RollAniPlaying(); });
  ASSERT_EQ(seat(0).state, PlayerState::Movable);  // two markers can move: the player chooses
  marker(2, 1).OnClick();  // not this seat's turn
  marker(0, 3).OnClick();  // at home without a six
  EXPECT_EQ(seat(0).state, PlayerState::Movable);
  marker(0, 2).OnClick();
  EXPECT_EQ(marker(0, 2).state, MarkerState::Moving);
  EXPECT_EQ(seat(0).state, PlayerState::Moving);
}

// Auto-roll rolls for a person's seat 0.5 s after it may roll; the choice stays with the person.
TEST_F(TurnCycleTest, AutoRollWaitsHalfASecondAndLeavesTheChoice) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  Place(0, 2, 1, 11);
  seat(0).ActiveAutoRoll();
  manager().ScriptDice({2});
  manager().StartGame();
  Step(3, 0.125f);
  EXPECT_EQ(manager().rollCount(), 0);
  Step(2, 0.125f);
  EXPECT_EQ(manager().rollCount(), 1);
  RunUntil([&] { return !dice->RollAniPlaying(); });
  Step(10);
  // Two markers can move: the seat waits for a tap.
  EXPECT_EQ(seat(0).state, PlayerState::Movable);
  EXPECT_EQ(manager().rollCount(), 1);
}

TEST_F(TurnCycleTest, AutoRollOnAComputerSeatRollsOnce) {
  Build(GameType::AI, 2);
  seat(0).ActiveAutoRoll();
  seat(2).ActiveAutoRoll();
  auto* chooser = board->gameObject()->AddComponent<match::ComputerChoiceForSeats>();
  chooser->seats = {0};
  manager().ScriptDice({3, 3});
  manager().StartGame();
  RunUntil([&] { return manager().rollCount() >= 2 && manager().TurnPlayer() == &seat(0); }, 2000);
  // One throw per turn, although the computer routine and auto-roll both tried.
  EXPECT_EQ(recorder.Without("start"),
            (std::vector<std::string>{"turn 0", "roll 0 3 w0 home", "turn 2", "roll 2 3 w0 home", "turn 0"}));
  seat(0).InactiveAutoRoll();
  EXPECT_FALSE(seat(0).autoRollActive());
}

}  // namespace
