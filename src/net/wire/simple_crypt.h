#pragma once

// SimpleCrypt: the body scrambler. It XORs each byte with a stream made from the connection's private
// key, the packet's instant key and the scrambled length, so scrambling twice restores the data.
// It hides bodies from casual inspection only: it is not encryption, and the private key itself
// reaches the client in the clear during the key exchange.

#include <cstdint>
#include <span>

#include "net/wire/protocol_settings.h"

class SimpleCrypt {
 public:
  // Scramble / unscramble len bytes of dataBuffer from offset, in place (the same transformation).
  // Does nothing when keyPrivate is 0, len <= 0, offset < 0 or the buffer is shorter than offset+len.
  static void Encrypt(uint32_t keyPrivate, uint32_t keyInstant, std::span<uint8_t> dataBuffer, int len,
                      int offset);
  static void Decrypt(uint32_t keyPrivate, uint32_t keyInstant, std::span<uint8_t> dataBuffer, int len,
                      int offset);
  // The same with explicit constants instead of the process's protocol settings.
  static void Apply(const wire::ProtocolSettings& settings, uint32_t keyPrivate, uint32_t keyInstant,
                    std::span<uint8_t> dataBuffer, int len, int offset);

  // A fresh instant key: a random value below 2^30 shifted left by two, OR a random value 0..3.
  static uint32_t GetRandomKey();
};
