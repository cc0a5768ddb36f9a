/*
 * Checks the grid that places child objects in cells and the scroll view that moves a content
 * object behind a fixed window. Grid tests compare the children's local positions, either right
 * after Reposition or after a step when repositionNow is set. Scroll tests share a fixture with
 * ten button rows and feed it offsets, taps and drags, stepping the runner so that tap targets
 * follow the content.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "ui/button.h"

namespace {

std::vector<eng::GameObject*> Children(eng::GameObject* parent, int n) {
  std::vector<eng::GameObject*> out;
  for (int i = 0; i < n; ++i) out.push_back(eng::GameObject::Create("item" + std::to_string(i), parent).Get());
  return out;
}

TEST(Grid, LaysOutRowsAndColumnsSkippingHiddenItems) {
  eng::AppRunner runner;
  struct Case {
    ui::Grid::Arrangement arrangement;
    int perLine;
    std::vector<Vec2> expected;  // positions of items 0, 1, 3, 4 (item 2 is hidden)
  };
  // A hidden item takes no cell, so item 3 moves into the third slot. Two per line puts it at the
  // start of row two, (0, 50); in columns of three it closes the first column at (0, 100) and item
  // 4 opens the next. A limit of 0 means one endless line.
  const Case cases[] = {
      {ui::Grid::Arrangement::Horizontal, 2, {{0, 0}, {100, 0}, {0, 50}, {100, 50}}},
      {ui::Grid::Arrangement::Vertical, 3, {{0, 0}, {0, 50}, {0, 100}, {100, 0}}},
      {ui::Grid::Arrangement::Horizontal, 0, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
  };
  for (const auto& c : cases) {
    auto* root = eng::GameObject::Create("Grid").Get();
    auto items = Children(root, 5);
    items[2]->SetActive(false);
    auto* grid = root->AddComponent<ui::Grid>();
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.perLine;
    grid->cellSize = {100, 50};
    grid->Reposition();
    EXPECT_EQ(items[0]->localPosition, c.expected[0]);
    EXPECT_EQ(items[1]->localPosition, c.expected[1]);
    EXPECT_EQ(items[3]->localPosition, c.expected[2]);
    EXPECT_EQ(items[4]->localPosition, c.expected[3]);
  }
}

TEST(Grid, CentredGridsAreCentredAndRepositionNowWaitsForLateUpdate) {
  eng::AppRunner runner;
  auto* root = eng::GameObject::Create("Grid").Get();
  auto items = Children(root, 3);
  auto* grid = root->AddComponent<ui::Grid>();
  grid->arrangement = ui::Grid::Arrangement::Horizontal;
  grid->cellSize = {100, 50};
  grid->centered = true;
  grid->repositionNow = true;
  // Setting the flag moves nothing by itself; the step does the work and clears the flag.
  EXPECT_EQ(items[0]->localPosition, (Vec2{0, 0}));
  runner.Step(1);
  // Three cells of 100 make a row of 300, so centring puts the items at -100, 0 and 100.
  EXPECT_EQ(items[0]->localPosition, (Vec2{-100, 0}));
  EXPECT_EQ(items[2]->localPosition, (Vec2{100, 0}));
  EXPECT_EQ(grid->ContentSize(), (Vec2{300, 50}));
  EXPECT_FALSE(grid->repositionNow);
}

struct ScrollFixture : ::testing::Test {
  eng::AppRunner runner;
  ui::ScrollView* sv = nullptr;
  std::vector<ui::Button*> rows;
  void SetUp() override {
    auto* view = eng::GameObject::Create("View").Get();
    view->localPosition = {360, 640};
    sv = view->AddComponent<ui::ScrollView>();
    sv->size = {400, 300};  // shows y 490..790 on screen
    for (int i = 0; i < 10; ++i) {
      auto* row = eng::GameObject::Create("row", sv->content()).Get();
      // Row i is centred at -100 + 100 * i, so row 0 begins at -150, the top edge of the view. At
      // offset 0, rows 0 to 2 fill the window.
      row->localPosition = {0, -150 + 50 + 100.0f * static_cast<float>(i)};  // 100 tall rows from the top
      auto* b = row->AddComponent<ui::Button>();
      b->size = {400, 100};
      rows.push_back(b);
    }
    runner.Step(1);
  }
};

TEST_F(ScrollFixture, OffsetIsClampedToTheContent) {
  // Ten rows of 100 less the 300 in view leave 700 to scroll; offsets beyond either end are
  // clamped to 0 or 700.
  EXPECT_FLOAT_EQ(sv->MaxOffset(), 1000 - 300);
  sv->SetOffset(5000);
  EXPECT_FLOAT_EQ(sv->offset(), 700);
  sv->ScrollBy(-10000);
  EXPECT_FLOAT_EQ(sv->offset(), 0);
  sv->SetOffset(250);
  sv->ResetPosition();
  EXPECT_FLOAT_EQ(sv->offset(), 0);
  EXPECT_EQ(sv->content()->localPosition, (Vec2{0, 0}));
}

TEST_F(ScrollFixture, RowsOutOfViewCannotBeTapped) {
  int clicked = -1;
  for (int i = 0; i < 10; ++i) rows[static_cast<size_t>(i)]->AddOnClick([&clicked, i] { clicked = i; });
  // Row 5 lies below the view (y 990..1090): its target is off.
  eng::Input::PushTap({360, 1000});
  runner.Step(1);
  EXPECT_EQ(clicked, -1);
  sv->SetOffset(500);  // row 5 now at the top of the view
  // The tap targets need this step to follow the new offset. Row 5 then covers y 490 to 590, which
  // holds the tap at 520.
  runner.Step(1);
  eng::Input::PushTap({360, 520});
  runner.Step(1);
  EXPECT_EQ(clicked, 5);
}

TEST_F(ScrollFixture, DraggingAButtonScrollsInsteadOfClicking) {
  int clicks = 0;
  rows[1]->AddOnClick([&] { ++clicks; });
  eng::Input::PushPointerDown({360, 700});
  runner.Step(1);
  eng::Input::PushPointerMove({360, 600});
  runner.Step(1);
  eng::Input::PushPointerUp({360, 600});
  runner.Step(1);
  EXPECT_EQ(clicks, 0);
  // Moving the pointer up by 100 raises the offset, and the check allows up to 10 pixels of slack.
  EXPECT_GT(sv->offset(), 90);
  // FindAt takes screen points: the view spans x 160 to 560 and y 490 to 790, and a point outside
  // gives null.
  EXPECT_EQ(ui::ScrollView::FindAt({360, 640}), sv);
  EXPECT_EQ(ui::ScrollView::FindAt({10, 10}), nullptr);
}

}  // namespace
