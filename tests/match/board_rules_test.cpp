/*
 * Pins down the rules of movement and capture and the numbering shared with the server, mostly on
 * the four-area board. NextCell covers a single step, MoveDestination a whole die roll, and
 * CanStopOn what happens on a cell that others already occupy. Cells are addressed by area and
 * index, so the expected results can be followed by counting. The tables drive parameterised
 * tests, and each case name becomes part of its test name.
 */
#include "match/rules/board_rules.h"

#include <gtest/gtest.h>

namespace {

using rules::Board;
using rules::CellId;
using rules::kNoCell;
using rules::StopCheck;

const Board& Four() { return Board::ForAreaCount(4); }

TEST(BoardRules, ArrowLeadsOnlyItsOwnerHome) {
  const Board& b = Four();
  // The arrow is the fork in the track. The owner of the area turns off to index 14, while
  // everyone else carries on to index 8.
  const CellId arrow2 = b.area(2).arrowCell;
  EXPECT_EQ(rules::NextCell(b, arrow2, 2), b.CellAt(2, 14));
  EXPECT_EQ(rules::NextCell(b, arrow2, 1), b.CellAt(2, 8));
  EXPECT_EQ(rules::NextCell(b, arrow2, 3), b.CellAt(2, 8));
  // With the check switched off, even the owner stays on the outer track.
  EXPECT_EQ(rules::NextCell(b, arrow2, 2, /*checkCondition=*/false), b.CellAt(2, 8));
  // The goal is the end of the track and has no next cell.
  EXPECT_EQ(rules::NextCell(b, b.area(2).goalCell, 2), kNoCell);
}

struct DestinationCase {
  const char* name;
  // Index 0 is a convention of this table only. The test turns it into SpawnCell, since CellAt is
  // used just for indexes from 1.
  int fromArea, fromIndex;  // index 0: home spot 0 of fromArea
  int mover, die;
  int toArea, toIndex;      // toIndex -1: no destination
};

class MoveDestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(MoveDestinationTest, EndsWhereTheCountLeads) {
  const DestinationCase& c = GetParam();
  const Board& b = Four();
  const CellId from = c.fromIndex == 0 ? b.SpawnCell(c.fromArea, 0) : b.CellAt(c.fromArea, c.fromIndex);
  const CellId got = rules::MoveDestination(b, from, c.mover, c.die);
  if (c.toIndex < 0) {
    EXPECT_EQ(got, kNoCell);
  } else {
    EXPECT_EQ(got, b.CellAt(c.toArea, c.toIndex));
  }
}

// Indexes 1 to 13 form an area's outer track, and 14 to 19 lead its owner to the goal. From 12 a
// three counts 13, then 1 and 2 of the next area. From 5 a four takes the owner over 6, 7, 14 and
// 15, but another player over 6, 7, 8 and 9. The goal needs an exact count: from 16 a three lands
// on 19, while a four has no destination. A marker leaves home with a six and lands on 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveDestinationTest,
    ::testing::Values(DestinationCase{"HomeWithFive", 1, 0, 1, 5, 0, -1},
                      DestinationCase{"HomeWithSixEntersStart", 1, 0, 1, 6, 1, 9},
                      DestinationCase{"IntoNextArea", 1, 12, 1, 3, 2, 2},
                      DestinationCase{"OwnerTurnsAtArrow", 1, 5, 1, 4, 1, 15},
                      DestinationCase{"OtherPassesArrow", 1, 5, 2, 4, 1, 9},
                      DestinationCase{"ThreeBeforeGoalWithThree", 1, 16, 1, 3, 1, 19},
                      DestinationCase{"ThreeBeforeGoalWithFourCannotMove", 1, 16, 1, 4, 0, -1},
                      DestinationCase{"GoalGoesNowhere", 1, 19, 1, 1, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
  const char* name;
  CellType type;
  int others;
  // The expected pair says whether the marker may stop and how many others it captures.
  StopCheck want;
};

class CanStopOnTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(CanStopOnTest, BlocksAndCaptures) {
  const StopCase& c = GetParam();
  EXPECT_EQ(rules::CanStopOn(c.type, c.others), c.want);
}

// Only normal and arrow cells allow captures: a single marker there is taken, while two or more
// block the cell. The other types listed accept any tested number of markers and capture none.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanStopOnTest,
    ::testing::Values(StopCase{"EmptyNormal", CellType::Normal, 0, {true, 0}},
                      StopCase{"OneOnNormalIsCaptured", CellType::Normal, 1, {true, 1}},
                      StopCase{"ShieldOnNormalBlocks", CellType::Normal, 2, {false, 0}},
                      StopCase{"OneOnArrowIsCaptured", CellType::Arrow, 1, {true, 1}},
                      StopCase{"ShieldOnArrowBlocks", CellType::Arrow, 3, {false, 0}},
                      StopCase{"StarIsSafe", CellType::Star, 1, {true, 0}},
                      StopCase{"StarTakesAnyNumber", CellType::Star, 5, {true, 0}},
                      StopCase{"StartIsSafeEvenCrowded", CellType::StartPoint, 3, {true, 0}},
                      StopCase{"HomeColumnIsSafe", CellType::Color, 2, {true, 0}},
                      StopCase{"GoalIsSafe", CellType::Goal, 2, {true, 0}},
                      StopCase{"DecoIsSafe", CellType::Deco, 2, {true, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardRules, FindCellFailures) {
  const Board& b = Four();
  // Starts as true so that the check below proves FindCell wrote to it, and that a missing marker
  // is not flagged as an unknown cell.
  bool unknown = true;
  EXPECT_EQ(rules::FindCell(b, 1, 0, kNoCell, &unknown), kNoCell);  // a home spot needs its marker
  EXPECT_FALSE(unknown);
  EXPECT_EQ(rules::FindCell(b, 1, 20), kNoCell);
  EXPECT_EQ(rules::FindCell(b, 1, -3), kNoCell);
  EXPECT_EQ(rules::FindCell(b, 5, 3), kNoCell);  // no area 5 on the four-area board
  EXPECT_EQ(rules::FindCell(b, 0, 3), kNoCell);
  // The same area and index exist on the six-area board, so the failure above depends on the board
  // and not on the numbers alone.
  EXPECT_EQ(rules::FindCell(Board::ForAreaCount(6), 5, 3), Board::ForAreaCount(6).CellAt(5, 3));
}

TEST(BoardRules, ServerNumbering) {
  // A server cell is zone * 100 + index, so 3 and 12 give 312, and division and remainder by 100
  // undo it. Numbers below 100 are home cells. Markers use 10 as the factor: 4 * 10 + 4 = 44.
  EXPECT_EQ(rules::ServerCellIndex(3, 12), 312);
  EXPECT_EQ(rules::ZoneOfServerCell(312), 3);
  EXPECT_EQ(rules::CellIndexOfServerCell(312), 12);
  EXPECT_TRUE(rules::IsServerHomeCell(99));
  EXPECT_FALSE(rules::IsServerHomeCell(100));
  EXPECT_EQ(rules::ServerMarkerIndex(4, 4), 44);
  EXPECT_EQ(rules::ZoneOfServerMarker(44), 4);
  EXPECT_EQ(rules::MarkerIndexOfServerMarker(44), 4);
}

TEST(BoardRules, AreaMappingPutsTheUserInAreaOne) {
  // The zones are rotated until the user's comes first: for zone 3 the order 3, 4, 1, 2 fills
  // areas 1 to 4. ZoneOf goes the other way, from area 3 back to zone 1.
  const rules::AreaMapping four = rules::BuildAreaMapping(3, 4);
  EXPECT_EQ(four.AreaOf(3), 1);
  EXPECT_EQ(four.AreaOf(4), 2);
  EXPECT_EQ(four.AreaOf(1), 3);
  EXPECT_EQ(four.AreaOf(2), 4);
  EXPECT_EQ(four.ZoneOf(3), 1);
  // Two players sit two zones apart; the list still has four seats.
  for (int z = 1; z <= 4; ++z) {
    const rules::AreaMapping two = rules::BuildAreaMapping(z, 2);
    EXPECT_EQ(two.AreaOf(z), 1);
    // The expression is the zone two further on, wrapped into 1 to 4: zone 1 gives 3, and zone 4
    // gives 5 % 4 + 1 = 2. The opponent therefore sits in area 3, opposite the user.
    EXPECT_EQ(two.AreaOf((z + 1) % 4 + 1), 3);
  }
  // A user zone outside 1 to the player count yields an empty mapping, so callers can test for it.
  EXPECT_TRUE(rules::BuildAreaMapping(0, 4).empty());
  EXPECT_TRUE(rules::BuildAreaMapping(5, 4).empty());
  // The user in zone 6 takes area 1, so zone 1 wraps round to area 2.
  EXPECT_EQ(rules::BuildAreaMapping(6, 6).AreaOf(1), 2);
}

}  // namespace
