#pragma once

// A whole match decided on the device, played by the pure rules alone: a loop over the match state
// machine (match_state.h) that throws the die for the seat on turn and moves the computer's choice
// whenever a seat must choose. Given the same seats and seed it makes the same throws, moves and ranks
// as the scene's match controller (the tests play both and compare), so the referee and stronger
// computer players can use it to look ahead.
//
// Run() allocates nothing: a Playout keeps its state in fixed arrays and can be reused.

#include <array>
#include <cstdint>
#include <span>

#include "match/rules/board_rules.h"
#include "match/rules/match_events.h"
#include "match/rules/match_random.h"
#include "match/rules/match_state.h"
#include "match/rules/move_generator.h"
#include "match/rules/seat_rules.h"

namespace rules {

// A position to start from instead of every marker at home (for look-ahead and for tests).
using PlayoutPosition = StartPosition;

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
  explicit Playout(const Board& board) : m_match(board) {}

  PlayoutResult Run(const PlayoutConfig& config, MatchEventSink* sink = nullptr);

  // The match's die generator, exposed so a caller can continue a sequence.
  MatchRandom& random() { return m_random; }
  // The state machine the playout loops over (the position where the last run stopped).
  const Match& match() const { return m_match; }

 private:
  Match m_match;
  MatchRandom m_random;
};

}  // namespace rules
