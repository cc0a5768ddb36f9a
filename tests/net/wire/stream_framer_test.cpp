/*
 * Follows received bytes through the stages of the receiving side. ReceiveBuffer collects them,
 * FindFrame tells whether a whole packet lies at the front, OpenPacket reads the header and
 * unscrambles the body in place, and ParseBody fills a message from the result. A scrambled packet
 * therefore has to be opened before it is parsed. Packets come from the Packet helper or from
 * literal hex.
 */
#include <gtest/gtest.h>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/receive_buffer.h"
#include "net/wire/stream_framer.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;
using wire::FrameStatus;

TEST(WireFraming, FindsBoundariesAndChecksTheLengthFirst) {
  struct Case {
    const char* name;
    Bytes held;
    FrameStatus status;
    uint16_t len;
    uint16_t id;
  };
  // A bare header: 0e 00 is length 14 and f4 01 is id 500.
  Bytes fourteen = Hex("0e 00 f4 01 00 00 00 00 00 00 00 00 00 00");
  Bytes thirteenHeld(fourteen.begin(), fourteen.end() - 1);
  Bytes twoPackets = fourteen;
  twoPackets.insert(twoPackets.end(), fourteen.begin(), fourteen.end());
  // The length is reported once two bytes are held, even if it is out of range, but the id stays 0
  // until the packet is complete. The partly held case has id bytes 01 00 and still expects 0.
  // Accepted lengths run from 14 to 8192.
  const Case cases[] = {
      {"nothing", {}, FrameStatus::Incomplete, 0, 0},
      {"a single byte", Hex("0e"), FrameStatus::Incomplete, 0, 0},
      {"len 13", Hex("0d 00"), FrameStatus::BadLength, 13, 0},
      {"len 8193", Hex("01 20"), FrameStatus::BadLength, 8193, 0},
      {"len 0", Hex("00 00 ff ff"), FrameStatus::BadLength, 0, 0},
      {"len 8192, partly held", Hex("00 20 01 00"), FrameStatus::Incomplete, 8192, 0},
      {"len 14, 13 held", thirteenHeld, FrameStatus::Incomplete, 14, 0},
      {"len 14 complete", fourteen, FrameStatus::Complete, 14, 500},
      {"two packets held", twoPackets, FrameStatus::Complete, 14, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wire::Frame frame = wire::FindFrame(c.held);
    EXPECT_EQ(frame.status, c.status);
    EXPECT_EQ(frame.len, c.len);
    EXPECT_EQ(frame.pktId, c.id);
  }
}

Bytes Packet(const wire::Message& message, uint32_t privateKey) {
  // The buffer starts at the largest packet size and shrinks to the size returned, so a failed
  // assembly gives an empty vector. The fixed packet number and instant key make the bytes
  // repeatable.
  Bytes out(HEADER::MAX_PACKET_SIZE);
  out.resize(PacketAssembler::AssembleInto(out, message.PacketId(), 1, privateKey, 0x13572468, message));
  return out;
}

TEST(WireFraming, OpenedAndParsedPacketGivesTheMessageBack) {
  SC_USER_MONEY_INFO money;
  money.iGameMoney = 123456;
  money.iCash = 78;
  Bytes packet = Packet(money, 0xABCDEF01);
  const HEADER header = wire::OpenPacket(packet, 0xABCDEF01);
  EXPECT_EQ(header.pktId, 109);
  SC_USER_MONEY_INFO parsed;
  const wire::ParseResult result = wire::ParseBody(packet, parsed);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(parsed, money);
}

TEST(WireFraming, ClearFlagMeansNoUnscramblingWhateverTheKey) {
  SC_USER_MONEY_INFO money;
  money.iGameMoney = 5;
  money.iCash = 6;
  Bytes packet = Packet(money, 0);  // body plain
  // The flags follow 2 bytes of length, 2 of id and 4 of packet number, which puts them at offset
  // 8.
  packet[8] = 0;                    // flag bit clear
  wire::OpenPacket(packet, 0xABCDEF01);
  SC_USER_MONEY_INFO parsed;
  ASSERT_TRUE(wire::ParseBody(packet, parsed).ok);
  EXPECT_EQ(parsed, money);
}

TEST(WireFraming, BodyOfTheWrongLengthIsRejected) {
  struct Case {
    const char* name;
    int extraBytes;  // bytes added to (or removed from) the body and the header's len
  };
  for (const Case& c : {Case{"one byte too long", 1}, Case{"one byte short", -1}, Case{"empty", -10}}) {
    SCOPED_TRACE(c.name);
    SC_BUDDIES_DELETE_RES answer;  // 6-byte body
    Bytes packet = Packet(answer, 0);
    if (c.extraBytes > 0) packet.insert(packet.end(), static_cast<std::size_t>(c.extraBytes), 0);
    // The 20-byte packet becomes 21, 19 or 14 bytes. Removing 10 would leave 10, so the maximum
    // keeps the header whole and only the body disappears.
    packet.resize(std::max<std::size_t>(14, packet.size() + std::min(c.extraBytes, 0)));
    // The header must state the new size, so that the body length is what parsing rejects. One
    // byte is enough because the sizes stay below 256.
    packet[0] = static_cast<uint8_t>(packet.size());
    SC_BUDDIES_DELETE_RES parsed;
    const wire::ParseResult result = wire::ParseBody(packet, parsed);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(WireFraming, ErrorReplyWithAnAppendedRecordIsRejected) {
  SC_LOGIN_RES full;  // a server appending the record to a refusal
  full.sErrorCode = 0;
  Bytes packet = Packet(full, 0);
  // Offset 14 is the low byte of the error code, the first field of the body. Reading now ends
  // after two bytes and leaves the rest of the full reply over.
  packet[14] = 7;  // code 7 now says "nothing follows"
  SC_LOGIN_RES parsed;
  EXPECT_FALSE(wire::ParseBody(packet, parsed).ok);
}

TEST(WireFraming, ReceiveBufferKeepsUnconsumedBytesAtTheFront) {
  wire::ReceiveBuffer buffer;
  EXPECT_EQ(buffer.Append(Hex("01 02 03 04 05")), 5u);
  buffer.Consume(2);
  ASSERT_EQ(buffer.size, 3u);
  EXPECT_EQ(Bytes(buffer.Held().begin(), buffer.Held().end()), Hex("03 04 05"));
  // Asking to consume more than is held empties the buffer.
  buffer.Consume(10);
  EXPECT_EQ(buffer.size, 0u);
  const Bytes big(wire::ReceiveBuffer::BufferSize + 10, 1);
  // Append takes what fits and returns that number, so the caller can tell that 10 bytes were left
  // out.
  EXPECT_EQ(buffer.Append(big), wire::ReceiveBuffer::BufferSize);
  EXPECT_TRUE(buffer.Free().empty());
}

}  // namespace
