// The computer levels: their names, Easy's random legal moves that never stall at home, Normal as the
// fixed preferences (the same matches move for move), every level moving only legally (checked by
// the auditor), and Hard finding the move that clearly wins in fixed positions.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "match/event_recorder.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_auditor.h"
#include "match/rules/match_state.h"

namespace {

using rules::ComputerLevel;

// Hard with a small effort, for whole matches in tests (the same code; fewer playouts per choice).
int LightHard(ComputerLevel level, const rules::Match& match, std::uint64_t seed) {
  if (level != ComputerLevel::Hard) return rules::ChooseMove(level, match, seed);
  rules::HardSettings light;
  light.playoutsPerMove = 100;
  light.maxPlayouts = 200;
  light.roundSize = 25;
  return rules::HardChoice(match, seed, light);
}

rules::MatchSetup Seats(int players) {
  rules::MatchSetup setup;
  setup.type = GameType::Local;
  setup.playerCount = players;
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  setup.seats = rules::PlanSeats(GameType::Local, players, ids, 0, 0);
  return setup;
}

TEST(ComputerLevels, NamesReadBackAndNothingElseIsALevel) {
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
    ComputerLevel read = ComputerLevel::Normal;
    ASSERT_TRUE(rules::ParseComputerLevel(rules::ToString(level), read)) << rules::ToString(level);
    EXPECT_EQ(read, level);
  }
  for (const char* bad : {"", "Hard", "medium", "hard ", "easy,normal"}) {
    ComputerLevel read = ComputerLevel::Easy;
    EXPECT_FALSE(rules::ParseComputerLevel(bad, read)) << bad;
    EXPECT_EQ(read, ComputerLevel::Easy);
  }
}

// With every seat Normal the level loop plays the very match the playout plays: same throws, moves
// and events, for several seeds and board sizes.
TEST(ComputerLevels, NormalEverywherePlaysTheSameMatchesAsThePlayout) {
  for (int players : {2, 4, 6}) {
    for (std::uint64_t seed : {1ull, 77ull, 90210ull}) {
      SCOPED_TRACE(std::to_string(players) + " players, seed " + std::to_string(seed));
      const rules::Board& board = rules::Board::ForPlayerCount(players);
      matchtest::EventRecorder plain, levelled;
      rules::Match a(board), b(board);
      a.Start(Seats(players), &plain);
      b.Start(Seats(players), &levelled);
      rules::MatchRandom da(seed), db(seed);
      a.PlayOut(da, {}, 100000, &plain);
      const std::array<ComputerLevel, 6> normal{ComputerLevel::Normal, ComputerLevel::Normal, ComputerLevel::Normal,
                                                ComputerLevel::Normal, ComputerLevel::Normal, ComputerLevel::Normal};
      rules::PlayOutWithLevels(b, db, normal, seed, 100000, &levelled);
      EXPECT_TRUE(b.over());
      EXPECT_EQ(plain.lines, levelled.lines);
    }
  }
}

// Every level moves only legally, whichever seat it plays: the auditor replays each match (Normal
// seats are also held to the fixed preferences).
TEST(ComputerLevels, EveryLevelOnlyMakesLegalMoves) {
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
    for (int players : {2, 4}) {
      SCOPED_TRACE(std::string(rules::ToString(level)) + ", " + std::to_string(players) + " players");
      const rules::MatchSetup setup = Seats(players);
      std::array<ComputerLevel, 6> levels{};
      levels.fill(ComputerLevel::Normal);
      rules::MatchAuditor auditor;
      auditor.SetExpectComputerChoice(true);
      // The level plays the first seat, and every seat in its own match below.
      for (int seat = 0; seat < setup.seats.count; ++seat) {
        const bool mine = seat == 0 || level == ComputerLevel::Easy;
        levels[static_cast<std::size_t>(seat)] = mine ? level : ComputerLevel::Normal;
        auditor.SetFreeChoiceSeat(seat, mine && level != ComputerLevel::Normal);
      }
      const int matches = level == ComputerLevel::Hard ? 2 : 20;
      for (int m = 0; m < matches; ++m) {
        rules::Match match(rules::Board::ForPlayerCount(players));
        match.Start(setup, &auditor);
        rules::MatchRandom dice(rules::MatchSeed(5, static_cast<std::uint64_t>(m)));
        rules::PlayOutWithLevels(match, dice, levels, static_cast<std::uint64_t>(m), 100000, &auditor, LightHard);
        EXPECT_TRUE(match.over());
      }
      EXPECT_TRUE(auditor.ok()) << (auditor.violations().empty() ? "" : auditor.violations().front());
      EXPECT_EQ(auditor.matchesEnded(), matches);
      EXPECT_GT(auditor.moves(), 0);
    }
  }
}

// A two-seat match (seats 0 and 2, areas 1 and 3) started from a position, seat 0 on turn with a
// face already thrown.
struct Position {
  rules::StartPosition start;
  int die = 0;
};

rules::Match Started(const Position& p) {
  rules::StartPosition start = p.start;
  start.firstTurn = 0;
  start.pendingDie = p.die;
  rules::Match match(rules::Board::ForPlayerCount(2));
  match.Start(Seats(2), nullptr, &start);
  return match;
}

// Steps of seat 0's path (area 1) as seen from the rival's path (area 3).
int RivalStep(int mySteps) {
  const rules::Board& board = rules::Board::ForPlayerCount(2);
  return board.StepOf(3, board.Path(1)[static_cast<std::size_t>(mySteps)]);
}

void InGoal(rules::StartPosition::SeatPosition& seat, int marker, int score) {
  seat.markers[static_cast<std::size_t>(marker)].goal = true;
  seat.markers[static_cast<std::size_t>(marker)].step = static_cast<std::int16_t>(rules::Board::ForPlayerCount(2).pathLength());
  seat.goalScore[static_cast<std::size_t>(marker)] = score;
}

void Dead(rules::StartPosition::SeatPosition& seat, int marker) { seat.markers[static_cast<std::size_t>(marker)].dead = true; }

void At(rules::StartPosition::SeatPosition& seat, int marker, int step) {
  seat.markers[static_cast<std::size_t>(marker)].step = static_cast<std::int16_t>(step);
}

bool CaptureCell(int mySteps) {
  const rules::Board& board = rules::Board::ForPlayerCount(2);
  return rules::IsCaptureCell(board.cell(board.Path(1)[static_cast<std::size_t>(mySteps)]).type);
}

struct HardCase {
  const char* name;
  Position position;
  int want;         // the marker Hard must move
  int normalMoves;  // what Normal moves instead (the position is not one the fixed list gets right)
};

std::vector<HardCase> HardCases() {
  std::vector<HardCase> cases;
  {
    // The deciding capture: the rival's last marker, eight cells from its goal, stands six ahead of
    // marker 1. Taking it ends the match with seat 0 ahead (equal goals, scored first); left alone it
    // brings the rival a third goal and the match. Normal leaves home with marker 0 instead.
    Position p;
    p.die = 6;
    auto& me = p.start.seats[0];
    auto& rival = p.start.seats[2];
    At(me, 1, 16);
    InGoal(me, 2, 116);
    InGoal(me, 3, 115);
    InGoal(rival, 0, 114);
    InGoal(rival, 1, 113);
    Dead(rival, 2);
    At(rival, 3, RivalStep(22));
    p.start.goalCounter = 112;
    cases.push_back({"TheDecidingCapture", p, 1, 0});
  }
  {
    // The move into the goal: marker 1 can finish; marker 0 could capture the rival's last marker,
    // but that would end the match with the rival ahead on goals (three against two). After the goal
    // seat 0 leads on equal goals, having scored first.
    Position p;
    p.die = 3;
    auto& me = p.start.seats[0];
    auto& rival = p.start.seats[2];
    At(me, 0, 15);
    At(me, 1, rules::Board::ForPlayerCount(2).pathLength() - 3);
    InGoal(me, 2, 116);
    InGoal(me, 3, 115);
    InGoal(rival, 0, 114);
    InGoal(rival, 1, 113);
    InGoal(rival, 2, 112);
    At(rival, 3, RivalStep(18));
    p.start.goalCounter = 111;
    cases.push_back({"TheMoveIntoTheGoal", p, 1, 0});
  }
  {
    // Not stopping just ahead of two waiting rivals: marker 0 would pass them and stand one and two
    // cells in front of them; marker 1 has a move to a safe star far from every rival (and marker 0,
    // behind the rivals, is out of their reach where it stands). Early in the match, nobody in the
    // goal: a marker lost now is a quarter of the seat's match.
    Position p;
    p.die = 4;
    auto& me = p.start.seats[0];
    auto& rival = p.start.seats[2];
    At(me, 0, 14);
    At(me, 1, 30);
    At(rival, 0, RivalStep(16));
    At(rival, 1, RivalStep(17));
    cases.push_back({"NotNextToAWaitingRival", p, 1, 0});
  }
  return cases;
}

TEST(ComputerLevels, HardFindsTheMoveThatClearlyWins) {
  // The positions mean what they say: the stops that capture or threaten are on capture cells.
  ASSERT_TRUE(CaptureCell(22));
  ASSERT_EQ(RivalStep(22), 48);
  ASSERT_TRUE(CaptureCell(18));
  ASSERT_TRUE(CaptureCell(14) && CaptureCell(16) && CaptureCell(17) && CaptureCell(18) && !CaptureCell(34));
  for (const HardCase& c : HardCases()) {
    SCOPED_TRACE(c.name);
    const rules::Match match = Started(c.position);
    ASSERT_EQ(match.phase(), rules::Phase::Choose);
    ASSERT_EQ(match.turn(), 0);
    EXPECT_EQ(match.ComputerChoice(), c.normalMoves);
    for (std::uint64_t seed : {1ull, 2ull, 3ull}) {
      EXPECT_EQ(rules::ChooseMove(ComputerLevel::Hard, match, seed), c.want) << "seed " << seed;
    }
  }
}

TEST(ComputerLevels, HardIsTheSameForTheSameSeed) {
  for (std::uint64_t seed : {4ull, 5ull}) {
    rules::Match a(rules::Board::ForPlayerCount(2)), b(rules::Board::ForPlayerCount(2));
    matchtest::EventRecorder ra, rb;
    a.Start(Seats(2), &ra);
    b.Start(Seats(2), &rb);
    const std::array<ComputerLevel, 3> levels{ComputerLevel::Hard, ComputerLevel::Normal, ComputerLevel::Hard};
    rules::MatchRandom da(seed), db(seed);
    rules::PlayOutWithLevels(a, da, levels, seed, 100000, &ra, LightHard);
    rules::PlayOutWithLevels(b, db, levels, seed, 100000, &rb, LightHard);
    EXPECT_EQ(ra.lines, rb.lines);
    // The full effort too, for one choice of a position reached on the way.
    rules::Match c(rules::Board::ForPlayerCount(2));
    c.Start(Seats(2));
    rules::MatchRandom dc(seed);
    while (c.phase() != rules::Phase::Choose && !c.over()) {
      c.Apply(rules::Action::Roll(c.turn(), dc.UniformInt(1, 6)));
    }
    if (c.phase() == rules::Phase::Choose) {
      EXPECT_EQ(rules::ChooseMove(ComputerLevel::Hard, c, seed), rules::ChooseMove(ComputerLevel::Hard, c, seed));
    }
  }
}

TEST(ComputerLevels, EasyLeavesHomeWhenItCanAndOtherwiseMovesAtRandom) {
  // A six with markers 0 and 1 on the board and 2 and 3 at home: Easy always brings one out.
  Position six;
  six.die = 6;
  At(six.start.seats[0], 0, 5);
  At(six.start.seats[0], 1, 20);
  At(six.start.seats[2], 0, RivalStep(40));
  const rules::Match sixMatch = Started(six);
  ASSERT_EQ(sixMatch.phase(), rules::Phase::Choose);
  // Three plain moves with a 3: over many seeds Easy picks each of them, and nothing else.
  Position three = six;
  three.die = 3;
  At(three.start.seats[0], 2, 30);
  const rules::Match threeMatch = Started(three);
  ASSERT_EQ(threeMatch.phase(), rules::Phase::Choose);
  std::set<int> picked;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    EXPECT_EQ(rules::ChooseMove(ComputerLevel::Easy, sixMatch, seed), 2);
    const int k = rules::ChooseMove(ComputerLevel::Easy, threeMatch, seed);
    EXPECT_EQ(threeMatch.Legal(rules::Action::Choose(0, k)), rules::Verdict::Ok);
    picked.insert(k);
  }
  EXPECT_EQ(picked, (std::set<int>{0, 1, 2}));
}

TEST(ComputerLevels, NoChoiceIsMadeWhenTheSeatNeedNotChoose) {
  rules::Match match(rules::Board::ForPlayerCount(2));
  match.Start(Seats(2));
  ASSERT_EQ(match.phase(), rules::Phase::Roll);
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
    EXPECT_EQ(rules::ChooseMove(level, match, 1), -1) << rules::ToString(level);
  }
}

}  // namespace
