// Numbering, pending requests and the watchdog of the network manager.

#include <gtest/gtest.h>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net_fixture.h"
#include "test_peer.h"
#include "util/constants.h"  // with the network headers in one unit: the shared VALUE_DEFINE
#include "util/debug_util.h"

namespace {

using nettest::Bytes;

// The tests below share this fixture. `Arrive` feeds an answer straight into the channel socket,
// so no peer is needed, and the two list readers keep the order of the pending list, so a
// comparison checks order as well as content.
class NetworkHandlerTest : public nettest::NetFixture {
 protected:
  // An answer arriving on the channel socket.
  void Arrive(const wire::Message& message) {
    // The buffer starts at the largest packet size because the assembler writes in place. Its
    // return value is the packet's length, and resizing to it cuts off the unused tail.
    Bytes out(HEADER::MAX_PACKET_SIZE);
    // The constants 1, 0 and 5 are the same for every answer, so which pending entry goes can
    // depend only on the packet id and the order of the list.
    out.resize(PacketAssembler::AssembleInto(out, message.PacketId(), 1, 0, 5, message));
    handler()->Get_ChannelSocket()->ProcessReceived(out);
  }
  std::vector<int32_t> PendingNumbers() {
    std::vector<int32_t> numbers;
    for (const PacketInfo_forSave& p : reconnect()->Pending()) numbers.push_back(p.packetNumbering);
    return numbers;
  }
  std::vector<uint16_t> PendingIds() {
    std::vector<uint16_t> ids;
    for (const PacketInfo_forSave& p : reconnect()->Pending()) ids.push_back(p.pktId);
    return ids;
  }
};

// A body for any id.
struct Empty : IXBinaryWritable {
  void Write(XBinaryWriter&) const override {}
};

// The count outlives the socket. `Initialize` also leaves the pending list alone, so the
// unanswered first request is still there beside the second.
TEST_F(NetworkHandlerTest, FirstPacketIsNumberedOneAndReLoginContinuesTheCount) {
  handler()->Initialize();
  sender()->BUDDIES_LIST_REQ();
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{1}));
  handler()->Initialize();  // a new login: new socket, same counter
  EXPECT_EQ(handler()->Get_ChannelSocket()->m_privateKey, 0u);
  sender()->BUDDIES_LIST_REQ();
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(handler()->m_packetNumbering, 2);
}

// The cases sit on both sides of each bound: 100 is out and 101 in, 499 is in and 500 out.
TEST_F(NetworkHandlerTest, OnlyIdsAbove100AndBelow500ArePending) {
  handler()->Initialize();
  struct Case {
    uint16_t id;
    bool pending;
  };
  const Case cases[] = {{74, false},  {100, false}, {101, true},  {104, true},  {199, true}, {410, true},
                        {499, true},  {500, false}, {501, false}, {710, false}, {730, false}};
  for (const Case& c : cases) {
    // Clears the entry of the previous case, so the size is 0 or 1 for this id alone.
    reconnect()->InitData();
    handler()->SendPacket_byChannelSocket(c.id, std::make_shared<Empty>(), true);
    EXPECT_EQ(reconnect()->Pending().size(), c.pending ? 1u : 0u) << c.id;
  }
  reconnect()->InitData();
  handler()->SendPacket_byChannelSocket(uint16_t{104}, std::make_shared<Empty>(), false);
  EXPECT_TRUE(reconnect()->Pending().empty()) << "packet_check false records nothing";
}

TEST_F(NetworkHandlerTest, SendingBeforeInitializeSendsNothing) {
  DebugUtil::ScopedErrorCapture errors;
  sender()->BUDDIES_LIST_REQ();
  EXPECT_TRUE(reconnect()->Pending().empty());
  // The number is used up even though nothing goes out: the counter moves from 0 to 1 while the
  // pending list stays empty.
  EXPECT_EQ(handler()->m_packetNumbering, 1);
  EXPECT_TRUE(popups.boxes.empty());
}

TEST_F(NetworkHandlerTest, AnswerWithinTheTimeStopsTheWatchdog) {
  handler()->Initialize();
  sender()->CS_ROOM_JOIN_REQ(1234);
  EXPECT_TRUE(reconnect()->WatchdogRunning());
  EXPECT_FLOAT_EQ(reconnect()->PacketSendTime, VALUE_DEFINE::SERVER_RESEND_TIME);
  // Three seconds is well inside the limit, so the answer arrives while the watchdog is still
  // counting.
  reconnect()->Tick(3.0f);
  Arrive(SC_ROOM_JOIN_RES{});
  EXPECT_TRUE(reconnect()->Pending().empty());
  EXPECT_FALSE(reconnect()->WatchdogRunning());
  // Three and ten seconds together would pass the limit, so a count of 0 shows that the watchdog
  // stopped rather than merely had time left.
  reconnect()->Tick(10.0f);
  EXPECT_EQ(reconnect()->ReconnectCount(), 0);
}

TEST_F(NetworkHandlerTest, SameIdAnswersRemoveOnePendingEachOldestFirst) {
  handler()->Initialize();
  sender()->BUDDIES_DELETE_REQ(1);  // #1
  sender()->BUDDIES_REGIST_REQ(2);  // #2
  sender()->BUDDIES_DELETE_REQ(3);  // #3
  Arrive(SC_BUDDIES_DELETE_RES{});
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{2, 3}));
  Arrive(SC_BUDDIES_DELETE_RES{});
  // The second answer skips #2, which is now the oldest entry but has another id, and removes #3.
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{2}));
  Arrive(SC_BUDDIES_DELETE_RES{});  // nothing left with that id
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{2}));
  // Request #2 is still unanswered, and a list that is not empty keeps the watchdog running.
  EXPECT_TRUE(reconnect()->WatchdogRunning());
}

TEST_F(NetworkHandlerTest, AnswerIdMatchesByNumberWhateverTheMessages) {
  handler()->Initialize();
  sender()->GAME_TURN_NEXT(1, 99);  // 203, which no answer shares but SC_GAME_SELECT_MARKER_ERR
  sender()->GAME_LOAD_FIN();        // 199: stays until a 199 arrives
  // This error is not an answer to a turn change, but both carry id 203, so it clears that entry.
  Arrive(SC_GAME_SELECT_MARKER_ERR{});
  EXPECT_EQ(PendingIds(), (std::vector<uint16_t>{199}));
}

TEST_F(NetworkHandlerTest, WatchdogNamesTheOldestRequestOnceAndRestartsOnlyAfterEmptying) {
  handler()->Initialize();
  sender()->LOGIN_REQ();
  sender()->ROOM_MATCH_REQ(0, 2, 1, 1);
  // The two ticks add up to 7.1 seconds and so lie on either side of the limit: nothing at 6.9,
  // one firing after it.
  reconnect()->Tick(6.9f);
  EXPECT_EQ(reconnect()->ReconnectCount(), 0);
  reconnect()->Tick(0.2f);
  EXPECT_EQ(reconnect()->ReconnectCount(), 1);
  // The name comes from the front of the list, the login with id 104, not from the later match
  // request with id 112.
  EXPECT_EQ(reconnect()->LastReason(), "(nt-re) :: CS_LOGIN_REQ");
  EXPECT_EQ(PendingIds(), (std::vector<uint16_t>{104, 112}));  // nothing resent or dropped

  sender()->CS_ROOM_JOIN_REQ(5);  // a new request on a non-empty list does not restart it
  reconnect()->Tick(100.0f);
  EXPECT_EQ(reconnect()->ReconnectCount(), 1);

  // All three answers are needed: the watchdog starts afresh with a new request only once the list
  // has become empty.
  Arrive(SC_LOGIN_RES{});
  Arrive(SC_ROOM_MATCH_RES{});
  Arrive(SC_ROOM_JOIN_RES{});
  EXPECT_FALSE(reconnect()->WatchdogRunning());
  sender()->BUDDIES_LIST_REQ();
  EXPECT_FLOAT_EQ(reconnect()->PacketSendTime, VALUE_DEFINE::SERVER_RESEND_TIME);
  reconnect()->Tick(7.5f);
  EXPECT_EQ(reconnect()->ReconnectCount(), 2);
  EXPECT_EQ(reconnect()->LastReason(), "(nt-re) :: CS_BUDDIES_LIST_REQ");
}

TEST_F(NetworkHandlerTest, WatchdogRunsOnTheFrameTime) {
  handler()->Initialize();
  sender()->BUDDIES_LIST_REQ();
  // Turns the limit into frames at 60 per second. A limit of 7 seconds would give 420, so 415
  // frames must pass quietly; the margin of five absorbs rounding in the summed frame times.
  const int frames60 = static_cast<int>(VALUE_DEFINE::SERVER_RESEND_TIME * 60);
  runner.Step(frames60 - 5);
  EXPECT_EQ(reconnect()->ReconnectCount(), 0);
  EXPECT_TRUE(runner.RunUntil([&] { return reconnect()->ReconnectCount() == 1; }, 10));
}

TEST_F(NetworkHandlerTest, ResendSendsThePendingMessagesAgainWithFreshNumbers) {
  handler()->Initialize();
  sender()->CS_ROOM_JOIN_REQ(11);
  sender()->BUDDIES_DELETE_REQ(12);
  // Keeps the message held by the first entry, so the last check can show that the resend reuses
  // that message and does not build another.
  const auto first = reconnect()->Pending().front().pkt;
  reconnect()->ReSendAllPacket();
  EXPECT_EQ(PendingIds(), (std::vector<uint16_t>{111, 404}));
  // Numbers 1 and 2 give way to 3 and 4. The old entries are replaced, not joined by new ones, and
  // their order stays.
  EXPECT_EQ(PendingNumbers(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(reconnect()->Pending().front().pkt, first);
}

TEST_F(NetworkHandlerTest, LiveEntryConnectsToTheConfiguredHostOnItsOwnPort) {
  nettest::TestPeer peer;
  // Nothing listens at the Dev entry and the Live host is stale, so the peer is reached only if
  // the Live port is combined with the host from the source.
  servers()->list_channelinfo = {
      {"Dev", 1, "127.0.0.2", nettest::UnusedPort(), true},
      {"Live", 2, "stale.host.example", peer.port(), true},
  };
  servers()->m_selectServerType = SERVERTYPE::Live;
  servers()->SetChannelServerHostSource([] { return std::string("127.0.0.1"); });
  handler()->Initialize();
  ASSERT_TRUE(sender()->ConnectChannel_REQ());
  EXPECT_EQ(servers()->list_channelinfo[1].ip, "127.0.0.1");
  ASSERT_TRUE(peer.Accept());
  // Key 0 fits here because a socket starts with `m_privateKey` 0 after `Initialize`.
  const auto packet = peer.ReadPacket(0);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->header.pktId, 101);
}

TEST_F(NetworkHandlerTest, AServedChannelOnceSelectedIsWhereConnectionsGoUntilTheSelectionIsPutBack) {
  nettest::TestPeer peer;
  servers()->list_channelinfo = {{"Dev", 1, "127.0.0.2", nettest::UnusedPort(), true}};
  // Only Beta leads to the peer. Selection goes by the second field, so 7 picks it although it is
  // second in the list.
  servers()->SetServedChannelsSource([&] {
    return std::vector<ChannelInfo>{{"Alpha", 1, "127.0.0.2", 1, true}, {"Beta", 7, "127.0.0.1", peer.port(), true}};
  });
  EXPECT_FALSE(servers()->SelectServedChannel(3));  // not served
  EXPECT_FALSE(servers()->SelectServedChannel(0));
  EXPECT_FALSE(servers()->SelectedChannel());
  EXPECT_EQ(servers()->Get_ChannelInfo()->serverName, "Dev");
  ASSERT_TRUE(servers()->SelectServedChannel(7));
  EXPECT_EQ(servers()->Get_ChannelInfo()->serverName, "Beta");
  handler()->Initialize();
  ASSERT_TRUE(sender()->ConnectChannel_REQ());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.ReadPacket(0));
  // An empty selection puts the configured list back in charge, so the Dev entry is returned
  // again.
  servers()->RestoreSelection(std::nullopt);
  EXPECT_EQ(servers()->Get_ChannelInfo()->serverName, "Dev");
}

TEST_F(NetworkHandlerTest, NoEntryForTheSelectedTypeMeansNoConnection) {
  servers()->list_channelinfo = {{"Dev", 1, "127.0.0.1", 1, true}};
  servers()->m_selectServerType = SERVERTYPE::Inter_Dev;
  handler()->Initialize();
  EXPECT_EQ(servers()->Get_ChannelInfo(), nullptr);
  EXPECT_FALSE(sender()->ConnectChannel_REQ());
  // The refusal comes before a number is taken, so the counter is still 0.
  EXPECT_EQ(handler()->m_packetNumbering, 0);
}

TEST_F(NetworkHandlerTest, DestroyingTheManagerClosesTheConnection) {
  nettest::TestPeer peer;
  servers()->list_channelinfo = {{"Dev", 1, "127.0.0.1", peer.port(), true}};
  handler()->Initialize();
  ASSERT_TRUE(sender()->ConnectChannel_REQ());
  ASSERT_TRUE(peer.Accept());
  // Takes the first packet off the connection; otherwise the final read would return it instead of
  // finding the end.
  ASSERT_TRUE(peer.ReadPacket(0));
  eng::GameObject::Destroy(manager.Get());
  // The destruction takes effect as the frame runs, so one step is needed before the handle reads
  // as empty.
  runner.Step(1);
  EXPECT_FALSE(manager);
  EXPECT_FALSE(peer.ReadPacket(0, 1000)) << "the peer sees the connection end";
}

}  // namespace
