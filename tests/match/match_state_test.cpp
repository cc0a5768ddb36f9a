// The match state machine: one function checks and applies every action, answers why an action is
// not allowed, and reports what an allowed one did.

#include <gtest/gtest.h>

#include "match/event_recorder.h"
#include "match/rules/match_state.h"

namespace {

using rules::Action;
using rules::Verdict;

rules::MatchSetup TwoSeats(GameType type = GameType::Local) {
  rules::MatchSetup setup;
  setup.type = type;
  setup.playerCount = 2;
  const int ids[] = {0, 1};
  setup.seats = rules::PlanSeats(type, 2, ids, 0, 0);
  setup.signedInSeat = 0;
  return setup;
}

TEST(MatchState, ActionsBeforeTheStartAreRefused) {
  rules::Match match;
  EXPECT_EQ(match.Legal(Action::Roll(0, 3)), Verdict::NotStarted);
  EXPECT_EQ(match.Apply(Action::Roll(0, 3)), Verdict::NotStarted);
}

struct VerdictCase {
  const char* name;
  Action action;
  Verdict verdict;
};

class RefusedActionTest : public ::testing::TestWithParam<VerdictCase> {};

// At the start seat 0 must roll; every other action is refused with its reason and changes nothing.
TEST_P(RefusedActionTest, ChangesNothing) {
  rules::Match match;
  match.Start(TwoSeats());
  ASSERT_EQ(match.turn(), 0);
  const VerdictCase& c = GetParam();
  EXPECT_EQ(match.Legal(c.action), c.verdict);
  matchtest::EventRecorder rec;
  EXPECT_EQ(match.Apply(c.action, &rec), c.verdict);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_EQ(match.turn(), 0);
  EXPECT_EQ(match.rolls(), 0);
  EXPECT_EQ(match.phase(), rules::Phase::Roll);
}

INSTANTIATE_TEST_SUITE_P(
    AtTheStart, RefusedActionTest,
    ::testing::Values(VerdictCase{"OutOfTurn", Action::Roll(2, 3), Verdict::NotOnTurn},
                      VerdictCase{"UnknownSeat", Action::Roll(9, 3), Verdict::UnknownSeat},
                      VerdictCase{"FaceSeven", Action::Roll(0, 7), Verdict::BadDieValue},
                      VerdictCase{"FaceZero", Action::Roll(0, 0), Verdict::BadDieValue},
                      VerdictCase{"ChooseBeforeRolling", Action::Choose(0, 0), Verdict::MustRoll},
                      VerdictCase{"TimeOutWithoutAFace", Action::TimeOut(0), Verdict::BadDieValue},
                      VerdictCase{"EmptySeatGivesUp", Action::GiveUp(1), Verdict::SeatOut}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchState, ASixWithAMarkerOutLetsTheSeatChooseAndOnlyLegalChoicesPass) {
  rules::StartPosition pos;
  pos.seats[0].markers[0].step = 0;  // on its start cell
  rules::Match match;
  match.Start(TwoSeats(), nullptr, &pos);
  ASSERT_EQ(match.Apply(Action::Roll(0, 6)), Verdict::Ok);
  ASSERT_EQ(match.phase(), rules::Phase::Choose);
  EXPECT_EQ(match.Legal(Action::Roll(0, 2)), Verdict::MustChoose);
  EXPECT_EQ(match.Legal(Action::Choose(0, 4)), Verdict::NoSuchMarker);
  EXPECT_EQ(match.Legal(Action::Choose(2, 0)), Verdict::NotOnTurn);
  EXPECT_EQ(match.ComputerChoice(), 1) << "leaving home comes before a plain move";
  matchtest::EventRecorder rec;
  ASSERT_EQ(match.Apply(Action::Choose(0, 0), &rec), Verdict::Ok);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"move 0/1 (1,9)->(2,2)", "extra 0 six", "turn 0"}));
  EXPECT_EQ(match.Marker(0, 0).step, 6);
}

TEST(MatchState, ATimeOutThrowsForTheSeatOrMovesTheComputersChoice) {
  rules::StartPosition pos;
  pos.seats[0].markers[0].step = 0;
  rules::Match match;
  match.Start(TwoSeats(), nullptr, &pos);
  matchtest::EventRecorder rec;
  ASSERT_EQ(match.Apply(Action::TimeOut(0, 6), &rec), Verdict::Ok);
  ASSERT_EQ(match.phase(), rules::Phase::Choose);
  ASSERT_EQ(match.Apply(Action::TimeOut(0), &rec), Verdict::Ok);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"roll 0 6 w0", "move 0/2 (1,0)->(1,9)", "extra 0 six", "turn 0"}));
}

TEST(MatchState, GivingUpOnTurnPassesTheTurnAndEndsATwoSeatMatch) {
  rules::Match match;
  matchtest::EventRecorder rec;
  match.Start(TwoSeats(), &rec);
  rec.lines.clear();
  ASSERT_EQ(match.Apply(Action::GiveUp(0), &rec), Verdict::Ok);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"finish 0 rank2 0", "end 2:0 0:0 1:0 rolls0"}));
  EXPECT_TRUE(match.over());
  EXPECT_TRUE(match.SeatGaveUp(0));
  EXPECT_EQ(match.Legal(Action::Roll(2, 3)), Verdict::MatchOver);
}

// Seat 1's two markers shield a cell seat 0's marker 1 could reach with a 3, while seat 0 must
// choose between its markers 2 and 3. Seat 1 gives up: its shield leaves the board with it, so
// marker 1 may now move there, and the computer's choice, first in marker order, is marker 1 (as the
// match auditor, which reads the board as it stands, expects).
TEST(MatchState, AShieldLeavesWithTheSeatThatGivesUpWhileAnotherChooses) {
  const rules::Board& board = rules::Board::ForAreaCount(4);
  constexpr int kDie = 3;
  // A plain cell on seat 0's way that seat 1's markers can stand on.
  int step0 = -1, step1 = -1;
  for (int a = 10; a < 40 && step0 < 0; ++a) {
    const rules::CellId c = board.Path(1)[static_cast<std::size_t>(a)];
    const int b = board.StepOf(2, c);
    if (board.cell(c).type == CellType::Normal && b > 0) step0 = a, step1 = b;
  }
  ASSERT_GE(step0, 0);
  rules::StartPosition pos;
  pos.seats[0].markers[0].step = static_cast<std::int16_t>(step0 - kDie);
  pos.seats[0].markers[1].step = static_cast<std::int16_t>(step0 + 2);
  pos.seats[0].markers[2].step = static_cast<std::int16_t>(step0 + 9);
  pos.seats[1].markers[0].step = static_cast<std::int16_t>(step1);
  pos.seats[1].markers[1].step = static_cast<std::int16_t>(step1);
  rules::Match match(board);
  rules::MatchSetup setup;
  setup.type = GameType::Local;
  setup.playerCount = 4;
  const int ids[] = {0, 1, 2, 3};
  setup.seats = rules::PlanSeats(GameType::Local, 4, ids, -1, 0);
  match.Start(setup, nullptr, &pos);
  ASSERT_EQ(match.Apply(rules::Action::Roll(0, kDie)), rules::Verdict::Ok);
  ASSERT_EQ(match.phase(), rules::Phase::Choose);
  EXPECT_EQ(match.Legal(rules::Action::Choose(0, 0)), rules::Verdict::CannotMove) << "the shield holds";
  EXPECT_EQ(match.ComputerChoice(), 1);
  ASSERT_EQ(match.Apply(rules::Action::GiveUp(1)), rules::Verdict::Ok);
  EXPECT_EQ(match.Legal(rules::Action::Choose(0, 0)), rules::Verdict::Ok) << "the shield left with its seat";
  EXPECT_EQ(match.ComputerChoice(), 0);
}

// A continued save whose player on turn had thrown and must choose goes on from that face.
TEST(MatchState, APendingFaceIsPlayedOnAtTheStart) {
  rules::StartPosition pos;
  pos.seats[0].markers[0].step = 0;
  pos.seats[0].markers[1].step = 3;
  pos.pendingDie = 2;
  rules::Match match;
  matchtest::EventRecorder rec;
  match.Start(TwoSeats(), &rec, &pos);
  EXPECT_EQ(rec.Without("start"), (std::vector<std::string>{"turn 0"}));
  EXPECT_EQ(match.phase(), rules::Phase::Choose);
  EXPECT_EQ(match.die(), 2);
  EXPECT_EQ(match.rolls(), 0);
}

// Placing markers at once keeps whose turn it is and what the seat must do.
TEST(MatchState, RepositionKeepsTheTurn) {
  rules::Match match;
  match.Start(TwoSeats());
  ASSERT_EQ(match.Apply(Action::Roll(0, 3)), Verdict::Ok);
  ASSERT_EQ(match.turn(), 2);
  rules::StartPosition pos;
  pos.seats[2].markers[0].step = 5;
  match.Reposition(pos);
  EXPECT_EQ(match.turn(), 2);
  EXPECT_EQ(match.phase(), rules::Phase::Roll);
  EXPECT_FALSE(match.AllHome(2));
  EXPECT_EQ(match.MarkerCell(2, 0), match.board().Path(3)[5]);
}

}  // namespace

namespace {

// Against the computer the match ends as soon as the user has finished, on any seat's turn: the
// computer captures the user's last marker and its extra roll is never played.
TEST(MatchState, AComputerMatchEndsWhenTheUserIsCapturedOut) {
  rules::MatchSetup setup;
  setup.type = GameType::AI;
  setup.playerCount = 2;
  const int ids[] = {100};
  setup.seats = rules::PlanSeats(GameType::AI, 2, ids, 100, 0);
  setup.signedInSeat = 0;
  const rules::Board& board = rules::Board::ForAreaCount(4);
  rules::StartPosition pos;
  for (int k = 1; k < 4; ++k) {
    pos.seats[0].markers[static_cast<std::size_t>(k)].dead = true;
    pos.seats[2].markers[static_cast<std::size_t>(k)].dead = true;
  }
  pos.seats[0].markers[0].step = static_cast<std::int16_t>(board.StepOf(1, board.CellAt(1, 12)));
  pos.seats[2].markers[0].step = static_cast<std::int16_t>(board.StepOf(3, board.CellAt(1, 9)));
  pos.firstTurn = 2;
  rules::Match match(board);
  matchtest::EventRecorder rec;
  match.Start(setup, &rec, &pos);
  ASSERT_EQ(match.Apply(Action::Roll(2, 3), &rec), Verdict::Ok);
  EXPECT_EQ(rec.Without("start"),
            (std::vector<std::string>{"turn 2", "roll 2 3 w0", "move 2/1 (1,9)->(1,12) x0/1", "extra 2 capture",
                                      "home 0/1", "finish 0 rank4 0", "end 1:0 0:0 1:0 0:0 rolls1"}));
  EXPECT_TRUE(match.over());
  EXPECT_TRUE(match.endedForUser());
  EXPECT_EQ(match.SeatRank(0), 4) << "the badge keeps the rank taken at finishing";
}

}  // namespace
