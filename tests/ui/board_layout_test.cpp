/*
 * Checks the board geometry and its drawing without a window. The parameterised tests build a
 * layout for 4, 5 and 6 areas, look cells up by area and index, and walk from cell to cell with
 * NextCell. The plain tests at the end cover seat counts below four, the direction the areas run
 * in, and the view that re-centres a layout on its own object.
 */
#include "ui/art/board_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ui/art/art.h"
#include "ui/art/views.h"
#include "ui/recording_painter.h"

namespace {

using ui::art::CellKind;

class BoardLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(BoardLayoutTest, EveryAreaHasTheCellsOfTheRules) {
  int n = GetParam();
  auto board = ui::art::MakeBoardLayout(n, {0, 0, 700, 700});
  EXPECT_EQ(board.areaCount, n);
  ASSERT_EQ(board.areas.size(), static_cast<size_t>(n));
  for (int a = 0; a < n; ++a) {
    EXPECT_EQ(board.HomeSpots(a).size(), 4u) << "area " << a;
    for (int i = 1; i <= 19; ++i) ASSERT_NE(board.Find(a, i), nullptr) << "area " << a << " index " << i;
    EXPECT_EQ(board.Find(a, 9)->kind, CellKind::Start);
    EXPECT_EQ(board.Find(a, 4)->kind, CellKind::Star);
    EXPECT_EQ(board.Find(a, 7)->kind, CellKind::Arrow);
    EXPECT_EQ(board.Find(a, 15)->kind, CellKind::Color);
    EXPECT_EQ(board.Find(a, 19)->kind, CellKind::Goal);
  }
  // Four home spots plus indices 1 to 19 make 23 cells an area, so 92 cells for 4 areas and 138
  // for 6. An extra or doubled cell fails here even when the lookups above succeed.
  EXPECT_EQ(board.cells.size(), static_cast<size_t>(n * (4 + 19)));
}

// The walk goes from index 9 to the end of its own area (4 steps), through 13 cells in each other
// area, then 7 more to its arrow. With 4 areas that is 4 + 39 + 7 = 50. Six further steps lead up
// the column to the goal at 19, after which NextCell answers index -1.
TEST_P(BoardLayoutTest, FromTheStartAMarkerReachesItsArrowAndGoalInTheRightNumberOfSteps) {
  int n = GetParam();
  auto board = ui::art::MakeBoardLayout(n, {0, 0, 700, 700});
  for (int a = 0; a < n; ++a) {
    ui::art::CellRef c{a, 9};
    int steps = 0;
    while (!(c.area == a && c.index == 7)) {
      c = ui::art::NextCell(n, c, a);
      ++steps;
      // Stops a walk that never meets the arrow; the longest valid one, with 6 areas, takes 76
      // steps.
      ASSERT_LT(steps, 200);
    }
    EXPECT_EQ(steps, 4 + 13 * (n - 1) + 7) << "area " << a;
    for (int k = 0; k < 6; ++k) c = ui::art::NextCell(n, c, a);
    EXPECT_EQ(c.index, 19);
    EXPECT_EQ(ui::art::NextCell(n, c, a).index, -1);
  }
}

TEST_P(BoardLayoutTest, ConsecutiveCellsAreNeighboursAndNoTwoCellsOverlap) {
  int n = GetParam();
  auto board = ui::art::MakeBoardLayout(n, {10, 20, 700, 700});
  float s = board.cellSize;
  for (int a = 0; a < n; ++a) {
    ui::art::CellRef c{a, 9};
    // 13 steps per area bring the walk back to its start, so the seam between the last area and
    // the first is measured too.
    for (int step = 0; step < 13 * n; ++step) {
      ui::art::CellRef next = ui::art::NextCell(n, c, -1);  // around the track
      float d = ui::Length(board.Find(next.area, next.index)->pos - board.Find(c.area, c.index)->pos);
      EXPECT_LT(d, s * 1.6f) << "from " << c.area << ":" << c.index;
      EXPECT_GT(d, s * 0.9f) << "from " << c.area << ":" << c.index;
      c = next;
    }
  }
  for (size_t i = 0; i < board.cells.size(); ++i) {
    for (size_t j = i + 1; j < board.cells.size(); ++j) {
      EXPECT_GT(ui::Length(board.cells[i].pos - board.cells[j].pos), s * 0.75f) << i << " and " << j;
    }
  }
  // The plate fits the requested rectangle.
  ui::Rect b = board.Bounds();
  EXPECT_GE(b.x, 10 - 0.01f);
  EXPECT_GE(b.y, 20 - 0.01f);
  EXPECT_LE(b.Right(), 710 + 0.01f);
  EXPECT_LE(b.Bottom(), 720 + 0.01f);
}

TEST_P(BoardLayoutTest, TheBoardDrawsEveryCellAndItsTrimmings) {
  int n = GetParam();
  auto board = ui::art::MakeBoardLayout(n, {0, 0, 700, 700});
  ui::RecordingPainter p;
  ui::art::DrawBoard(p, board, 0);
  // Each track or column cell draws at least its tile and outline.
  size_t tiles = 0;
  // The comparison adds 1 for a cell that is neither a home spot nor a goal.
  for (const auto& c : board.cells) tiles += c.kind != CellKind::Home && c.kind != CellKind::Goal;
  EXPECT_GT(p.CountShapes(), tiles * 2);
  EXPECT_GT(p.triangles(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Seats, BoardLayoutTest, ::testing::Values(4, 5, 6));

TEST(BoardLayout, FewerThanFourSeatsUseTheFourSeatBoardAndColoursApply) {
  std::vector<ui::Color> colors = {ui::Rgb(0x112233)};
  auto board = ui::art::MakeBoardLayout(2, {0, 0, 600, 600}, colors);
  EXPECT_EQ(board.areaCount, 4);
  EXPECT_EQ(board.areas[0].style.homePanel, ui::Rgb(0x112233));
  // One colour was given, so area 1 falls back to its seat colour.
  EXPECT_EQ(board.areas[1].style.homePanel, ui::art::SeatColor(1));
}

TEST(BoardLayout, TheFirstAreaSitsAtTheBottomAndTheNextGoesClockwise) {
  auto board = ui::art::MakeBoardLayout(4, {0, 0, 600, 600});
  ui::Vec2 c = board.center;
  // Offset of an area's arrow from the centre; y grows downwards, so a positive y is below.
  auto tip = [&](int a) { return board.Find(a, 7)->pos - c; };
  EXPECT_GT(tip(0).y, 200);   // down
  EXPECT_LT(tip(1).x, -200);  // left
  EXPECT_LT(tip(2).y, -200);  // up
  EXPECT_GT(tip(3).x, 200);   // right
}

TEST(BoardView, CentresTheBoardOnItsObjectAndFindsCells) {
  ui::art::BoardView view;
  view.SetBoard(ui::art::MakeBoardLayout(4, {100, 100, 500, 500}));
  EXPECT_EQ(view.board().center, (Vec2{0, 0}));
  ui::Rect r = view.LocalRect();
  EXPECT_NEAR(r.Center().x, 0, 3);  // the goal is at the object's origin
  EXPECT_LE(r.w, 500 + 1e-3);
  EXPECT_GT(r.w, 490);
  ASSERT_NE(view.Cell(0, 9), nullptr);
  EXPECT_EQ(view.Cell(0, 25), nullptr);
}

}  // namespace
