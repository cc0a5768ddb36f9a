/*
 * Checks the board geometry and its links for the boards with four, five and six areas. A
 * parameterized fixture fetches the board for each area count, and the tests follow its links cell
 * by cell, comparing what they find with the lookups, each area's path and the drawn coordinates.
 * The expected numbers come from one layout per area: four spawn cells at index 0, track cells 1
 * to 13 and home column cells 14 to 19. Two plain tests at the end pin the four-area board to
 * exact coordinates and check which board a player count gets.
 */
#include "match/rules/board_topology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "match/rules/board_rules.h"

namespace {

using rules::Board;
using rules::CellId;
using rules::kNoCell;

class BoardTopologyTest : public ::testing::TestWithParam<int> {
 protected:
  const Board& board() const { return Board::ForAreaCount(GetParam()); }
};

TEST_P(BoardTopologyTest, EveryAreaHasTheAuthoredCells) {
  const Board& b = board();
  ASSERT_EQ(b.areaCount(), GetParam());
  // 23 cells per area are 4 spawn cells, 13 track cells and 6 home column cells, so the boards
  // have 92, 115 and 138 cells.
  EXPECT_EQ(b.cellCount(), GetParam() * 23);
  for (int a = 1; a <= b.areaCount(); ++a) {
    const rules::AreaInfo& area = b.area(a);
    for (int s = 0; s < 4; ++s) {
      // The four spawn cells share index 0 and differ by spawnSlot. They have no default link, so
      // a walk along default links cannot start from one.
      const rules::CellInfo& spot = b.cell(area.spawn[static_cast<std::size_t>(s)]);
      EXPECT_EQ(spot.type, CellType::Spawn);
      EXPECT_EQ(spot.index, 0);
      EXPECT_EQ(spot.area, a);
      EXPECT_EQ(spot.spawnSlot, s);
      EXPECT_EQ(spot.defaultNext, kNoCell);
    }
    // Track cells 1..13 are walked from the first cell along default links, inside the area.
    CellId at = area.firstCell;
    for (int index = 1; index <= 13; ++index) {
      const rules::CellInfo& c = b.cell(at);
      EXPECT_EQ(c.area, a);
      EXPECT_EQ(c.index, index);
      const CellType want = index == 9 ? CellType::StartPoint
                            : index == 7 ? CellType::Arrow
                            : index == 4 ? CellType::Star
                                         : CellType::Normal;
      EXPECT_EQ(c.type, want) << "area " << a << " index " << index;
      // After the 13th pass this holds the link out of index 13, which the check below the loop
      // compares with the next area's first cell. The last area wraps round to area 1.
      at = c.defaultNext;
    }
    // ... and the track goes on into the next area.
    EXPECT_EQ(at, b.area(a % b.areaCount() + 1).firstCell);
    EXPECT_EQ(b.cell(area.startCell).index, 9);
    // The arrow cell has two ways out: its default link goes on along the track to index 8, and
    // its condition link turns into the home column.
    EXPECT_EQ(b.cell(area.arrowCell).conditionNext, area.goalRoad[0]);
    for (int i = 0; i < 6; ++i) {
      const rules::CellInfo& c = b.cell(area.goalRoad[static_cast<std::size_t>(i)]);
      EXPECT_EQ(c.index, 14 + i);
      EXPECT_EQ(c.type, i == 5 ? CellType::Goal : CellType::Color);
      // The goal ends the column. The conditional keeps goalRoad[6] from being read when i is 5.
      EXPECT_EQ(c.defaultNext, i == 5 ? kNoCell : area.goalRoad[static_cast<std::size_t>(i + 1)]);
    }
  }
}

TEST_P(BoardTopologyTest, PathRunsFromStartAroundToTheOwnGoal) {
  const Board& b = board();
  const int n = b.areaCount();
  // A marker takes 4 steps from index 9 to 13, 13 through each other area, 7 to its own arrow at
  // index 7 and 6 up the column. With four areas that is 4 + 39 + 7 + 6 = 56 steps.
  EXPECT_EQ(b.pathLength(), 4 + 13 * (n - 1) + 7 + 6);
  for (int a = 1; a <= n; ++a) {
    auto path = b.Path(a);
    // The path includes the start cell as step 0, so it holds one cell more than its number of
    // steps. The fixed positions read below depend on this size.
    ASSERT_EQ(static_cast<int>(path.size()), b.pathLength() + 1);
    EXPECT_EQ(path.front(), b.area(a).startCell);
    EXPECT_EQ(path[static_cast<std::size_t>(4 + 13 * (n - 1) + 7)], b.area(a).arrowCell);
    EXPECT_EQ(path.back(), b.area(a).goalCell);
    for (std::size_t s = 1; s < path.size(); ++s) {
      // The path has to agree with the single-step rule for this owner, and StepOf has to invert
      // it. That also means no cell can appear at two steps after the start.
      EXPECT_EQ(path[s], rules::NextCell(b, path[s - 1], a));
      EXPECT_EQ(b.StepOf(a, path[s]), static_cast<int>(s));
    }
    // Only the owner's markers reach its home column.
    for (int other = 1; other <= n; ++other) {
      if (other == a) continue;
      for (CellId c : b.Path(other)) {
        const rules::CellInfo& info = b.cell(c);
        if (info.area == a) {
          // Another player's path crosses this area on the track alone, so its indices here stay
          // at 13 or below.
          EXPECT_LT(info.index, 14);
        }
      }
    }
  }
}

TEST_P(BoardTopologyTest, CellsDoNotOverlapAndFitTheRadius) {
  const Board& b = board();
  auto cells = b.cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_LE(std::fabs(cells[i].x), b.radius());
    EXPECT_LE(std::fabs(cells[i].y), b.radius());
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      const float d = std::hypot(cells[i].x - cells[j].x, cells[i].y - cells[j].y);
      // Cell centres lie at least one unit apart; 0.99 leaves room for float rounding. Each pair
      // is compared once.
      EXPECT_GE(d, 0.99f) << "cells " << i << " and " << j;
    }
  }
}

TEST_P(BoardTopologyTest, CellsFaceTheirNextCell) {
  const Board& b = board();
  for (const rules::CellInfo& c : b.cells()) {
    // Spawn cells and goals have no next cell to face.
    if (c.defaultNext == kNoCell) continue;
    const rules::CellInfo& n = b.cell(c.defaultNext);
    const float dx = n.x - c.x, dy = n.y - c.y;
    // Y grows downwards, so DOWN means a positive dy. LEFT and RIGHT must also be the dominant
    // direction, while UP and DOWN need just the right sign, which leaves room for the slanted
    // arms of a board that is not a cross.
    switch (c.facing) {
      case MoveDirType::RIGHT: EXPECT_GT(dx, 0.0f); EXPECT_GE(std::fabs(dx), std::fabs(dy)); break;
      case MoveDirType::LEFT: EXPECT_LT(dx, 0.0f); EXPECT_GE(std::fabs(dx), std::fabs(dy)); break;
      case MoveDirType::DOWN: EXPECT_GT(dy, 0.0f); break;
      case MoveDirType::UP: EXPECT_LT(dy, 0.0f); break;
      case MoveDirType::__MAX__: ADD_FAILURE(); break;
    }
  }
}

TEST_P(BoardTopologyTest, LookupByAreaAndIndexAgreesWithTheWalk) {
  const Board& b = board();
  for (int a = 1; a <= b.areaCount(); ++a) {
    for (int index = 1; index <= 19; ++index) {
      EXPECT_EQ(rules::FindCell(b, a, index), b.CellAt(a, index)) << a << "," << index;
    }
    const CellId spawn = b.SpawnCell(a, 2);
    // Area and index 0 fit four spawn cells at once, so the wanted spawn cell is passed in to tell
    // them apart.
    EXPECT_EQ(rules::FindCell(b, a, 0, spawn), spawn);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTopologyTest, ::testing::Values(4, 5, 6));

TEST(BoardTopology, ClassicBoardIsTheCross) {
  const Board& b = Board::ForAreaCount(4);
  // Area 1's arm points down; its start cell is on the inward column, one row from the arm's end.
  const rules::CellInfo& start = b.cell(b.area(1).startCell);
  EXPECT_FLOAT_EQ(start.x, -1.0f);
  EXPECT_FLOAT_EQ(start.y, 6.0f);
  const rules::CellInfo& arrow = b.cell(b.area(2).arrowCell);
  // These two use an absolute tolerance because EXPECT_FLOAT_EQ against 0 would reject even a tiny
  // rounding residue.
  EXPECT_NEAR(arrow.x, -7.0f, 1e-5);
  EXPECT_NEAR(arrow.y, 0.0f, 1e-5);
  // The outermost centres lie 7 units from the middle and half a cell reaches beyond them, which
  // gives 7.5.
  EXPECT_FLOAT_EQ(b.radius(), 7.5f);
}

TEST(BoardTopology, PlayerCountsPickTheBoard) {
  // Two and three players still get the four-area board.
  for (int players : {2, 3, 4}) EXPECT_EQ(Board::ForPlayerCount(players).areaCount(), 4);
  EXPECT_EQ(Board::ForPlayerCount(5).areaCount(), 5);
  EXPECT_EQ(Board::ForPlayerCount(6).areaCount(), 6);
}

}  // namespace
