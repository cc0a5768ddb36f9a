// The client transport against a test peer on 127.0.0.1: key exchange, scrambling in both
// directions, packets split over many sends, lost connections and failed connects.

#include <gtest/gtest.h>

#include <cerrno>

#include "net/net_reconnect.h"
#include "net/packet_log.h"
#include "net/wire/close_notice.h"
#include "net/wire/messages.h"
#include "net/wire/packet_parser.h"
#include "net/wire/protocol_settings.h"
#include "net_fixture.h"
#include "test_peer.h"

namespace {

using nettest::Bytes;

// Writes the message into a buffer of the largest packet size and trims it to what was written, so
// a test can compare a received body with an expected message byte for byte.
template <class T>
Bytes Body(const T& message) {
  Bytes out(HEADER::MAX_PACKET_SIZE);
  XBinaryWriter w(out);
  message.Write(w);
  out.resize(w.Position());
  return out;
}

// Each test starts with a connection the peer has accepted and no key agreed: the client's key
// request is still unread. Tests that need scrambled traffic call ExchangeKeys first.
class LoopbackTest : public nettest::NetFixture {
 protected:
  // Must not be 0, because with key 0 the bodies travel plain and the scrambling checks would
  // prove nothing.
  static constexpr uint32_t kKey = 0x7E57C0DE;

  void SetUp() override {
    // The channel list has to name the peer's port before the connect, which takes its address
    // from there.
    servers()->list_channelinfo = {{"Dev", 1, "127.0.0.1", peer.port(), true}};
    handler()->Initialize();
    ASSERT_TRUE(sender()->ConnectChannel_REQ());
    ASSERT_TRUE(peer.Accept());
  }

  // Runs frames until the receiver has seen `count` messages of id, at most maxFrames.
  bool RunUntilReceived(S2C id, int count, int maxFrames = 600) {
    // The count is a minimum, so a duplicate delivery does not fail here. Tests that care run a
    // few more frames and compare the exact count.
    return runner.RunUntil([&] { return received().Count(id) >= count; }, maxFrames);
  }

  // Completes the key exchange; afterwards both ends scramble with kKey.
  void ExchangeKeys() {
    // A test that connects again may already have counted an earlier key answer, so the wait below
    // is for one more than now, not for the first.
    const int answered = received().Count(S2C::SC_ENCRYPT_KEY_RES);
    const auto keyRequest = peer.ReadPacket(0);
    ASSERT_TRUE(keyRequest);
    SC_ENCRYPT_KEY_RES answer;
    answer.iServerPacketVersion = 3;
    answer.iEncryptKey = kKey;
    peer.SendPacket(answer, 0);  // the key answer itself travels unscrambled
    ASSERT_TRUE(RunUntilReceived(S2C::SC_ENCRYPT_KEY_RES, answered + 1));
    ASSERT_EQ(handler()->Get_ChannelSocket()->m_privateKey, kKey);
    // Reading the login also takes it off the stream, so the next ReadPacket in a test starts with
    // the test's own traffic.
    ASSERT_TRUE(peer.ReadPacket(kKey));  // the login that follows
  }

  nettest::TestPeer peer;
};

TEST_F(LoopbackTest, KeyExchangeThenBothEndsScramble) {
  const auto keyRequest = peer.ReadPacket(0);
  ASSERT_TRUE(keyRequest);
  EXPECT_EQ(keyRequest->header.pktId, 101);
  // Packets are numbered from 1, and the count runs on across the key change: the login below
  // carries 2.
  EXPECT_EQ(keyRequest->header.packetNumbering, 1);
  // The header marks the packet as encrypted even though key 0 leaves its body plain.
  EXPECT_TRUE(keyRequest->header.IsEncrypted());
  EXPECT_EQ(keyRequest->header.crcCheck, wire::Protocol().checkByte);
  CS_ENCRYPT_KEY_REQ expectedKeyRequest;
  expectedKeyRequest.iClientPacketVersion = 3;
  EXPECT_EQ(keyRequest->body, Body(expectedKeyRequest));
  // The header takes the first 14 raw bytes. What follows is compared as it came off the wire with
  // the body the peer decoded; under key 0 the two are equal, under kKey they must differ.
  EXPECT_EQ(Bytes(keyRequest->raw.begin() + 14, keyRequest->raw.end()), keyRequest->body) << "key 0: plain";

  SC_ENCRYPT_KEY_RES answer;
  answer.iServerPacketVersion = 3;
  answer.iEncryptKey = kKey;
  peer.SendPacket(answer, 0);
  ASSERT_TRUE(RunUntilReceived(S2C::SC_ENCRYPT_KEY_RES, 1));
  EXPECT_EQ(handler()->Get_ChannelSocket()->m_privateKey, kKey);

  // The answer sends the login at once: the first scrambled packet.
  const auto login = peer.ReadPacket(kKey);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->header.pktId, 104);
  EXPECT_EQ(login->header.packetNumbering, 2);
  CS_LOGIN_REQ expectedLogin;
  expectedLogin.bFlatformType = 2;
  expectedLogin.szFlatformId = "guest-7";
  EXPECT_EQ(login->body, Body(expectedLogin));
  EXPECT_NE(Bytes(login->raw.begin() + 14, login->raw.end()), login->body) << "scrambled on the wire";

  // The server's scrambled answer, one byte per send, arrives once.
  SC_LOGIN_RES loginAnswer;
  loginAnswer.userBasicInfo.iUid = 4242;
  loginAnswer.userBasicInfo.szNickname = "Ann";
  loginAnswer.userBasicInfo.szNationCode = "KR";
  const Bytes packet = peer.BuildPacket(loginAnswer, kKey);
  // Stops one byte short: a packet of N bytes gets N - 1 sends with a frame after each, so the
  // client holds every possible partial header and partial body without handing anything on.
  for (std::size_t i = 0; i + 1 < packet.size(); ++i) {
    peer.SendBytes(std::span<const uint8_t>(packet).subspan(i, 1));
    runner.Step(1);
    ASSERT_EQ(received().Count(S2C::SC_LOGIN_RES), 0) << "after " << i + 1 << " of " << packet.size() << " bytes";
  }
  peer.SendBytes(std::span<const uint8_t>(packet).last(1));
  ASSERT_TRUE(RunUntilReceived(S2C::SC_LOGIN_RES, 1));
  // Extra frames give a wrongly repeated delivery time to show before the exact count is checked.
  runner.Step(10);
  EXPECT_EQ(received().Count(S2C::SC_LOGIN_RES), 1);
  EXPECT_EQ(*received().Last<SC_LOGIN_RES>(), loginAnswer);
  EXPECT_TRUE(reconnect()->Pending().empty()) << "both requests answered";
  EXPECT_FALSE(reconnect()->WatchdogRunning());
  EXPECT_TRUE(popups.boxes.empty());
}

TEST_F(LoopbackTest, TwoPacketsInOneSendAreHandledInTheSameFrame) {
  ExchangeKeys();
  SC_USER_MONEY_INFO money;
  money.iGameMoney = 500;
  SC_USER_GAME_INFO progress;
  progress.sLevel = 9;
  Bytes both = peer.BuildPacket(money, kKey);
  const Bytes second = peer.BuildPacket(progress, kKey);
  // Joined into one buffer, so the first packet's end falls inside the received data and the
  // client has to go on parsing after it.
  both.insert(both.end(), second.begin(), second.end());
  peer.SendBytes(both);
  ASSERT_TRUE(RunUntilReceived(S2C::SC_USER_MONEY_INFO, 1));
  // No frame runs between the wait and this check, so the second packet must have been handled in
  // the frame that handled the first.
  EXPECT_EQ(received().Count(S2C::SC_USER_GAME_INFO), 1);
  EXPECT_EQ(received().Last<SC_USER_GAME_INFO>()->sLevel, 9);
  EXPECT_EQ(received().Last<SC_USER_MONEY_INFO>()->iGameMoney, 500);
}

TEST_F(LoopbackTest, LargestPacketSplitOverManySendsArrivesOnce) {
  ExchangeKeys();
  SC_BUDDIES_LIST_INFO page;
  page.isPagingStart = 1;
  BUDDY_INFO friendInfo;
  friendInfo.szNickname = std::string(60, 'n');
  friendInfo.szPicUrl = "http://127.0.0.1/p.png";
  page.buddyInfoList.assign(42, friendInfo);
  const Bytes packet = peer.BuildPacket(page, kKey);
  // Keeps the test meaningful if the message layout changes: above 7000 bytes, pieces of 97 mean
  // at least 73 sends.
  ASSERT_GT(packet.size(), 7000u);
  for (std::size_t i = 0; i < packet.size(); i += 97) {
    peer.SendBytes(std::span<const uint8_t>(packet).subspan(i, std::min<std::size_t>(97, packet.size() - i)));
    // A frame runs after every tenth send (i = 0, 970, 1940 and so on), so the client collects the
    // packet in uneven portions over several frames.
    if (i % 970 == 0) runner.Step(1);
  }
  ASSERT_TRUE(RunUntilReceived(S2C::SC_BUDDIES_LIST_INFO, 1));
  runner.Step(5);
  EXPECT_EQ(received().Count(S2C::SC_BUDDIES_LIST_INFO), 1);
  EXPECT_EQ(*received().Last<SC_BUDDIES_LIST_INFO>(), page);
}

TEST_F(LoopbackTest, PeerCloseLeavesTheClientWithoutAConnection) {
  ExchangeKeys();
  peer.CloseConnection();
  ASSERT_TRUE(runner.RunUntil([&] { return handler()->Get_ChannelSocket()->IsClosed(); }, 600));
  // An orderly close by the peer gives -1. The tests below expect -3 for a bad packet and the
  // system's error number for a reset.
  EXPECT_EQ(handler()->Get_ChannelSocket()->CloseCode(), -1);
  EXPECT_EQ(reconnect()->LastReason(), "(ch-sc)");
  EXPECT_FALSE(handler()->IsAvailableChannelSocket());

  // A request on the lost connection goes nowhere; no socket text reaches the player.
  sender()->LOBBY_ENTER_REQ();
  for (const auto& box : popups.boxes) EXPECT_NE(box.first, "ERROR") << box.second;
}

// The shell hears of every connection it did not close itself, with the server's notice when the
// server said why; the requests of the lost connection are dropped.
TEST_F(LoopbackTest, ALostConnectionReachesTheLostHandlerWithTheServersNotice) {
  struct Case {
    const char* name;
    int16_t notice;  // sent before the close; 0: none
    bool clientCloses;
    std::vector<int> expected;  // the notice of each call
  };
  const std::vector<Case> cases = {
      {"peer close", 0, false, {0}},
      {"newer sign-in", wire::close_notice::kSignedInElsewhere, false, {wire::close_notice::kSignedInElsewhere}},
      {"client closes", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already connected for the first case; each later one needs a fresh socket and a
    // new accept, since the case before ended its connection.
    if (&c != &cases.front()) {
      handler()->Initialize();
      ASSERT_TRUE(sender()->ConnectChannel_REQ());
      ASSERT_TRUE(peer.Accept());
    }
    std::vector<int> calls;
    reconnect()->SetLostHandler([&](int code, int16_t notice) {
      EXPECT_NE(code, 0) << "a close code of the loss (peer close or reset)";
      calls.push_back(notice);
    });
    ExchangeKeys();
    // The peer never answers this request, so it is still pending when the connection ends and
    // only the loss can clear it.
    sender()->CS_ROOM_JOIN_REQ(77);
    ASSERT_FALSE(reconnect()->Pending().empty());
    if (c.notice != 0) {
      SC_PACK_ERROR_CODE notice;
      notice.sErrorCode = c.notice;
      peer.SendPacket(notice, kKey);
      // The notice has to be stored before the peer closes, because the lost handler is given it
      // at the moment of the loss.
      ASSERT_TRUE(runner.RunUntil([&] { return reconnect()->ServerNotice() == c.notice; }, 600));
    }
    if (c.clientCloses) {
      // Closing from the client's side must not reach the handler at all, hence the empty expected
      // list for this case.
      handler()->Close_Socket();
    } else {
      peer.CloseConnection();
      ASSERT_TRUE(runner.RunUntil([&] { return handler()->Get_ChannelSocket()->IsClosed(); }, 600));
      EXPECT_TRUE(reconnect()->Pending().empty()) << "nothing waits for an answer on a lost connection";
    }
    EXPECT_EQ(calls, c.expected);
    // The handler holds a reference to calls, which ends with this round of the loop, so it is
    // removed before then.
    reconnect()->SetLostHandler({});
  }
}

TEST_F(LoopbackTest, BadPacketFromThePeerClosesTheConnection) {
  ExchangeKeys();
  Bytes bad = peer.BuildPacket(SC_ROOM_MATCH_RES{}, kKey);
  // Changed after the packet was built, so only this header byte is wrong and the rest is as the
  // client expects it.
  bad[0] = 13;
  peer.SendBytes(bad);
  ASSERT_TRUE(runner.RunUntil([&] { return handler()->Get_ChannelSocket()->IsClosed(); }, 600));
  EXPECT_EQ(handler()->Get_ChannelSocket()->CloseCode(), -3);
  EXPECT_FALSE(peer.ReadPacket(kKey, 2000)) << "the peer sees the connection end";
}

TEST_F(LoopbackTest, ResetByThePeerIsReportedAndClosesWithTheSocketErrorCode) {
  ExchangeKeys();
  peer.ResetConnection();
  ASSERT_TRUE(runner.RunUntil([&] { return handler()->Get_ChannelSocket()->IsClosed(); }, 600));
  // A reset surfaces as a socket error, and the close code is that error number itself rather than
  // one of the client's negative codes.
  EXPECT_EQ(handler()->Get_ChannelSocket()->CloseCode(), ECONNRESET);
  // The socket's error text is logged, not shown: the reconnection tells the player in plain words.
  EXPECT_TRUE(popups.boxes.empty());
  EXPECT_EQ(reconnect()->LastReason(), "(ch-sc)");
}

// Connects nothing in advance, unlike LoopbackTest: each test sets up its own unreachable target.
class ConnectFailureTest : public nettest::NetFixture {};

TEST_F(ConnectFailureTest, ConnectThatGetsNoAnswerReportsTheTimeOut) {
  // With its queue full the listener neither accepts nor refuses, which is what makes the connect
  // run into its time limit.
  nettest::FullListener listener;
  ASSERT_TRUE(listener.full()) << "could not fill the listener's queue";
  std::vector<std::string> errors;
  RecordingChannelReceiver receiver;
  // A socket of its own, without the handler, so the raw error text can be caught by the third
  // hook. The receiver and the error list are declared first and so outlive it.
  ChannelSocket socket([&]() -> IChannelReceiver* { return &receiver; },
                       ChannelSocket::Hooks{{}, {}, [&](const std::string& text) { errors.push_back(text); }});
  EXPECT_FALSE(socket.Connect("127.0.0.1", listener.port(), 1));
  EXPECT_EQ(errors, (std::vector<std::string>{">> connect to 127.0.0.1:" + std::to_string(listener.port()) +
                                              " time out."}));
  EXPECT_FALSE(socket.IsConnected());
}

TEST_F(ConnectFailureTest, RefusedConnectShowsOnlyThePlainText) {
  // Nothing listens on this port, so the connect is refused at once instead of timing out.
  const int port = nettest::UnusedPort();
  servers()->list_channelinfo = {{"Dev", 1, "127.0.0.1", port, true}};
  handler()->Initialize();
  EXPECT_FALSE(sender()->ConnectChannel_REQ());
  // Only the plain localized sentence reaches the player; the socket's text goes to the log.
  ASSERT_EQ(popups.boxes.size(), 1u);
  EXPECT_EQ(popups.boxes[0], (std::pair<std::string, std::string>{"L:Error", "L:Server_Socket_Error"}));
  EXPECT_EQ(popups.smallClosed, 1);
  // Still 0 because no packet was numbered; a key request would have taken number 1.
  EXPECT_EQ(handler()->m_packetNumbering, 0) << "no key request without a connection";
}

}  // namespace
