/*
 * Pins down the byte format that messages are built from, by comparing XBinaryWriter output with
 * literal hex and reading it back with XBinaryReader. Numbers, texts, lists and dates are covered,
 * then the behaviour at the limits. Reader and writer share one error rule: the first failure
 * sticks, later calls do nothing, and the position stays where it was. Callers can therefore run a
 * whole sequence and check Failed once at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "net/wire/binary_reader.h"
#include "net/wire/binary_writer.h"
#include "net/wire/ole_date.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;
using wiretest::ToBytes;

TEST(WireFormat, PrimitivesAreLittleEndian) {
  Bytes buffer(64);
  XBinaryWriter w(buffer);
  w.WriteByte(0xAB);
  w.WriteInt16(-2);
  w.WriteUInt16(0x1234);
  w.WriteInt32(-123456789);
  w.WriteUInt32(0xDEADBEEF);
  w.WriteInt64(0x0102030405060708LL);
  ASSERT_FALSE(w.Failed());
  // Cut to the 21 bytes written (1 + 2 + 2 + 4 + 4 + 8); AtEnd below would not hold with the
  // unused rest still there.
  buffer.resize(w.Position());
  EXPECT_EQ(buffer, Hex("ab  fe ff  34 12  eb 32 a4 f8  ef be ad de  08 07 06 05 04 03 02 01"));

  XBinaryReader r(buffer);
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(r.ReadUInt16(), 0x1234);
  EXPECT_EQ(r.ReadInt32(), -123456789);
  EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(r.ReadInt64(), 0x0102030405060708LL);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());
}

TEST(WireFormat, TextsAreCountedUtf16WithTerminator) {
  struct Case {
    std::string text;
    const char* hex;
  };
  // The count is in bytes and leaves out the two-byte terminator: "abc" counts 6 and takes 10 in
  // all. U+1F600 needs two UTF-16 units, D83D and DE00, so it counts 4, and even the empty text
  // takes 4 bytes.
  const Case cases[] = {
      {"abc", "06 00 61 00 62 00 63 00 00 00"},
      {"", "00 00 00 00"},
      {"\xC3\xA9", "02 00 e9 00 00 00"},                  // U+00E9
      {"\xF0\x9F\x98\x80", "04 00 3d d8 00 de 00 00"},    // U+1F600 as a surrogate pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes bytes = ToBytes(c.text);
    EXPECT_EQ(bytes, Hex(c.hex));
    XBinaryReader r(bytes);
    EXPECT_EQ(r.ReadString(), c.text);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Failed());
  }
}

TEST(WireFormat, TextReaderSkipsTheTerminatorUncheckedAndRepairsBadUnits) {
  // Terminator "ff ff" is not checked; a lone surrogate becomes U+FFFD, and so does an odd last byte.
  const Bytes bytes = Hex("04 00 41 00 00 d8 ff ff   03 00 42 00 43 00 00");
  XBinaryReader r(bytes);
  // The count 4 covers 0041 and the lone D800; "ff ff" is then skipped as terminator. In the
  // second text the count 3 covers 0042 and the single byte 43. EF BF BD is U+FFFD in UTF-8.
  EXPECT_EQ(r.ReadString(), "A\xEF\xBF\xBD");
  EXPECT_EQ(r.ReadString(), "B\xEF\xBF\xBD");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());
}

TEST(WireFormat, ListsAreCountedAndEmptyListIsTwoZeroBytes) {
  EXPECT_EQ(ToBytes(std::vector<int32_t>{}), Hex("00 00"));
  // Lists count elements, not bytes: two shorts give 2, although they take four bytes.
  EXPECT_EQ(ToBytes(std::vector<int16_t>{1, -1}), Hex("02 00 01 00 ff ff"));

  Bytes buffer(128);
  XBinaryWriter w(buffer);
  const std::vector<uint8_t> bytes{1, 2, 3};
  const std::vector<int16_t> shorts{-5};
  const std::vector<int32_t> ints{7, -8};
  const std::vector<uint32_t> uints{0xFFFFFFFFu};
  const std::vector<int64_t> longs{-1};
  w.WriteByteList(bytes);
  w.WriteShortList(shorts);
  w.WriteInt32List(ints);
  w.WriteUInt32List(uints);
  w.WriteInt64List(longs);
  // Written without a count, because ReadInt32Array gets the number of elements from its caller.
  w.WriteInt32(11);
  w.WriteInt32(12);
  ASSERT_FALSE(w.Failed());
  buffer.resize(w.Position());

  XBinaryReader r(buffer);
  EXPECT_EQ(r.ReadByteList(), bytes);
  EXPECT_EQ(r.ReadShortList(), shorts);
  EXPECT_EQ(r.ReadInt32List(), ints);
  EXPECT_EQ(r.ReadUInt32List(), uints);
  EXPECT_EQ(r.ReadInt64List(), longs);
  EXPECT_EQ(r.ReadInt32Array(2), (std::vector<int32_t>{11, 12}));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());
}

TEST(WireFormat, ReadsPastTheEndYieldZeroAndStayFailed) {
  const Bytes bytes = Hex("01 02 03");
  XBinaryReader r(bytes);
  EXPECT_EQ(r.ReadUInt16(), 0x0201);
  EXPECT_EQ(r.ReadInt32(), 0);  // only one byte left
  EXPECT_TRUE(r.Failed());
  EXPECT_NE(r.Error().find("past the end"), std::string::npos) << r.Error();
  EXPECT_EQ(r.ReadByte(), 0);  // sticky, although one byte would fit
  EXPECT_EQ(r.ReadString(), "");
  // The failed four-byte read took nothing, so the position is still behind the first two bytes.
  EXPECT_EQ(r.Position(), 2u);
}

TEST(WireFormat, HostileCountsFailWithoutReadingOutOfBounds) {
  struct Case {
    const char* name;
    const char* hex;
  };
  // The first text claims 65535 bytes with 2 left. The second has its 2 bytes of text but nothing
  // after them, so the terminator has to be part of the length check too. The list claims 65535
  // shorts with 3 bytes left.
  const Case cases[] = {
      {"text longer than the buffer", "ff ff 41 00"},
      {"text without terminator", "02 00 41 00"},
      {"list longer than the buffer", "ff ff 01 02 03"},
      {"array longer than the buffer", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Hex(c.hex);
    XBinaryReader r(bytes);
    if (std::string_view(c.name).starts_with("array")) {
      // 2^30 elements of 4 bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic and would
      // then seem to fit even an empty buffer.
      EXPECT_TRUE(r.ReadInt32Array(1u << 30).empty());
    } else if (std::string_view(c.name).starts_with("list")) {
      EXPECT_TRUE(r.ReadShortList().empty());
    } else {
      EXPECT_EQ(r.ReadString(), "");
    }
    EXPECT_TRUE(r.Failed());
  }
}

TEST(WireFormat, WriterFailsInsteadOfOverflowingItsBuffer) {
  Bytes buffer(5, 0xEE);
  XBinaryWriter w(buffer);
  w.WriteInt32(1);
  // Four of the five bytes are used, so a two-byte value lacks one. The last byte keeps its EE,
  // which shows that no half value was written, and the single byte below is refused although it
  // would fit.
  w.WriteInt16(2);  // does not fit: nothing of it is written
  EXPECT_TRUE(w.Failed());
  EXPECT_NE(w.Error().find("exceeds"), std::string::npos) << w.Error();
  w.WriteByte(3);  // sticky
  EXPECT_EQ(w.Position(), 4u);
  EXPECT_EQ(buffer, Hex("01 00 00 00 ee"));
}

TEST(WireFormat, WriterRejectsCountsBeyondSixteenBits) {
  // Large enough for each case, so a failure comes from the 16-bit count and not from lack of
  // space. Each block has its own writer because a failure would stick.
  Bytes buffer(300000);
  {
    XBinaryWriter w(buffer);
    w.WriteString(std::string(32768, 'x'));  // 65536 bytes of UTF-16
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.Position(), 0u);
  }
  {
    XBinaryWriter w(buffer);
    w.WriteString(std::string(32767, 'x'));
    EXPECT_FALSE(w.Failed());
    // 32767 letters make 65534 bytes, the largest even count below 65536; count and terminator
    // bring the total to 65538.
    EXPECT_EQ(w.Position(), 2u + 65534u + 2u);
  }
  {
    XBinaryWriter w(buffer);
    w.WriteByteList(std::vector<uint8_t>(65536));
    EXPECT_TRUE(w.Failed());
  }
}

TEST(WireFormat, PositionCanBeMovedBackToPatchALength) {
  Bytes buffer(8);
  XBinaryWriter w(buffer);
  w.WriteUInt16(0);
  w.WriteInt32(-1);
  w.SetPosition(0);
  w.WriteUInt16(6);
  EXPECT_EQ(w.Position(), 2u);
  // Written() still covers all 6 bytes although the position is back at 2, so patching a length
  // does not cut off what follows it.
  EXPECT_EQ(Bytes(w.Written().begin(), w.Written().end()), Hex("06 00 ff ff ff ff"));
  // Position 9 lies outside the 8-byte buffer.
  w.SetPosition(9);
  EXPECT_TRUE(w.Failed());
}

TEST(WireFormat, DateTimeIsAnOleAutomationDouble) {
  using namespace std::chrono;
  struct Case {
    sys_seconds time;
    double ole;
  };
  // The whole part counts days from 30 December 1899 and the fraction is the time of day, so noon
  // on day 36526 is 36526.5. For 29 December at 06:00 the day is -1 and the quarter day is
  // appended as .25, giving -1.25 and not -0.75.
  const Case cases[] = {
      {sys_days{1899y / 12 / 30}, 0.0},
      {sys_days{2000y / 1 / 1} + 12h, 36526.5},
      {sys_days{1899y / 12 / 29} + 6h, -1.25},  // before the epoch the fraction still counts forwards
      {sys_days{1970y / 1 / 1}, 25569.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ole);
    EXPECT_DOUBLE_EQ(wire::ToOleDate(c.time), c.ole);
    EXPECT_EQ(time_point_cast<seconds>(wire::FromOleDate(c.ole)), c.time);
  }
  // NaN is no date, so it reads as day 0 instead of reaching the conversion to a time.
  EXPECT_EQ(wire::FromOleDate(std::numeric_limits<double>::quiet_NaN()), wire::FromOleDate(0.0));

  Bytes buffer(8);
  XBinaryWriter w(buffer);
  w.WriteDateTime(36526.5);
  EXPECT_EQ(buffer, Hex("00 00 00 00 d0 d5 e1 40"));
  XBinaryReader r(buffer);
  EXPECT_DOUBLE_EQ(r.ReadDateTime(), 36526.5);
}

}  // namespace
