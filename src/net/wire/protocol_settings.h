#pragma once

// The values both ends of the protocol must agree on besides the layouts: the scrambler's three
// constants and the check byte every outgoing header carries. A build of the client and a build of
// the server talk to each other only when these match, so they live in one place with defaults that
// both use unless configured otherwise.

#include <array>
#include <cstddef>
#include <cstdint>

namespace wire {

struct ProtocolSettings {
  uint8_t lengthMultiplier = 0x3B;  // folds the scrambled length into one byte
  uint16_t seed = 0xA5C3;           // start of the running 16-bit value
  uint16_t multiplier = 0x9E35;     // step of the running value (odd, so it never collapses to 0)
  uint8_t checkByte = 0x5A;         // carried by every outgoing header; not examined on receipt

  bool operator==(const ProtocolSettings&) const = default;
};

// The settings in force for this process. Set them once at start-up, before any packet is built
// (setting them is not synchronised with threads that scramble).
const ProtocolSettings& Protocol();
void SetProtocol(const ProtocolSettings& settings);

// The scrambler's running value depends only on the seed and the multiplier, so its high bytes are
// computed once for the settings in force: entry i is bits 8..15 of the value at scrambled byte i.
// Null when settings differ from those in force in seed or multiplier.
inline constexpr std::size_t kRunningTableSize = 8192;
const uint8_t* RunningHighBytes(const ProtocolSettings& settings);

}  // namespace wire
