#pragma once

// HEADER: the fixed 14-byte head of every packet, travelling in the clear.
//   0 uint16 len              whole packet, header included: SIZE .. MAX_PACKET_SIZE
//   2 uint16 pktId            message id
//   4 int32  packetNumbering  the sender's running packet number
//   8 byte   flags            bit 0: the body is scrambled
//   9 uint32 key              the packet's instant key (odd offset: the header is a byte stream)
//  13 byte   crcCheck         the fixed check byte of the protocol settings; not examined on receipt

#include <cstdint>

class XBinaryWriter;
class XBinaryReader;

struct HEADER {
  static constexpr int SIZE = 14;
  static constexpr int POS_LEN = 0;
  static constexpr int MAX_PACKET_SIZE = 8192;
  static constexpr uint8_t FLAG_ENCRYPTED = 0x01;

  uint16_t len = 0;
  uint16_t pktId = 0;
  int32_t packetNumbering = 0;
  uint8_t flags = 0;
  uint32_t key = 0;
  uint8_t crcCheck = 0;

  HEADER() = default;
  // A header for a message id: everything 0 but the id and the protocol's check byte.
  explicit HEADER(uint16_t id);

  bool IsEncrypted() const { return (flags & FLAG_ENCRYPTED) != 0; }
  void SetEncrypt(bool on) {
    flags = on ? static_cast<uint8_t>(flags | FLAG_ENCRYPTED)
               : static_cast<uint8_t>(flags & ~FLAG_ENCRYPTED);
  }

  void Write(XBinaryWriter& writer) const;
  void Read(XBinaryReader& reader);

  bool operator==(const HEADER&) const = default;
};
