#include "match/die_source.h"

#include <sodium.h>

namespace server {

DieSource::DieSource() { randombytes_buf(m_seed.data(), m_seed.size()); }

int DieSource::FaceOf(const Seed& seed, uint64_t n) {
  std::array<uint8_t, crypto_stream_chacha20_ietf_NONCEBYTES> nonce{};
  for (std::size_t i = 0; i < 8; ++i) nonce[i] = static_cast<uint8_t>(n >> (8 * i));
  // Blocks of 64 bytes; a byte below 252 is accepted (252 = 6 x 42), so the faces are exactly uniform.
  // A whole block rejected is vanishingly rare; the counter moves on to the next block then.
  std::array<uint8_t, 64> block{};
  for (uint32_t counter = 0;; ++counter) {
    block.fill(0);
    crypto_stream_chacha20_ietf_xor_ic(block.data(), block.data(), block.size(), nonce.data(), counter, seed.data());
    for (uint8_t b : block) {
      if (b < 252) return b % 6 + 1;
    }
  }
}

uint64_t DieSource::SeedPrefix() const {
  uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m_seed[i]) << (8 * i);
  return v;
}

}  // namespace server
