#include "match/rules/turn_rules.h"

#include <gtest/gtest.h>

namespace {

using rules::CheckResult;
using rules::MoveDecision;

struct CheckCase {
  const char* name;
  int die, movable, lastMovable, firstStartable;
  CheckResult want;
};

class CheckMovesTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMovesTest, DecidesWhatFollowsTheThrow) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(rules::CheckMoves(c.die, c.movable, c.lastMovable, c.firstStartable), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckMovesTest,
    ::testing::Values(
        // All markers at home: a 3 passes the turn, a 6 takes the first marker out by itself.
        CheckCase{"HomeAndThree", 3, 0, -1, -1, {MoveDecision::NoMove, -1}},
        CheckCase{"HomeAndSix", 6, 0, -1, 0, {MoveDecision::MoveAtOnce, 0}},
        // A six with nothing to move and nobody able to leave home passes the turn.
        CheckCase{"SixNothingToDo", 6, 0, -1, -1, {MoveDecision::NoMove, -1}},
        // A six with a marker on the board and one at home: the player chooses.
        CheckCase{"SixWithChoice", 6, 1, 2, 0, {MoveDecision::Choose, -1}},
        CheckCase{"SixOneMovableNoneHome", 6, 1, 3, -1, {MoveDecision::MoveAtOnce, 3}},
        CheckCase{"OneMovable", 4, 1, 1, -1, {MoveDecision::MoveAtOnce, 1}},
        CheckCase{"TwoMovable", 4, 2, 3, -1, {MoveDecision::Choose, -1}},
        CheckCase{"NoneMovable", 2, 0, -1, -1, {MoveDecision::NoMove, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnRules, ThirdSixForfeits) {
  EXPECT_FALSE(rules::ForfeitsTurn(1));
  EXPECT_FALSE(rules::ForfeitsTurn(2));
  EXPECT_TRUE(rules::ForfeitsTurn(3));
}

TEST(TurnRules, ExtraRolls) {
  using R = rules::ExtraRollReason;
  EXPECT_EQ(rules::ExtraRollFor(true, false, false, false), R::Capture);
  EXPECT_EQ(rules::ExtraRollFor(false, true, false, false), R::Goal);
  EXPECT_EQ(rules::ExtraRollFor(false, false, true, false), R::Six);
  EXPECT_EQ(rules::ExtraRollFor(false, true, true, false), R::Goal);
  // A six that brings the last marker home finishes the player: no extra roll.
  EXPECT_EQ(rules::ExtraRollFor(false, true, true, true), std::nullopt);
  EXPECT_EQ(rules::ExtraRollFor(false, false, false, false), std::nullopt);
}

}  // namespace
