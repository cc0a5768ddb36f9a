/*
 * Compares message bodies with bytes written out by hand, then checks the ids, answers and round
 * trips of the client and server message lists. Writing goes through `ToBytes` and reading through
 * `XBinaryReader`, while `Hex` supplies the expected bytes. The checks on ids, answers and round
 * trips walk the type lists, so a message added to a list is covered without a new test. The fixed
 * totals in those tests then have to be updated as well.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <typeinfo>

#include "net/wire/dice_gauge.h"
#include "net/wire/messages.h"
#include "wire_test_util.h"

namespace {

using wiretest::Bytes;
using wiretest::Hex;
using wiretest::ToBytes;

TEST(WireMessages, RoomRequestBodiesAreByteExact) {
  CS_ROOM_MAKE_REQ make;
  make.iBetMoney = 3;
  make.byMaxPlayer = 4;
  make.byMyColor = 2;  // GREEN
  // An int32 travels with its low byte first, so 3 becomes 03 00 00 00. The two byte fields follow
  // directly, without padding.
  EXPECT_EQ(ToBytes(make), Hex("03 00 00 00 04 02"));

  CS_ROOM_MATCH_REQ match;
  match.iBetIndex = 0;
  match.byMaxPlayer = 2;
  match.byGameMode = 1;  // POPULAR
  match.byMyColor = 1;   // RED
  EXPECT_EQ(ToBytes(match), Hex("00 00 00 00 02 01 01"));
}

TEST(WireMessages, OtherBodiesAreByteExact) {
  CS_ROOM_CHAT chat;
  chat.byChatType = 1;
  chat.iTargetUid = 0x11223344;
  chat.sChatContents = 5;
  EXPECT_EQ(ToBytes(chat), Hex("01 44 33 22 11 05 00"));

  CS_GAME_TURN_NEXT next;
  next.byPlayerOrder = 3;
  next.iCheckCode = -2;
  // The negative code is written in two's complement, low byte first: -2 is fffffffe and travels
  // as fe ff ff ff.
  EXPECT_EQ(ToBytes(next), Hex("03 fe ff ff ff"));

  CS_LOGIN_REQ login;
  login.bFlatformType = 2;  // GUEST
  login.szFlatformId = "g1";
  // After the type byte comes the text: 04 00 is its length in bytes, two units of two bytes each,
  // then "g1" as 67 00 31 00, then a two-byte zero that the length does not count.
  EXPECT_EQ(ToBytes(login), Hex("02  04 00 67 00 31 00 00 00"));

  SC_GAME_SELECT_MARKER select;
  select.byPlayerOrder = 1;
  select.lstMarkers = {{.byMarkerIndex = 11, .sMapPos = 109, .enableSelect = 1}};
  select.byWaitSec = 15;
  // The list starts with a 16-bit count, 01 00. Its one marker follows as 0b, then 109 as 6d 00,
  // then 01, and the last byte 0f is the wait of 15.
  EXPECT_EQ(ToBytes(select), Hex("01  01 00  0b 6d 00 01  0f"));
}

TEST(WireMessages, FixedBodiesHaveTheirSizes) {
  // Two int16, five bytes and eleven int32 add up to 4 + 5 + 44 = 53.
  EXPECT_EQ(ToBytes(SC_LOBBY_ENTER_RES{}).size(), 53u);
  EXPECT_EQ(ToBytes(SC_GAME_PLAYER_FINISH{}).size(), 36u);
  EXPECT_EQ(ToBytes(CS_LOBBY_ENTER_REQ{}).size(), 0u);
  EXPECT_EQ(ToBytes(SC_CLIENT_ALIVE_RET{}).size(), 0u);
}

// Replies whose data follow only a zero error code.
TEST(WireMessages, ErrorRepliesEndAfterTheirCode) {
  struct Case {
    const char* name;
    std::size_t errorSize;
    std::size_t okSize;
  };
  // Measures one message twice, changing nothing but the error code, so a difference in size comes
  // from the tail alone. Any non-zero code would do in place of 1103.
  auto sizes = [](auto message) {
    message.sErrorCode = 1103;
    const std::size_t errorSize = ToBytes(message).size();
    message.sErrorCode = 0;
    return std::pair{errorSize, ToBytes(message).size()};
  };
  const auto key = sizes(SC_ENCRYPT_KEY_RES{});
  const auto login = sizes(SC_LOGIN_RES{});
  const auto regist = sizes(SC_MEMBER_REGIST_RES{});
  const auto edit = sizes(SC_MEMBER_EDIT_RES{});
  const auto spin = sizes(SC_SPIN_RES{});
  const auto buy = sizes(SC_ACCESSORY_BUY_RES{});
  const auto comEnd = sizes(SC_PLAY_COM_END_RES{});
  // Texts are empty here and take 4 bytes each, length and terminator. The 27 of a user record is
  // thus 4 + 3 * 4 + 1 + 2 + 4 + 4, and a login adds 6 for two bytes and an int32. The spin reply
  // has an error size of 3 because a byte precedes its code.
  const Case cases[] = {
      {"SC_ENCRYPT_KEY_RES", 2, 10},   {"SC_LOGIN_RES", 2, 2 + 27 + 6}, {"SC_MEMBER_REGIST_RES", 2, 29},
      {"SC_MEMBER_EDIT_RES", 2, 29},   {"SC_SPIN_RES", 3, 18},          {"SC_ACCESSORY_BUY_RES", 2, 10},
      {"SC_PLAY_COM_END_RES", 2, 22},
  };
  // Must stay in the same order as the cases above, since the loop pairs the two arrays by index.
  const std::pair<std::size_t, std::size_t> actual[] = {key, login, regist, edit, spin, buy, comEnd};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(actual[i].first, cases[i].errorSize) << cases[i].name;
    EXPECT_EQ(actual[i].second, cases[i].okSize) << cases[i].name;
  }
}

TEST(WireMessages, KeyAnswerReadsItsTailOnlyForCodeZero) {
  SC_ENCRYPT_KEY_RES ok;
  const Bytes okBytes = Hex("00 00  07 00 00 00  78 56 34 12");
  XBinaryReader r(okBytes);
  ok.Read(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(ok.iServerPacketVersion, 7);
  EXPECT_EQ(ok.iEncryptKey, 0x12345678u);

  SC_ENCRYPT_KEY_RES refused;
  // The first two bytes, 4f 04, are 0x044f, which is 1103. The rest repeats the good answer, so a
  // reader that ignored the code would take the key from it.
  const Bytes refusedBytes = Hex("4f 04  07 00 00 00  78 56 34 12");
  XBinaryReader r2(refusedBytes);
  refused.Read(r2);
  EXPECT_EQ(refused.sErrorCode, 1103);
  EXPECT_EQ(r2.Position(), 2u);  // the rest is not part of a refusal
  EXPECT_EQ(refused.iEncryptKey, 0u);
}

// The Itanium ABI names a global struct "<length><name>"; this recovers the struct's own name.
template <class T>
std::string StructName() {
  std::string mangled = typeid(T).name();
  // Skips the length digits, so "12CS_LOGIN_REQ" gives "CS_LOGIN_REQ". This cannot cut into the
  // name, as an identifier does not start with a digit.
  std::size_t i = 0;
  while (i < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[i]))) ++i;
  return mangled.substr(i);
}

TEST(WireMessages, EveryMessageCarriesTheIdOfItsName) {
  std::vector<uint16_t> serverIds;
  wire::ForEachType(wire::ServerMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    EXPECT_EQ(wire::S2CName(T::kPacketId), StructName<T>());
    EXPECT_EQ(T{}.PacketId(), T::kPacketId);
    serverIds.push_back(T::kPacketId);
  });
  std::vector<uint16_t> clientIds;
  wire::ForEachType(wire::ClientMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    const std::string name = StructName<T>();
    const std::string_view idName = wire::C2SName(T::kPacketId);
    // A client struct may leave off the "_REQ" that its id name carries; the server names above
    // must match exactly.
    EXPECT_TRUE(idName == name || idName == name + "_REQ") << name << " has id " << idName;
    clientIds.push_back(T::kPacketId);
  });
  // One message per id, in id order, covering each table (CS_CLIENT_ALIVE_SND has no message).
  EXPECT_TRUE(std::adjacent_find(serverIds.begin(), serverIds.end(), std::greater_equal<>{}) == serverIds.end());
  // The search stops at the first neighbour that is not larger than the one before it. Reaching
  // the end therefore proves both rising order and the absence of duplicates; 1, 2, 2 would stop
  // at the second element.
  EXPECT_TRUE(std::adjacent_find(clientIds.begin(), clientIds.end(), std::greater_equal<>{}) == clientIds.end());
  int serverTable = 0;
  int clientTable = 0;
  // Counts the known ids of both tables in one pass, each hit adding 1. The server table's upper
  // end serves as the bound for the client ids too.
  for (uint16_t id = 0; id <= ToWire(S2C::__MAX__); ++id) {
    serverTable += wire::IsKnownS2C(id);
    clientTable += wire::IsKnownC2S(id);
  }
  EXPECT_EQ(serverTable, 48);
  EXPECT_EQ(serverIds.size(), 48u);
  EXPECT_EQ(clientTable, 35);
  EXPECT_EQ(clientIds.size(), 34u);
  EXPECT_TRUE(wire::IsKnownC2S(ToWire(C2S::CS_CLIENT_ALIVE_SND)));
  EXPECT_FALSE(wire::IsKnownS2C(123));
  EXPECT_EQ(wire::C2SName(ToWire(C2S::CS_LOGIN_REQ)), "CS_LOGIN_REQ");
}

// Every request names an answer of the server's table (or none), and a request that blocks the screen
// has an answer that lifts it.
TEST(WireMessages, EveryRequestNamesAServerAnswer) {
  int answered = 0;
  wire::ForEachType(wire::ClientMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    SCOPED_TRACE(wire::C2SName(T::kPacketId));
    if (T::kAnswer != S2C::None) {
      EXPECT_TRUE(wire::IsKnownS2C(ToWire(T::kAnswer)));
      ++answered;
    }
    if (T::kWait != wire::Wait::None) {
      EXPECT_NE(T::kAnswer, S2C::None);
    }
  });
  // Of the 34 client messages, 30 name an answer and the other four have none.
  EXPECT_EQ(answered, 30);
  EXPECT_EQ(CS_LOGIN_REQ::kAnswer, S2C::SC_LOGIN_RES);
  EXPECT_EQ(CS_ROOM_EXIT_REQ::kAnswer, S2C::SC_ROOM_MATCH_EXIT_RES);
  EXPECT_EQ(CS_GAME_DICE_ROLL::kAnswer, S2C::SC_GAME_DICE_RESULT);
  EXPECT_EQ(CS_GAME_TURN_NEXT::kAnswer, S2C::None);
  EXPECT_EQ(CS_MEMBER_EDIT_REQ::kWait, wire::Wait::Large);
  EXPECT_EQ(CS_SPIN_REQ::kWait, wire::Wait::Small);
  EXPECT_EQ(wire::AnswerOf(C2S::CS_CLIENT_ALIVE_SND), S2C::None);
}

// Declared without a body, so that anything other than a `TypeList` fails to compile. The
// specialization below unpacks the list into the form that the typed suite takes.
template <class List>
struct ToTestTypes;
template <class... Ts>
struct ToTestTypes<wire::TypeList<Ts...>> {
  using type = ::testing::Types<Ts...>;
};

template <class T>
class WireMessageRoundTrip : public ::testing::Test {};
template <class A, class B>
struct Concat;
// Joins two lists in order, which lets one suite cover client and server messages together.
template <class... A, class... B>
struct Concat<wire::TypeList<A...>, wire::TypeList<B...>> {
  using type = wire::TypeList<A..., B...>;
};
using AllMessages = ToTestTypes<Concat<wire::ClientMessages, wire::ServerMessages>::type>::type;
// Each message type becomes a test of its own, so a failure in one does not hide the others.
TYPED_TEST_SUITE(WireMessageRoundTrip, AllMessages);

// Both forms: every int16 non-zero (error replies end early) and every int16 zero (full replies).
TYPED_TEST(WireMessageRoundTrip, EveryFieldSurvivesWriteAndRead) {
  for (bool zeroInt16 : {false, true}) {
    SCOPED_TRACE(zeroInt16 ? "int16 zero" : "int16 non-zero");
    const TypeParam original = wiretest::Filled<TypeParam>(zeroInt16);
    const Bytes bytes = ToBytes(original);

    XBinaryReader reader(bytes);
    TypeParam copy;
    copy.Read(reader);
    EXPECT_FALSE(reader.Failed()) << reader.Error();
    // The reader must consume exactly what was written; bytes left over would mean that `Read` and
    // `Write` disagree on the fields.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(copy == original);
    // Writing the copy again gives a second check that does not rest on the message's own
    // comparison operator.
    EXPECT_EQ(ToBytes(copy), bytes);

    // Through the record interfaces as well.
    const IXBinaryWritable& writable = original;
    EXPECT_EQ(ToBytes(writable), bytes);
    TypeParam viaInterface;
    XBinaryReader reader2(bytes);
    // The cast yields a reference to the same object, so the read through the interface fills
    // `viaInterface` itself.
    static_cast<IXBinaryReadable&>(viaInterface).Read(reader2);
    EXPECT_TRUE(viaInterface == original);
  }
}

// The gauge byte's values are the protocol's: a roll on the device, its time-out, a chance roll per face.
TEST(WireMessages, DiceGaugeValuesAreTheProtocols) {
  struct Case {
    uint8_t gauge;
    const char* bytes;
  };
  // A chance roll is 100 plus the face: face 1 is 101 or 0x65, and face 6 is 106 or 0x6a.
  const Case cases[] = {{wire::dice_gauge::kTimeOut, "00"},     {wire::dice_gauge::kRoll, "01"},
                        {wire::dice_gauge::Chance(1), "65"},    {wire::dice_gauge::Chance(6), "6a"},
                        {wire::dice_gauge::kChanceFirst, "65"}, {wire::dice_gauge::kChanceLast, "6a"}};
  for (const Case& c : cases) {
    CS_GAME_DICE_ROLL roll;
    roll.byDiceGague = c.gauge;
    EXPECT_EQ(ToBytes(roll), Hex(c.bytes)) << c.bytes;
  }
  for (int face = 1; face <= 6; ++face) {
    const uint8_t gauge = wire::dice_gauge::Chance(face);
    EXPECT_TRUE(wire::dice_gauge::IsChance(gauge)) << face;
    EXPECT_EQ(wire::dice_gauge::ChanceFace(gauge), face);
  }
  EXPECT_FALSE(wire::dice_gauge::IsChance(wire::dice_gauge::kRoll));
  // 100 and 107 lie just outside the chance range of 101 to 106, so both ends of the test are
  // covered.
  EXPECT_FALSE(wire::dice_gauge::IsChance(100));
  EXPECT_FALSE(wire::dice_gauge::IsChance(107));
}

}  // namespace
