/*
 * Unscrambles a body only after its header has been read completely, because the flag and the
 * instant key come from there.
 */
#include "net/wire/packet_parser.h"

#include "net/wire/simple_crypt.h"

namespace wire {

HEADER OpenPacket(std::span<uint8_t> packet, uint32_t privateKey) {
  HEADER header;
  XBinaryReader reader(packet);
  header.Read(reader);
  if (!reader.Failed() && header.IsEncrypted()) {
    SimpleCrypt::Decrypt(privateKey, header.key, packet, static_cast<int>(packet.size()) - HEADER::SIZE,
                         HEADER::SIZE);
  }
  return header;
}

}  // namespace wire
