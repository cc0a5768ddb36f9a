/*
 * Checks the records that messages carry inside their bodies. Exact hex and sizes pin field order
 * and widths, and one test covers copying an account's basic data into the longer user record. A
 * typed suite then takes every type in wire::Records through write, read and rewrite, and also
 * confirms that the reader reports any shortened input.
 */
#include <gtest/gtest.h>

#include "net/wire/messages.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;
using wiretest::ToBytes;

TEST(WireRecords, BasicInfoWithOnlyANicknameIs33Bytes) {
  USER_BASIC_INFO info;
  info.szNickname = "abc";
  const Bytes bytes = ToBytes(info);
  EXPECT_EQ(bytes.size(), 33u);  // 4 + 10 + 4 + 4 + 1 + 2 + 4 + 4
  // The nickname takes 2 count bytes, 6 text bytes and a 2-byte terminator. The two empty texts
  // still take 4 bytes each: a zero count and the terminator.
  EXPECT_EQ(bytes, Hex("00 00 00 00  06 00 61 00 62 00 63 00 00 00  00 00 00 00  00 00 00 00"
                       "00  00 00  00 00 00 00  00 00 00 00"));
}

TEST(WireRecords, FieldsTravelInTableOrder) {
  // Each field gets a value that is recognisable in the hex, so two swapped fields would show up:
  // -2 becomes fe ff and 1000, or 0x3e8, becomes e8 03 00 00.
  USER_BASIC_INFO info;
  info.iUid = 0x01020304;
  info.szNickname = "a";
  info.szNationCode = "KR";
  info.szPicUrl = "";
  info.bAvatarIcon = 5;
  info.iLevel = -2;
  info.iGameMoney = 1000;
  info.iCash = 7;
  EXPECT_EQ(ToBytes(info), Hex("04 03 02 01  02 00 61 00 00 00  04 00 4b 00 52 00 00 00  00 00 00 00"
                               "05  fe ff  e8 03 00 00  07 00 00 00"));

  MARKER_INFO marker{.byMarkerIndex = 23, .sMapPos = 305, .enableSelect = 1};
  // Position 305 is 0x0131 and travels as 31 01, which shows that it needs both bytes; index 23 is
  // 17 in hex.
  EXPECT_EQ(ToBytes(marker), Hex("17 31 01 01"));
  ROOM_MARKER_INFO roomMarker{.byPlayerOrder = 2, .byMarkerIndex = 21, .sMapPos = -1};
  EXPECT_EQ(ToBytes(roomMarker), Hex("02 15 ff ff"));
}

TEST(WireRecords, FixedRecordsHaveTheirSizes) {
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t expected;
  };
  // The 27 is the basic part with three empty texts, 4 + 3 * 4 + 1 + 2 + 4 + 4, and the four
  // counts add 4 bytes each, giving 43.
  const Case cases[] = {
      {"MARKER_INFO", ToBytes(MARKER_INFO{}).size(), 4},
      {"ROOM_MARKER_INFO", ToBytes(ROOM_MARKER_INFO{}).size(), 4},
      {"CATCH_MARKER_INFO", ToBytes(CATCH_MARKER_INFO{}).size(), 2},
      {"MATCHINGROOM_USER_INFO", ToBytes(MATCHINGROOM_USER_INFO{}).size(), 6},
      {"INGAME_USER_ZONE_INFO", ToBytes(INGAME_USER_ZONE_INFO{}).size(), 2},
      {"EQUIP_INFO", ToBytes(EQUIP_INFO{}).size(), 16},
      {"RANK_REWARD_INFO", ToBytes(RANK_REWARD_INFO{}).size(), 5},
      {"ROOM_PLAYER_INFO", ToBytes(ROOM_PLAYER_INFO{}).size(), 3},
      {"INVEN_INFO", ToBytes(INVEN_INFO{}).size(), 6},
      {"USER_INFO_RECORD", ToBytes(USER_INFO_RECORD{}).size(), 27 + 4 * 4},
      {"BUDDY_INFO", ToBytes(BUDDY_INFO{}).size(), 4 + 12 + 1 + 2 + 1 + 4 + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
}

TEST(WireRecords, ParseCopiesTheAccountAndClearsTheCounts) {
  USER_BASIC_INFO basic = wiretest::Filled<USER_BASIC_INFO>();
  // The record is filled first so that its counts start from filler values; the zeros checked
  // below must then come from Parse.
  USER_INFO_RECORD record = wiretest::Filled<USER_INFO_RECORD>();
  record.Parse(basic);
  EXPECT_EQ(record.iUid, basic.iUid);
  EXPECT_EQ(record.szNickname, basic.szNickname);
  EXPECT_EQ(record.szNationCode, basic.szNationCode);
  EXPECT_EQ(record.szPicUrl, basic.szPicUrl);
  EXPECT_EQ(record.bAvatarIcon, basic.bAvatarIcon);
  EXPECT_EQ(record.iLevel, basic.iLevel);
  EXPECT_EQ(record.iGameMoney, basic.iGameMoney);
  EXPECT_EQ(record.iCash, basic.iCash);
  EXPECT_EQ(record.iWinCount, 0);
  EXPECT_EQ(record.iLoseCount, 0);
  EXPECT_EQ(record.iWinCountAi, 0);
  EXPECT_EQ(record.iLoseCountAi, 0);
  // The common part of both records has the same layout.
  const Bytes full = ToBytes(record);
  const Bytes common = ToBytes(basic);
  // The basic record's bytes must equal the start of the longer record's bytes, so a field
  // inserted into just one of the shared parts fails here.
  EXPECT_EQ(Bytes(full.begin(), full.begin() + static_cast<long>(common.size())), common);
}

template <class T>
class WireRecordRoundTrip : public ::testing::Test {};

template <class List>
struct ToTestTypes;
template <class... Ts>
struct ToTestTypes<wire::TypeList<Ts...>> {
  using type = ::testing::Types<Ts...>;
};
using RecordTypes = ToTestTypes<wire::Records>::type;
TYPED_TEST_SUITE(WireRecordRoundTrip, RecordTypes);

TYPED_TEST(WireRecordRoundTrip, EveryFieldSurvivesWriteAndRead) {
  const TypeParam original = wiretest::Filled<TypeParam>();
  // Guards the test itself: a record left at its defaults would pass the round trip even if no
  // field were carried.
  EXPECT_FALSE(original == TypeParam{});
  const Bytes bytes = ToBytes(original);
  // ToBytes returns an empty vector when the writer fails, and the truncation loop below would
  // then run zero times.
  ASSERT_FALSE(bytes.empty());

  XBinaryReader reader(bytes);
  TypeParam copy;
  copy.Read(reader);
  EXPECT_FALSE(reader.Failed()) << reader.Error();
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(copy == original);
  EXPECT_EQ(ToBytes(copy), bytes);

  // Any truncation is caught by the reader.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // The view ends after cut bytes, from none up to all but the last. A 4-byte record is tried
    // with 0, 1, 2 and 3 bytes, and each must leave the reader failed.
    XBinaryReader shortReader(std::span<const uint8_t>(bytes).first(cut));
    TypeParam partial;
    partial.Read(shortReader);
    EXPECT_TRUE(shortReader.Failed()) << "cut at " << cut;
  }
}

}  // namespace
