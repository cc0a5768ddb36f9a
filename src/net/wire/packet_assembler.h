#pragma once

// PacketAssembler: builds one complete outgoing packet — the header in the clear, then the body
// written by the message and scrambled with the connection's private key and a fresh instant key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/wire/binary_interfaces.h"
#include "net/wire/header.h"

// The assembled packet: a buffer of MAX_PACKET_SIZE bytes of which the first `size` form the packet.
struct AssembledBuffer {
  std::vector<uint8_t> stream;
  int size = 0;

  std::span<const uint8_t> bytes() const { return std::span<const uint8_t>(stream).first(size); }
};

class PacketAssembler {
 public:
  // A packet in a fresh buffer, or none when the body does not fit into MAX_PACKET_SIZE (nothing
  // must then be sent).
  static std::optional<AssembledBuffer> AssemblePacket(uint16_t pktId, int32_t packetNumbering,
                                                       uint32_t privateKey, const IXBinaryWritable& message);

  // The same into a caller's buffer with a given instant key (for reusing buffers and for tests).
  // Returns the packet length, or 0 when it does not fit into out or into MAX_PACKET_SIZE.
  static std::size_t AssembleInto(std::span<uint8_t> out, uint16_t pktId, int32_t packetNumbering,
                                  uint32_t privateKey, uint32_t instantKey, const IXBinaryWritable& message);
};
