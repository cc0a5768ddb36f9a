#pragma once

// The match state machine: one whole position of a match decided by the rules (seats, markers as
// positions on their paths, whose turn it is, the die thrown, the sixes of the turn, the goal-score
// counter, who has finished) and the actions that change it: roll a given value, choose a marker, let
// the time run out, give up. It is the only place that decides turns, extra rolls, forfeits, captures,
// finishes, ranks and the end of the match.
//
// Legal(action) and Apply(action, sink) are one function (Process): it checks everything first and,
// only when applying, changes the position and reports what happened as events, in order. The pure
// playout loops over it, the scene's match controller plays its events with animation, the computer's
// choice reads its moves, and a referee can call it once per message.
//
// Nothing here allocates after construction; a Match can be started again and again.

#include <array>
#include <cstdint>
#include <span>

#include "match/rules/board_rules.h"
#include "match/rules/computer_choice.h"
#include "match/rules/match_events.h"
#include "match/rules/match_random.h"
#include "match/rules/move_generator.h"
#include "match/rules/seat_rules.h"

namespace rules {

enum class ActionKind : std::uint8_t { Roll, Choose, TimeOut, GiveUp };

struct Action {
  ActionKind kind = ActionKind::Roll;
  int seat = -1;
  int value = 0;    // Roll, and TimeOut while the seat must roll: the face thrown (1-6)
  int marker = -1;  // Choose: the marker (0-3)

  static constexpr Action Roll(int seat, int value) { return {ActionKind::Roll, seat, value, -1}; }
  static constexpr Action Choose(int seat, int marker) { return {ActionKind::Choose, seat, 0, marker}; }
  // The seat's time ran out: while it must roll, `value` is thrown for it; while it must choose, the
  // computer's choice is moved for it.
  static constexpr Action TimeOut(int seat, int value = 0) { return {ActionKind::TimeOut, seat, value, -1}; }
  static constexpr Action GiveUp(int seat) { return {ActionKind::GiveUp, seat, 0, -1}; }
};

enum class Verdict : std::uint8_t {
  Ok,
  NotStarted,
  MatchOver,
  UnknownSeat,
  NotOnTurn,       // the seat is not the one on turn
  MustChoose,      // a roll while the seat on turn must choose a marker
  MustRoll,        // a choice while the seat on turn must roll
  BadDieValue,     // not a face of 1 to 6
  NoSuchMarker,    // not a marker index of 0 to 3
  CannotMove,      // the marker has no legal move for the die thrown
  SeatOut,         // an empty or finished seat cannot give up
};
const char* ToString(Verdict verdict);

enum class Phase : std::uint8_t { NotStarted, Roll, Choose, Over };

struct MatchSetup {
  GameType type = GameType::Local;
  int playerCount = 4;
  SeatPlan seats;          // as PlanSeats builds them
  int signedInSeat = -1;   // an AI match ends for the user when this seat has finished
};

// A position to start from instead of every marker at home (continuing a save, look-ahead, tests).
struct StartPosition {
  struct SeatPosition {
    std::array<MarkerPos, 4> markers{};
    std::array<int, 4> goalScore{};  // scores of markers already in the goal
    int diceWeight = 0;
    int rank = 0;  // above 0: the seat has already finished with this rank
  };
  std::array<SeatPosition, kMaxSeats> seats{};
  int goalCounter = IngameVariables::FirstGoalScore;  // score of the next goal-in
  int firstTurn = -1;   // seat on turn first (-1: the first seat that can play)
  int pendingDie = 0;   // the seat on turn has thrown this and goes on from it (0: it rolls)
  int sixes = 0;        // sixes already thrown in the turn of the seat on turn
};

class Match {
 public:
  explicit Match(const Board& board = Board::ForAreaCount(4)) : m_board(&board) {}

  const Board& board() const { return *m_board; }

  // Sets up the seats and the position and gives the first turn (events: match start, turn).
  void Start(const MatchSetup& setup, MatchEventSink* sink = nullptr, const StartPosition* start = nullptr);

  // Whether the action may be taken now, and why not. Changes nothing.
  Verdict Legal(const Action& action) const;
  // Takes the action if it is legal, reporting every consequence to `sink` (may be null).
  Verdict Apply(const Action& action, MatchEventSink* sink = nullptr);

  // Replaces where the markers stand, their goal scores, the die weights, the finished seats and the
  // goal counter, keeping whose turn it is and what it must do (a position edited at once: placing
  // markers for a rejoin or a test). No events.
  void Reposition(const StartPosition& position);

  // --- the position ---
  Phase phase() const { return m_phase; }
  bool over() const { return m_phase == Phase::Over; }
  int turn() const { return m_turn; }  // -1 before the start and once the match is over
  int die() const { return m_die; }    // the last face thrown (0 before any)
  int sixes() const { return m_sixes; }
  int rolls() const { return m_rolls; }
  int goalCounter() const { return m_goalCounter; }
  int finishedCount() const { return m_finished; }
  bool endedForUser() const { return m_endedForUser; }
  GameType type() const { return m_type; }
  int playerCount() const { return m_playerCount; }
  int seatCount() const { return m_seatCount; }
  int signedInSeat() const { return m_signedInSeat; }

  bool SeatEmpty(int seat) const { return SeatAt(seat).empty; }
  bool SeatFinished(int seat) const { return SeatAt(seat).playEnd; }
  bool SeatGaveUp(int seat) const { return SeatAt(seat).gaveUp; }
  int SeatRank(int seat) const { return SeatAt(seat).rank; }  // rank given at finishing (0: playing)
  int SeatScore(int seat) const { return SeatAt(seat).score; }
  int SeatWeight(int seat) const { return SeatAt(seat).weight; }
  int SeatGoalCount(int seat) const { return SeatAt(seat).goalCount; }
  int SeatDeadCount(int seat) const { return SeatAt(seat).dieCount; }
  const MarkerPos& Marker(int seat, int marker) const {
    return SeatAt(seat).markers[static_cast<std::size_t>(marker)];
  }
  // The cell a marker stands on (its home spot while at home or dead).
  CellId MarkerCell(int seat, int marker) const;
  // Every marker of the seat waits at home (dead ones included): the weighted die applies.
  bool AllHome(int seat) const { return SeatAt(seat).outCount == 0; }

  // The moves of the seat on turn for the die thrown (valid while it must choose).
  const MoveList& moves() const { return m_moves; }
  // The marker the computer player would choose now (-1 when the seat on turn need not choose).
  int ComputerChoice() const { return m_phase == Phase::Choose ? ChooseMarker(m_moves.options) : -1; }

  // Plays on to the end (or until `maxRolls` throws have been made in the match): throws for the seat
  // on turn, the faces of `script` first and then draws from `random`, and moves the computer's choice
  // whenever a seat must choose. This is the playout's loop; look-ahead can run it from any position.
  void PlayOut(MatchRandom& random, std::span<const int> script, int maxRolls, MatchEventSink* sink = nullptr);

  // Final standings: every seat ranked by its final score (1 + the seats with a strictly higher one;
  // seats that gave up after the others); 0 for empty seats. The rank a seat took at finishing stays
  // its badge (SeatRank). `out` holds seatCount() entries.
  void FinalRanks(std::span<int> out) const;

 private:
  static constexpr int kMaxCells = 6 * 23;

  struct Seat {
    bool empty = true;
    bool playEnd = false;
    bool gaveUp = false;
    int area = 1;
    int weight = 0;
    int goalCount = 0;
    int dieCount = 0;
    int score = 0;
    int rank = 0;
    int outCount = 0;  // markers out of home: on the board or in the goal
    const CellId* path = nullptr;
    std::array<MarkerPos, 4> markers{};
  };

  // Legal (Self const) and Apply share this one function: every check comes first.
  template <class Self>
  static Verdict Process(Self& self, const Action& action, MatchEventSink* sink);

  const Seat& SeatAt(int seat) const { return m_seats[static_cast<std::size_t>(seat)]; }
  void PlacePosition(const StartPosition& position);
  void Throw(int value, MatchEventSink* sink);
  void ResolveThrow(MatchEventSink* sink);
  void MoveMarker(int marker, MatchEventSink* sink);
  void GiveUpSeat(int seat, MatchEventSink* sink);
  void Finish(int seat, MatchEventSink* sink);
  int NextSeat(int current) const;
  void PassTurn(int next, MatchEventSink* sink);
  void End(MatchEventSink* sink);
  int PlayableCount(const Seat& s) const;
  bool UserFinished() const {
    return m_type == GameType::AI && m_signedInSeat >= 0 && m_signedInSeat < m_seatCount &&
           m_seats[static_cast<std::size_t>(m_signedInSeat)].playEnd;
  }
  CellRef RefOf(CellId cell) const {
    const CellInfo& c = m_board->cell(cell);
    return {c.area, c.index};
  }
  int Others(CellId cell, int seat) const {
    return m_total[static_cast<std::size_t>(cell)] -
           m_occ[static_cast<std::size_t>(cell) * kMaxSeats + static_cast<std::size_t>(seat)];
  }
  void Occupy(CellId cell, int seat, int delta) {
    m_total[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(m_total[static_cast<std::size_t>(cell)] + delta);
    auto& o = m_occ[static_cast<std::size_t>(cell) * kMaxSeats + static_cast<std::size_t>(seat)];
    o = static_cast<std::uint8_t>(o + delta);
  }

  const Board* m_board;
  std::array<Seat, kMaxSeats> m_seats{};
  SeatPlan m_plan;
  int m_seatCount = 0;
  int m_playerCount = 0;
  GameType m_type = GameType::Local;
  int m_signedInSeat = -1;
  Phase m_phase = Phase::NotStarted;
  int m_turn = -1;
  int m_die = 0;
  int m_sixes = 0;
  int m_rolls = 0;
  int m_finished = 0;
  int m_goalCounter = IngameVariables::FirstGoalScore;
  bool m_endedForUser = false;
  MoveList m_moves;
  std::array<std::uint8_t, kMaxCells> m_total{};
  std::array<std::uint8_t, kMaxCells * kMaxSeats> m_occ{};
};

}  // namespace rules
