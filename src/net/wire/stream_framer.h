#pragma once

// Finding packet boundaries in a byte stream. The length is checked against the header's limits
// before anything else of the packet is looked at, so a bad length is caught with only two bytes held.

#include <cstdint>
#include <span>

namespace wire {

enum class FrameStatus {
  Incomplete,  // more bytes must arrive
  Complete,    // the first `len` bytes held form one packet
  BadLength,   // len is below HEADER::SIZE or above HEADER::MAX_PACKET_SIZE: the stream is unusable
};

struct Frame {
  FrameStatus status = FrameStatus::Incomplete;
  uint16_t len = 0;    // set once two bytes are held
  uint16_t pktId = 0;  // set for a complete packet
};

// Looks at the bytes held from the start of a packet.
Frame FindFrame(std::span<const uint8_t> held);

}  // namespace wire
