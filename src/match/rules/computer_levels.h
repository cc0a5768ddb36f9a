#pragma once

// How strongly a computer seat plays. Three levels choose among the moves the rules offer the seat on
// turn of a match state (match_state.h):
//
//   Easy    a legal move at random, except that a marker that can leave home does (so it never
//           stalls with every marker at home);
//   Normal  the fixed list of preferences (computer_choice.h), the computer player everywhere the
//           game does not ask for a level;
//   Hard    Monte-Carlo look-ahead: every distinct move is played out to the end of the match many
//           times, the other seats then playing Normal and the seat itself its fitted policy
//           (hard_policy.h), and the move that wins most often is taken. Every
//           move is tried on the same dice, each seat throwing from its own stream of the playout's
//           seed, so the comparison measures the move and not the luck of the throws. The playouts come in rounds; after each round a
//           move that trails another by a clear margin, or ends exactly alike in every playout, drops
//           out, so clear choices stop early and close ones get the playouts. Its effort is a fixed
//           count of playouts and throws, so a choice depends only on the position and the seed.
//
// A choice is a pure function of (level, position, seed): the scene, the simulations, the bot and a
// server can all ask for one without keeping any state per seat.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "match/rules/hard_policy.h"
#include "match/rules/match_events.h"
#include "match/rules/match_random.h"
#include "match/rules/match_state.h"

namespace rules {

enum class ComputerLevel : std::uint8_t { Easy, Normal, Hard };
inline constexpr int kComputerLevelCount = 3;

// "easy", "normal", "hard".
const char* ToString(ComputerLevel level);
// Reads one of those names (exactly, lower case); false for anything else.
bool ParseComputerLevel(std::string_view text, ComputerLevel& level);

// Hard's effort, in playouts (a playout of a whole match costs a few microseconds).
struct HardSettings {
  int playoutsPerMove = 1500;     // most playouts of one move
  int maxPlayouts = 4000;         // most playouts of one choice, all moves together
  // Most throws in all playouts of one choice (early playouts are long) with two players; a throw
  // costs more with more seats, so with P players the count is maxThrows x 2 / P.
  long long maxThrows = 600'000;
  int roundSize = 50;             // playouts of each move between two looks at the results
  double margin = 2.5;            // standard errors by which a move must trail to be dropped
  int maxRollsPerPlayout = 2000;  // guard on one playout's length (a match needs a few hundred)
  // How the seat that chooses plays its own later moves in the playouts: by the fitted policy
  // (hard_policy.h; `ownWeights`, or the table for the player count when null) or, when false, as
  // Normal like every other seat.
  bool fittedOwnPolicy = true;
  const HardFeatures* ownWeights = nullptr;
};

// The marker (0-3) a computer seat of `level` moves now; -1 when the seat on turn need not choose.
int ChooseMove(ComputerLevel level, const Match& match, std::uint64_t seed);

int EasyChoice(const Match& match, std::uint64_t seed);
int HardChoice(const Match& match, std::uint64_t seed, const HardSettings& settings = {});

// The seed of one choice: the seat's seed mixed with how far the match has gone, so successive
// choices of one seat draw differently but repeat exactly when the match is played again.
constexpr std::uint64_t ChoiceSeed(std::uint64_t matchSeed, int seat, int rolls) {
  return MatchSeed(matchSeed ^ (0xA24BAED4963EE407ull * static_cast<std::uint64_t>(seat + 1)),
                   static_cast<std::uint64_t>(rolls));
}

// Makes a seat's choice: ChooseMove, or a caller's wrapper of it (simulations time the choices).
using ChooseFunction = std::function<int(ComputerLevel level, const Match& match, std::uint64_t seed)>;

// Plays the match on to the end (or until `maxRolls` throws), as Match::PlayOut does, except that
// each seat chooses at its own level (`levels` holds one per seat of the match; seats past its end
// play Normal). With every seat Normal it makes the same throws, moves and events as Match::PlayOut.
void PlayOutWithLevels(Match& match, MatchRandom& dice, std::span<const ComputerLevel> levels,
                       std::uint64_t choiceSeed, int maxRolls, MatchEventSink* sink = nullptr,
                       const ChooseFunction& choose = ChooseMove);

}  // namespace rules
