// The limits of field lists are enforced by the reader, a list's count is checked against what the
// packet can hold before anything is reserved, and a field list's names come from its text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/packet_parser.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::ToBytes;

// A body as a packet: a zero header in front of it, as ParseBody expects.
template <class T>
Bytes AsPacket(const T& message) {
  Bytes packet(HEADER::SIZE, 0);
  const Bytes body = ToBytes(message);
  packet.insert(packet.end(), body.begin(), body.end());
  return packet;
}

// Sends a message through the writer and back through ParseBody. The temporary packet lives until
// the end of the full expression, so the span into it stays valid for the whole call but must not
// be kept afterwards.
template <class T>
wire::ParseResult Parse(const T& message) {
  T parsed;
  return wire::ParseBody(std::span<const uint8_t>(AsPacket(message)), parsed);
}

// One row of the limits table. The std::function hides the message type, so cases for different
// messages can sit in one array.
struct LimitCase {
  const char* what;
  std::function<wire::ParseResult()> parse;
  const char* failedField;  // null: the body must parse
};

// Builds the parse step of a case. T is named by the caller because it cannot be deduced from a
// generic lambda; naming it also fixes what auto& m becomes in the lambda.
template <class T>
std::function<wire::ParseResult()> With(std::function<void(T&)> change) {
  // The change is captured by copy because the parameter is gone by the time the returned function
  // runs.
  return [change] {
    // Starts from the message's defaults, so the changed fields alone decide the outcome. A
    // default that broke a limit would fail cases that expect success.
    T message;
    change(message);
    return Parse(message);
  };
}

TEST(WireLimits, TheReaderRefusesValuesOutsideTheirFieldsLimits) {
  const LimitCase cases[] = {
      {"nickname of 64 units", With<SC_LOGIN_RES>([](auto& m) { m.userBasicInfo.szNickname = std::string(64, 'n'); }),
       nullptr},
      {"nickname of 65 units", With<SC_LOGIN_RES>([](auto& m) { m.userBasicInfo.szNickname = std::string(65, 'n'); }),
       "szNickname"},
      // Three bytes of UTF-8, one unit each: 64 of them fit, 65 do not.
      {"nickname of 65 non-ASCII units",
       With<SC_BUDDY_INVITE_SND>([](auto& m) {
         // Each round adds one character, so the name ends up 195 bytes long but 65 units.
         for (int i = 0; i < 65; ++i) m.szNickname += "\xE2\x9C\x93";
       }),
       "szNickname"},
      {"nation code of 17 units", With<CS_MEMBER_EDIT_REQ>([](auto& m) { m.szNationCode = std::string(17, 'U'); }),
       "szNationCode"},
      {"picture address of 2048 units",
       With<CS_MEMBER_EDIT_REQ>([](auto& m) { m.szPicImgUrl = std::string(2048, 'u'); }), nullptr},
      {"platform id of 257 units", With<CS_LOGIN_REQ>([](auto& m) { m.szFlatformId = std::string(257, 'p'); }),
       "szFlatformId"},
      {"coins 0", With<SC_USER_MONEY_INFO>([](auto& m) { m.iGameMoney = 0; }), nullptr},
      {"negative coins", With<SC_USER_MONEY_INFO>([](auto& m) { m.iGameMoney = -1; }), "iGameMoney"},
      {"negative crystals", With<SC_USER_MONEY_INFO>([](auto& m) { m.iCash = -5; }), "iCash"},
      {"negative level inside a record",
       With<SC_MEMBER_REGIST_RES>([](auto& m) { m.userBasicInfo.iLevel = -1; }), "iLevel"},
      {"a refused registration carries no record to check",
       With<SC_MEMBER_REGIST_RES>([](auto& m) {
         // A non-zero code selects the short form, which ends after sErrorCode. The negative level
         // is not written, so the reader has nothing to refuse.
         m.sErrorCode = 1;
         m.userBasicInfo.iLevel = -1;
       }),
       nullptr},
      {"negative loss count inside a list",
       With<SC_ROOM_INFO_SND>([](auto& m) {
         // The first record stays valid and the second is bad, which shows that the check goes on
         // past the first element.
         m.lstPlayers.resize(2);
         m.lstPlayers[1].iLoseCount = -3;
       }),
       "iLoseCount"},
      {"die face 1", With<SC_GAME_DICE_RESULT>([](auto& m) { m.byDiceEye = 1; }), nullptr},
      {"die face 6", With<SC_GAME_DICE_RESULT>([](auto& m) { m.byDiceEye = 6; }), nullptr},
      {"die face 0", With<SC_GAME_DICE_RESULT>([](auto& m) { m.byDiceEye = 0; }), "byDiceEye"},
      {"die face 7", With<SC_GAME_DICE_RESULT>([](auto& m) { m.byDiceEye = 7; }), "byDiceEye"},
      {"game type 3", With<SC_ROOM_GAME_START>([](auto& m) { m.byGameType = 3; }), nullptr},
      {"game type 4", With<SC_ROOM_GAME_START>([](auto& m) { m.byGameType = 4; }), "byGameType"},
      {"six seats", With<SC_ROOM_GAME_START>([](auto& m) { m.zoneInfoList.resize(6); }), nullptr},
      {"seven seats", With<SC_ROOM_GAME_START>([](auto& m) { m.zoneInfoList.resize(7); }), "zoneInfoList"},
      {"24 markers", With<SC_GAME_SELECT_MARKER>([](auto& m) { m.lstMarkers.resize(24); }), nullptr},
      {"25 markers", With<SC_GAME_SELECT_MARKER>([](auto& m) { m.lstMarkers.resize(25); }), "lstMarkers"},
      {"negative cell", With<SC_GAME_MARKER_MOVE>([](auto& m) { m.sMapPosMove = -1; }), "sMapPosMove"},
  };
  for (const LimitCase& c : cases) {
    // The cases share the same assertion lines, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    const wire::ParseResult result = c.parse();
    // The continue also keeps a null failedField away from the std::string constructor below,
    // where it would be undefined behaviour.
    if (!c.failedField) {
      EXPECT_TRUE(result.ok) << result.error;
      continue;
    }
    EXPECT_FALSE(result.ok);
    // The error names the field, innermost first.
    EXPECT_EQ(result.error.rfind(std::string(c.failedField) + ": ", 0), 0u) << result.error;
  }
}

// Calls Read directly, without ParseBody, so the bytes have no header in front. The bad value sits
// two levels down, in a record inside lstPlayers, and the reader must report iCash rather than the
// list around it.
TEST(WireLimits, AReaderNamesTheInnermostFieldThatFailed) {
  SC_ROOM_INFO_SND room;
  room.lstPlayers.resize(1);
  room.lstPlayers[0].iCash = -1;
  const Bytes bytes = ToBytes(room);
  XBinaryReader reader(bytes);
  SC_ROOM_INFO_SND parsed;
  parsed.Read(reader);
  ASSERT_TRUE(reader.Failed());
  EXPECT_EQ(reader.FailedField(), "iCash");
  EXPECT_TRUE(parsed.lstPlayers.empty());  // a failed list holds nothing
}

// These minimums are what a list's count is multiplied by when it is checked, so one that is too
// large would refuse valid lists. An empty text still costs 4 bytes and an empty list its 2-byte
// count. USER_BASIC_INFO adds up as 4 + 3 * 4 + 1 + 2 + 4 + 4 = 27.
TEST(WireLimits, MinimalWireSizesOfRecords) {
  EXPECT_EQ(wire::MinWireSize<uint8_t>(), 1u);
  EXPECT_EQ(wire::MinWireSize<int16_t>(), 2u);
  EXPECT_EQ(wire::MinWireSize<std::string>(), 4u);
  EXPECT_EQ(wire::MinWireSize<std::vector<int32_t>>(), 2u);
  // "abc" makes a basic record 33 bytes: 6 bytes above the empty texts' 4 each.
  EXPECT_EQ(wire::MinWireSize<USER_BASIC_INFO>(), 27u);
  // Four more int32 counts follow the basic fields, giving 43 bytes.
  EXPECT_EQ(wire::MinWireSize<USER_INFO_RECORD>(), 27u + 16);
  EXPECT_EQ(wire::MinWireSize<MARKER_INFO>(), 4u);
  EXPECT_EQ(wire::MinWireSize<CATCH_MARKER_INFO>(), 2u);
}

// A count that the bytes behind it cannot hold fails before anything is reserved: an 8 KB packet
// claiming 65,535 records must not allocate for them.
TEST(WireLimits, AListCountIsCheckedAgainstTheBytesLeftBeforeReserving) {
  Bytes bytes(HEADER::MAX_PACKET_SIZE - HEADER::SIZE, 0);
  bytes[0] = 0xFF;
  bytes[1] = 0xFF;  // 65,535 elements
  // Returns the capacity rather than the size. Clearing a vector keeps its storage, so a list that
  // was reserved and then emptied would show size 0 but still give itself away by its capacity.
  struct Case {
    const char* what;
    std::function<std::size_t(XBinaryReader&)> readCapacity;
  };
  const Case cases[] = {
      {"records", [](XBinaryReader& r) {
         // At 43 bytes each, 65,535 records would need 2,818,005 bytes, far beyond the packet.
         std::vector<USER_INFO_RECORD> list;
         r.Read(list);
         return list.capacity();
       }},
      {"bytes", [](XBinaryReader& r) {
         // Even at the smallest element size, one byte, the count asks for more than the packet
         // holds.
         std::vector<uint8_t> list;
         r.Read(list);
         return list.capacity();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XBinaryReader reader(bytes);
    EXPECT_EQ(c.readCapacity(reader), 0u);
    EXPECT_TRUE(reader.Failed());
    // Checks the reason as well, so a failure from some other rule does not pass for the count
    // check.
    EXPECT_NE(reader.Error().find("runs past the end"), std::string::npos) << reader.Error();
  }

  // Exactly as many minimal records (all zeros: empty texts) as the bytes hold: read, and reserved
  // once for that count.
  const std::size_t fit = 190;
  Bytes exact(2 + fit * wire::MinWireSize<USER_INFO_RECORD>(), 0);
  // 190 fits in the low byte of the count, and the high byte is already zero.
  exact[0] = static_cast<uint8_t>(fit);
  XBinaryReader reader(exact);
  std::vector<USER_INFO_RECORD> list;
  reader.Read(list);
  EXPECT_FALSE(reader.Failed()) << reader.Error();
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(list.size(), fit);
  // Equal capacity shows one reservation of the right size; a vector grown by doubling would end
  // at 256.
  EXPECT_EQ(list.capacity(), fit);
}

TEST(WireLimits, AListOneElementShortOfItsCountFails) {
  SC_ACCESSORY_INVEN_RES inventory;
  inventory.lstInvenInfo.resize(3);
  Bytes bytes = ToBytes(inventory);
  // The count still says 3, but of the 18 element bytes only 12 are left. The whole list must be
  // dropped, not cut down to the two complete elements.
  bytes.resize(bytes.size() - 6);  // one INVEN_INFO is 6 bytes
  XBinaryReader reader(bytes);
  SC_ACCESSORY_INVEN_RES parsed;
  parsed.Read(reader);
  EXPECT_TRUE(reader.Failed());
  EXPECT_TRUE(parsed.lstInvenInfo.empty());
}

TEST(WireFieldNames, NamesComeFromTheListsTextWithoutLimitsAndPrefixes) {
  // Each entry holds one difficulty: an object prefix, a limit after the bar, a comma inside a
  // limit's parentheses, and a line break before a name. Splitting at the comma in Range(0, 5)
  // would give five fields instead of four.
  constexpr std::string_view list = "s.sErrorCode, lstMarkers | wire::MaxCount(24), iLevel | wire::Range(0, 5),\n c";
  static_assert(wire::detail::CountFields(list) == 4);
  // The array size is a template argument, so it has to agree with the count asserted above.
  constexpr auto names = wire::detail::SplitNames<4>(list);
  EXPECT_EQ(names[0], "sErrorCode");
  EXPECT_EQ(names[1], "lstMarkers");
  EXPECT_EQ(names[2], "iLevel");
  EXPECT_EQ(names[3], "c");
  // Messages without fields have an empty list, which must count as no field rather than as one
  // with an empty name.
  static_assert(wire::detail::CountFields("") == 0);
  static_assert(wire::detail::CountFields("  ") == 0);
  static_assert(wire::detail::CountFields("a") == 1);
}

TEST(WireFieldNames, EveryFieldOfEveryTypeHasAName) {
  auto check = [](auto list) {
    wire::ForEachType(list, [](auto type) {
      using T = typename decltype(type)::type;
      std::vector<std::string_view> names;
      // Filling int16 fields with zero selects the long form of replies, so the fields behind an
      // error code are visited too. The views are read after the temporary message is gone, so a
      // name must not point into it.
      wiretest::Filled<T>(true).Fields([&](const auto&... f) { (names.push_back(f.name), ...); });
      for (std::string_view name : names) {
        EXPECT_FALSE(name.empty());
        // These characters would be left over from an untrimmed space, a prefix or a limit that
        // was not cut off.
        EXPECT_EQ(name.find_first_of(" .|("), std::string_view::npos) << name;
      }
    });
  };
  check(wire::Records{});
  check(wire::ClientMessages{});
  check(wire::ServerMessages{});
}

}  // namespace
