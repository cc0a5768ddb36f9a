#pragma once

// The one seeded random generator of the application (std::mt19937_64). Results depend only on the
// seed and the sequence of calls, so a match is reproducible from its seed on any platform.

#include <cstdint>

namespace eng {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive] (both ends can occur); min when max < min.
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1).
  static float Value();
  // 64 raw random bits.
  static std::uint64_t Next64();
};

}  // namespace eng
