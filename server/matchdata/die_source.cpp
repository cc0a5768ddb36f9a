/*
 * Makes the match seed and reads its first eight bytes as a little-endian number.
 */
#include "matchdata/die_source.h"

namespace server {

DieSource::DieSource() : m_seed(rules::NewDiceSeed()) {}

uint64_t DieSource::SeedPrefix() const {
  uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m_seed[i]) << (8 * i);
  return v;
}

}  // namespace server
