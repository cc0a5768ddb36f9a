#include "net/wire/simple_crypt.h"

#include <cstring>
#include <random>

void SimpleCrypt::Encrypt(uint32_t keyPrivate, uint32_t keyInstant, std::span<uint8_t> dataBuffer,
                          int len, int offset) {
  Apply(wire::Protocol(), keyPrivate, keyInstant, dataBuffer, len, offset);
}

void SimpleCrypt::Decrypt(uint32_t keyPrivate, uint32_t keyInstant, std::span<uint8_t> dataBuffer,
                          int len, int offset) {
  Apply(wire::Protocol(), keyPrivate, keyInstant, dataBuffer, len, offset);
}

// Byte i is XORed with L, with key byte K(i mod 4) and with the high byte of the running value R_i,
// where R_0 = seed and R_(i+1) = R_i * multiplier mod 2^16.
void SimpleCrypt::Apply(const wire::ProtocolSettings& settings, uint32_t keyPrivate, uint32_t keyInstant,
                        std::span<uint8_t> dataBuffer, int len, int offset) {
  if (keyPrivate == 0 || len <= 0 || offset < 0) return;
  if (dataBuffer.size() < static_cast<std::size_t>(offset) + static_cast<std::size_t>(len)) return;

  const uint32_t k = keyPrivate ^ keyInstant;
  const auto lengthByte = static_cast<uint8_t>(static_cast<uint32_t>(len) * settings.lengthMultiplier);
  uint8_t mix[8];
  for (int j = 0; j < 8; ++j) mix[j] = static_cast<uint8_t>(lengthByte ^ (k >> (8 * (j & 3))));
  uint8_t* data = dataBuffer.data() + offset;
  const auto n = static_cast<std::size_t>(len);

  const uint8_t* table = wire::RunningHighBytes(settings);
  std::size_t i = 0;
  if (table) {
    // Eight bytes at a time: key bytes repeat every four, the running bytes come from the table.
    uint64_t mixWord;
    std::memcpy(&mixWord, mix, 8);
    const std::size_t fromTable = n < wire::kRunningTableSize ? n : wire::kRunningTableSize;
    for (; i + 8 <= fromTable; i += 8) {
      uint64_t word;
      uint64_t high;
      std::memcpy(&word, data + i, 8);
      std::memcpy(&high, table + i, 8);
      word ^= mixWord ^ high;
      std::memcpy(data + i, &word, 8);
    }
    for (; i < fromTable; ++i) data[i] ^= static_cast<uint8_t>(mix[i & 7] ^ table[i]);
    if (i == n) return;
  }
  // Without a table for these settings, or beyond it: step the running value.
  uint16_t running = settings.seed;
  for (std::size_t skip = 0; skip < i; ++skip) {
    running = static_cast<uint16_t>(static_cast<uint32_t>(running) * settings.multiplier);
  }
  for (; i < n; ++i) {
    data[i] ^= static_cast<uint8_t>(mix[i & 7] ^ (running >> 8));
    // Widened first: two 16-bit values multiplied as int could overflow.
    running = static_cast<uint16_t>(static_cast<uint32_t>(running) * settings.multiplier);
  }
}

uint32_t SimpleCrypt::GetRandomKey() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> high(0, (1u << 30) - 1);
  std::uniform_int_distribution<uint32_t> low(0, 3);
  return (high(generator) << 2) | low(generator);
}
