/*
 * Cuts a byte stream into packets by each header's length field; it only inspects the held bytes,
 * so consuming them is the caller's job.
 */
#include "net/wire/stream_framer.h"

#include "net/wire/header.h"

namespace wire {

namespace {
// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t LoadUInt16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }
}  // namespace

Frame FindFrame(std::span<const uint8_t> held) {
  Frame frame;
  if (held.size() < 2) return frame;
  frame.len = LoadUInt16(held.data() + HEADER::POS_LEN);
  if (frame.len < HEADER::SIZE || frame.len > HEADER::MAX_PACKET_SIZE) {
    frame.status = FrameStatus::BadLength;
    return frame;
  }
  if (held.size() < frame.len) return frame;
  frame.pktId = LoadUInt16(held.data() + 2);
  frame.status = FrameStatus::Complete;
  return frame;
}

}  // namespace wire
