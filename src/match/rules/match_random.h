#pragma once

// The random source of one match's die: xoshiro256** seeded through splitmix64. Its results depend
// only on the seed and the sequence of draws, so a match played by the scene and the same match played
// by the pure rules draw the same faces.

#include <cstdint>

namespace rules {

// splitmix64 step: a well-mixed 64-bit value from a counter; also used to derive per-match seeds.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The seed of match `matchIndex` of a run seeded with `runSeed`.
constexpr std::uint64_t MatchSeed(std::uint64_t runSeed, std::uint64_t matchIndex) {
  std::uint64_t s = runSeed ^ (matchIndex * 0xD1B54A32D192ED03ull);
  SplitMix64(s);
  return SplitMix64(s);
}

class MatchRandom {
 public:
  explicit MatchRandom(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed) {
    std::uint64_t sm = seed;
    for (auto& word : m_s) word = SplitMix64(sm);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const std::uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
  }

  // Uniform integer in [lo, hi] (every value equally likely: multiply-shift with rejection).
  // Ranges up to 2^32 values.
  int UniformInt(int lo, int hi) {
    const std::uint32_t range = static_cast<std::uint32_t>(hi - lo) + 1u;
    const std::uint32_t threshold = (0u - range) % range;
    for (;;) {
      const std::uint64_t m = (Next() >> 32) * static_cast<std::uint64_t>(range);
      if (static_cast<std::uint32_t>(m) >= threshold) return lo + static_cast<int>(m >> 32);
    }
  }

  // Uniform real in [0, 1], both ends included.
  double UniformClosed01() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740991.0); }

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t m_s[4]{};
};

}  // namespace rules
