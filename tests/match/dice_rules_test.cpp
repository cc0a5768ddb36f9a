/*
 * Checks the seeded random source and the weighted die built on it. A weight held by the caller
 * goes into each roll by reference: a non-six with all markers at home raises it by one, and a
 * higher weight makes a six more likely. The tests compare this probability with a table and then
 * with measured rates. Fixed seeds make the statistical checks give the same result on each run.
 */
#include "match/rules/dice_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using rules::MatchRandom;

TEST(MatchRandom, SameSeedSameSequence) {
  MatchRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.Next();
    EXPECT_EQ(x, b.Next());
    // Different seeds may still agree on single values, so one difference in 100 draws is enough.
    differs |= x != c.Next();
  }
  EXPECT_TRUE(differs);
}

TEST(MatchRandom, IntegersCoverTheRangeEvenly) {
  MatchRandom r(7);
  // Slot 0 stays unused so that a face can index its own count. The asserts in the loop stop the
  // test before a value out of range could index the array.
  std::array<int, 7> counts{};
  const int n = 60000;
  for (int i = 0; i < n; ++i) {
    const int v = r.UniformInt(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    ++counts[static_cast<std::size_t>(v)];
  }
  // Chi-square with 5 degrees of freedom; 20.5 is the 0.1% critical value.
  double chi = 0;
  for (int v = 1; v <= 6; ++v) chi += std::pow(counts[static_cast<std::size_t>(v)] - n / 6.0, 2) / (n / 6.0);
  EXPECT_LT(chi, 20.5);
}

TEST(MatchRandom, RealsStayInTheClosedUnitInterval) {
  MatchRandom r(9);
  // Starting from the opposite ends lets the first draw set both bounds. The checks after the loop
  // then show that the values reach close to 0 and 1.
  double lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const double x = r.UniformClosed01();
    ASSERT_GE(x, 0.0);
    ASSERT_LE(x, 1.0);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
}

struct WeightCase {
  int weight;
  double six;
};

TEST(DiceRules, SixProbabilityGrowsWithTheWeight) {
  // Each weight step adds 0.1 to the six and takes 0.02 from each other face. Weight 8 gives
  // 0.1667 + 0.8 = 0.9667; weight 9 would give 1.0667 and is capped at 1.
  const WeightCase cases[] = {{0, 1.0 - 5 * 0.16666}, {1, 0.2667}, {2, 0.3667}, {4, 0.5667},
                              {8, 0.9667},            {9, 1.0},    {12, 1.0}};
  for (const WeightCase& c : cases) {
    EXPECT_NEAR(rules::WeightedSixProbability(c.weight), c.six, 1e-3) << "weight " << c.weight;
  }
}

TEST(DiceRules, OnlyNonSixesWithAllMarkersHomeRaiseTheWeight) {
  MatchRandom r(3);
  int weight = 0;
  for (int i = 0; i < 200; ++i) {
    const int before = weight;
    const int v = rules::RollDie(r, /*allMarkersAtHome=*/false, weight);
    EXPECT_EQ(weight, before);
    EXPECT_TRUE(v >= 1 && v <= 6);
  }
  int sixes = 0, others = 0;
  weight = 0;
  for (int i = 0; i < 200; ++i) {
    const int before = weight;
    const int v = rules::RollDie(r, /*allMarkersAtHome=*/true, weight);
    if (v == 6) {
      ++sixes;
      EXPECT_EQ(weight, before);
    } else {
      ++others;
      EXPECT_EQ(weight, before + 1);
    }
  }
  // A six leaves the weight as it is, so the weight equals the number of non-sixes. It stops at 9,
  // because from there on each throw is a six.
  EXPECT_EQ(weight, others);
  EXPECT_GT(sixes, 0);
}

TEST(DiceRules, WeightNineAndAboveAlwaysThrowsASix) {
  MatchRandom r(5);
  for (int w : {9, 10, 20}) {
    for (int i = 0; i < 500; ++i) {
      // RollDie may change its argument, so each throw starts from a fresh copy.
      int weight = w;
      ASSERT_EQ(rules::RollDie(r, true, weight), 6);
      ASSERT_EQ(weight, w);
    }
  }
}

// The six rate at each weight follows 1 - 5p (fixed seed; 4.5 standard deviations).
TEST(DiceRules, SixRateFollowsTheWeights) {
  MatchRandom r(2024);
  for (int w = 0; w <= 8; ++w) {
    const int n = 20000;
    int sixes = 0;
    std::array<int, 7> faces{};
    for (int i = 0; i < n; ++i) {
      // Reset for each throw; otherwise the first non-six would move the sample on to the next
      // weight.
      int weight = w;
      const int v = rules::RollDie(r, true, weight);
      ++faces[static_cast<std::size_t>(v)];
      sixes += v == 6;
    }
    const double p = rules::WeightedSixProbability(w);
    const double sd = std::sqrt(p * (1 - p) / n);
    // At weight 0 the standard deviation is about 0.0026, so the rate may be off by about 0.012.
    // The 1e-9 allows for rounding.
    EXPECT_NEAR(static_cast<double>(sixes) / n, p, 4.5 * sd + 1e-9) << "weight " << w;
    // The other faces share the rest evenly.
    const double face = rules::WeightedFaceProbability(w);
    const double fsd = std::sqrt(face * (1 - face) / n);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NEAR(static_cast<double>(faces[static_cast<std::size_t>(k)]) / n, face, 4.5 * fsd + 1e-9)
          << "weight " << w << " face " << k;
    }
  }
}

}  // namespace
