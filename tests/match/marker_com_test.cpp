// Markers and cells on the engine: hop times, the capturing hop and the walk home, goal scores,
// startable markers, the arrangement of shared cells, and the stop and capture rules of cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "util/debug_util.h"

#include "match/match_fixture.h"

namespace {

using matchtest::MatchFixture;

class MarkerTest : public MatchFixture {
 protected:
  // Hops of a marker as they start: the cell hopped to and the hop's time.
  struct Hop {
    CellCom* target;
    float aniTime;
    std::string_view clip;
    int depth;
  };
  std::vector<Hop> hops;

  // Steps small frames until no marker moves, recording every hop `watched` starts.
  void Follow(MarkerCom& watched, float dt = 0.002f) {
    CellCom* last = nullptr;
    bool moving = false;
    for (int i = 0; i < 20000; ++i) {
      if (watched.isMoving() && (!moving || watched.onCell.Get() != last)) {
        hops.push_back({watched.onCell.Get(), watched.aniTime, watched.clipName, watched.gameObject()->depth});
      }
      last = watched.onCell.Get();
      moving = watched.isMoving();
      if (!manager().AnyMarkerMoving() && !dice->RollAniPlaying() && i > 0) break;
      Step(1, dt);
    }
  }

  // Rolls `die` for seat 0 and lets the only possible move run.
  void RollFor(int die) {
    manager().ScriptDice({die});
    manager().RollingDice(false);
  }
};

struct HopCase {
  int die;
  int hopCount;
  float hopTime;
};

class HopTimeTest : public MarkerTest, public ::testing::WithParamInterface<HopCase> {};

TEST_P(HopTimeTest, MovesAreCappedAtTheTotalTime) {
  const HopCase& c = GetParam();
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  manager().StartGame();
  RollFor(c.die);
  Follow(marker(0, 1));
  ASSERT_EQ(static_cast<int>(hops.size()), c.hopCount);
  for (const Hop& h : hops) {
    EXPECT_NEAR(h.aniTime, c.hopTime, 1e-5);
    EXPECT_EQ(h.clip, MarkerCom::kClipJump);
  }
  EXPECT_EQ(marker(0, 1).onCell.Get(), board->CellById(board->board().Path(1)[static_cast<std::size_t>(c.die)]));
  EXPECT_EQ(marker(0, 1).state, MarkerState::Idle);
}

INSTANTIATE_TEST_SUITE_P(Dice, HopTimeTest,
                         ::testing::Values(HopCase{1, 1, 0.15f}, HopCase{4, 4, 0.15f}, HopCase{5, 5, 0.12f},
                                           HopCase{6, 6, 0.1f}),
                         [](const auto& info) { return "Die" + std::to_string(info.param.die); });

TEST_F(MarkerTest, LeavingHomeIsOneStartHop) {
  Build(GameType::Local, 2);
  manager().StartGame();
  RollFor(6);
  Follow(marker(0, 1));
  ASSERT_EQ(hops.size(), 1u);
  EXPECT_EQ(hops[0].target, cell(1, 9));
  EXPECT_NEAR(hops[0].aniTime, 0.5f, 1e-6);
  EXPECT_TRUE(hops[0].clip.empty());
  EXPECT_EQ(marker(0, 1).passCellStack.size(), 2u);
}

TEST_F(MarkerTest, DefineTableTimesApplyWhenMarkersAreBound) {
  match::MarkerTimes::SetCurrent(match::MarkerTimes::FromMilliseconds(400, 700, 500, 200));
  Build(GameType::Local, 2);
  EXPECT_FLOAT_EQ(marker(0, 1).startAniTime, 0.4f);
  EXPECT_FLOAT_EQ(marker(0, 1).backHomeAniTime, 0.7f);
  EXPECT_FLOAT_EQ(marker(0, 1).moveTotalAniTimeLimit, 0.5f);
  EXPECT_FLOAT_EQ(marker(0, 1).moveAniTime, 0.2f);
}

// A capture at the end of a 3: the third hop is the capturing hop; the captured marker slides back over
// every cell it passed and stands dead on its home spot.
TEST_F(MarkerTest, CaptureAtTheEndOfAThreeSendsTheMarkerHomeDead) {
  Build(GameType::Local, 2);
  manager().StartGame();
  // Seat 0 walks its first marker out (6) and on to (1,11) (2); seat 2 waits at (1,8).
  Place(2, 1, 1, 8);
  RollFor(6);
  Follow(marker(0, 1));
  RollFor(2);
  Follow(marker(0, 1));
  ASSERT_EQ(marker(0, 1).onCell.Get(), cell(1, 11));
  ASSERT_EQ(manager().TurnPlayer(), &seat(2));
  hops.clear();
  MarkerCom& victim = marker(0, 1);
  RollFor(3);
  // The capturer's hops.
  Follow(marker(2, 1));
  ASSERT_EQ(hops.size(), 3u);
  EXPECT_NEAR(hops[2].aniTime, 0.85f, 1e-6);
  EXPECT_EQ(hops[2].clip, MarkerCom::kClipCapture);
  EXPECT_EQ(hops[2].depth, MarkerCom::kCaptureHopDepth);
  EXPECT_NEAR(hops[0].aniTime, 0.15f, 1e-6);
  EXPECT_EQ(victim.state, MarkerState::Wait);
  EXPECT_TRUE(victim._isDie);
  EXPECT_FALSE(victim._backHome);
  EXPECT_EQ(victim.onCell.Get(), victim.spawnCell.Get());
  EXPECT_EQ(victim.m_bodyData.pose, EntityResInfo::Pose::Die);
  EXPECT_EQ(seat(0).dieMarkerCount, 1);
  EXPECT_EQ(match::MarkersOn(*victim.spawnCell).size(), 1u);
  EXPECT_TRUE(match::MarkersOn(*cell(1, 11)).size() == 1 && match::MarkersOn(*cell(1, 11))[0] == &marker(2, 1));
  // Dead: never startable again, never takes taps.
  manager().diceValue = 6;
  EXPECT_FALSE(victim.isStartable());
  victim.SetActiveCollider(true);
  EXPECT_FALSE(victim.tapEnabled);
  const auto lines = recorder.Without("start");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "move 2/1 (1,8)->(1,11) x0/1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "home 0/1"), lines.end());
}

TEST_F(MarkerTest, WalkHomeRetracesTheCellsPassed) {
  Build(GameType::Local, 2);
  manager().StartGame();
  Place(2, 1, 1, 8);
  RollFor(6);
  Follow(marker(0, 1));
  RollFor(2);
  Follow(marker(0, 1));
  hops.clear();
  RollFor(3);
  Follow(marker(0, 1));  // the victim this time
  // A hop in place on (1,11), then back over (1,10) and (1,9) to the home spot; the last hop, with one
  // cell left on the stack, takes the start time.
  ASSERT_EQ(hops.size(), 4u);
  EXPECT_EQ(hops[0].target, cell(1, 11));
  EXPECT_EQ(hops[1].target, cell(1, 10));
  EXPECT_EQ(hops[2].target, cell(1, 9));
  EXPECT_EQ(hops[3].target, marker(0, 1).spawnCell.Get());
  EXPECT_NEAR(hops[0].aniTime, 0.15f, 1e-6);
  EXPECT_NEAR(hops[3].aniTime, 0.5f, 1e-6);
  for (const Hop& h : hops) EXPECT_TRUE(h.clip.empty());
}

TEST_F(MarkerTest, PlacedMarkerWalksHomeAlongItsOwnTrack) {
  Build(GameType::Local, 2);
  manager().StartGame();
  // Seat 2's marker placed at once on (1,12): its way home is rebuilt from its start cell (3,9).
  Place(2, 1, 1, 12);
  Place(0, 1, 1, 9);
  RollFor(3);
  Follow(marker(2, 1));
  const int walked = 4 + 13 + 12;  // (3,10)..(3,13), area 4, (1,1)..(1,11) ... then home
  ASSERT_EQ(static_cast<int>(hops.size()), walked);
  EXPECT_EQ(hops.front().target, cell(1, 11));
  EXPECT_EQ(hops[hops.size() - 2].target, cell(3, 10));
  EXPECT_EQ(hops.back().target, marker(2, 1).spawnCell.Get());
  // Long walks are shortened to the total time.
  EXPECT_NEAR(hops.front().aniTime, 0.6f / static_cast<float>(walked), 1e-5);
  EXPECT_TRUE(marker(2, 1)._isDie);
}

TEST_F(MarkerTest, GoalScoresCountDownFrom116) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 18);
  Place(2, 1, 3, 17);
  manager().StartGame();
  RollFor(1);
  Follow(marker(0, 1));
  EXPECT_EQ(marker(0, 1).state, MarkerState::Goal);
  EXPECT_EQ(marker(0, 1).m_goalScore, 116);
  EXPECT_EQ(marker(0, 1).m_bodyData.pose, EntityResInfo::Pose::Victory);
  ASSERT_EQ(manager().TurnPlayer(), &seat(0));  // a goal-in rolls again
  RollFor(3);                                   // nothing can move: the turn passes
  Follow(marker(0, 2));
  ASSERT_EQ(manager().TurnPlayer(), &seat(2));
  RollFor(2);
  Follow(marker(2, 1));
  EXPECT_EQ(marker(2, 1).m_goalScore, 115);
  EXPECT_EQ(board->m_totalGoalScore, 114);
  EXPECT_EQ(seat(0).goalInMarkerCount, 1);
}

TEST_F(MarkerTest, SixMakesEveryLiveMarkerAtHomeStartable) {
  Build(GameType::Local, 2);
  Kill(0, 3);
  manager().diceValue = 6;
  EXPECT_TRUE(marker(0, 1).isStartable());
  EXPECT_TRUE(marker(0, 2).isStartable());
  EXPECT_FALSE(marker(0, 3).isStartable());
  EXPECT_TRUE(marker(0, 4).isStartable());
  manager().diceValue = 5;
  EXPECT_FALSE(marker(0, 1).isStartable());
  EXPECT_FALSE(marker(0, 1).isMovable());
}

// A move ending on a cell where one marker of another player stands: captures on Normal and Arrow
// cells only; stars and start cells (also when leaving home onto one) keep both markers.
struct CaptureCase {
  const char* name;
  int area, index;   // the cell where player B's marker stands
  int fromIndex;     // where player A's only marker starts in that area (0: at home, area 1)
  int die;
  bool captures;
};

class CaptureCellTest : public MarkerTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureCellTest, OnlyNormalAndArrowCellsCapture) {
  const CaptureCase& c = GetParam();
  Build(GameType::Local, 4);
  Place(1, 1, c.area, c.index);
  if (c.fromIndex > 0) Place(0, 1, c.area, c.fromIndex);
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  manager().StartGame();
  RollFor(c.die);
  Follow(marker(0, 1));
  MarkerCom& victim = marker(1, 1);
  CellCom* target = cell(c.area, c.index);
  ASSERT_EQ(marker(0, 1).onCell.Get(), target);
  EXPECT_EQ(victim._isDie, c.captures);
  EXPECT_EQ(victim.onCell.Get(), c.captures ? victim.spawnCell.Get() : target);
  EXPECT_EQ(match::MarkersOn(*target).size(), c.captures ? 1u : 2u);
  // A capture earns another roll; a plain move without a six passes the turn.
  if (c.die != 6) {
    EXPECT_EQ(manager().TurnPlayer(), c.captures ? &seat(0) : &seat(1));
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, CaptureCellTest,
                         ::testing::Values(CaptureCase{"Normal", 2, 6, 4, 2, true},
                                           CaptureCase{"Arrow", 2, 7, 5, 2, true},
                                           CaptureCase{"Star", 2, 4, 2, 2, false},
                                           CaptureCase{"StartPoint", 2, 9, 7, 2, false},
                                           CaptureCase{"LeavingHomeOntoStart", 1, 9, 0, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- cells ---

TEST_F(MarkerTest, ShieldsBlockOthersAndStarsAreSafe) {
  Build(GameType::Local, 4);
  int captures = -1;
  Place(1, 1, 2, 6);
  Place(1, 2, 2, 6);
  EXPECT_FALSE(match::CanOnCell(*cell(2, 6), seat(0), captures));  // a shield of player B blocks A
  EXPECT_EQ(captures, 0);
  EXPECT_TRUE(match::CanOnCell(*cell(2, 6), seat(1), captures));  // B joins its own shield
  EXPECT_EQ(captures, 0);
  Place(1, 3, 2, 7);  // B alone on its area's arrow
  EXPECT_TRUE(match::CanOnCell(*cell(2, 7), seat(0), captures));
  EXPECT_EQ(captures, 1);
  EXPECT_TRUE(match::HasBackHomeMarker(*cell(2, 7), IngameVariables::BoardArea::Area1));
  EXPECT_FALSE(match::HasBackHomeMarker(*cell(2, 7), IngameVariables::BoardArea::Area2));
  Place(1, 4, 2, 4);  // B on a star
  EXPECT_TRUE(match::CanOnCell(*cell(2, 4), seat(0), captures));
  EXPECT_EQ(captures, 0);
  EXPECT_FALSE(match::HasBackHomeMarker(*cell(2, 4), IngameVariables::BoardArea::Area1));
  // Entering the star leaves both there.
  marker(0, 1).SetOnCell(cell(2, 4));
  EXPECT_EQ(match::MarkersOn(*cell(2, 4)).size(), 2u);
}

TEST_F(MarkerTest, ArrowLeadsItsOwnerHome) {
  Build(GameType::Local, 4);
  CellCom* arrow = cell(2, 7);
  EXPECT_EQ(arrow->GetNextCell(seat(1).ownArea), cell(2, 14));
  EXPECT_EQ(arrow->GetNextCell(seat(0).ownArea), cell(2, 8));
  EXPECT_EQ(arrow->GetNextCell(IngameVariables::BoardArea::Area2, false), cell(2, 8));
  EXPECT_EQ(cell(2, 19)->GetNextCell(seat(1).ownArea), nullptr);
  EXPECT_EQ(board->GetCell(IngameVariables::BoardArea::Area2, 20, nullptr), nullptr);
  EXPECT_EQ(board->GetCell(IngameVariables::BoardArea::Area2, 0, marker(1, 3).spawnCell.Get()), marker(1, 3).spawnCell.Get());
}

TEST_F(MarkerTest, FiveMarkersShareACellShrunkAndSpread) {
  Build(GameType::Local, 4);
  CellCom* star = cell(1, 4);
  for (int k = 1; k <= 4; ++k) Place(0, k, 1, 4);
  Place(1, 1, 1, 4);
  const auto on = match::MarkersOn(*star);
  ASSERT_EQ(on.size(), 5u);
  const float s = 0.745f;
  const float b = star->spriteWidth - std::trunc(s * on[0]->bgWidth);
  for (std::size_t i = 0; i < on.size(); ++i) {
    EXPECT_NEAR(on[i]->gameObject()->localScale.x, s, 1e-5);
    EXPECT_NEAR(on[i]->gameObject()->localPosition.x - star->position().x, b / 2 - static_cast<float>(i) * b / 4, 1e-4);
    EXPECT_FLOAT_EQ(on[i]->gameObject()->localPosition.y, star->position().y);
  }
  // Same height: the leftmost draws in front.
  EXPECT_EQ(on[4]->gameObject()->depth, 7);
  EXPECT_EQ(on[0]->gameObject()->depth, 3);
  // One leaves: it stands at the cell's place at full scale, the rest spread again.
  marker(1, 1).SetOnCell(cell(2, 1));
  EXPECT_EQ(match::MarkersOn(*star).size(), 4u);
  EXPECT_NEAR(marker(0, 1).gameObject()->localScale.x, 1.0f - 0.085f * 2, 1e-5);
  EXPECT_EQ(marker(1, 1).gameObject()->depth, IngameVariables::MarkerDepth);
  EXPECT_FLOAT_EQ(marker(1, 1).gameObject()->localScale.x, 1.0f);
}

TEST_F(MarkerTest, FixedPlacesAreUsedWhenThereAreEnough) {
  Build(GameType::Local, 4);
  CellCom* star = cell(1, 4);
  star->enterCellPos = {{-5, 0}, {5, 0}};
  Place(0, 1, 1, 4);
  Place(0, 2, 1, 4);
  EXPECT_FLOAT_EQ(marker(0, 1).gameObject()->localPosition.x, star->position().x - 5);
  EXPECT_FLOAT_EQ(marker(0, 2).gameObject()->localPosition.x, star->position().x + 5);
}

TEST_F(MarkerTest, RankBadgePictures) {
  Build(GameType::Local, 4);
  BoardArea* area = board->Area(IngameVariables::BoardArea::Area2);
  const std::pair<int, const char*> cases[] = {
      {1, "Texture/UI_Texture/RankBG_01"}, {2, "Texture/UI_Texture/RankBG_02"},
      {3, "Texture/UI_Texture/RankBG_03"}, {4, "Texture/UI_Texture/RankBG_03"}};
  for (const auto& [rank, texture] : cases) {
    area->SetRank(rank);
    EXPECT_EQ(area->rankTexture, texture);
    EXPECT_EQ(area->shownRank, rank);
  }
  EXPECT_TRUE(area->rankLabel->activeSelf());
}

TEST_F(MarkerTest, PlacingOnNoCellLeavesTheMarkerWhereItIs) {
  Build(GameType::Local, 2);
  MarkerCom& m = marker(0, 1);
  DebugUtil::ScopedErrorCapture errors;
  m.SetOnCell(nullptr);
  EXPECT_TRUE(errors.Contains("Cell Is Null!!"));
  EXPECT_EQ(m.onCell.Get(), m.spawnCell.Get());
  EXPECT_EQ(m.state, MarkerState::Wait);
}

}  // namespace

// While a seat of a local match must choose, what its markers say they may do is what the rules'
// moves say, marker by marker; and when the board's picture disagrees with the rules' position, the
// rules answer.
TEST_F(MarkerTest, MarkersOfALocalMatchAskTheRulesWhatMayMove) {
  Build(GameType::Local, 4);
  manager().StartGame();
  std::vector<int> dice;
  std::uint32_t x = 12345;
  for (int i = 0; i < 600; ++i) {
    x = x * 1103515245u + 12345u;
    dice.push_back(static_cast<int>((x >> 16) % 6) + 1);
  }
  manager().ScriptDice(dice);
  const rules::Match& rules = manager().rulesMatch();
  int choices = 0, movable = 0, startable = 0;
  for (int frame = 0; frame < 60000 && !manager().matchOver() && choices < 150; ++frame) {
    Player* turn = manager().TurnPlayer();
    if (turn && turn->isRollable() && !dice.empty()) manager().RollingDice(false);
    if (turn && turn->isMovable() && rules.phase() == rules::Phase::Choose) {
      ++choices;
      MarkerCom* pick = nullptr;
      for (int k = 1; k <= 4; ++k) {
        MarkerCom& m = marker(turn->listIndex, k);
        const rules::MarkerOption& o = rules.moves().options[static_cast<std::size_t>(k - 1)];
        const rules::MarkerPos& pos = rules.Marker(turn->listIndex, k - 1);
        const bool rulesMovable = o.playable && pos.step >= 0 && o.destination != rules::kNoCell && o.stop.allowed;
        EXPECT_EQ(m.isMovable(), rulesMovable) << "seat " << turn->listIndex << " marker " << k;
        EXPECT_EQ(m.isStartable(), o.startable) << "seat " << turn->listIndex << " marker " << k;
        movable += m.isMovable() ? 1 : 0;
        startable += m.isStartable() ? 1 : 0;
        if (!pick && (m.isMovable() || m.isStartable())) pick = &m;
      }
      ASSERT_NE(pick, nullptr);
      ASSERT_TRUE(manager().ChooseMarker(*pick));
    }
    Step();
  }
  EXPECT_GE(choices, 20);
  EXPECT_GT(movable, 0);
  EXPECT_GT(startable, 0);
}

TEST_F(MarkerTest, TheRulesNotTheBoardsPictureSayWhetherAMarkerMayMove) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 4);
  Place(0, 2, 1, 6);
  for (int k = 3; k <= 4; ++k) Kill(0, k);
  manager().StartGame();
  // Two markers out (cells 4 and 6 of area 1), a throw of 2: both may move, so the seat must choose.
  manager().ScriptDice({2});
  manager().RollingDice(false);
  ASSERT_TRUE(RunUntil([&] { return seat(0).isMovable(); }));
  ASSERT_TRUE(marker(0, 1).isMovable());
  // The picture of marker 1 put just before the goal (not a placement the rules are told of), where a
  // 2 would overshoot: the board alone would say it cannot move; the rules, whose position did not
  // change, still let it.
  const std::span<const rules::CellId> path = board->board().Path(1);
  const int last = board->board().pathLength() - 1;
  marker(0, 1).onCell = eng::HandleOf(board->CellById(path[static_cast<std::size_t>(last)]));
  EXPECT_TRUE(marker(0, 1).isMovable());
  ASSERT_TRUE(manager().ChooseMarker(marker(0, 2)));
  // The move of marker 2 shown, the turn passes on (a 2 gives no extra roll).
  ASSERT_TRUE(RunUntil([&] {
    const Player* turn = manager().TurnPlayer();
    return turn && turn != &seat(0) && turn->isRollable();
  }));
  // No choice is pending now: the board's picture is what is asked.
  EXPECT_FALSE(marker(0, 1).isMovable());
}
