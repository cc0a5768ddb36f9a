/*
 * Plays one match from a configuration: seeds the die, starts the match state machine, lets it
 * play itself out and copies its standings into a result.
 */
#include "match/rules/playout.h"

namespace rules {

PlayoutResult Playout::Run(const PlayoutConfig& config, MatchEventSink* sink) {
  // Seeding anew on each run keeps a reused Playout independent of the throws drawn before.
  m_random.Seed(config.seed);
  MatchSetup setup;
  setup.type = config.type;
  setup.playerCount = config.playerCount;
  setup.seats = config.seats;
  setup.signedInSeat = config.signedInSeat;
  m_match.Start(setup, sink, config.start);

  m_match.PlayOut(m_random, config.scriptedDice, config.maxRolls, sink);

  PlayoutResult result;
  const int n = m_match.seatCount();
  result.seatCount = n;
  result.rolls = m_match.rolls();
  result.completed = m_match.over();
  result.endedForUser = m_match.endedForUser();
  for (int i = 0; i < n; ++i) {
    result.score[static_cast<std::size_t>(i)] = m_match.SeatScore(i);
    result.finishRank[static_cast<std::size_t>(i)] = m_match.SeatRank(i);
  }
  // Only the seats in use are passed, so ranks beyond n stay 0.
  m_match.FinalRanks(std::span<int>(result.rank.data(), static_cast<std::size_t>(n)));
  return result;
}

}  // namespace rules
