// The receive path of the channel socket, fed byte streams directly (one ProcessReceived per poll).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/channel_socket.h"
#include "net/packet_log.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "util/debug_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Assembles a message into a whole packet, header included, as it would arrive from the server.
// The buffer starts at the largest packet size and is then cut to the length that AssembleInto
// returns. The default private key of 0 suits a socket on which no key was set.
Bytes Packet(const wire::Message& message, uint32_t privateKey = 0, uint32_t instantKey = 0x2468ACE1) {
  Bytes out(HEADER::MAX_PACKET_SIZE);
  out.resize(PacketAssembler::AssembleInto(out, message.PacketId(), 1, privateKey, instantKey, message));
  return out;
}

// Joins two byte streams to stand for data that arrives in a single read.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A header with any len and id, followed by a body of zeros to make up len (when len >= 14).
Bytes RawPacket(uint16_t len, uint16_t id, std::size_t bytes) {
  // The length written in the header and the number of bytes produced are independent, so a header
  // can lie about its size. Both header fields are stored low byte first: a length of 8193
  // (0x2001) becomes 01 20.
  Bytes out(bytes, 0);
  if (bytes >= 2) {
    out[0] = static_cast<uint8_t>(len);
    out[1] = static_cast<uint8_t>(len >> 8);
  }
  if (bytes >= 4) {
    out[2] = static_cast<uint8_t>(id);
    out[3] = static_cast<uint8_t>(id >> 8);
  }
  return out;
}

// Gives each test a socket without a network connection. What the socket hands on is kept in two
// places: the receiver's log holds the messages that reached a handler, and the vectors hold what
// the hooks reported, so a test can tell a packet that arrived from one that was handled.
class ChannelSocketTest : public ::testing::Test {
 protected:
  ChannelSocketTest()
      : socket([this]() -> IChannelReceiver* { return &receiver; },
               ChannelSocket::Hooks{[this](uint16_t id) { arrived.push_back(id); },
                                    [this](const std::string& reason) { reasons.push_back(reason); },
                                    [this](const std::string& text) { errors.push_back(text); }}) {}

  void Feed(const Bytes& bytes) { socket.ProcessReceived(bytes); }
  const PacketLog& log() const { return receiver.log; }

  RecordingChannelReceiver receiver;
  ChannelSocket socket;
  std::vector<uint16_t> arrived;
  std::vector<std::string> reasons;
  std::vector<std::string> errors;
};

// The stream may be cut anywhere, even inside the header, and nothing may be dispatched early.
TEST_F(ChannelSocketTest, PacketInPiecesIsDispatchedOnceWhenItsLastByteArrives) {
  SC_USER_MONEY_INFO money;
  money.iGameMoney = 1000;
  money.iCash = 20;
  const Bytes packet = Packet(money);
  // Feeds three bytes at a time but always holds back the last byte. For a packet of 20 bytes the
  // pieces end at 3, 6 and so on up to 18, and the last one ends at 19.
  for (std::size_t i = 0; i + 1 < packet.size(); i += 3) {
    Feed(Bytes(packet.begin() + static_cast<long>(i), packet.begin() + static_cast<long>(std::min(i + 3, packet.size() - 1))));
    EXPECT_EQ(log().Total(), 0) << "after " << i + 3 << " bytes";
  }
  Feed(Bytes(packet.end() - 1, packet.end()));
  ASSERT_EQ(log().Count(S2C::SC_USER_MONEY_INFO), 1);
  EXPECT_EQ(*log().Last<SC_USER_MONEY_INFO>(), money);
  EXPECT_EQ(socket.BufferedBytes(), 0u);
  EXPECT_FALSE(socket.IsClosed());
}

TEST_F(ChannelSocketTest, TwoPacketsInOneReadAreBothDispatchedInOrder) {
  SC_GAME_OVER over;
  over.iRoomNumber = 77;
  Feed(Concat(Packet(SC_ROOM_MATCH_RES{}), Packet(over)));
  // The receiver's log and the arrival hook are filled separately, so the order is checked in
  // both.
  EXPECT_EQ(log().Order(), (std::deque<uint16_t>{112, 222}));
  EXPECT_EQ(arrived, (std::vector<uint16_t>{112, 222}));
  EXPECT_EQ(log().Last<SC_GAME_OVER>()->iRoomNumber, 77);
}

// One byte is not even enough to read the two-byte length, so the socket has to keep it and wait.
TEST_F(ChannelSocketTest, SingleByteWaitsForMore) {
  const Bytes packet = Packet(SC_ROOM_MATCH_RES{});
  Feed(Bytes(packet.begin(), packet.begin() + 1));
  EXPECT_EQ(socket.BufferedBytes(), 1u);
  EXPECT_TRUE(arrived.empty());
  Feed(Bytes(packet.begin() + 1, packet.end()));
  EXPECT_EQ(arrived, (std::vector<uint16_t>{112}));
  EXPECT_EQ(log().Count(S2C::SC_ROOM_MATCH_RES), 1);
}

TEST_F(ChannelSocketTest, EmptyBodyPacketIsDispatched) {
  SC_ACCESSORY_INVEN_RES empty;  // body: an empty list
  Feed(Packet(empty));
  EXPECT_EQ(log().Count(S2C::SC_ACCESSORY_INVEN_RES), 1);
  // A bare header for a message with an empty body: SC_CLIENT_ALIVE_RET is parsed and dropped.
  Feed(RawPacket(14, 77, 14));
  // The arrival hook ran for this id although no handler did.
  EXPECT_EQ(arrived.back(), 77);
  EXPECT_EQ(log().Count(S2C::SC_CLIENT_ALIVE_RET), 0);
  EXPECT_FALSE(socket.IsClosed());
}

// 13 is one less than the header itself takes, 8193 is too large, and with 0 the reader could
// never move on to a next packet. There is no way to find the next packet after a wrong length, so
// the connection ends.
TEST_F(ChannelSocketTest, BadLengthClosesWithMinus3AndDiscardsTheBuffer) {
  for (uint16_t len : {uint16_t{13}, uint16_t{8193}, uint16_t{0}}) {
    SCOPED_TRACE(len);
    RecordingChannelReceiver fresh;
    std::vector<std::string> why;
    ChannelSocket s([&]() -> IChannelReceiver* { return &fresh; },
                    ChannelSocket::Hooks{{}, [&](const std::string& r) { why.push_back(r); }, {}});
    // The bad packet lies between two good ones: the first is still dispatched, the second is
    // thrown away with the buffer. Only 40 bytes are there for the claimed 8193, so the length
    // must be refused at once and not waited for.
    s.ProcessReceived(Concat(Packet(SC_ROOM_MATCH_RES{}), Concat(RawPacket(len, 112, 40), Packet(SC_ROOM_MATCH_RES{}))));
    EXPECT_EQ(s.CloseCode(), -3);
    EXPECT_EQ(fresh.log.Total(), 1);  // the packet before the bad one only
    EXPECT_EQ(s.BufferedBytes(), 0u);
    EXPECT_EQ(why, (std::vector<std::string>{"(ch-sc)"}));
  }
}

// An id with no handler and an id beyond the table are treated differently: the first is logged
// and stepped over, the second closes the connection with -4.
TEST_F(ChannelSocketTest, IdWithoutHandlerIsSkippedAndIdAboveTheTableCloses) {
  {
    DebugUtil::ScopedErrorCapture errorsLogged;
    // The unknown packet is skipped by its length of 20, so the join answer behind it is found at
    // the right place.
    Feed(Concat(RawPacket(20, 123, 20), Packet(SC_ROOM_JOIN_RES{})));
    // The text is compared letter by letter, its spelling included.
    EXPECT_TRUE(errorsLogged.Contains(">> [WARNNING] ProcessPacket() : 123 is not added to s_callbackMap."));
  }
  EXPECT_FALSE(socket.IsClosed());
  EXPECT_EQ(log().Count(S2C::SC_ROOM_JOIN_RES), 1);
  EXPECT_EQ(arrived, (std::vector<uint16_t>{123, 111}));

  Feed(Concat(RawPacket(14, 732, 14), Packet(SC_ROOM_JOIN_RES{})));
  EXPECT_EQ(socket.CloseCode(), -4);
  EXPECT_EQ(log().Count(S2C::SC_ROOM_JOIN_RES), 1);  // nothing behind the bad packet
  EXPECT_EQ(reasons, (std::vector<std::string>{"(ch-sc)"}));
}

// The length in the header is raised along with the added byte: 14 + 2 = 16 becomes 17. The packet
// is thus framed correctly, and only the reading of the body can find the byte too many. Setting
// the low length byte is enough for a packet this short.
TEST_F(ChannelSocketTest, BodyOneByteTooLongClosesWithMinus5) {
  Bytes packet = Packet(SC_ROOM_MAKE_RES{});  // 2-byte body
  packet.push_back(0);
  packet[0] = static_cast<uint8_t>(packet.size());
  DebugUtil::ScopedErrorCapture errorsLogged;
  Feed(Concat(packet, Packet(SC_ROOM_MAKE_RES{})));
  EXPECT_TRUE(errorsLogged.Contains(">> packet 110 : parsing stream error !"));
  EXPECT_EQ(socket.CloseCode(), -5);
  EXPECT_EQ(log().Total(), 0);
}

// The rest of the record is left in place behind a code that says it is absent, so bytes remain
// after the body should have ended.
TEST_F(ChannelSocketTest, ErrorReplyCarryingTheRecordAnywayCloses) {
  SC_LOGIN_RES full;
  Bytes packet = Packet(full);
  // Index 14 is the first byte after the header and the low byte of the code. It can be set
  // directly because a packet built with private key 0 has a readable body.
  packet[14] = 1;  // code 1: the body must end after the code
  Feed(packet);
  EXPECT_EQ(socket.CloseCode(), -5);
}

// The flag in byte 8 decides, not the key: with a key set on the socket, a packet whose flag is
// clear must still be read as plain.
TEST_F(ChannelSocketTest, BodiesAreUnscrambledOnlyWhenFlagged) {
  socket.m_privateKey = 0x600DCAFE;
  SC_ROOM_REJOIN_INFO rejoin;
  rejoin.iRoomNumber = 4321;
  rejoin.byMyColor = 3;
  Feed(Packet(rejoin, socket.m_privateKey));  // scrambled, flag set
  ASSERT_EQ(log().Count(S2C::SC_ROOM_REJOIN_INFO), 1);
  EXPECT_EQ(*log().Last<SC_ROOM_REJOIN_INFO>(), rejoin);

  Bytes plain = Packet(rejoin, 0);
  plain[8] = 0;  // flag clear: parsed as it stands, whatever the key
  // A different number in the second plain packet shows that the last logged message came from it
  // and not from an earlier one.
  rejoin.iRoomNumber = 99;
  Bytes plain2 = Packet(rejoin, 0);
  plain2[8] = 0;
  Feed(Concat(plain, plain2));
  // One scrambled packet and two plain ones.
  EXPECT_EQ(log().Count(S2C::SC_ROOM_REJOIN_INFO), 3);
  EXPECT_EQ(log().Last<SC_ROOM_REJOIN_INFO>()->iRoomNumber, 99);
}

// Both packets are read and reach the arrival hook, but the socket does not pass them to the
// receiver.
TEST_F(ChannelSocketTest, ErrorNoticesAreDroppedAfterParsing) {
  SC_PACK_ERROR_CODE notice;
  notice.sErrorCode = 9;
  Feed(Concat(Packet(notice), Packet(SC_CLIENT_ALIVE_RET{})));
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_EQ(log().Total(), 0);
  EXPECT_FALSE(socket.IsClosed());
}

// An exception from a handler must neither leave ProcessReceived nor stop the packets behind it.
TEST_F(ChannelSocketTest, FailingReactionIsLoggedAndTheConnectionStays) {
  // Records every message except the two whose handlers throw. The using line is needed because
  // the two overrides would otherwise hide the other overloads of the same name.
  class Thrower : public net::detail::RecordEach<net::detail::RecordingBase, wire::ServerMessages> {
   public:
    using RecordEach::HandlePacket;
    HandleStatus HandlePacket(const SC_GAME_OVER&) override { throw std::runtime_error("reaction failed"); }
    HandleStatus HandlePacket(const SC_ROOM_CHAT&) override { throw 42; }  // not a std::exception
  } thrower;
  ChannelSocket s([&]() -> IChannelReceiver* { return &thrower; });
  DebugUtil::ScopedErrorCapture errorsLogged;
  s.ProcessReceived(Concat(Packet(SC_GAME_OVER{}), Concat(Packet(SC_ROOM_CHAT{}), Packet(SC_ROOM_JOIN_RES{}))));
  EXPECT_TRUE(errorsLogged.Contains("reaction failed"));
  // A thrown int carries no text, so the log entry names the packet id instead.
  EXPECT_TRUE(errorsLogged.Contains("handling packet 240 failed"));
  EXPECT_FALSE(s.IsClosed());
  EXPECT_EQ(thrower.log.Count(S2C::SC_ROOM_JOIN_RES), 1);
}

// A receiver whose answer to the game-over notice is chosen by the test; everything else is handled.
class AnswersGameOver : public net::detail::RecordEach<net::detail::RecordingBase, wire::ServerMessages> {
 public:
  explicit AnswersGameOver(HandleStatus answer) : m_answer(answer) {}
  using RecordEach::HandlePacket;
  // Records before answering, so the log shows that the handler ran even when its answer closes
  // the connection.
  HandleStatus HandlePacket(const SC_GAME_OVER& message) override {
    log.Record(message);
    return m_answer;
  }

 private:
  HandleStatus m_answer;
};

// Handled and NotImplemented keep the connection open; WrongForState and Malformed close it, each
// with its own code.
TEST_F(ChannelSocketTest, TheReceiversAnswerDecidesWhetherTheConnectionStays) {
  struct Case {
    HandleStatus answer;
    std::optional<int> closeCode;  // none: the connection stays and the next packet is dispatched
  };
  const Case cases[] = {
      {HandleStatus::Handled, std::nullopt},
      {HandleStatus::NotImplemented, std::nullopt},
      {HandleStatus::WrongForState, ToCode(SOCKET_ERROR::message_wrong_for_state)},
      {HandleStatus::Malformed, ToCode(SOCKET_ERROR::packet_parsing_error)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.answer)));
    AnswersGameOver answering(c.answer);
    std::vector<std::string> why;
    ChannelSocket s([&]() -> IChannelReceiver* { return &answering; },
                    ChannelSocket::Hooks{{}, [&](const std::string& reason) { why.push_back(reason); }, {}});
    // Two packets in one read: the second must not be dispatched once the first closed the connection.
    s.ProcessReceived(Concat(Packet(SC_GAME_OVER{}), Packet(SC_ROOM_JOIN_RES{})));
    EXPECT_EQ(answering.log.Count(S2C::SC_GAME_OVER), 1);
    // The second packet is handled when it is dispatched at all.
    EXPECT_EQ(s.StatusCount(c.answer), c.answer == HandleStatus::Handled ? 2 : 1);
    // Both sides are optional, so an empty case value also checks that no close code was set.
    EXPECT_EQ(s.CloseCode(), c.closeCode);
    EXPECT_EQ(answering.log.Count(S2C::SC_ROOM_JOIN_RES), c.closeCode ? 0 : 1);
    // Empty either way: the second packet was used up or was discarded by the close.
    EXPECT_EQ(s.BufferedBytes(), 0u);
    // The reason hook runs exactly once when the socket closes and not at all otherwise.
    EXPECT_EQ(why.size(), c.closeCode ? 1u : 0u);
  }
}

// The number can be sent, but it lies below the field's lower limit of 0. It is refused while the
// body is read, before any handler sees it, and the packet behind it is lost as well.
TEST_F(ChannelSocketTest, AValueOutsideItsFieldsLimitClosesLikeABadBody) {
  SC_USER_MONEY_INFO money;
  money.iGameMoney = -1;
  DebugUtil::ScopedErrorCapture errorsLogged;
  Feed(Concat(Packet(money), Packet(SC_ROOM_JOIN_RES{})));
  EXPECT_EQ(log().Total(), 0);
  EXPECT_EQ(socket.CloseCode(), ToCode(SOCKET_ERROR::packet_parsing_error));
  EXPECT_TRUE(errorsLogged.Contains("iGameMoney: value -1 lies outside 0.."));
}

// The count is kept per id: two game-over notices give 2, while the chat between them was handled
// and gives 0. The totals per status are 2 and 1.
TEST_F(ChannelSocketTest, UnwiredMessagesAreCountedPerIdAndTheConnectionStays) {
  AnswersGameOver answering(HandleStatus::NotImplemented);
  ChannelSocket s([&]() -> IChannelReceiver* { return &answering; });
  s.ProcessReceived(Concat(Packet(SC_GAME_OVER{}), Concat(Packet(SC_ROOM_CHAT{}), Packet(SC_GAME_OVER{}))));
  EXPECT_EQ(s.UnwiredCount(ToWire(S2C::SC_GAME_OVER)), 2);
  EXPECT_EQ(s.UnwiredCount(ToWire(S2C::SC_ROOM_CHAT)), 0);
  EXPECT_EQ(s.StatusCount(HandleStatus::NotImplemented), 2);
  EXPECT_EQ(s.StatusCount(HandleStatus::Handled), 1);
  EXPECT_FALSE(s.IsClosed());
}

// The first code stays: closing again with -1 leaves it at 0.
TEST_F(ChannelSocketTest, CloseRunsOnceAndCodesZeroAndMinus2DoNotReconnect) {
  socket.Close(0);
  socket.Close(-1);
  EXPECT_EQ(socket.CloseCode(), 0);
  EXPECT_TRUE(reasons.empty());
  RecordingChannelReceiver r;
  std::vector<std::string> why;
  // Code -2 needs a socket of its own, because the one above is already closed and would ignore
  // it.
  ChannelSocket other([&]() -> IChannelReceiver* { return &r; },
                      ChannelSocket::Hooks{{}, [&](const std::string& reason) { why.push_back(reason); }, {}});
  other.Close(-2);
  EXPECT_TRUE(why.empty());
}

// Send on a socket that never connected reports the failure through the error hook and returns
// normally.
TEST_F(ChannelSocketTest, SendingWithoutAConnectionReportsIt) {
  socket.Send(*PacketAssembler::AssemblePacket(500, 1, 0, CS_LOBBY_ENTER_REQ{}));
  EXPECT_EQ(errors, (std::vector<std::string>{">> TCPSocket::Send() : socket is not connected."}));
}

}  // namespace
