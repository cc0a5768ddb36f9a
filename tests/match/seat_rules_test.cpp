#include "match/rules/seat_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rules::TurnSeat;

std::vector<int> Ids(const rules::SeatPlan& plan) {
  std::vector<int> out;
  for (int i = 0; i < plan.count; ++i) out.push_back(plan.seats[static_cast<std::size_t>(i)].userId);
  return out;
}
std::vector<int> Colors(const rules::SeatPlan& plan) {
  std::vector<int> out;
  for (int i = 0; i < plan.count; ++i) out.push_back(plan.seats[static_cast<std::size_t>(i)].colorIndex);
  return out;
}

struct PlanCase {
  const char* name;
  GameType type;
  int playerCount;
  std::vector<int> records;
  int startColor;
  std::vector<int> ids;
  std::vector<int> colors;
};

class PlanSeatsTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanSeatsTest, BuildsTheSeatList) {
  const PlanCase& c = GetParam();
  const rules::SeatPlan plan = rules::PlanSeats(c.type, c.playerCount, c.records, 100, c.startColor);
  EXPECT_EQ(Ids(plan), c.ids);
  EXPECT_EQ(Colors(plan), c.colors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanSeatsTest,
    ::testing::Values(
        // Two people share a device: player 1, empty, player 2 (areas 1 and 3, colours 0 and 2).
        PlanCase{"LocalTwo", GameType::Local, 2, {0, 1}, 0, {0, -1, 1}, {0, 1, 2}},
        PlanCase{"LocalSixNoWrap", GameType::Local, 6, {0, 1, 2, 3, 4, 5}, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        // The user against the computer: computer seats are added with ids 1.. (or 3 opposite).
        PlanCase{"AiTwo", GameType::AI, 2, {100}, 2, {100, -1, 3, -1}, {2, 3, 0, 1}},
        PlanCase{"AiThree", GameType::AI, 3, {100}, 3, {100, 1, 2}, {3, 0, 1}},
        PlanCase{"AiFour", GameType::AI, 4, {100}, 1, {100, 1, 2, 3}, {1, 2, 3, 0}},
        // A continued save fills every seat without records.
        PlanCase{"LoadedTwo", GameType::Local, 2, {}, 0, {1, -1, 3, -1}, {0, 1, 2, 3}},
        PlanCase{"LoadedFive", GameType::Local, 5, {}, 0, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SeatRules, ComputerSeatsAreEveryoneButTheUser) {
  // The first accounts of a server have ids the added computer seats also carry: a computer seat is
  // one because it was added as one.
  for (int user : {1, 2, 3, 100}) {
    SCOPED_TRACE("user " + std::to_string(user));
    for (int players : {2, 4}) {
      const rules::SeatPlan ai = rules::PlanSeats(GameType::AI, players, std::vector<int>{user}, user, 0);
      EXPECT_FALSE(ai.seats[0].isAI);
      EXPECT_EQ(ai.seats[0].userId, user);
      int computers = 0;
      for (int i = 1; i < ai.count; ++i) {
        const rules::SeatSetup& s = ai.seats[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.isAI, !s.empty) << "seat " << i;
        computers += s.isAI ? 1 : 0;
      }
      EXPECT_EQ(computers, players - 1);
    }
  }
  const rules::SeatPlan local = rules::PlanSeats(GameType::Local, 3, std::vector<int>{0, 1, 2}, 100, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(local.seats[static_cast<std::size_t>(i)].isAI);
}

TEST(SeatRules, OnlineRecordsArePaddedToFour) {
  const rules::RecordLayout three = rules::LayoutRecords(3, false);
  EXPECT_EQ(three.count, 4);
  EXPECT_EQ(three.record[3], -1);
  // Two records sit opposite each other, with no padding.
  const rules::RecordLayout two = rules::LayoutRecords(2, false);
  ASSERT_EQ(two.count, 3);
  EXPECT_EQ(two.record[0], 0);
  EXPECT_EQ(two.record[1], -1);
  EXPECT_EQ(two.record[2], 1);
  EXPECT_EQ(rules::LayoutRecords(3, true).count, 3);
}

TEST(SeatRules, TurnPassesInListOrderSkippingEmptyAndFinished) {
  // Two players at positions 0 and 2 alternate.
  std::vector<TurnSeat> two{{false, false}, {true, false}, {false, false}};
  EXPECT_EQ(rules::NextTurnSeat(two, -1, 0, 2), 0);
  EXPECT_EQ(rules::NextTurnSeat(two, 0, 0, 2), 2);
  EXPECT_EQ(rules::NextTurnSeat(two, 2, 0, 2), 0);

  std::vector<TurnSeat> four{{false, false}, {false, true}, {false, false}, {false, false}};
  EXPECT_EQ(rules::NextTurnSeat(four, 0, 1, 4), 2);
  EXPECT_EQ(rules::NextTurnSeat(four, 3, 1, 4), 0);
  // With three of four finished there is no next player, even if the last could still move.
  EXPECT_EQ(rules::NextTurnSeat(four, 0, 3, 4), -1);
  // A player follows itself only when everyone else is finished or empty.
  std::vector<TurnSeat> alone{{false, true}, {false, false}, {true, false}, {false, true}};
  EXPECT_EQ(rules::NextTurnSeat(alone, 1, 2, 4), 1);
  std::vector<TurnSeat> none{{false, true}, {true, false}};
  EXPECT_EQ(rules::NextTurnSeat(none, 0, 1, 3), -1);
}

TEST(SeatRules, RanksFollowTheScores) {
  // Two in the goal and two dead (116 + 115) while the other player has one in the goal (114).
  std::vector<int> scores{116 + 115, 0, 114};
  EXPECT_EQ(rules::RankOnFinish(scores, 0, 2), 1);
  // That opponent later finishes with three in the goal: it ranks first as well.
  scores[2] = 114 + 113 + 112;
  EXPECT_EQ(rules::RankOnFinish(scores, 2, 1), 1);
  // Losing all four markers takes the badge 4 on the four-seat board whatever the number of players,
  // and the last place on the boards of five and six.
  std::vector<int> lost{0, 0, 116};
  EXPECT_EQ(rules::RankOnFinish(lost, 0, 4), 4);
  EXPECT_EQ(rules::RankOnFinish(lost, 0, 4, 2), 4);
  EXPECT_EQ(rules::RankOnFinish(lost, 0, 4, 5), 5);
  EXPECT_EQ(rules::RankOnFinish(lost, 0, 4, 6), 6);
  // Equal scores share a rank.
  std::vector<int> equal{116, 116, 0};
  EXPECT_EQ(rules::RankByScore(equal, 0), 1);
  EXPECT_EQ(rules::RankByScore(equal, 1), 1);
  EXPECT_EQ(rules::RankByScore(equal, 2), 3);
}

}  // namespace
