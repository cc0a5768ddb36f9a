#include "engine/random.h"

#include <random>

namespace eng {

namespace {
// Results are derived from the raw 64-bit outputs with our own arithmetic (not the standard
// distributions, whose results differ between libraries), so a seed gives the same game everywhere.
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(1);
  return generator;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

std::uint64_t Random::Next64() { return Generator()(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  // Reject the lowest (2^64 mod span) values so every result is equally likely.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t x = 0;
  do {
    x = Next64();
  } while (x < threshold);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(x % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  const float u = static_cast<float>(Next64() >> 40) / 16777215.0f;  // 24 bits, [0, 1] inclusive
  const float v = minInclusive + (maxInclusive - minInclusive) * u;
  return v > maxInclusive ? maxInclusive : v;
}

float Random::Value() {
  return static_cast<float>(Next64() >> 40) * (1.0f / 16777216.0f);  // [0, 1)
}

}  // namespace eng
