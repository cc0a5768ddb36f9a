// Hard's own playout policy: the facts it reads off a move, that it only ever picks legal moves and
// with no weights is Normal move for move, and that the fitted tables play better than Normal (the
// reason Hard's playouts use them for its own seat).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "match/rules/computer_levels.h"
#include "match/rules/dice_rules.h"
#include "match/rules/hard_policy.h"
#include "match/rules/match_state.h"

namespace {

using rules::HardFeatures;

rules::MatchSetup Seats(int players) {
  rules::MatchSetup setup;
  setup.type = GameType::Local;
  setup.playerCount = players;
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  setup.seats = rules::PlanSeats(GameType::Local, players, ids, 0, 0);
  return setup;
}

const rules::Board& TwoSeatBoard() { return rules::Board::ForPlayerCount(2); }

// Seat 0's step `mySteps` as a step of the rival's path (area 3).
int RivalStep(int mySteps) { return TwoSeatBoard().StepOf(3, TwoSeatBoard().Path(1)[static_cast<std::size_t>(mySteps)]); }

bool CaptureCell(int mySteps) {
  return rules::IsCaptureCell(TwoSeatBoard().cell(TwoSeatBoard().Path(1)[static_cast<std::size_t>(mySteps)]).type);
}

constexpr int kDead = -2;

struct Placed {
  int seat;
  int marker;
  int step;  // on the seat's own path; -1 at home, kDead out of the match
};

struct FeatureCase {
  const char* name;
  std::vector<Placed> markers;  // every other marker stays at home
  int die;
  int marker;  // seat 0's marker whose move is read
  std::vector<std::pair<rules::HardFeature, float>> want;  // features not listed must be 0
};

rules::Match Started(const FeatureCase& c) {
  rules::StartPosition start;
  for (const Placed& p : c.markers) {
    rules::MarkerPos& m = start.seats[static_cast<std::size_t>(p.seat)].markers[static_cast<std::size_t>(p.marker)];
    m.dead = p.step == kDead;
    m.step = static_cast<std::int16_t>(p.step == kDead ? -1 : p.step);
  }
  start.firstTurn = 0;
  start.pendingDie = c.die;
  rules::Match match(TwoSeatBoard());
  match.Start(Seats(2), nullptr, &start);
  return match;
}

TEST(HardPolicy, ReadsTheFactsOfAMove) {
  // The cells the cases stand on are what they say.
  ASSERT_TRUE(CaptureCell(14) && CaptureCell(16) && CaptureCell(17) && CaptureCell(18) && CaptureCell(20));
  ASSERT_FALSE(CaptureCell(34));
  const int length = TwoSeatBoard().pathLength();
  const std::vector<FeatureCase> cases = {
      {"a plain move, nobody near", {{0, 0, 14}, {0, 1, 30}}, 4, 1,
       {{rules::kFeatProgress, 30.0f / static_cast<float>(length)}, {rules::kFeatDestSafeTrack, 1.0f}}},
      {"leaving home", {{0, 0, 14}}, 6, 1, {{rules::kFeatStart, 1.0f}, {rules::kFeatDestSafeTrack, 1.0f}}},
      {"a capture", {{0, 0, 14}, {0, 1, 30}, {2, 0, RivalStep(18)}}, 4, 0,
       {{rules::kFeatCapture, 1.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"capturing the rival's last marker in play",
       {{0, 0, 14}, {0, 1, 30}, {2, 0, RivalStep(18)}, {2, 1, kDead}, {2, 2, kDead}, {2, 3, kDead}}, 4, 0,
       {{rules::kFeatCapture, 1.0f}, {rules::kFeatCaptureLast, 1.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"stopping two and one cells ahead of rivals", {{0, 0, 14}, {0, 1, 30}, {2, 0, RivalStep(16)}, {2, 1, RivalStep(17)}}, 4, 0,
       {{rules::kFeatDestDanger, 2.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"escaping a rival behind", {{0, 0, 14}, {0, 1, 30}, {2, 0, RivalStep(11)}}, 4, 0,
       {{rules::kFeatOriginDanger, 1.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"joining an own marker on a capture cell", {{0, 0, 14}, {0, 1, 18}, {0, 2, 30}}, 4, 0,
       {{rules::kFeatFormBlock, 1.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"leaving a block, with a rival in reach ahead", {{0, 0, 14}, {0, 1, 14}, {0, 2, 30}, {2, 0, RivalStep(20)}}, 2, 0,
       {{rules::kFeatBreakBlock, 1.0f}, {rules::kFeatAttack, 1.0f}, {rules::kFeatProgress, 14.0f / static_cast<float>(length)}}},
      {"into the home column", {{0, 0, length - 8}, {0, 1, 30}}, 4, 0,
       {{rules::kFeatEnterColumn, 1.0f}, {rules::kFeatProgress, static_cast<float>(length - 8) / static_cast<float>(length)}}},
      {"into the goal", {{0, 0, length - 3}, {0, 1, 30}}, 3, 0,
       {{rules::kFeatGoal, 1.0f}, {rules::kFeatProgress, static_cast<float>(length - 3) / static_cast<float>(length)}}},
  };
  for (const FeatureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const rules::Match match = Started(c);
    ASSERT_EQ(match.phase(), rules::Phase::Choose);
    ASSERT_EQ(match.Legal(rules::Action::Choose(0, c.marker)), rules::Verdict::Ok);
    const HardFeatures f = rules::HardMoveFeatures(match, c.marker);
    HardFeatures want{};
    want[rules::kFeatNormal] = match.ComputerChoice() == c.marker ? 1.0f : 0.0f;
    for (const auto& [feature, value] : c.want) want[static_cast<std::size_t>(feature)] = value;
    for (int i = 0; i < rules::kHardFeatureCount; ++i) {
      EXPECT_FLOAT_EQ(f[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)]) << "feature " << i;
    }
  }
}

// Plays matches with `policySeat` choosing by the policy under `weights` and the others as Normal;
// returns that seat's first places. Every choice is also checked against the rules.
int PolicyFirstPlaces(int players, int matches, const HardFeatures& weights, bool zeroMustBeNormal) {
  const rules::MatchSetup setup = Seats(players);
  std::vector<int> seats;
  for (int i = 0; i < setup.seats.count; ++i) {
    if (!setup.seats.seats[static_cast<std::size_t>(i)].empty) seats.push_back(i);
  }
  rules::Match match(rules::Board::ForPlayerCount(players));
  rules::MatchRandom dice;
  const HardFeatures none{};
  int wins = 0;
  for (int m = 0; m < matches; ++m) {
    const int policySeat = seats[static_cast<std::size_t>(m) % seats.size()];
    dice.Seed(rules::MatchSeed(77, static_cast<std::uint64_t>(m)));
    match.Start(setup);
    while (match.phase() == rules::Phase::Roll || match.phase() == rules::Phase::Choose) {
      const int seat = match.turn();
      if (match.phase() == rules::Phase::Choose) {
        if (zeroMustBeNormal) {
          EXPECT_EQ(rules::HardPolicyChoice(match, none), match.ComputerChoice());
        }
        const int marker = seat == policySeat ? rules::HardPolicyChoice(match, weights) : match.ComputerChoice();
        if (match.Apply(rules::Action::Choose(seat, marker)) != rules::Verdict::Ok) {
          ADD_FAILURE() << "illegal choice " << marker << " of seat " << seat;
          return -1;
        }
        continue;
      }
      match.Apply(rules::Action::Roll(seat, rules::DrawDie(dice, match.AllHome(seat), match.SeatWeight(seat))));
    }
    std::array<int, rules::kMaxSeats> ranks{};
    match.FinalRanks(std::span<int>(ranks.data(), static_cast<std::size_t>(match.seatCount())));
    wins += ranks[static_cast<std::size_t>(policySeat)] == 1 ? 1 : 0;
  }
  return wins;
}

TEST(HardPolicy, OnlyLegalMovesAndWithoutWeightsItIsNormal) {
  for (int players : {2, 3, 4, 6}) {
    SCOPED_TRACE(players);
    EXPECT_GE(PolicyFirstPlaces(players, 200, rules::HardPolicyWeights(players), true), 0);
  }
}

TEST(HardPolicy, TheFittedTablesWinMoreThanNormalInTheSameSeat) {
  // The same matches (dice seeds and seats) played once with the seat as Normal and once by the
  // fitted policy: the policy must take clearly more first places (fitted: about 4 and 3 points).
  for (int players : {2, 4}) {
    SCOPED_TRACE(players);
    const int matches = 8000;
    const int normal = PolicyFirstPlaces(players, matches, HardFeatures{}, false);
    const int fitted = PolicyFirstPlaces(players, matches, rules::HardPolicyWeights(players), false);
    EXPECT_GT(fitted - normal, matches / 100) << "normal " << normal << " fitted " << fitted;
  }
}

}  // namespace
