/*
 * Checks the packets that PacketAssembler builds: header fields, the body placed after 14 header
 * bytes, scrambling and the size limit. AssemblePacket picks its own instant key and returns a
 * packet that tests as false on failure, while AssembleInto takes the key and the output buffer
 * from the caller and returns the size, or 0 when the packet does not fit. The tests read the
 * header back through HeaderOf and compare the body bytes separately.
 */
#include <gtest/gtest.h>

#include "net/wire/binary_reader.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/simple_crypt.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;

// A body of any number of bytes.
struct Blob : IXBinaryWritable {
  Bytes bytes;
  explicit Blob(std::size_t n) : bytes(n) {
    // The pattern runs 1, 8, 15 and so on modulo 256. As 7 and 256 share no factor, it repeats
    // only after 256 bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  void Write(XBinaryWriter& w) const override { w.WriteBytes(bytes); }
};

HEADER HeaderOf(std::span<const uint8_t> packet) {
  XBinaryReader r(packet);
  HEADER h;
  h.Read(r);
  return h;
}

TEST(WireAssembler, EmptyBodyIsABareHeader) {
  const auto packet = PacketAssembler::AssemblePacket(ToWire(C2S::CS_LOBBY_ENTER_REQ), 9, 0x1234, CS_LOBBY_ENTER_REQ{});
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->size, 14);
  // The stream keeps its full 8192 bytes whatever the packet needs; size and bytes() mark the part
  // in use.
  EXPECT_EQ(packet->stream.size(), 8192u);
  const HEADER h = HeaderOf(packet->bytes());
  EXPECT_EQ(h.len, 14);
  EXPECT_EQ(h.pktId, 500);
  EXPECT_EQ(h.packetNumbering, 9);
  EXPECT_TRUE(h.IsEncrypted());
  EXPECT_EQ(h.flags, 1);
  EXPECT_EQ(h.crcCheck, wire::Protocol().checkByte);
}

TEST(WireAssembler, ZeroPrivateKeyLeavesTheBodyPlainButFlagged) {
  CS_ROOM_MAKE_REQ make;
  make.iBetMoney = 3;
  make.byMaxPlayer = 4;
  make.byMyColor = 2;
  const auto packet = PacketAssembler::AssemblePacket(make.kPacketId, 1, 0, make);
  ASSERT_TRUE(packet);
  ASSERT_EQ(packet->size, 20);
  EXPECT_EQ(Bytes(packet->stream.begin() + 14, packet->stream.begin() + 20), Hex("03 00 00 00 04 02"));
  EXPECT_TRUE(HeaderOf(packet->bytes()).IsEncrypted());
}

TEST(WireAssembler, FixedInstantKeyGivesAnExactPacket) {
  CS_GAME_DICE_ROLL roll;
  roll.byDiceGague = 1;
  Bytes out(64);
  const std::size_t size = PacketAssembler::AssembleInto(out, roll.kPacketId, 0x0102, 0, 0xCAFEBABE, roll);
  ASSERT_EQ(size, 15u);
  // In order: length 15, id 201, packet number 0x0102 in four bytes, flags 1, and the instant key
  // low byte first. With the check byte that makes 2 + 2 + 4 + 1 + 4 + 1 = 14, followed by the
  // one-byte body.
  Bytes expected = Hex("0f 00  c9 00  02 01 00 00  01  be ba fe ca");
  expected.push_back(wire::Protocol().checkByte);
  expected.push_back(0x01);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 15), expected);
}

TEST(WireAssembler, SameMessageTwiceDiffersOnlyInKeyNumberAndScrambledBody) {
  CS_LOGIN_REQ login;
  login.bFlatformType = 2;
  login.szFlatformId = "device-1";
  const uint32_t privateKey = 0x5EED1234;
  const auto a = PacketAssembler::AssemblePacket(login.kPacketId, 1, privateKey, login);
  auto b = PacketAssembler::AssemblePacket(login.kPacketId, 2, privateKey, login);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->size, b->size);
  HEADER ha = HeaderOf(a->bytes());
  HEADER hb = HeaderOf(b->bytes());
  ASSERT_NE(ha.key, hb.key);  // fresh instant keys (a collision has odds of 2^-32)
  EXPECT_NE(Bytes(a->bytes().begin() + 14, a->bytes().end()), Bytes(b->bytes().begin() + 14, b->bytes().end()));
  // Once key and number are made equal, the comparison covers the remaining header fields. This
  // overwrites the real key in hb, so the decryption below reads it from the packet again.
  hb.key = ha.key;
  hb.packetNumbering = ha.packetNumbering;
  EXPECT_EQ(ha, hb);

  // The receiver unscrambles with the packet length minus the header.
  SimpleCrypt::Decrypt(privateKey, HeaderOf(b->bytes()).key, b->stream, b->size - 14, 14);
  EXPECT_EQ(Bytes(b->bytes().begin() + 14, b->bytes().end()), wiretest::ToBytes(login));
}

TEST(WireAssembler, LargestPacketIs8192Bytes) {
  const auto largest = PacketAssembler::AssemblePacket(1, 1, 7, Blob(8192 - 14));
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->size, 8192);
  EXPECT_EQ(HeaderOf(largest->bytes()).len, 8192);
  EXPECT_FALSE(PacketAssembler::AssemblePacket(1, 1, 7, Blob(8192 - 13)));

  // The buffer has ample room, so the 0 can only come from the packet limit: 14 + 8179 is 8193,
  // one byte too many.
  Bytes big(20000);
  EXPECT_EQ(PacketAssembler::AssembleInto(big, 1, 1, 7, 9, Blob(8192 - 13)), 0u);
  Bytes small(20);
  // Here the output is the limit: 14 + 7 needs 21 bytes and fails, while 14 + 6 fills the 20 bytes
  // exactly.
  EXPECT_EQ(PacketAssembler::AssembleInto(small, 1, 1, 7, 9, Blob(7)), 0u);
  EXPECT_EQ(PacketAssembler::AssembleInto(small, 1, 1, 7, 9, Blob(6)), 20u);
}

}  // namespace
