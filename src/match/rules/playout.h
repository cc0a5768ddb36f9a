#pragma once

// A whole match decided on the device, played by the pure rules alone: seats, markers as positions on
// their paths, the same die, the same turn, capture and ranking rules, and the computer's choice for
// every seat. Given the same seats and seed it makes the same throws, moves and ranks as the scene's
// match controller (the tests play both and compare), so the referee and stronger computer players
// can use it to look ahead.
//
// Run() allocates nothing: a Playout keeps its state in fixed arrays and can be reused.

#include <array>
#include <cstdint>
#include <span>

#include "match/rules/board_rules.h"
#include "match/rules/match_events.h"
#include "match/rules/match_random.h"
#include "match/rules/move_generator.h"
#include "match/rules/seat_rules.h"

namespace rules {

// A position to start from instead of every marker at home (for look-ahead and for tests).
struct PlayoutPosition {
  struct SeatPosition {
    std::array<MarkerPos, 4> markers{};
    std::array<int, 4> goalScore{};  // scores of markers already in the goal
    int diceWeight = 0;
  };
  std::array<SeatPosition, kMaxSeats> seats{};
  int goalCounter = IngameVariables::FirstGoalScore;  // score of the next goal-in
  int firstTurn = -1;  // seat on turn first (-1: the first seat that can play)
};

struct PlayoutConfig {
  GameType type = GameType::Local;
  int playerCount = 4;
  SeatPlan seats;              // as PlanSeats builds them
  int signedInSeat = -1;       // an AI match ends for the user when this seat has finished
  std::uint64_t seed = 1;      // seed of the die
  int maxRolls = 200000;       // guard: a match that has not ended by then is stopped
  std::span<const int> scriptedDice;     // throws taken in this order before the die is drawn
  const PlayoutPosition* start = nullptr;  // none: every marker at home
};

struct PlayoutResult {
  int seatCount = 0;
  std::array<int, kMaxSeats> rank{};         // final rank per seat (0 for empty seats)
  std::array<int, kMaxSeats> finishRank{};   // rank given when the seat finished (0: never finished)
  std::array<int, kMaxSeats> score{};        // game score per seat
  int rolls = 0;
  bool completed = false;     // the match ended by the rules (not by the roll guard)
  bool endedForUser = false;  // an AI match that ended when the signed-in user finished
};

class Playout {
 public:
  explicit Playout(const Board& board) : m_board(&board) {}

  PlayoutResult Run(const PlayoutConfig& config, MatchEventSink* sink = nullptr);

  // The match's die generator, exposed so a caller can continue a sequence.
  MatchRandom& random() { return m_random; }

 private:
  static constexpr int kMaxCells = 6 * 23;

  struct Seat {
    bool empty = true;
    bool playEnd = false;
    int area = 1;
    int weight = 0;
    int goalCount = 0;
    int dieCount = 0;
    int score = 0;
    int rank = 0;
    const CellId* path = nullptr;
    std::array<MarkerPos, 4> markers{};
  };

  void Reset(const PlayoutConfig& config);
  int PlayableCount(const Seat& s) const;
  void Finish(int seat, MatchEventSink* sink);
  CellRef RefOf(CellId cell) const;
  bool ChangeTurn(int next, MatchEventSink* sink);
  int Others(CellId cell, int seat) const {
    return m_total[static_cast<std::size_t>(cell)] - m_occ[static_cast<std::size_t>(cell) * kMaxSeats + static_cast<std::size_t>(seat)];
  }
  void Occupy(CellId cell, int seat, int delta) {
    m_total[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(m_total[static_cast<std::size_t>(cell)] + delta);
    auto& o = m_occ[static_cast<std::size_t>(cell) * kMaxSeats + static_cast<std::size_t>(seat)];
    o = static_cast<std::uint8_t>(o + delta);
  }

  const Board* m_board;
  MatchRandom m_random;
  std::array<Seat, kMaxSeats> m_seats{};
  int m_seatCount = 0;
  int m_playerCount = 0;
  GameType m_type = GameType::Local;
  int m_signedInSeat = -1;
  int m_turn = -1;
  int m_finished = 0;
  int m_goalCounter = IngameVariables::FirstGoalScore;
  std::span<const int> m_script;
  std::size_t m_scriptPos = 0;
  bool m_ended = false;
  bool m_endedForUser = false;
  std::array<std::uint8_t, kMaxCells> m_total{};
  std::array<std::uint8_t, kMaxCells * kMaxSeats> m_occ{};
};

}  // namespace rules
