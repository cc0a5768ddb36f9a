#pragma once

// The server's die for one match: a fair six-sided die drawn from a secret 32-byte seed made by the
// operating system's CSPRNG (libsodium) when the match starts. Throw n is derived from the seed and n
// alone (ChaCha20 keyed by the seed with n as the nonce, bytes of 252 and above rejected so every face
// is equally likely), so publishing a commitment to the seed before the match and the seed after it
// lets anyone check every throw.

#include <array>
#include <cstdint>

namespace server {

class DieSource {
 public:
  static constexpr std::size_t kSeedBytes = 32;
  using Seed = std::array<uint8_t, kSeedBytes>;

  // A new secret seed from the CSPRNG.
  DieSource();
  // A given seed (checking a finished match, tests).
  explicit DieSource(const Seed& seed) : m_seed(seed) {}

  // The next throw (1-6).
  int Next() { return FaceOf(m_seed, m_throws++); }
  // Throw `n` of a match with this seed (1-6).
  static int FaceOf(const Seed& seed, uint64_t n);

  uint64_t throws() const { return m_throws; }
  const Seed& seed() const { return m_seed; }
  // The first 8 bytes of the seed as a number (the match log's seed field).
  uint64_t SeedPrefix() const;

 private:
  Seed m_seed{};
  uint64_t m_throws = 0;
};

}  // namespace server
