// Channel_Receiver has a handler for every server message, and each one records that it ran; the
// message list's Delivery column decides which go to the running match's queue and which get a
// reaction at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net_fixture.h"
#include "wire/wire_test_util.h"

namespace {

class ChannelReceiverTest : public nettest::NetFixture {};

// The room and match side of the shell: what reached it, in order.
class RecordingRoomShell final : public IRoomShell {
 public:
  void OpenMatchingPopup() override { calls.push_back("OpenMatchingPopup"); }
  void OpenFriendRoom(bool) override { calls.push_back("OpenFriendRoom"); }
  void CloseRoomPopups() override { calls.push_back("CloseRoomPopups"); }
  void RoomInfo(const SC_ROOM_INFO_SND&) override { calls.push_back("RoomInfo"); }
  bool MoveToRoomChannel(std::int32_t, std::int32_t) override {
    calls.push_back("MoveToRoomChannel");
    return false;
  }
  void StartGame(std::uint8_t, const std::vector<INGAME_USER_ZONE_INFO>&) override { calls.push_back("StartGame"); }
  void RejoinInfo(const SC_ROOM_REJOIN_INFO&) override { calls.push_back("RejoinInfo"); }
  void PlayInfo(const SC_ROOM_PLAY_INFO&) override { calls.push_back("PlayInfo"); }
  void ComputerMatchEnd(const SC_PLAY_COM_END_RES&) override { calls.push_back("ComputerMatchEnd"); }
  void Enqueue(wire::MatchEvent event) override {
    calls.push_back("Enqueue " + std::string(wire::S2CName(std::visit([](const auto& m) { return m.kPacketId; }, event))));
    queued.push_back(std::move(event));
  }
  void UserFinished(const SC_GAME_PLAYER_FINISH&) override { calls.push_back("UserFinished"); }
  bool IsUserOrder(std::uint8_t) const override { return true; }
  void SwitchAutoPlay(const SC_GAME_DICE_AUTO_ROLL&) override { calls.push_back("SwitchAutoPlay"); }
  void RoomChat(const SC_ROOM_CHAT&) override { calls.push_back("RoomChat"); }

  std::vector<std::string> calls;
  std::vector<wire::MatchEvent> queued;
};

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

TEST_F(ChannelReceiverTest, MatchMessagesOfTheListAreQueuedAsTheyArrivedAndOnlyTheUsersFinishAlsoReacts) {
  RecordingRoomShell shell;
  receiver()->SetRoomShell([&shell]() -> IRoomShell* { return &shell; });
  std::vector<std::string> expectedQueued;
  wire::ForEachType(wire::ServerMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    SCOPED_TRACE(wire::S2CName(T::kPacketId));
    const T message = wiretest::Filled<T>(/*zeroInt16=*/true);
    const std::size_t before = shell.queued.size();
    const HandleStatus status = receiver()->HandlePacket(message);
    EXPECT_EQ(received().Count(T::kPacketId), 1) << "every message is recorded";
    if constexpr (wire::IsMatchEvent(T::kId)) {
      expectedQueued.push_back("Enqueue " + std::string(wire::S2CName(T::kPacketId)));
      ASSERT_EQ(shell.queued.size(), before + 1);
      const T* queued = std::get_if<T>(&shell.queued.back());
      ASSERT_NE(queued, nullptr);
      EXPECT_TRUE(*queued == message) << "the event is the message as it arrived";
      EXPECT_EQ(status, HandleStatus::Handled);
    } else {
      EXPECT_EQ(shell.queued.size(), before) << "not a match event";
      EXPECT_EQ(status == HandleStatus::NotImplemented, T::kDelivery == wire::Delivery::Socket);
    }
  });
  // The in-match messages of the list, in id order.
  const std::vector<std::string> matchEvents = {
      "Enqueue SC_GAME_TURN_DICE_READY", "Enqueue SC_GAME_DICE_RESULT",   "Enqueue SC_GAME_SELECT_MARKER",
      "Enqueue SC_GAME_SELECT_MARKER_ERR", "Enqueue SC_GAME_MARKER_MOVE", "Enqueue SC_GAME_WAIT_POINT_DEC",
      "Enqueue SC_GAME_TURN_FINISH",     "Enqueue SC_GAME_PLAYER_GIVEUP", "Enqueue SC_GAME_PLAYER_FINISH",
      "Enqueue SC_GAME_OVER"};
  EXPECT_EQ(expectedQueued, matchEvents);
  std::vector<std::string> queuedCalls;
  for (const std::string& call : shell.calls) {
    if (call.starts_with("Enqueue ")) queuedCalls.push_back(call);
  }
  EXPECT_EQ(queuedCalls, matchEvents);
  // The user's finish is queued first and changes the user's data at once; the other match events do
  // nothing else; the auto-play answer and the chat are not queued but reach the shell at once.
  const auto at = [&](const std::string& call) {
    return std::find(shell.calls.begin(), shell.calls.end(), call) - shell.calls.begin();
  };
  EXPECT_EQ(at("UserFinished"), at("Enqueue SC_GAME_PLAYER_FINISH") + 1);
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "UserFinished"), 1);
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "RoomChat"), 1);
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "RoomInfo"), 1);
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
