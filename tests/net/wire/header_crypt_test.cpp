/*
 * Checks the bytes of the packet header and the XOR scrambler applied to packet bodies. Header
 * tests write into a buffer and read it back, while scrambler tests compare with fixed answers and
 * with a slow reference loop. Encrypt, Decrypt and new headers take their constants from the
 * process-wide settings behind wire::Protocol(), whereas Apply is given them directly. A test that
 * changes those settings has to put them back before others run.
 */
#include <gtest/gtest.h>

#include <set>

#include "net/wire/binary_reader.h"
#include "net/wire/binary_writer.h"
#include "net/wire/header.h"
#include "net/wire/protocol_settings.h"
#include "net/wire/simple_crypt.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;

// The fields take 2 + 2 + 4 + 1 + 4 + 1 bytes, so the key starts at offset 9. Numbers are
// little-endian: the id 0x0203 becomes 03 02 and -2 becomes fe ff ff ff.
TEST(WireHeader, FourteenBytesWithTheKeyAtAnOddOffset) {
  HEADER header(0x0203);
  header.len = 0x0011;
  header.packetNumbering = -2;
  header.SetEncrypt(true);
  header.key = 0xA1B2C3D4;
  Bytes buffer(HEADER::SIZE);
  XBinaryWriter w(buffer);
  header.Write(w);
  ASSERT_EQ(w.Position(), 14u);
  const uint8_t check = wire::Protocol().checkByte;
  Bytes expected = Hex("11 00  03 02  fe ff ff ff  01  d4 c3 b2 a1");
  // Appended separately because its value comes from the settings in force, not from this test.
  expected.push_back(check);
  EXPECT_EQ(buffer, expected);

  XBinaryReader r(buffer);
  HEADER copy;
  copy.Read(r);
  EXPECT_EQ(copy, header);
}

TEST(WireHeader, NewHeaderCarriesOnlyItsIdAndTheCheckByte) {
  const HEADER header(104);
  EXPECT_EQ(header.pktId, 104);
  EXPECT_EQ(header.len, 0);
  EXPECT_EQ(header.packetNumbering, 0);
  EXPECT_EQ(header.flags, 0);
  EXPECT_EQ(header.key, 0u);
  EXPECT_EQ(header.crcCheck, wire::Protocol().checkByte);
  EXPECT_FALSE(header.IsEncrypted());
}

TEST(WireHeader, EncryptBitLeavesTheOtherFlags) {
  HEADER header;
  // Bit 0 is clear here and other bits are set, so 0xA4 must become 0xA5 and go back without
  // losing them.
  header.flags = 0xA4;
  header.SetEncrypt(true);
  EXPECT_EQ(header.flags, 0xA5);
  EXPECT_TRUE(header.IsEncrypted());
  header.SetEncrypt(false);
  EXPECT_EQ(header.flags, 0xA4);
  EXPECT_FALSE(header.IsEncrypted());
}

TEST(WireCrypt, KnownAnswerWithExplicitConstants) {
  // K = 0xFF ^ 0x0F = 0xF0 (bytes F0 00 00 00); L = 3 * 5 = 0x0F; R = 0x1234, 0x369C, 0xA3D4.
  const wire::ProtocolSettings settings{.lengthMultiplier = 5, .seed = 0x1234, .multiplier = 3};
  Bytes data = Hex("aa 00 00 00 00 bb");
  // Three bytes from offset 1 are scrambled; aa, bb and the last 00 must stay. The first becomes
  // 0F ^ F0 ^ 12 = ED, the second 0F ^ 00 ^ 36 = 39, the third 0F ^ 00 ^ A3 = AC.
  SimpleCrypt::Apply(settings, 0xFF, 0x0F, data, 3, 1);
  EXPECT_EQ(data, Hex("aa ed 39 ac 00 bb"));
  // XOR with the same stream undoes itself, so a second pass restores the data.
  SimpleCrypt::Apply(settings, 0xFF, 0x0F, data, 3, 1);
  EXPECT_EQ(data, Hex("aa 00 00 00 00 bb"));
}

// The shipped constants are what a deployed client and server agree on: changing one silently splits
// them, so they are pinned here (length multiplier 0x3B, seed 0xA5C3, multiplier 0x9E35, check 0x5A).
TEST(WireCrypt, KnownAnswerWithTheShippedConstants) {
  const wire::ProtocolSettings shipped;
  EXPECT_EQ(shipped.checkByte, 0x5A);
  // Encrypt below uses the global settings, so the fixed answer holds only while they equal the
  // defaults.
  EXPECT_EQ(wire::Protocol(), shipped);
  Bytes data(6, 0);
  SimpleCrypt::Encrypt(0x12345678, 0x9ABCDEF0, data, 6, 0);
  // The keys combine to 88 88 88 88 and 6 * 0x3B leaves 0x62 in the low byte, so the first byte is
  // 62 ^ 88 ^ A5 = 4F.
  EXPECT_EQ(data, Hex("4f 41 f6 93 5e 65"));
}

// The scrambler as defined, one byte at a time: the reference the fast path must equal.
void ReferenceScramble(const wire::ProtocolSettings& s, uint32_t keyPrivate, uint32_t keyInstant, Bytes& data,
                       int len, int offset) {
  const uint32_t k = keyPrivate ^ keyInstant;
  // Only the low byte is kept. The length is mixed into every byte, so both sides must pass the
  // same length.
  const auto l = static_cast<uint8_t>(static_cast<uint32_t>(len) * s.lengthMultiplier);
  uint16_t r = s.seed;
  for (int i = 0; i < len; ++i) {
    // The key's four bytes repeat from the lowest up. The high byte of r is used before r is
    // stepped, so the first byte sees the seed itself.
    data[static_cast<std::size_t>(offset + i)] ^= static_cast<uint8_t>(l ^ (k >> (8 * (i % 4))) ^ (r >> 8));
    // Widening first keeps the product unsigned; 65535 * 65535 would overflow an int.
    r = static_cast<uint16_t>(static_cast<uint32_t>(r) * s.multiplier);
  }
}

TEST(WireCrypt, FastPathEqualsTheDefinitionForEveryLengthAndOffset) {
  const wire::ProtocolSettings other{.lengthMultiplier = 0x11, .seed = 0x8001, .multiplier = 0x1235};
  for (const wire::ProtocolSettings& settings : {wire::Protocol(), other}) {
    // Lengths lie on both sides of 8, 16, 256 and 8192, where an implementation working in blocks
    // is most likely to slip.
    for (int len : {1, 2, 3, 7, 8, 9, 15, 16, 17, 255, 256, 8178, 8191, 8192, 8193, 9000}) {
      for (int offset : {0, 1, 14}) {
        // Three spare bytes follow the range, so a write past its end shows up in the comparison.
        Bytes data(static_cast<std::size_t>(len + offset + 3));
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
        Bytes expected = data;
        ReferenceScramble(settings, 0xDEADBEEF, 0x01234567, expected, len, offset);
        SimpleCrypt::Apply(settings, 0xDEADBEEF, 0x01234567, data, len, offset);
        ASSERT_EQ(data, expected) << "len " << len << " offset " << offset;
      }
    }
  }
}

TEST(WireCrypt, DecryptRestoresAndOnlyWithTheSameKeys) {
  const Bytes plain = Hex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17");
  Bytes data = plain;
  SimpleCrypt::Encrypt(0x12345678, 0x9ABCDEF0, data, 10, 14);
  EXPECT_NE(data, plain);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 14), Bytes(plain.begin(), plain.begin() + 14));
  Bytes wrong = data;
  // The instant key is off by one bit, which spoils every fourth byte: 0e at index 14 comes out as
  // 0f.
  SimpleCrypt::Decrypt(0x12345678, 0x9ABCDEF1, wrong, 10, 14);
  EXPECT_NE(wrong, plain);
  SimpleCrypt::Decrypt(0x12345678, 0x9ABCDEF0, data, 10, 14);
  EXPECT_EQ(data, plain);
}

// The position in the key stream is relative to the offset, so a body scrambles alike inside a
// packet and on its own.
TEST(WireCrypt, TheStreamCountsFromTheFirstScrambledByte) {
  Bytes packet = Hex("ff ff ff  01 02 03 04 05");
  Bytes body = Hex("01 02 03 04 05");
  SimpleCrypt::Encrypt(77, 5, packet, 5, 3);
  SimpleCrypt::Encrypt(77, 5, body, 5, 0);
  EXPECT_EQ(Bytes(packet.begin() + 3, packet.end()), body);
}

TEST(WireCrypt, DoesNothingForAZeroKeyABadLengthOrAShortBuffer) {
  struct Case {
    const char* name;
    uint32_t keyPrivate;
    int len;
    int offset;
  };
  // The first row has a non-zero instant key, so a zero private key alone must be enough to leave
  // the data as it was. In the last row, 4 bytes from offset 1 would end at 5 in a 4-byte buffer.
  const Case cases[] = {
      {"private key 0", 0, 4, 0}, {"length 0", 9, 0, 0},       {"negative length", 9, -1, 0},
      {"negative offset", 9, 2, -1}, {"past the buffer", 9, 4, 1},
  };
  for (const Case& c : cases) {
    Bytes data = Hex("01 02 03 04");
    SimpleCrypt::Encrypt(c.keyPrivate, 0x55, data, c.len, c.offset);
    EXPECT_EQ(data, Hex("01 02 03 04")) << c.name;
  }
}

TEST(WireCrypt, InstantKeysVaryInAllBits) {
  std::set<uint32_t> keys;
  uint32_t lowBits = 0;
  uint32_t anyBits = 0;
  for (int i = 0; i < 256; ++i) {
    const uint32_t key = SimpleCrypt::GetRandomKey();
    keys.insert(key);
    // Sets one bit for each value of the key's low two bits that turns up.
    lowBits |= 1u << (key & 3);
    anyBits |= key;
  }
  // Allows a few repeats among the 256 draws, since random keys may collide.
  EXPECT_GT(keys.size(), 250u);
  EXPECT_EQ(lowBits, 0xFu);  // all four values of the low draw
  EXPECT_EQ(anyBits, 0xFFFFFFFFu);
}

TEST(WireSettings, ScramblerAndHeaderFollowTheConfiguredSettings) {
  const wire::ProtocolSettings saved = wire::Protocol();
  wire::ProtocolSettings custom;
  custom.checkByte = 0x99;
  custom.seed = 0x0101;
  wire::SetProtocol(custom);
  EXPECT_EQ(HEADER(1).crcCheck, 0x99);
  Bytes a = Hex("00 00 00 00");
  SimpleCrypt::Encrypt(3, 4, a, 4, 0);
  // Restored before the comparisons, and reached even if the EXPECT above fails, since EXPECT does
  // not leave the function.
  wire::SetProtocol(saved);
  Bytes b = Hex("00 00 00 00");
  SimpleCrypt::Encrypt(3, 4, b, 4, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(HEADER(1).crcCheck, saved.checkByte);
}

}  // namespace
