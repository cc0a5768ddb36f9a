// Channel_Receiver has a handler for every server message, and each one records that it ran.

#include <gtest/gtest.h>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net_fixture.h"
#include "wire/wire_test_util.h"

namespace {

class ChannelReceiverTest : public nettest::NetFixture {};

TEST_F(ChannelReceiverTest, EveryServerMessageReachesItsHandler) {
  handler()->Initialize();
  ChannelSocket* socket = handler()->Get_ChannelSocket();
  int expectedTotal = 0;
  wire::ForEachType(wire::ServerMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    SCOPED_TRACE(wire::S2CName(T::kPacketId));
    const T message = wiretest::Filled<T>(/*zeroInt16=*/true);
    std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
    // Scrambled with the connection's key, which the key answer among them sets.
    packet.resize(PacketAssembler::AssembleInto(packet, T::kPacketId, 1, socket->m_privateKey, 1, message));
    socket->ProcessReceived(packet);
    const bool dropped = T::kPacketId == ToWire(S2C::SC_PACK_ERROR_CODE) ||
                         T::kPacketId == ToWire(S2C::SC_CLIENT_ALIVE_RET);
    if (dropped) {
      EXPECT_EQ(received().Count(T::kPacketId), 0);
      return;
    }
    ++expectedTotal;
    EXPECT_EQ(received().Count(T::kPacketId), 1);
    ASSERT_NE(received().template Last<T>(), nullptr);
    EXPECT_TRUE(*received().template Last<T>() == message);
  });
  EXPECT_EQ(received().Total(), expectedTotal);
  EXPECT_EQ(expectedTotal, 46);
  EXPECT_FALSE(socket->IsClosed());
  // Every message was answered; those without a reaction say so, each id once.
  int unwired = 0;
  wire::ForEachType(wire::ServerMessages{}, [&](auto type) {
    const int count = socket->UnwiredCount(decltype(type)::type::kPacketId);
    EXPECT_LE(count, 1);
    unwired += count;
  });
  EXPECT_EQ(unwired, socket->StatusCount(HandleStatus::NotImplemented));
  EXPECT_EQ(socket->StatusCount(HandleStatus::Handled) + unwired, 48);  // the two dropped ones are handled
  EXPECT_GE(socket->StatusCount(HandleStatus::Handled), 3);             // the key answer has its reaction
  EXPECT_EQ(socket->UnwiredCount(ToWire(S2C::SC_ENCRYPT_KEY_RES)), 0);
  EXPECT_EQ(socket->StatusCount(HandleStatus::WrongForState), 0);
  EXPECT_EQ(socket->StatusCount(HandleStatus::Malformed), 0);
}

TEST_F(ChannelReceiverTest, RefusedKeyExchangeSetsNoKeyAndSendsNoLogin) {
  handler()->Initialize();
  SC_ENCRYPT_KEY_RES refused;
  refused.sErrorCode = 1103;
  std::vector<uint8_t> packet(64);
  packet.resize(PacketAssembler::AssembleInto(packet, refused.kPacketId, 1, 0, 1, refused));
  handler()->Get_ChannelSocket()->ProcessReceived(packet);
  EXPECT_EQ(received().Count(S2C::SC_ENCRYPT_KEY_RES), 1);
  EXPECT_EQ(handler()->Get_ChannelSocket()->m_privateKey, 0u);
  EXPECT_EQ(handler()->m_packetNumbering, 0);
}

}  // namespace
