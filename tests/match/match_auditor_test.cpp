// The auditor catches faults: whole matches played by the rules reach it through a sink that plants
// one fault (an extra roll left out, a wrong rank, a missing turn change, a seat that rolls after
// giving up...), and a position built move by move ends with a stop on a blocked cell. Each fault
// must be reported; the same matches without it must pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "match/rules/dice_rules.h"
#include "match/rules/match_auditor.h"
#include "match/rules/match_state.h"
#include "match/rules/playout.h"

namespace {

using rules::CellRef;
using rules::ExtraRollReason;
using rules::MarkerRef;

enum class Fault {
  None,
  NoExtraRollAfterGoal,
  NoExtraRollAfterSix,
  ExtraRollNotDue,
  WrongRankAtFinish,
  MissingFinish,
  WrongFinalRank,
  MissingTurnChange,
  TurnToTheWrongSeat,
  WrongDieWeight,
  CaptureNotReported,
  MoveEndsOneCellShort,
  WrongGoalScore,
  NoForfeitOnTheThirdSix,
  MatchEndsEarly,
  // Faults around a seat that gives up (planted in matches with give-ups).
  RollAfterGiveUp,
  WrongRankAfterGiveUp,
  GiveUpWithoutFinish,
  MatchGoesOnWithOneSeatLeft,
  GaveUpSeatRanksFirst,
  GiveUpTwice,
};

// Passes a match on to the auditor with one fault planted (the first time it can be).
class Planter : public rules::MatchEventSink {
 public:
  Planter(rules::MatchEventSink& to, Fault fault) : m_to(to), m_fault(fault) {}
  bool planted = false;

  void OnMatchStart(GameType t, int p, int a, std::span<const rules::SeatInfo> s) override {
    m_out.assign(s.size(), false);
    for (std::size_t i = 0; i < s.size(); ++i) m_out[i] = s[i].empty;
    m_turn = -1;
    m_gaveUp = -1;
    m_lastGaveUp = -1;
    m_afterGiveUp = false;
    m_to.OnMatchStart(t, p, a, s);
  }
  void OnGiveUp(int seat) override {
    m_gaveUp = seat;
    m_lastGaveUp = seat;
    m_to.OnGiveUp(seat);
  }
  void OnTurn(int seat) override {
    m_afterGiveUp = false;
    if (m_moveWithoutExtra && Plant(Fault::ExtraRollNotDue)) m_to.OnExtraRoll(m_lastMover, ExtraRollReason::Six);
    m_moveWithoutExtra = false;
    const bool changes = seat != m_turn;
    const int previous = m_turn;
    m_turn = seat;
    if (changes && previous >= 0 && Plant(Fault::MissingTurnChange)) return;
    if (changes && previous >= 0 && m_seats >= 4 && Plant(Fault::TurnToTheWrongSeat)) {
      m_to.OnTurn((seat + 1) % m_seats);
      return;
    }
    m_to.OnTurn(seat);
  }
  void OnRoll(int seat, int value, int weight, bool allHome) override {
    m_afterGiveUp = false;
    m_sixes = seat == m_rollSeat ? m_sixes : 0;
    m_rollSeat = seat;
    if (value == 6) ++m_sixes;
    if (weight > 0 && Plant(Fault::WrongDieWeight)) weight -= 1;
    m_to.OnRoll(seat, value, weight, allHome);
  }
  void OnForfeit(int seat) override {
    if (Plant(Fault::NoForfeitOnTheThirdSix)) return;
    m_to.OnForfeit(seat);
  }
  void OnMove(MarkerRef m, CellRef from, CellRef to, MarkerRef captured) override {
    m_lastMover = m.seat;
    m_moveWithoutExtra = true;
    if (captured.seat >= 0 && Plant(Fault::CaptureNotReported)) {
      m_dropHome = true;
      captured = {};
    }
    if (from.index != 0 && to.index > 1 && to.index < 19 && Plant(Fault::MoveEndsOneCellShort)) to.index -= 1;
    m_to.OnMove(m, from, to, captured);
  }
  void OnGoal(MarkerRef m, int score) override {
    if (Plant(Fault::WrongGoalScore)) score += 1;
    m_to.OnGoal(m, score);
  }
  void OnHome(MarkerRef m) override {
    if (m_dropHome) {
      m_dropHome = false;
      return;
    }
    m_to.OnHome(m);
  }
  void OnExtraRoll(int seat, ExtraRollReason reason) override {
    m_moveWithoutExtra = false;
    if (reason == ExtraRollReason::Goal && Plant(Fault::NoExtraRollAfterGoal)) return;
    if (reason == ExtraRollReason::Six && Plant(Fault::NoExtraRollAfterSix)) return;
    m_to.OnExtraRoll(seat, reason);
  }
  void OnFinish(int seat, int rank, int score) override {
    const bool leaving = seat == m_gaveUp;
    m_gaveUp = -1;
    m_afterGiveUp = leaving;
    if (seat >= 0 && seat < static_cast<int>(m_out.size())) m_out[static_cast<std::size_t>(seat)] = true;
    if (leaving) {
      if (Plant(Fault::GiveUpWithoutFinish)) return;
      if (Plant(Fault::WrongRankAfterGiveUp)) rank = rank > 1 ? rank - 1 : rank + 1;
    } else {
      if (Plant(Fault::MissingFinish)) return;
      if (Plant(Fault::WrongRankAtFinish)) rank = rank == 1 ? 2 : 1;
    }
    m_to.OnFinish(seat, rank, score);
    if (leaving && seat == m_turn && Plant(Fault::RollAfterGiveUp)) m_to.OnRoll(seat, 3, 0, false);
    if (leaving && Plant(Fault::GiveUpTwice)) m_to.OnGiveUp(seat);
  }
  void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) override {
    if (m_afterGiveUp) {
      // The give-up left one seat: that seat is given a turn instead of the end.
      const auto left = std::find(m_out.begin(), m_out.end(), false);
      if (left != m_out.end() && Plant(Fault::MatchGoesOnWithOneSeatLeft)) {
        m_to.OnTurn(static_cast<int>(left - m_out.begin()));
      }
    }
    std::vector<int> r(ranks.begin(), ranks.end());
    for (int& x : r) {
      if (x > 0 && Plant(Fault::WrongFinalRank)) x = x == 1 ? 2 : 1;
    }
    // The last seat to give up takes first place, as if its score alone ranked it.
    const int last = m_lastGaveUp;
    if (last >= 0 && r[static_cast<std::size_t>(last)] != 1 && Plant(Fault::GaveUpSeatRanksFirst)) {
      r[static_cast<std::size_t>(last)] = 1;
    }
    m_to.OnMatchEnd(r, scores, rolls);
  }

  // Ends the match after its first turn change (planted from outside, between events).
  bool WantsEarlyEnd() const { return m_fault == Fault::MatchEndsEarly && !planted; }
  void PlantEarlyEnd(int seatCount) {
    planted = true;
    const std::vector<int> ranks(static_cast<std::size_t>(seatCount), 1), scores(static_cast<std::size_t>(seatCount), 0);
    m_to.OnMatchEnd(ranks, scores, 0);
  }
  void SetSeats(int seats) { m_seats = seats; }

 private:
  bool Plant(Fault f) {
    if (f != m_fault || planted) return false;
    planted = true;
    return true;
  }
  rules::MatchEventSink& m_to;
  Fault m_fault;
  int m_turn = -1;
  int m_seats = 0;
  int m_lastMover = -1;
  bool m_moveWithoutExtra = false;
  bool m_dropHome = false;
  int m_rollSeat = -1;
  int m_sixes = 0;
  std::vector<bool> m_out;     // empty or finished seats
  int m_gaveUp = -1;           // gave up, finish not seen yet
  int m_lastGaveUp = -1;
  bool m_afterGiveUp = false;  // the last event was a give-up's finish
};

struct FaultCase {
  const char* name;
  Fault fault;
  int players;
  const char* reported;  // a part of the violation the auditor must report
};

rules::PlayoutConfig LocalMatch(int players, std::uint64_t seed) {
  rules::PlayoutConfig c;
  c.type = GameType::Local;
  c.playerCount = players;
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  c.seats = rules::PlanSeats(GameType::Local, players, ids, -1, 0);
  c.seed = seed;
  return c;
}

// Plays matches by the rules through the planter until the fault has been planted (and a few more).
std::vector<std::string> Audit(Fault fault, int players, bool* planted = nullptr) {
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  Planter planter(auditor, fault);
  rules::Playout playout(rules::Board::ForPlayerCount(players));
  rules::PlayoutConfig config = LocalMatch(players, 1);
  planter.SetSeats(config.seats.count);
  for (int m = 0; m < 40; ++m) {
    config.seed = rules::MatchSeed(77, static_cast<std::uint64_t>(m));
    if (planter.WantsEarlyEnd()) {
      // The match is cut after a few rolls: an end the rules do not allow.
      rules::Match match(rules::Board::ForPlayerCount(players));
      rules::MatchSetup setup;
      setup.type = config.type;
      setup.playerCount = config.playerCount;
      setup.seats = config.seats;
      match.Start(setup, &planter);
      rules::MatchRandom random(config.seed);
      match.PlayOut(random, {}, 5, &planter);
      planter.PlantEarlyEnd(config.seats.count);
      continue;
    }
    playout.Run(config, &planter);
  }
  if (planted) *planted = planter.planted;
  return auditor.violations();
}

// Plays matches by the rules in which seats give up: after every few throws one seat leaves, in turn
// the seat on turn while it must roll, the seat on turn while it must choose, another seat while the
// seat on turn must roll and another seat while it must choose. Everything else is played as the
// computer would.
struct GiveUpAudit {
  std::vector<std::string> violations;
  long long giveUps = 0, matches = 0, matchesEnded = 0;
  // Give-ups made, by [off turn][while choosing].
  std::array<std::array<int, 2>, 2> kinds{};
  bool planted = false;
};

GiveUpAudit AuditWithGiveUps(Fault fault, int players, int matches = 40) {
  GiveUpAudit out;
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  Planter planter(auditor, fault);
  const rules::Board& board = rules::Board::ForPlayerCount(players);
  rules::PlayoutConfig config = LocalMatch(players, 1);
  planter.SetSeats(config.seats.count);
  rules::MatchSetup setup;
  setup.type = config.type;
  setup.playerCount = config.playerCount;
  setup.seats = config.seats;
  for (int m = 0; m < matches; ++m) {
    rules::Match match(board);
    match.Start(setup, &planter);
    rules::MatchRandom random(rules::MatchSeed(91, static_cast<std::uint64_t>(m)));
    const int every = 3 + m % 17;
    for (int k = m; !match.over(); ++k) {
      match.PlayOut(random, {}, match.rolls() + every, &planter);
      if (match.over()) break;
      const int turn = match.turn();
      const bool whileChoosing = k % 2 == 1;
      if (whileChoosing) {
        // A six lets the seat choose when it has a marker out and one at home.
        EXPECT_EQ(match.Apply(rules::Action::Roll(turn, 6), &planter), rules::Verdict::Ok);
        if (match.phase() != rules::Phase::Choose) continue;
      }
      int seat = turn;
      if ((k / 2) % 2 == 1) {
        for (int i = 1; i < match.seatCount(); ++i) {
          const int other = (turn + i) % match.seatCount();
          if (!match.SeatEmpty(other) && !match.SeatFinished(other)) {
            seat = other;
            break;
          }
        }
      }
      EXPECT_EQ(match.Apply(rules::Action::GiveUp(seat), &planter), rules::Verdict::Ok) << "seat " << seat;
      ++out.kinds[seat != turn ? 1 : 0][whileChoosing ? 1 : 0];
    }
  }
  out.violations = auditor.violations();
  out.giveUps = auditor.giveUps();
  out.matches = auditor.matches();
  out.matchesEnded = auditor.matchesEnded();
  out.planted = planter.planted;
  return out;
}

class PlantedFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlantedFaultTest, IsReported) {
  const FaultCase& c = GetParam();
  bool planted = false;
  const auto violations = Audit(c.fault, c.players, &planted);
  ASSERT_TRUE(planted) << "the fault found no place to be planted";
  ASSERT_FALSE(violations.empty()) << c.name << " went unreported";
  const bool named = std::any_of(violations.begin(), violations.end(),
                                 [&](const std::string& v) { return v.find(c.reported) != std::string::npos; });
  EXPECT_TRUE(named) << c.name << ": first report was \"" << violations.front() << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlantedFaultTest,
    ::testing::Values(
        FaultCase{"NoExtraRollAfterGoal", Fault::NoExtraRollAfterGoal, 4, "an extra roll was due but not given"},
        FaultCase{"NoExtraRollAfterSix", Fault::NoExtraRollAfterSix, 4, "an extra roll was due but not given"},
        FaultCase{"ExtraRollNotDue", Fault::ExtraRollNotDue, 4, "extra roll"},
        FaultCase{"WrongRankAtFinish", Fault::WrongRankAtFinish, 4, "ranked"},
        FaultCase{"MissingFinish", Fault::MissingFinish, 4, "was not ranked"},
        FaultCase{"WrongFinalRank", Fault::WrongFinalRank, 3, "final rank"},
        FaultCase{"MissingTurnChange", Fault::MissingTurnChange, 4, "rolled out of turn"},
        FaultCase{"TurnToTheWrongSeat", Fault::TurnToTheWrongSeat, 4, "the turn went to seat"},
        FaultCase{"WrongDieWeight", Fault::WrongDieWeight, 2, "die weight"},
        FaultCase{"CaptureNotReported", Fault::CaptureNotReported, 4, "capture on"},
        FaultCase{"MoveEndsOneCellShort", Fault::MoveEndsOneCellShort, 4, "the die leads to"},
        FaultCase{"WrongGoalScore", Fault::WrongGoalScore, 4, "goal score"},
        FaultCase{"NoForfeitOnTheThirdSix", Fault::NoForfeitOnTheThirdSix, 4, "third six"},
        FaultCase{"MatchEndsEarly", Fault::MatchEndsEarly, 4, "match ended with"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same matches without a fault keep every rule (so each report above is the fault's).
TEST(PlantedFault, CleanMatchesPass) {
  for (int players : {2, 3, 4, 6}) {
    const auto violations = Audit(Fault::None, players);
    EXPECT_TRUE(violations.empty()) << players << " players: " << violations.front();
  }
}

// Four seats played action by action: seat 0 shields (1,10) with two markers, seat 3 walks up to
// (1,9) and throws a 1. The rules pass its turn; a report that it stopped on the shield is a fault.
TEST(PlantedFault, AStopOnABlockedCellIsReported) {
  rules::MatchAuditor auditor;
  rules::Match match(rules::Board::ForAreaCount(4));
  rules::MatchSetup setup;
  setup.type = GameType::Local;
  setup.playerCount = 4;
  const int ids[] = {0, 1, 2, 3};
  setup.seats = rules::PlanSeats(GameType::Local, 4, ids, -1, 0);
  match.Start(setup, &auditor);
  using rules::Action;
  const Action script[] = {
      Action::Roll(0, 6),                           // marker 1 out
      Action::Roll(0, 6), Action::Choose(0, 1),     // marker 2 out
      Action::Roll(0, 1), Action::Choose(0, 0),     // marker 1 to (1,10)
      Action::Roll(1, 1), Action::Roll(2, 1),       // nothing to move
      Action::Roll(3, 6), Action::Roll(3, 1),       // seat 3 out to (4,9), on to (4,10)
      Action::Roll(0, 1), Action::Choose(0, 1),     // marker 2 joins marker 1 on (1,10): a shield
      Action::Roll(1, 2), Action::Roll(2, 2),
      Action::Roll(3, 6), Action::Choose(3, 0),     // (4,10) -> (1,3)
      Action::Roll(3, 6), Action::Choose(3, 0),     // (1,3) -> (1,9), the start cell (safe)
  };
  for (const Action& a : script) {
    ASSERT_EQ(match.Apply(a, &auditor), rules::Verdict::Ok) << "action for seat " << a.seat;
  }
  ASSERT_TRUE(auditor.ok()) << auditor.violations().front();
  ASSERT_EQ(match.turn(), 3);
  // The rules: a 1 would end on the shield, so nothing moves.
  EXPECT_EQ(match.Legal(Action::Roll(3, 1)), rules::Verdict::Ok);
  // The planted report: the throw, and a stop on the shield.
  auditor.OnRoll(3, 1, match.SeatWeight(3), false);
  auditor.OnMove({3, 1}, {1, 9}, {1, 10}, {});
  ASSERT_FALSE(auditor.ok());
  EXPECT_NE(auditor.violations().front().find("blocked cell (1,10)"), std::string::npos) << auditor.violations().front();
}

class GiveUpFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GiveUpFaultTest, IsReported) {
  const FaultCase& c = GetParam();
  const GiveUpAudit audit = AuditWithGiveUps(c.fault, c.players);
  ASSERT_TRUE(audit.planted) << "the fault found no place to be planted";
  ASSERT_FALSE(audit.violations.empty()) << c.name << " went unreported";
  const bool named = std::any_of(audit.violations.begin(), audit.violations.end(),
                                 [&](const std::string& v) { return v.find(c.reported) != std::string::npos; });
  EXPECT_TRUE(named) << c.name << ": first report was \"" << audit.violations.front() << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    GiveUps, GiveUpFaultTest,
    ::testing::Values(
        FaultCase{"RollAfterGiveUp", Fault::RollAfterGiveUp, 4, "rolled after giving up"},
        FaultCase{"WrongRankAfterGiveUp", Fault::WrongRankAfterGiveUp, 4, "after giving up, expected"},
        FaultCase{"WrongRankAfterGiveUpOfTwo", Fault::WrongRankAfterGiveUp, 2, "after giving up, expected"},
        FaultCase{"GiveUpWithoutFinish", Fault::GiveUpWithoutFinish, 4, "gave up without its finish"},
        FaultCase{"MatchGoesOnWithOneSeatLeft", Fault::MatchGoesOnWithOneSeatLeft, 2, "the turn went on although the match is over"},
        FaultCase{"MatchGoesOnWithOneOfFourLeft", Fault::MatchGoesOnWithOneSeatLeft, 4, "the turn went on although the match is over"},
        FaultCase{"GaveUpSeatRanksFirst", Fault::GaveUpSeatRanksFirst, 3, "final rank of seat"},
        FaultCase{"GiveUpTwice", Fault::GiveUpTwice, 4, "gave up but is not playing"},
        // Faults the auditor caught before also show in matches with give-ups.
        FaultCase{"TurnToTheWrongSeat", Fault::TurnToTheWrongSeat, 4, "the turn went to seat"},
        FaultCase{"MissingTurnChange", Fault::MissingTurnChange, 4, "out of turn"}),
    [](const auto& info) { return std::string(info.param.name); });

// Matches with give-ups on turn and off turn, rolling and choosing, keep every rule, and every one of
// them ends.
TEST(GiveUp, MatchesPlayedByTheRulesPass) {
  for (int players : {2, 3, 4, 5, 6}) {
    const GiveUpAudit audit = AuditWithGiveUps(Fault::None, players);
    EXPECT_TRUE(audit.violations.empty()) << players << " players: " << audit.violations.front();
    EXPECT_EQ(audit.matches, 40);
    EXPECT_EQ(audit.matchesEnded, 40);
    EXPECT_GE(audit.giveUps, 40) << players << " players: every match has a give-up";
    for (const auto& byPhase : audit.kinds) {
      for (int n : byPhase) EXPECT_GT(n, 0) << players << " players: a kind of give-up was never made";
    }
  }
}

}  // namespace

namespace {

// Online matches played action by action: the players choose markers other than the computer's
// whenever they can, and every third throw and every other choice is left to the time-out, for
// which the rules move the computer's choice. With `claimTimeOut` a player's own choice is reported
// as made on a time-out (a server that moved another marker than the computer's).
struct OnlineChoices {
  std::vector<std::string> violations;
  int ownChoices = 0;
  int timedOutChoices = 0;
};

OnlineChoices AuditOnlineChoices(bool claimTimeOut) {
  OnlineChoices out;
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  rules::MatchSetup setup;
  setup.type = GameType::Online;
  setup.playerCount = 4;
  const int ids[] = {11, 12, 13, 14};
  setup.seats = rules::PlanSeats(GameType::Online, 4, ids, -1, 0);
  for (int m = 0; m < 10; ++m) {
    rules::Match match(rules::Board::ForAreaCount(4));
    match.Start(setup, &auditor);
    rules::MatchRandom random(rules::MatchSeed(5, static_cast<std::uint64_t>(m)));
    for (int n = 0; !match.over() && match.rolls() < 3000; ++n) {
      const int turn = match.turn();
      if (match.phase() == rules::Phase::Roll) {
        const int face = rules::DrawDie(random, match.AllHome(turn), match.SeatWeight(turn));
        const rules::Action a = n % 3 == 0 ? rules::Action::TimeOut(turn, face) : rules::Action::Roll(turn, face);
        EXPECT_EQ(match.Apply(a, &auditor), rules::Verdict::Ok);
        continue;
      }
      int own = -1;
      for (int k = 0; k < 4; ++k) {
        if (k != match.ComputerChoice() && match.Legal(rules::Action::Choose(turn, k)) == rules::Verdict::Ok) own = k;
      }
      if (own >= 0 && n % 2 == 0) {
        if (claimTimeOut) auditor.OnTimeOut(turn);
        EXPECT_EQ(match.Apply(rules::Action::Choose(turn, own), &auditor), rules::Verdict::Ok);
        ++out.ownChoices;
      } else {
        EXPECT_EQ(match.Apply(rules::Action::TimeOut(turn), &auditor), rules::Verdict::Ok);
        ++out.timedOutChoices;
      }
    }
  }
  out.violations = auditor.violations();
  return out;
}

// Online players choose freely; the server's moves for a seat whose time ran out are the computer's.
TEST(OnlineChoice, PlayersChooseFreelyAndTimeOutsMoveTheComputersChoice) {
  const OnlineChoices clean = AuditOnlineChoices(false);
  EXPECT_GT(clean.ownChoices, 20);
  EXPECT_GT(clean.timedOutChoices, 20);
  EXPECT_TRUE(clean.violations.empty()) << clean.violations.front();
}

TEST(OnlineChoice, ATimedOutMoveThatIsNotTheComputersChoiceIsReported) {
  const OnlineChoices planted = AuditOnlineChoices(true);
  ASSERT_GT(planted.ownChoices, 0);
  ASSERT_FALSE(planted.violations.empty());
  EXPECT_NE(planted.violations.front().find("the computer would move"), std::string::npos) << planted.violations.front();
}

}  // namespace
