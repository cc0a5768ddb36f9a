#pragma once

// The die of a local match. While every marker of the thrower is at home, sixes grow likelier with
// each non-six thrown that way: faces 1-5 each have p = 0.16666 - 10 x weight / 5 / 100 and the six
// takes the rest; the weight is the count of such non-sixes and is never reset during a match.
// Otherwise the die is a fair 1-6.

#include "match/rules/match_random.h"

namespace rules {

inline constexpr float kDefaultDiceRatio = 0.16666f;          // defaultDiceRatio
inline constexpr float kIncreaseStartRatioPercent = 10.0f;    // increaseStartRatioPercent

// Probability of each face 1-5 for a thrower with every marker at home and this weight (may be <= 0:
// a certain six).
constexpr double WeightedFaceProbability(int weight, float defaultDiceRatio = kDefaultDiceRatio,
                                         float increaseStartRatioPercent = kIncreaseStartRatioPercent) {
  return static_cast<double>(defaultDiceRatio) - static_cast<double>(increaseStartRatioPercent) * weight / 5.0 / 100.0;
}

// Probability of a six for that thrower (1 - 5p, capped to [0, 1]).
constexpr double WeightedSixProbability(int weight) {
  const double six = 1.0 - 5.0 * WeightedFaceProbability(weight);
  return six < 0.0 ? 0.0 : (six > 1.0 ? 1.0 : six);
}

// Draws a face: one draw from `random`, by the weighted rule when every marker of the thrower is at
// home. Changes no weight (the match does that when the throw is made).
inline int DrawDie(MatchRandom& random, bool allMarkersAtHome, int diceWeight,
                   float defaultDiceRatio = kDefaultDiceRatio,
                   float increaseStartRatioPercent = kIncreaseStartRatioPercent) {
  if (!allMarkersAtHome) return random.UniformInt(1, 6);
  const double p = WeightedFaceProbability(diceWeight, defaultDiceRatio, increaseStartRatioPercent);
  const double r = random.UniformClosed01();
  for (int k = 1; k <= 5; ++k) {
    if (r < k * p) return k;
  }
  return 6;
}

// Throws the die: DrawDie, and with allMarkersAtHome a non-six adds one to `diceWeight`.
inline int RollDie(MatchRandom& random, bool allMarkersAtHome, int& diceWeight,
                   float defaultDiceRatio = kDefaultDiceRatio,
                   float increaseStartRatioPercent = kIncreaseStartRatioPercent) {
  const int value = DrawDie(random, allMarkersAtHome, diceWeight, defaultDiceRatio, increaseStartRatioPercent);
  if (allMarkersAtHome && value != 6) ++diceWeight;
  return value;
}

}  // namespace rules
