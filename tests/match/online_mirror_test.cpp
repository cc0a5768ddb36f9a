// The copy of an online match's rules that follows the server's announcements: it agrees while the
// server plays by the rules, names the first announcement that does not, and then stops following.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/rules/board_rules.h"
#include "match/rules/online_mirror.h"

namespace {

using rules::OnlineMirror;

// The server's offer for the seat on turn, as the rules would make it (optionally with one entry
// flipped or moved).
std::vector<rules::ServerMarkerOffer> OfferOf(const OnlineMirror& mirror, int flip = -1, int moveCell = -1) {
  const rules::Match& m = *mirror.match();
  const int seat = m.turn();
  std::vector<rules::ServerMarkerOffer> offer;
  for (int k = 0; k < 4; ++k) {
    const bool legal = m.Legal(rules::Action::Choose(seat, k)) == rules::Verdict::Ok;
    int cell = OnlineMirror::ServerCellOf(m, seat, k);
    if (k == moveCell) cell = cell == 0 ? rules::ServerCellIndex(seat + 1, 7) : 0;
    offer.push_back({rules::ServerMarkerIndex(seat + 1, k + 1), k == flip ? !legal : legal, cell});
  }
  return offer;
}

// Sixes for the seat on turn until it must choose (the first six brings a marker out by itself: every
// marker at home is the same choice); answers the seat.
int SixesToAChoice(OnlineMirror& mirror) {
  for (int i = 0; i < 2 && mirror.match()->phase() != rules::Phase::Choose; ++i) {
    EXPECT_EQ(mirror.DiceResult(mirror.match()->turn(), 6), nullptr);
  }
  EXPECT_EQ(mirror.match()->phase(), rules::Phase::Choose);
  return mirror.match()->turn();
}

TEST(OnlineMirror, AStartedMatchFollowsTheServersDieAndMoveExactly) {
  OnlineMirror mirror;
  mirror.Start(2);
  ASSERT_TRUE(mirror.exact());
  const int seat = SixesToAChoice(mirror);
  ASSERT_GE(seat, 0);
  int out = -1, home = -1;
  for (int k = 0; k < 4; ++k) (mirror.match()->Marker(seat, k).step >= 0 ? out : home) = k;
  ASSERT_GE(out, 0);
  ASSERT_GE(home, 0);
  EXPECT_GE(mirror.ChoosableCount(seat), 2) << "walk the marker out or bring another out";
  EXPECT_EQ(mirror.Startable(seat, home), true);
  EXPECT_EQ(mirror.Movable(seat, home), false) << "at home it does not walk the track";
  EXPECT_EQ(mirror.Movable(seat, out), true);
  EXPECT_EQ(mirror.Movable((seat + 1) % 4, 0), std::nullopt) << "only the seat that chooses is answered";
  EXPECT_EQ(mirror.CheckOffer(OfferOf(mirror)), nullptr);

  rules::Match after = *mirror.match();
  ASSERT_EQ(after.Apply(rules::Action::Choose(seat, out)), rules::Verdict::Ok);
  EXPECT_EQ(mirror.MarkerMove(rules::ServerMarkerIndex(seat + 1, out + 1), OnlineMirror::ServerCellOf(after, seat, out)),
            nullptr);
  EXPECT_TRUE(mirror.exact());
  EXPECT_EQ(mirror.match()->Marker(seat, out).step, after.Marker(seat, out).step);
  EXPECT_EQ(mirror.Movable(seat, out), std::nullopt) << "nobody chooses before the next die";
}

struct Disagreement {
  const char* name;  // a name starting with "Turn" announces the turn of a seat not on turn
  int flip;        // offer entry whose permission is flipped
  int moveCell;    // offer entry placed elsewhere
  bool wrongSeat;  // the die is announced for a seat not on turn
};

class OnlineMirrorDisagreement : public ::testing::TestWithParam<Disagreement> {};

TEST_P(OnlineMirrorDisagreement, IsNamedAndEndsTheFollowing) {
  const Disagreement& c = GetParam();
  OnlineMirror mirror;
  mirror.Start(4);
  const int seat = mirror.match()->turn();
  if (c.wrongSeat && std::string(c.name).rfind("Turn", 0) == 0) {
    EXPECT_NE(mirror.TurnReady((seat + 1) % 4), nullptr);
    EXPECT_FALSE(mirror.following());
    return;
  }
  if (c.wrongSeat) {
    EXPECT_EQ(mirror.TurnReady(seat), nullptr);
    EXPECT_NE(mirror.DiceResult((seat + 1) % 4, 6), nullptr);
    EXPECT_FALSE(mirror.following());
    EXPECT_EQ(mirror.match(), nullptr);
    return;
  }
  ASSERT_EQ(SixesToAChoice(mirror), seat);
  const char* differs = mirror.CheckOffer(OfferOf(mirror, c.flip, c.moveCell));
  EXPECT_NE(differs, nullptr);
  mirror.Unfollow();
  EXPECT_FALSE(mirror.exact());
  EXPECT_EQ(mirror.Movable(seat, 0), std::nullopt) << "a copy that stopped following answers nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineMirrorDisagreement,
                         ::testing::Values(Disagreement{"OfferRefusesALegalMarker", 1, -1, false},
                                           Disagreement{"OfferPlacesAMarkerElsewhere", -1, 0, false},
                                           Disagreement{"OfferPlacesAnotherMarkerElsewhere", -1, 3, false},
                                           Disagreement{"DieForASeatNotOnTurn", -1, -1, true},
                                           Disagreement{"TurnForASeatNotOnTurn", -1, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineMirror, ARebuiltBoardFollowsButIsNotExact) {
  OnlineMirror mirror;
  const int seat = 0;
  // One marker of seat 0 out on its own start cell, the rest at home.
  std::vector<rules::ServerMarkerPlace> places;
  const rules::Board& board = rules::Board::ForAreaCount(4);
  const rules::CellInfo& start = board.cell(board.Path(seat + 1)[0]);
  places.push_back({rules::ServerMarkerIndex(seat + 1, 1), rules::ServerCellIndex(start.area, start.index)});
  for (int k = 2; k <= 4; ++k) places.push_back({rules::ServerMarkerIndex(seat + 1, k), 0});
  const std::vector<int> finished;
  mirror.Rebuild(2, places, finished, seat);
  EXPECT_TRUE(mirror.following());
  EXPECT_FALSE(mirror.exact());
  ASSERT_NE(mirror.match(), nullptr);
  EXPECT_EQ(mirror.match()->Marker(seat, 0).step, 0);
  EXPECT_LT(mirror.match()->Marker(seat, 1).step, 0);
  EXPECT_EQ(mirror.Over(), nullptr) << "only an exact copy can say the server ended a match too early";
  mirror.Rebuild(5, places, finished, seat);
  EXPECT_FALSE(mirror.following()) << "no board of five seats";
}

}  // namespace
