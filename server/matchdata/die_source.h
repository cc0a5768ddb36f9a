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

  // The face of the next roll (1-6); each call hands out the next index.
  int Next() { return FaceOf(m_seed, m_next++); }
  // Roll `n` of a match with this seed (1-6).
  static int FaceOf(const Seed& seed, uint64_t n) { return rules::DiceFaceOf(seed, n); }
  // A roll as thrown: an ordinary roll shows the face Next() handed out last; a chance roll (the face
  // asked for) takes the next index. Every face handed out is thrown, so indices run 0, 1, 2 ...
  void Record(int order, int face, bool chance) {
    const uint64_t index = chance || m_next == 0 ? m_next++ : m_next - 1;
    m_rolls.push_back({index, order, face, chance});
  }

  uint64_t throws() const { return m_next; }
  const std::vector<rules::DiceRoll>& rolls() const { return m_rolls; }
  const Seed& seed() const { return m_seed; }
  // The first 8 bytes of the seed as a number (the match log's seed field).
  uint64_t SeedPrefix() const;

 private:
  Seed m_seed{};
  uint64_t m_next = 0;  // indices handed out
  std::vector<rules::DiceRoll> m_rolls;
};

}  // namespace server
