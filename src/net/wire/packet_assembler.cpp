/*
 * Builds an outgoing packet in place: header and body are written first, then the length is
 * patched into the header and the body scrambled. AssemblePacket supplies a full-size buffer and a
 * random instant key and leaves the work to AssembleInto. A length of 0 from there becomes
 * nullopt.
 */
#include "net/wire/packet_assembler.h"

#include <algorithm>

#include "net/wire/binary_writer.h"
#include "net/wire/simple_crypt.h"
#include "util/debug_util.h"

std::optional<AssembledBuffer> PacketAssembler::AssemblePacket(uint16_t pktId, int32_t packetNumbering,
                                                               uint32_t privateKey,
                                                               const IXBinaryWritable& message) {
  AssembledBuffer buffer;
  buffer.stream.resize(HEADER::MAX_PACKET_SIZE);
  const std::size_t size =
      AssembleInto(buffer.stream, pktId, packetNumbering, privateKey, SimpleCrypt::GetRandomKey(), message);
  if (size == 0) return std::nullopt;
  buffer.size = static_cast<int>(size);
  return buffer;
}

std::size_t PacketAssembler::AssembleInto(std::span<uint8_t> out, uint16_t pktId, int32_t packetNumbering,
                                          uint32_t privateKey, uint32_t instantKey,
                                          const IXBinaryWritable& message) {
  XBinaryWriter writer(out.first(std::min<std::size_t>(out.size(), HEADER::MAX_PACKET_SIZE)));
  HEADER header(pktId);
  header.packetNumbering = packetNumbering;
  header.SetEncrypt(true);
  header.key = instantKey;
  header.Write(writer);
  message.Write(writer);
  if (writer.Failed()) {
    DebugUtil::Error("packet {0} not assembled: {1}", pktId, writer.Error());
    return 0;
  }
  // Position gives the packet length only until the seek back to the length field.
  header.len = static_cast<uint16_t>(writer.Position());
  writer.SetPosition(HEADER::POS_LEN);
  writer.WriteUInt16(header.len);
  // The length goes into the scrambling, so this has to wait for the final len.
  SimpleCrypt::Encrypt(privateKey, header.key, out, header.len - HEADER::SIZE, HEADER::SIZE);
  return header.len;
}
