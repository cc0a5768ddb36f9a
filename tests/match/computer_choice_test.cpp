/*
 * Checks which marker the computer picks for a die value, and the move list that the pick is made
 * from. Each test places markers by their step along area 1's path, and Choose generates the
 * options and hands them to ChooseMarker. Leaving home, capturing and reaching the goal rank
 * equally above a plain move, and the lowest marker index wins within a rank. Results are
 * zero-based indices, with -1 for no legal move.
 */
#include "match/rules/computer_choice.h"

#include <gtest/gtest.h>

#include <map>

#include "match/rules/move_generator.h"

namespace {

using rules::Board;
using rules::CellId;
using rules::MarkerPos;

// A seat of area 1 on the four-area board and the markers of other players by cell.
struct Position {
  std::array<MarkerPos, 4> mine{};
  std::map<CellId, int> others;

  Position() {
    // Step -1 means at home, 0 is the start cell and 56 the goal, so a test sets just the markers
    // it needs elsewhere.
    for (auto& m : mine) m.step = -1;
  }
  int Choose(int die) const {
    const Board& b = Board::ForAreaCount(4);
    // The callback tells the generator how many markers of other players stand on a cell. Cells
    // absent from the map count as 0; 1 can be captured and 2 block the cell.
    const rules::MoveList moves = rules::GenerateMoves(b, b.Path(1).data(), mine, die, [&](CellId c) {
      auto it = others.find(c);
      return it == others.end() ? 0 : it->second;
    });
    return rules::ChooseMarker(moves.options);
  }
  CellId StepCell(int step) const { return Board::ForAreaCount(4).Path(1)[static_cast<std::size_t>(step)]; }
};

// The path length on four areas: 4 + 13 * 3 + 7 + 6.
constexpr int kGoal = 56;

TEST(ComputerChoice, LeavingHomeBeatsAPlainMove) {
  Position p;
  p.mine[0].step = 10;  // plain move with a 6
  EXPECT_EQ(p.Choose(6), 1);
}

TEST(ComputerChoice, FirstMarkerLeavingHomeBeatsALaterCapture) {
  Position p;
  p.mine[1].step = 2;
  p.mine[2].step = 3;
  p.others[p.StepCell(9)] = 1;  // marker 3 would capture with a 6
  // Marker 1 leaves home and marker 3 captures at step 3 + 6 = 9. Both rank alike, so the order
  // decides.
  EXPECT_EQ(p.Choose(6), 0);
}

TEST(ComputerChoice, FirstInOrderWinsBetweenCaptureAndGoal) {
  Position p;
  p.mine[0].step = 20;
  p.others[p.StepCell(24)] = 1;  // marker 1 captures with a 4
  p.mine[1].step = kGoal - 4;    // marker 2 reaches the goal with a 4
  EXPECT_EQ(p.Choose(4), 0);
}

TEST(ComputerChoice, GoalIsChosenWhenItComesFirst) {
  Position p;
  p.mine[0].step = kGoal - 4;
  p.mine[1].step = 20;
  p.others[p.StepCell(24)] = 1;
  EXPECT_EQ(p.Choose(4), 0);
  p.mine[0].step = 20;
  p.mine[1].step = kGoal - 4;
  p.others.clear();
  // With the capture gone, marker 1 has a plain move to step 24, and the later marker's goal at 52
  // + 4 = 56 beats it.
  EXPECT_EQ(p.Choose(4), 1);
}

TEST(ComputerChoice, BlockedDestinationIsNeverChosen) {
  Position p;
  p.mine[0].step = 7;
  p.others[p.StepCell(10)] = 2;  // a shield three cells ahead, on a plain track cell
  // A plain cell makes sure that the pair of markers causes the block, not a special cell type.
  ASSERT_EQ(Board::ForAreaCount(4).cell(p.StepCell(10)).type, CellType::Normal);
  p.mine[1].step = 12;
  EXPECT_EQ(p.Choose(3), 1);
  p.mine[1].step = -1;
  // Marker 1 is still blocked and the others are at home, which a 3 cannot leave.
  EXPECT_EQ(p.Choose(3), -1);
}

TEST(ComputerChoice, PlainMoveIsTheFirstLegalOne) {
  Position p;
  p.mine[0].step = kGoal - 2;  // would pass the goal with a 5
  p.mine[1].dead = true;
  p.mine[2].step = 7;
  p.mine[3].step = 30;
  // Marker 1 would land on 54 + 5 = 59, past 56, and marker 2 is dead, so marker 3 moves to step
  // 12.
  EXPECT_EQ(p.Choose(5), 2);
}

TEST(ComputerChoice, NothingToMove) {
  Position p;
  p.mine[0].goal = true;
  p.mine[0].step = kGoal;
  p.mine[1].dead = true;
  EXPECT_EQ(p.Choose(5), -1);
}

TEST(MoveGenerator, CountsMovableAndStartableMarkers) {
  Position p;
  p.mine[0].step = 3;
  p.mine[2].step = 50;  // 6 more to the goal
  const Board& b = Board::ForAreaCount(4);
  auto none = [](CellId) { return 0; };
  const rules::MoveList six = rules::GenerateMoves(b, b.Path(1).data(), p.mine, 6, none);
  // Markers at home are not counted as movable even with a six; they show up in firstStartable
  // instead.
  EXPECT_EQ(six.movableCount, 2);
  EXPECT_EQ(six.lastMovable, 2);
  EXPECT_EQ(six.firstStartable, 1);
  EXPECT_TRUE(six.options[2].destinationIsGoal);
  EXPECT_EQ(six.options[1].destination, b.area(1).startCell);
  const rules::MoveList five = rules::GenerateMoves(b, b.Path(1).data(), p.mine, 5, none);
  // A five still moves both markers, to steps 8 and 55, but no marker can leave home.
  EXPECT_EQ(five.movableCount, 2);
  EXPECT_EQ(five.firstStartable, -1);
  EXPECT_EQ(five.options[1].destination, rules::kNoCell);
}

}  // namespace
