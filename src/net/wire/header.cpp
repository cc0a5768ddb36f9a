/*
 * Converts the packet head to and from 2 + 2 + 4 + 1 + 4 + 1 = 14 bytes, field by field, so the
 * struct's padding in memory never reaches the wire.
 */
#include "net/wire/header.h"

#include "net/wire/binary_reader.h"
#include "net/wire/binary_writer.h"
#include "net/wire/protocol_settings.h"

HEADER::HEADER(uint16_t id) : pktId(id), crcCheck(wire::Protocol().checkByte) {}

void HEADER::Write(XBinaryWriter& writer) const {
  writer.WriteUInt16(len);
  writer.WriteUInt16(pktId);
  writer.WriteInt32(packetNumbering);
  writer.WriteByte(flags);
  writer.WriteUInt32(key);
  writer.WriteByte(crcCheck);
}

// Must mirror the order in Write; values are stored as they arrive, without a range check on len.
void HEADER::Read(XBinaryReader& reader) {
  len = reader.ReadUInt16();
  pktId = reader.ReadUInt16();
  packetNumbering = reader.ReadInt32();
  flags = reader.ReadByte();
  key = reader.ReadUInt32();
  crcCheck = reader.ReadByte();
}
