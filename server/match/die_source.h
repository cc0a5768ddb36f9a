#pragma once

// The server's die for one match: a fair six-sided die drawn from a secret 32-byte seed made by the
// operating system's CSPRNG (libsodium) when the match starts. Roll n of the match (chance rolls count)
// is derived from the seed and n alone by the published derivation (rules::DiceFaceOf, docs/dice.md),
// so a commitment to the seed before the match and the seed after it let anyone check every roll. The
// source also keeps the list of rolls as they are thrown, which the match's dice record reveals.

#include <array>
#include <cstdint>
#include <vector>

#include "match/rules/dice_proof.h"

namespace server {

class DieSource {
 public:
  static constexpr std::size_t kSeedBytes = rules::kDiceSeedBytes;
  using Seed = rules::DiceSeed;

  // A new secret seed from the CSPRNG.
  DieSource();
  // A given seed (checking a finished match, tests).
  explicit DieSource(const Seed& seed) : m_seed(seed) {}

  // The face of the next roll (1-6). Asking again before that roll is recorded gives the same face.
  int Next() const { return FaceOf(m_seed, m_rolls.size()); }
  // Roll `n` of a match with this seed (1-6).
  static int FaceOf(const Seed& seed, uint64_t n) { return rules::DiceFaceOf(seed, n); }
  // A roll as thrown: `face` came from Next(), or was asked for when `chance`.
  void Record(int order, int face, bool chance) {
    m_rolls.push_back({m_rolls.size(), order, face, chance});
  }

  uint64_t throws() const { return m_rolls.size(); }
  const std::vector<rules::DiceRoll>& rolls() const { return m_rolls; }
  const Seed& seed() const { return m_seed; }
  // The first 8 bytes of the seed as a number (the match log's seed field).
  uint64_t SeedPrefix() const;

 private:
  Seed m_seed{};
  std::vector<rules::DiceRoll> m_rolls;
};

}  // namespace server
