/*
 * Plays random and scripted matches and checks the events and results they give. LocalMatch and
 * AiMatch build a configuration, AllHome gives a start position that a test then edits, and Run
 * plays it on a board while reporting to an observer. Random matches go to a MatchAuditor, which
 * gathers counts and violations across runs, so they are read after the loop. Scripted matches go
 * to an EventRecorder, whose text lines are compared in order. A configuration holds the address
 * of its start position, which must therefore live until Run returns.
 */
#include "match/rules/playout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "match/event_recorder.h"
#include "match/rules/dice_rules.h"
#include "match/rules/match_auditor.h"

namespace {

using matchtest::EventRecorder;
using rules::Board;
using rules::MarkerPos;
using rules::Playout;
using rules::PlayoutConfig;
using rules::PlayoutPosition;

// Users 0 to players - 1 take the seats PlanSeats lays out. Two players get three seats with the
// middle one empty, so the second player is seat 2 in the tests below, not seat 1.
PlayoutConfig LocalMatch(int players, std::uint64_t seed) {
  PlayoutConfig c;
  c.type = GameType::Local;
  c.playerCount = players;
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  c.seats = rules::PlanSeats(GameType::Local, players, ids, 100, 0);
  c.seed = seed;
  return c;
}

PlayoutConfig AiMatch(int players, std::uint64_t seed) {
  PlayoutConfig c;
  c.type = GameType::AI;
  c.playerCount = players;
  c.seats = rules::PlanSeats(GameType::AI, players, std::vector<int>{100}, 100, 0);
  c.signedInSeat = 0;
  c.seed = seed;
  return c;
}

// Every marker of every seat at home, then the given changes.
PlayoutPosition AllHome() {
  // Goal scores and the goal counter stay at their defaults, so a test that starts with markers in
  // the goal sets both itself.
  PlayoutPosition p;
  for (auto& seat : p.seats) {
    for (auto& m : seat.markers) m = MarkerPos{};
  }
  return p;
}

std::vector<std::string> Head(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size()))};
}

// --- Invariants over many seeds ---

struct InvariantCase {
  GameType type;
  int players;
};

class PlayoutInvariantTest : public ::testing::TestWithParam<InvariantCase> {};

TEST_P(PlayoutInvariantTest, EveryMatchEndsByTheRules) {
  const InvariantCase& c = GetParam();
  Playout playout(Board::ForPlayerCount(c.players));
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  auditor.SetSignedInSeat(0);
  const int matches = 300;
  for (int m = 0; m < matches; ++m) {
    // Each match number gives its own fixed seed, so a failing match can be replayed alone from
    // its number.
    const std::uint64_t seed = rules::MatchSeed(77, static_cast<std::uint64_t>(m));
    const PlayoutConfig config = c.type == GameType::AI ? AiMatch(c.players, seed) : LocalMatch(c.players, seed);
    const rules::PlayoutResult r = playout.Run(config, &auditor);
    ASSERT_TRUE(r.completed) << "match " << m << " did not end";
    if (c.type == GameType::Local) {
      EXPECT_FALSE(r.endedForUser);
    }
    for (int s = 0; s < r.seatCount; ++s) {
      if (config.seats.seats[static_cast<std::size_t>(s)].empty) {
        EXPECT_EQ(r.rank[static_cast<std::size_t>(s)], 0);
      } else {
        // The final standings: 1 + the seats with a strictly higher final score, never above the
        // number of players.
        int expected = 1;
        // Counting only strictly higher scores lets equal scores share a rank: 116, 116 and 0 give
        // ranks 1, 1 and 3. An empty seat has 0 points and so never pushes another seat down.
        for (int o = 0; o < r.seatCount; ++o)
          expected += r.score[static_cast<std::size_t>(o)] > r.score[static_cast<std::size_t>(s)] ? 1 : 0;
        EXPECT_EQ(r.rank[static_cast<std::size_t>(s)], expected);
        EXPECT_GE(r.rank[static_cast<std::size_t>(s)], 1);
        EXPECT_LE(r.rank[static_cast<std::size_t>(s)], c.players);
      }
    }
  }
  for (const auto& v : auditor.violations()) ADD_FAILURE() << v;
  EXPECT_EQ(auditor.matchesEnded(), matches);
  // Rules that never came into play would pass unnoticed, so captures, forfeits and goals must
  // each have happened at least once.
  EXPECT_GT(auditor.captures(), 0);
  EXPECT_GT(auditor.forfeits(), 0);
  EXPECT_GT(auditor.goals(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seats, PlayoutInvariantTest,
                         ::testing::Values(InvariantCase{GameType::Local, 2}, InvariantCase{GameType::Local, 3},
                                           InvariantCase{GameType::Local, 4}, InvariantCase{GameType::Local, 5},
                                           InvariantCase{GameType::Local, 6}, InvariantCase{GameType::AI, 2},
                                           InvariantCase{GameType::AI, 3}, InvariantCase{GameType::AI, 4}),
                         [](const auto& info) {
                           return std::string(IngameVariables::ToString(info.param.type)) +
                                  std::to_string(info.param.players);
                         });

// The six rate of throws with every marker at home follows the die weights (fixed seed).
TEST(Playout, AllHomeSixRateFollowsTheWeights) {
  Playout playout(Board::ForAreaCount(4));
  rules::MatchAuditor auditor;
  for (int m = 0; m < 3000; ++m) playout.Run(LocalMatch(4, rules::MatchSeed(5, static_cast<std::uint64_t>(m))), &auditor);
  ASSERT_TRUE(auditor.ok());
  int weightsChecked = 0;
  for (int w = 0; w <= rules::MatchAuditor::kMaxWeight; ++w) {
    const long long n = auditor.allHomeThrows()[static_cast<std::size_t>(w)];
    // Weights with few throws are skipped, as their rate scatters too widely to tell anything. The
    // count after the loop makes sure that at least three weights were really tested.
    if (n < 400) continue;
    const double p = rules::WeightedSixProbability(w);
    const double rate = static_cast<double>(auditor.allHomeSixes()[static_cast<std::size_t>(w)]) / static_cast<double>(n);
    // Standard deviation of a rate over n throws. With p = 1/6 and n = 400 it is about 0.0186, so
    // the check allows 4.5 times that, about 0.084. The added 1e-9 keeps the tolerance above zero
    // if p is 0 or 1.
    const double sd = std::sqrt(p * (1 - p) / static_cast<double>(n));
    EXPECT_NEAR(rate, p, 4.5 * sd + 1e-9) << "weight " << w << " over " << n << " throws";
    ++weightsChecked;
  }
  EXPECT_GE(weightsChecked, 3);
  // With a marker out of home the die is fair.
  const auto& faces = auditor.freeFaces();
  long long total = 0;
  for (int v = 1; v <= 6; ++v) total += faces[static_cast<std::size_t>(v)];
  for (int v = 1; v <= 6; ++v) {
    const double rate = static_cast<double>(faces[static_cast<std::size_t>(v)]) / static_cast<double>(total);
    EXPECT_NEAR(rate, 1.0 / 6, 4.5 * std::sqrt((1.0 / 6) * (5.0 / 6) / static_cast<double>(total)));
  }
}

TEST(Playout, SameSeedSameMatch) {
  Playout playout(Board::ForAreaCount(4));
  EventRecorder a, b, c;
  playout.Run(LocalMatch(4, 11), &a);
  playout.Run(LocalMatch(4, 11), &b);
  playout.Run(LocalMatch(4, 12), &c);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_NE(a.lines, c.lines);
  EXPECT_EQ(a.lines.front(), "start Local 4 4 0/0 1/1 2/2 3/3");
}

// --- Scripted turns ---

TEST(Playout, AllHomeThreePassesTheTurnAndRaisesTheWeight) {
  // The number after w is the weight at the throw. It belongs to the seat: seat 0 throws at w0,
  // seat 2 also at w0, and only seat 0's second throw shows w1.
  PlayoutConfig c = LocalMatch(2, 1);
  const int dice[] = {3, 3, 3};
  c.scriptedDice = dice;
  c.maxRolls = 3;
  EventRecorder rec;
  Playout(Board::ForAreaCount(4)).Run(c, &rec);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"start Local 2 4 0/0 - 1/2", "turn 0", "roll 0 3 w0 home", "turn 2",
                                                 "roll 2 3 w0 home", "turn 0", "roll 0 3 w1 home", "turn 2"}));
}

TEST(Playout, AllHomeSixLeavesHomeByItselfAndRollsAgain) {
  // The 6 takes marker 1 from (1,0) to its start (1,9), which is step 0, and earns another throw.
  // The 2 then moves it to step 2, cell (1,11), and the turn passes. That roll line lacks the word
  // home because a marker is out.
  PlayoutConfig c = LocalMatch(2, 1);
  const int dice[] = {6, 2};
  c.scriptedDice = dice;
  c.maxRolls = 2;
  EventRecorder rec;
  Playout(Board::ForAreaCount(4)).Run(c, &rec);
  EXPECT_EQ(Head(rec.lines, 9),
            (std::vector<std::string>{"start Local 2 4 0/0 - 1/2", "turn 0", "roll 0 6 w0 home",
                                      "move 0/1 (1,0)->(1,9)", "extra 0 six", "turn 0", "roll 0 2 w0",
                                      "move 0/1 (1,9)->(1,11)", "turn 2"}));
}

TEST(Playout, TwoSixesThenACaptureThenTheThirdSixForfeits) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  // With one live marker and three dead ones, seat 0 never has more than one possible move, so the
  // log doesn't depend on how a marker is chosen.
  p.seats[0].markers = {MarkerPos{0, false, false}, MarkerPos{-1, true, false}, MarkerPos{-1, true, false},
                        MarkerPos{-1, true, false}};
  const Board& b = Board::ForAreaCount(4);
  // Steps count from each seat's own start. Seat 0 reaches (2,12) at step 6 + 6 + 4 = 16; StepOf
  // finds the step of the same cell for seat 2, whose area is 3.
  p.seats[2].markers[0].step = static_cast<std::int16_t>(b.StepOf(3, b.CellAt(2, 12)));
  c.start = &p;
  // The capture between the sixes doesn't reset their count: the last 6 is the third in the same
  // run of throws, so the turn is forfeited without a move.
  const int dice[] = {6, 6, 4, 6};
  c.scriptedDice = dice;
  c.maxRolls = 4;
  EventRecorder rec;
  Playout(b).Run(c, &rec);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{
                           "start Local 2 4 0/0 - 1/2", "turn 0", "roll 0 6 w0", "move 0/1 (1,9)->(2,2)",
                           "extra 0 six", "turn 0", "roll 0 6 w0", "move 0/1 (2,2)->(2,8)", "extra 0 six", "turn 0",
                           "roll 0 4 w0", "move 0/1 (2,8)->(2,12) x2/1", "extra 0 capture", "home 2/1", "turn 0",
                           "roll 0 6 w0", "forfeit 0", "turn 2"}));
}

TEST(Playout, SixWithNothingToMovePassesWithoutExtraRoll) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  // Step 56 is the goal, and a 6 from step 55 would overshoot it. The other three markers are
  // dead, so none can leave home, and a six without a move earns nothing.
  p.seats[0].markers = {MarkerPos{55, false, false}, MarkerPos{-1, true, false}, MarkerPos{-1, true, false},
                        MarkerPos{-1, true, false}};
  c.start = &p;
  const int dice[] = {6};
  c.scriptedDice = dice;
  c.maxRolls = 1;
  EventRecorder rec;
  Playout(Board::ForAreaCount(4)).Run(c, &rec);
  EXPECT_EQ(rec.Without("start"), (std::vector<std::string>{"turn 0", "roll 0 6 w0", "turn 2"}));
}

TEST(Playout, SixIntoTheGoalWithTheLastMarkerRanksAndEndsTheTwoPlayerMatch) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  // 50 + 6 = 56 lands exactly in the goal. With no live marker left, seat 0 finishes on 116
  // points, and neither the six nor the goal earns an extra throw.
  p.seats[0].markers = {MarkerPos{50, false, false}, MarkerPos{-1, true, false}, MarkerPos{-1, true, false},
                        MarkerPos{-1, true, false}};
  c.start = &p;
  const int dice[] = {6};
  c.scriptedDice = dice;
  EventRecorder rec;
  const rules::PlayoutResult r = Playout(Board::ForAreaCount(4)).Run(c, &rec);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(rec.Without("start"), (std::vector<std::string>{"turn 0", "roll 0 6 w0", "move 0/1 (1,7)->(1,19)",
                                                            "goal 0/1 116", "finish 0 rank1 116",
                                                            "end 1:116 0:0 2:0 rolls1"}));
}

TEST(Playout, CaptureOfTheLastMarkerKeepsTheExtraRollThenTheMatchEnds) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  const Board& b = Board::ForAreaCount(4);
  // Step 12 is (2,8), so the 4 reaches step 16, (2,12), where seat 2's only live marker stands.
  // Seat 2 finishes at once, but the match goes on until the extra throw has been played.
  p.seats[0].markers = {MarkerPos{12, false, false}, MarkerPos{-1, true, false}, MarkerPos{-1, true, false},
                        MarkerPos{-1, true, false}};
  p.seats[2].markers = {MarkerPos{static_cast<std::int16_t>(b.StepOf(3, b.CellAt(2, 12))), false, false},
                        MarkerPos{-1, true, false}, MarkerPos{-1, true, false}, MarkerPos{-1, true, false}};
  c.start = &p;
  const int dice[] = {4, 1};
  c.scriptedDice = dice;
  EventRecorder rec;
  const rules::PlayoutResult r = Playout(b).Run(c, &rec);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(rec.Without("start"),
            (std::vector<std::string>{"turn 0", "roll 0 4 w0", "move 0/1 (2,8)->(2,12) x2/1", "extra 0 capture",
                                      "home 2/1", "finish 2 rank4 0", "turn 0", "roll 0 1 w0",
                                      "move 0/1 (2,12)->(2,13)", "end 1:0 0:0 1:0 rolls2"}));
  // The badge keeps the rank taken at finishing (4: every marker died); the final standings rank by
  // the final scores, and two seats without a goal share first place.
  EXPECT_EQ(r.finishRank[2], 4);
  EXPECT_EQ(r.rank[2], 1);
}

TEST(Playout, TwoPlayersAlternateAfterPlainMoves) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  // One marker per seat is out, so rolls below 6 leave no choice. Seat 0 goes 1 + 3 + 5 steps and
  // seat 2 goes 2 + 4, too short a way for the two to meet and earn an extra throw.
  p.seats[0].markers[0].step = 0;
  p.seats[2].markers[0].step = 0;
  c.start = &p;
  const int dice[] = {1, 2, 3, 4, 5};
  c.scriptedDice = dice;
  c.maxRolls = 5;
  EventRecorder rec;
  Playout(Board::ForAreaCount(4)).Run(c, &rec);
  std::vector<std::string> turns;
  for (const auto& l : rec.lines) {
    if (l.rfind("turn", 0) == 0) turns.push_back(l);
  }
  EXPECT_EQ(turns, (std::vector<std::string>{"turn 0", "turn 2", "turn 0", "turn 2", "turn 0", "turn 2"}));
}

TEST(Playout, ComputerMatchEndsWhenTheUserFinishes) {
  PlayoutConfig c = AiMatch(4, 1);
  PlayoutPosition p = AllHome();
  p.seats[0].markers = {MarkerPos{55, false, false}, MarkerPos{56, false, true}, MarkerPos{56, false, true},
                        MarkerPos{56, false, true}};
  // Three goal scores are already taken, so the counter is set to the next, 113. The last marker
  // scores it: 116 + 115 + 114 + 113 = 458. Until then that marker holds 0.
  p.seats[0].goalScore = {0, 116, 115, 114};
  p.goalCounter = 113;
  c.start = &p;
  const int dice[] = {1};
  c.scriptedDice = dice;
  EventRecorder rec;
  const rules::PlayoutResult r = Playout(Board::ForAreaCount(4)).Run(c, &rec);
  EXPECT_TRUE(r.completed);
  EXPECT_TRUE(r.endedForUser);
  EXPECT_EQ(rec.Without("start"), (std::vector<std::string>{"turn 0", "roll 0 1 w0", "move 0/1 (1,18)->(1,19)",
                                                            "goal 0/1 113", "finish 0 rank1 458",
                                                            "end 1:458 2:0 2:0 2:0 rolls1"}));
}

TEST(Playout, GoalScoresCountDownAcrossPlayers) {
  PlayoutConfig c = LocalMatch(2, 1);
  PlayoutPosition p = AllHome();
  // Step 55 needs a 1 for the goal and step 54 needs a 2. Each seat also has a marker at step 10
  // that could move, so the expected lines rely on the goal move being picked. One counter serves
  // both seats: 116, then 115.
  p.seats[0].markers[0].step = 55;
  p.seats[0].markers[1].step = 10;
  p.seats[2].markers[0].step = 54;
  p.seats[2].markers[1].step = 10;
  c.start = &p;
  // Seat 0 scores with a 1 and rolls again (2: a plain move); seat 2 then reaches the goal with a 2.
  const int dice[] = {1, 2, 2};
  c.scriptedDice = dice;
  c.maxRolls = 3;
  EventRecorder rec;
  Playout(Board::ForAreaCount(4)).Run(c, &rec);
  std::vector<std::string> goals;
  for (const auto& l : rec.lines) {
    if (l.rfind("goal", 0) == 0) goals.push_back(l);
  }
  EXPECT_EQ(goals, (std::vector<std::string>{"goal 0/1 116", "goal 2/1 115"}));
}

TEST(Playout, CanBeReused) {
  Playout playout(Board::ForAreaCount(6));
  // Anything the first match left behind in the Playout could change the second, and the ranks,
  // scores or roll count would then differ.
  const rules::PlayoutResult a = playout.Run(LocalMatch(6, 3));
  const rules::PlayoutResult b = playout.Run(LocalMatch(6, 3));
  EXPECT_EQ(a.rank, b.rank);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.rolls, b.rolls);
}

}  // namespace
