// The match screen's cues, played by taps on a real stage: the die in the turn player's colour, the
// banner that says what happened, the markers that may move and where they land, the seats' shapes,
// finished and out seats, the result screens' medals, and panel names clear of their pictures.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/stage/match_cues.h"
#include "app/stage/marker_presenter.h"
#include "app/stage/player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/seat_status.h"
#include "app/stage/stage_tables.h"
#include "app/stage/stage_widgets.h"
#include "data/localize_manager.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "stage_test_support.h"
#include "ui/art/art.h"
#include "ui/art/views.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace {

// Starts whole matches in a headless stage, moves them on frame by frame and compares what the
// widgets show with the state of the match. Turn and banner tests play by taps through PlayUntil,
// with scripted dice where the rolls matter, and read the banner's past from the cue history. Seat
// status and result screen tests set the ranks, dead markers or result lines by hand and then read
// the view. Expected banner texts are looked up by key in the same localize manager, so the
// comparisons hold in whichever language is set.
std::string Txt(const char* key) { return LocalizeManager::Get()->GetTXT(key); }

class MatchCuesTest : public StageTest {
 protected:
  MatchCues& cues() { return *ui().cues; }
  std::vector<std::string> CueTitles() {
    std::vector<std::string> out;
    for (const MatchCues::Cue& c : cues().history()) out.push_back(c.title);
    return out;
  }
  // Plays by taps (the die, then a marker when there is a choice) until `done` or `frames` pass.
  bool PlayUntil(const std::function<bool()>& done, int frames = 6000) {
    // The condition is tested before the tap, so the loop stops with the match exactly as the
    // condition found it: a marker choice it waits for is still open. The condition runs once per
    // frame, which lets a test put its own checks inside it.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      // Between turns there may be no turn player; the frame still runs, so the match can reach
      // the next turn.
      if (Player* turn = match().TurnPlayer()) PlaySeatByTaps(*turn);
      runner.Step(1);
    }
    // The last step may have met the condition after the loop's final test, so it is asked once
    // more.
    return done();
  }
  // std::count gives a signed number; the cast lets callers compare it with unsigned literals such
  // as 2u.
  static std::size_t Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
  }
};

TEST_F(MatchCuesTest, TheDieTakesTheColourOfEverySeatOnTurn) {
  StartMatch(GameType::Local, 4);
  std::set<int> seen;
  // The colour checks sit inside the condition, so they are made on each frame until four
  // different colour indexes have been seen.
  ASSERT_TRUE(PlayUntil([&] {
    const Player* turn = match().TurnPlayer();
    // While the roll animation plays the result view is not compared; only a die at rest has to
    // carry the seat's colour.
    if (turn && !dice().RollAniPlaying()) {
      EXPECT_EQ(dice().m_resultView->look.tint, StageTables::DiceColor(turn->colorIndex)) << turn->colorIndex;
      // Comparing with the table alone would also pass if the table held plain white, so white is
      // ruled out separately.
      EXPECT_NE(dice().m_resultView->look.tint, Color::White());
      seen.insert(turn->colorIndex);
    }
    return seen.size() == 4;
  })) << "every seat had a turn";
}

TEST_F(MatchCuesTest, TheBannerSaysWhoseTurnItIsAnExtraRollTheThirdSixAndARollWithNoMove) {
  StartMatch(GameType::Local, 2);
  runner.Step(2);
  ASSERT_NE(cues().current(), nullptr);
  EXPECT_EQ(cues().current()->title, Txt("Match_YourTurn"));
  // Two people share the device here, so the call names the player; against the computer the
  // detail is empty.
  EXPECT_EQ(cues().current()->detail, "Player 1");
  EXPECT_TRUE(cues().banner->activeSelf());

  // Three sixes: two extra rolls, then the turn is lost; the second seat then throws a 3 with every
  // marker at home.
  match().ScriptDice({6, 6, 6, 3});
  // Four rolls alone could stop the play before the fourth was dealt with. Waiting for the turn to
  // return to seat 0 makes sure the roll with no move has been handled and announced.
  ASSERT_TRUE(PlayUntil([&] { return match().rollCount() >= 4 && match().TurnPlayer() == seats().SeatAt(0); }));
  const std::vector<std::string> titles = CueTitles();
  // The first and second six each give an extra roll; the third gives the lost turn instead, hence
  // two cues of one kind and one of the other.
  EXPECT_EQ(Count(titles, Txt("Match_ExtraRoll")), 2u);
  EXPECT_EQ(Count(titles, Txt("Match_ThirdSix")), 1u);
  EXPECT_EQ(Count(titles, Txt("Match_NoMove")), 1u);
  // In this order.
  std::vector<std::string> order;
  // Turn calls come in between the other cues, so they are taken out before the order is compared.
  for (const std::string& t : titles)
    if (t != Txt("Match_YourTurn")) order.push_back(t);
  EXPECT_EQ(order, (std::vector<std::string>{Txt("Match_ExtraRoll"), Txt("Match_ExtraRoll"), Txt("Match_ThirdSix"),
                                             Txt("Match_NoMove")}));
  // The banner goes once nothing more is to be said.
  runner.Step(200);
  EXPECT_FALSE(cues().banner->activeSelf());
}

TEST_F(MatchCuesTest, AComputerTurnIsNotCalledButTheUsersIs) {
  StartMatch(GameType::AI, 2);
  ASSERT_TRUE(PlayUntil([&] { return match().rollCount() >= 6; }));
  for (const MatchCues::Cue& c : cues().history())
    if (c.title == Txt("Match_YourTurn")) {
      EXPECT_EQ(c.detail, "");  // the user: no name needed
    }
  // The loop above also passes when no turn was called at all; this makes sure it had something to
  // check.
  EXPECT_GE(Count(CueTitles(), Txt("Match_YourTurn")), 1u);
}

TEST_F(MatchCuesTest, MarkersThatMayMoveStandOutAndShowWhereTheyLand) {
  for (int players : {4, 6}) {
    SCOPED_TRACE(players);
    StartMatch(GameType::Local, players);
    // Two sixes: a marker comes out, then the player chooses between it and the ones at home.
    match().ScriptDice({6, 6});
    // Waits for a seat that may roll, so that the reference taken next is the seat that gets both
    // sixes.
    ASSERT_TRUE(runner.RunUntil([&] { return match().TurnPlayer() && match().TurnPlayer()->isRollable(); }, 600));
    Player& first = *match().TurnPlayer();
    // The first six grants the second roll, so the same seat is still on turn. The play stops once
    // the second roll has come to rest and the choice is open, before a marker is tapped for it.
    ASSERT_TRUE(PlayUntil([&] { return first.isMovable() && !dice().RollAniPlaying() && match().rollCount() == 2; }));
    // PlayUntil returns without stepping once its condition holds; this frame lets the presenters
    // show the choice.
    runner.Step(1);
    const CellCom* start = Scene_Stage::CurrentBoard()->Area(first.ownArea)->startCell.Get();
    ASSERT_NE(start, nullptr);
    MarkerCom* out = nullptr;
    int selectable = 0;
    for (MarkerCom* m : first.Markers()) {
      const MarkerPresenter* p = m->gameObject()->GetComponent<MarkerPresenter>();
      if (!p->body->look.selectable) continue;
      ++selectable;
      ASSERT_TRUE(p->landing->gameObject()->activeSelf());
      // Large enough to see and hit on every board.
      EXPECT_GE(p->landing->size.x, 30.0f);
      // A marker whose cell is its spawn cell is still at home and can only land on the start
      // cell; the one standing elsewhere came out with the first six.
      if (m->onCell.Get() != m->spawnCell.Get()) {
        out = m;
      } else {
        EXPECT_EQ(p->landing->gameObject()->localPosition, start->position());
      }
    }
    // At least the marker on the board and one at home, otherwise there would be no choice to
    // show.
    EXPECT_GE(selectable, 2);
    ASSERT_NE(out, nullptr) << "the marker that came out may move on";
    // Other seats' markers do not stand out.
    for (MarkerCom* m : seats().SeatAt(first.listIndex == 0 ? 1 : 0)->Markers())
      EXPECT_FALSE(m->gameObject()->GetComponent<MarkerPresenter>()->landing->gameObject()->activeSelf());

    // The chosen marker ends where its target was; the others drop theirs at once.
    const MarkerPresenter* cp = out->gameObject()->GetComponent<MarkerPresenter>();
    // Copied before the tap, because the landing mark is gone by the time the marker arrives.
    const Vec2 target = cp->landing->gameObject()->localPosition;
    // The marker that came out stands on the start cell, so six cells further on must be another
    // place.
    EXPECT_NE(target, start->position());
    TapObject(*out->gameObject());
    runner.Step(2);
    for (MarkerCom* m : first.Markers())
      if (m != out) {
        EXPECT_FALSE(m->gameObject()->GetComponent<MarkerPresenter>()->landing->gameObject()->activeSelf());
      }
    ASSERT_TRUE(runner.RunUntil([&] { return !out->isMoving(); }, 600));
    runner.Step(1);
    EXPECT_EQ(out->onCell->position(), target);
    EXPECT_FALSE(cp->landing->gameObject()->activeSelf());
    EXPECT_FALSE(cp->body->look.selectable);
  }
}

TEST_F(MatchCuesTest, EverySeatHasAShapeOfItsOwnOnItsMarkersAndHome) {
  StartMatch(GameType::Local, 6);
  runner.Step(1);
  std::set<ui::art::SeatEmblem> seatShapes;
  for (int s = 0; s < 6; ++s) {
    const Player& seat = *seats().SeatAt(s);
    std::set<ui::art::SeatEmblem> shapes;
    // A set keeps equal emblems once: size 1 means that the seat's markers agree, and the second
    // set reaches 6 only if no two seats share a shape.
    for (MarkerCom* m : seat.Markers()) shapes.insert(m->gameObject()->GetComponent<MarkerPresenter>()->body->look.emblem);
    ASSERT_EQ(shapes.size(), 1u) << "one shape per seat";
    EXPECT_NE(*shapes.begin(), ui::art::SeatEmblem::None);
    seatShapes.insert(*shapes.begin());
    const ui::art::BoardDesc& board = Scene_Stage::Current()->boardView->board();
    // Area numbers start at 1 and the board's list at 0, hence the minus one; the board keeps the
    // emblem as an int, hence the cast.
    EXPECT_EQ(board.areas[static_cast<std::size_t>(IngameVariables::AreaNumber(seat.ownArea) - 1)].emblem,
              static_cast<int>(*shapes.begin()));
  }
  EXPECT_EQ(seatShapes.size(), 6u);
}

TEST_F(MatchCuesTest, AFinishedSeatShowsItsRankAndASeatWithEveryMarkerCapturedShowsItIsOut) {
  StartMatch(GameType::Local, 4);
  Player& winner = *seats().SeatAt(1);
  Player& out = *seats().SeatAt(2);
  winner.rank = 1;  // as the match sets it when the seat finishes
  for (MarkerCom* m : out.Markers()) m->_isDie = true;
  // Rank and deaths were written straight into the seats, so a frame must run before the status
  // views show them.
  runner.Step(1);
  auto panelStatus = [&](int seat) {
    return ui().localUiList[static_cast<std::size_t>(seat)]->gameObject()->FindChild("SeatStatus")->GetComponent<SeatStatusView>();
  };
  // The status on the board is found by name among the scene's views: area number 3 gives
  // "AreaStatus_3".
  auto areaStatus = [&](const Player& p) {
    const std::string name = "AreaStatus_" + std::to_string(IngameVariables::AreaNumber(p.ownArea));
    for (SeatStatusView* v : eng::GameObject::FindObjectsOfType<SeatStatusView>())
      if (v->gameObject()->name == name) return v;
    // The cast gives both returns the same type, which the lambda's deduced return type needs;
    // callers get null when no view has that name.
    return static_cast<SeatStatusView*>(nullptr);
  };
  for (SeatStatusView* v : {panelStatus(1), areaStatus(winner)}) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->shown(), SeatStatusView::Shown::Rank);
    EXPECT_EQ(v->shownRank(), 1);
    EXPECT_TRUE(v->badge->gameObject()->activeSelf());
    EXPECT_FALSE(v->outTag->activeSelf());
  }
  for (SeatStatusView* v : {panelStatus(2), areaStatus(out)}) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->shown(), SeatStatusView::Shown::Out);
    EXPECT_TRUE(v->outTag->activeSelf());
    EXPECT_FALSE(v->badge->gameObject()->activeSelf());
  }
  // Seat 0 is still playing, so neither a rank nor the out tag may appear.
  for (SeatStatusView* v : {panelStatus(0), areaStatus(*seats().SeatAt(0))}) EXPECT_EQ(v->shown(), SeatStatusView::Shown::Nothing);
}

struct MedalCase {
  int rank;
  bool medal;
};

TEST_F(MatchCuesTest, MedalsOnlyForTheFirstThreeAndNeverAMedalBesideAnotherPlace) {
  StartMatch(GameType::AI, 4);
  GameResultUI& mine = *ui().resultUI;
  for (const MedalCase c : {MedalCase{1, true}, {2, true}, {3, true}, {4, false}}) {
    SCOPED_TRACE(c.rank);
    ResultLine line;
    line.name = "Me";
    line.rank = c.rank;
    mine.Show(line);
    EXPECT_EQ(mine.rankBadge->gameObject()->activeSelf(), c.medal);
    EXPECT_EQ(mine.rankLabel->text, std::to_string(c.rank));
    // The place number is shown with or without a medal, but it stands in a different spot when
    // there is no medal beside it.
    EXPECT_EQ(mine.rankLabel->gameObject()->localPosition, c.medal ? mine.rankBesideMedal : mine.rankWithoutMedal);
    mine.Hide();
  }

  GameTotalResultUI& table = *ui().totalResultUI;
  std::vector<ResultLine> lines(4);
  for (int i = 0; i < 4; ++i) {
    lines[static_cast<std::size_t>(i)].name = "P" + std::to_string(i + 1);
    // Ranks are handed over backwards, P1 with 4 down to P4 with 1, so the rows come out as 1 to 4
    // only if the table sorts them.
    lines[static_cast<std::size_t>(i)].rank = 4 - i;
  }
  table.Show(lines);
  ASSERT_EQ(table.shownLines().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const GameTotalResultUI::Row& row = table.rows[i];
    const int rank = table.shownLines()[i].rank;
    EXPECT_EQ(rank, static_cast<int>(i) + 1);
    EXPECT_EQ(row.rankBadge->gameObject()->activeSelf(), rank <= 3);
    // In the table a row has either the medal or the number, unlike the user's own screen, which
    // keeps the number beside the medal.
    EXPECT_EQ(row.rankLabel->gameObject()->activeSelf(), rank > 3);
    if (rank > 3) {
      EXPECT_EQ(row.rankLabel->text, std::to_string(rank));
    }
  }
}

TEST_F(MatchCuesTest, TheTableOfAllPlayersClosesTheOtherScreens) {
  StartMatch(GameType::Local, 3);
  ui().savePopup->Show();
  ui().resultUI->Show(ResultLine{});
  ASSERT_TRUE(ui().savePopup->IsShown());
  ui().ShowResultPopup();
  EXPECT_TRUE(ui().totalResultUI->IsShown());
  EXPECT_FALSE(ui().savePopup->IsShown());
  EXPECT_FALSE(ui().resultUI->IsShown());
  // A match decided on the device offers "Play again".
  EXPECT_TRUE(ui().totalResultUI->playAgainButton->activeSelf() || !Scene_Stage::startDeviceMatch);
}

// Rectangles of a panel's parts in the panel's space.
ui::Rect Box(const ui::Widget& w) {
  // The local position is the widget's centre: at x 100 with width 60 the box runs from 70 to 130.
  // Boxes can be compared only between widgets with the same parent.
  const Vec2 p = w.gameObject()->localPosition;
  return ui::Rect::Centered({p.x, p.y}, {w.size.x, w.size.y});
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  // The comparisons are strict, so boxes that only touch do not overlap: one ending at x 10 and
  // one starting at 10 are clear of each other.
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.y + a.h;
}

TEST_F(MatchCuesTest, PanelNamesStayClearOfTheColourStripAndTheMarkerPicture) {
  for (int players : {4, 5, 6}) {
    SCOPED_TRACE(players);
    StartMatch(GameType::Local, players);
    for (const auto& h : ui().localUiList) {
      LocalPlayerUI* panel = h.Get();
      const ui::Rect name = Box(*panel->nameLabel);
      const ui::Rect card = Box(*panel->card);
      // Repeats the painter's numbers and must change with them: on a card 100 high the strip runs
      // from 8 to 86 and is 14 wide.
      const ui::Rect strip{card.x + 8, card.y + 8, 14, card.h - 22};  // as the card is painted
      EXPECT_FALSE(Overlap(name, strip)) << panel->gameObject()->name;
      EXPECT_FALSE(Overlap(name, Box(*panel->markerBGSprite))) << panel->gameObject()->name;
      EXPECT_GE(name.x, card.x);
      EXPECT_LE(name.Right(), card.Right());
    }
  }
}

}  // namespace
