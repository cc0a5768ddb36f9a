// Hostile clients against the real ludo-server: each is cut off or refused, the process stays up, and
// a well-behaved client signed in at the same time keeps being served throughout.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

// Short limits so every case ends in well under a second.
const std::vector<std::string> kTestLimits = {"--pre-login-idle", "0.4", "--max-packets-per-second", "400",
                                              "--flood-seconds", "2",
                                              "--write-queue-bytes", "16384", "--send-buffer-bytes", "4096"};

// The default key of 0 applies when the caller names none; after a key exchange a case passes
// c.key() instead.
Bytes Packet(uint16_t id, const IXBinaryWritable& body, uint32_t key = 0) {
  return WireClient::Assemble(id, body, key);
}

// A packet whose header claims `len` with the body bytes given, unscrambled.
Bytes RawPacket(uint16_t id, uint16_t len, const Bytes& body) {
  // Length and id go low byte first, so a claimed 9000 (0x2328) is sent as 0x28, 0x23. The claim
  // is written as given and is not compared with body.size(), which lets a case lie about it.
  Bytes b = {static_cast<uint8_t>(len & 0xFF), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(id & 0xFF),
             static_cast<uint8_t>(id >> 8), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Works whether or not the id has an account: answer 1 leads to registration, 0 means already
// signed in. An ASSERT that fails here ends only this helper, not the calling test.
void KeyAndGuestLogin(WireClient& c, const std::string& id) {
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, id);
  ASSERT_TRUE(login);
  if (login->sErrorCode == 1) {
    // The nickname is "N" plus at most 12 characters of the id, so 13 at the longest, which stays
    // within the 16 the server accepts.
    const auto reg = c.Register(kGuest, id, "N" + id.substr(0, 12));
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->sErrorCode, 0);
  } else {
    ASSERT_EQ(login->sErrorCode, 0);
  }
  // Both pushes are taken here so that they do not sit in front of the answers a case waits for
  // later.
  ASSERT_TRUE(c.Expect<SC_USER_GAME_INFO>());
  ASSERT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
}

struct HostileCase {
  const char* name;
  // Drives the hostile client; returns normally when the server did what it should.
  std::function<void(uint16_t port)> run;
  // Searched for as a substring of the whole log, so a case may give only the stable part of a
  // line.
  const char* logged;  // what the server's log says about it
  std::vector<std::string> extraFlags = {};
};

// googletest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileClient : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    std::vector<std::string> flags = kTestLimits;
    // The extra flags follow the common limits, so a case can repeat an option and have its own
    // value take effect.
    flags.insert(flags.end(), GetParam().extraFlags.begin(), GetParam().extraFlags.end());
    m_server = std::make_unique<ServerProcess>(flags);
    m_good = std::make_unique<WireClient>(m_server->channelPort());
    // This must be the first sign-in on the fresh server: EditOfAnotherUsersId counts on this
    // account having id 1.
    KeyAndGuestLogin(*m_good, "well-behaved");
    // From here on m_good belongs to this thread alone. The 10 ms pause keeps it to about 100
    // requests a second at most, well below the limit of 400, so it is not cut off itself.
    m_goodThread = std::thread([this] {
      while (!m_stop) {
        if (m_good->EnterLobby()) {
          ++m_served;
        } else {
          ++m_failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  void TearDown() override {
    // When SetUp did not get as far as starting the thread there is nothing to stop or judge.
    if (!m_good || !m_goodThread.joinable()) return;
    // The well-behaved client is still served after the attack.
    const int before = m_served;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // One request may already have been under way when the count was read, so three more answers
    // (say 43 after 40) show that new requests are served too. A failure or the deadline ends the
    // wait early.
    while (m_served < before + 3 && m_failed == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Must be set before the join, or the loop would not end. The thread has to be joined, since
    // destroying a joinable std::thread terminates the process.
    m_stop = true;
    m_goodThread.join();
    // Read after the join, so it covers every request the thread made, during the attack and after
    // it.
    EXPECT_EQ(m_failed, 0) << "the well-behaved client was not answered";
    EXPECT_GE(m_served, before + 3);
    EXPECT_TRUE(m_server->Running());
    EXPECT_EQ(m_server->Stop(), 0);
  }

  // Members are destroyed in reverse order, so the client's connection goes before the server
  // process.
  std::unique_ptr<ServerProcess> m_server;
  std::unique_ptr<WireClient> m_good;
  std::thread m_goodThread;
  // Atomic because the test thread and the well-behaved client's thread both use these three
  // without a lock.
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_served{0};
  std::atomic<int> m_failed{0};
};

TEST_P(HostileClient, IsCutOffOrRefusedWhileOthersAreServed) {
  // A failed ASSERT inside the case leaves only its lambda; the log is still checked below.
  GetParam().run(m_server->channelPort());
  // The server logs the reason once the connection is gone; give it a moment to get there.
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (m_server->LogText().find(GetParam().logged) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(m_server->LogText().find(GetParam().logged), std::string::npos) << m_server->LogText();
}

// The 3 seconds leave ample room for the 0.4 second idle limit, which is what ends the silent
// cases.
void ExpectCut(WireClient& c) { EXPECT_TRUE(c.WaitClosed(3s)) << "the server kept the connection"; }

const HostileCase kCases[] = {
    {"BytesBeforeTheKeyExchange",
     [](uint16_t port) {
       WireClient c(port);
       const std::string text = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
       // The server reads the first two bytes as a length: 'G' is 0x47 and 'E' is 0x45, low byte
       // first 0x4547, or 17735.
       c.SendRaw(Bytes(text.begin(), text.end()));
       ExpectCut(c);
     },
     "cut off: frame length 17735 outside 14..8192"},
    {"LoginBeforeTheKey",
     [](uint16_t port) {
       WireClient c(port);
       CS_LOGIN_REQ login;
       login.bFlatformType = kGuest;
       login.szFlatformId = "early";
       c.Send(login);
       // The 300 ms wait is shorter than the idle limit, and the log line must name the message,
       // so a cut for silence would not pass.
       EXPECT_FALSE(c.Expect<SC_LOGIN_RES>(300ms));
       ExpectCut(c);
     },
     "cut off: CS_LOGIN_REQ is not allowed while waiting for the key request"},
    {"FrameTooLong",
     [](uint16_t port) {
       WireClient c(port);
       // Only 4 body bytes follow the claim of 9000. The server has to refuse on the length alone;
       // waiting for the rest would end as silence and log another reason.
       c.SendRaw(RawPacket(ToWire(C2S::CS_ENCRYPT_KEY_REQ), 9000, Bytes(4, 0)));
       ExpectCut(c);
     },
     "cut off: frame length 9000"},
    {"FrameShorterThanItsHeader",
     [](uint16_t port) {
       WireClient c(port);
       // 10 is less than the 14 bytes of the header itself, the lower end of the accepted range.
       c.SendRaw(RawPacket(ToWire(C2S::CS_ENCRYPT_KEY_REQ), 10, {}));
       ExpectCut(c);
     },
     "cut off: frame length 10"},
    {"BodyOneByteShort",
     [](uint16_t port) {
       WireClient c(port);
       // The claimed length, 14 + 3 = 17, matches what is sent, so framing succeeds and the fault
       // shows only when the body is parsed.
       c.SendRaw(RawPacket(ToWire(C2S::CS_ENCRYPT_KEY_REQ), HEADER::SIZE + 3, Bytes{1, 0, 0}));
       EXPECT_FALSE(c.Expect<SC_ENCRYPT_KEY_RES>(300ms));
       ExpectCut(c);
     },
     "cut off: CS_ENCRYPT_KEY_REQ body does not parse"},
    {"BodyOneByteLong",
     [](uint16_t port) {
       WireClient c(port);
       // Bytes left over after the last field count as a parse failure as well; they are not
       // ignored.
       c.SendRaw(RawPacket(ToWire(C2S::CS_ENCRYPT_KEY_REQ), HEADER::SIZE + 5, Bytes{1, 0, 0, 0, 0}));
       ExpectCut(c);
     },
     "cut off: CS_ENCRYPT_KEY_REQ body does not parse"},
    {"TextLongerThanThePacket",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       // A login whose id claims 4000 bytes but the packet ends after 4.
       c.SendRaw(RawPacket(ToWire(C2S::CS_LOGIN_REQ), HEADER::SIZE + 7, Bytes{kGuest, 0xA0, 0x0F, 'a', 0, 'b', 0}));
       ExpectCut(c);
     },
     "cut off: CS_LOGIN_REQ body does not parse"},
    {"UnknownMessageId",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       // The body and key are those of a proper lobby request, so the id is the one thing wrong.
       c.SendRaw(Packet(999, CS_LOBBY_ENTER_REQ{}, c.key()));
       ExpectCut(c);
     },
     "cut off: unknown message id 999"},
    {"AMessageOfALaterStage",
     [](uint16_t port) {
       WireClient c(port);
       KeyAndGuestLogin(c, "early-room");
       // Match messages outside a match change nothing; a client that keeps sending them is cut off.
       for (int i = 0; i < 25; ++i) c.Send(CS_GAME_DICE_ROLL{});
       ExpectCut(c);
     },
     "cut off: 20 messages out of place (last: roll outside a match)"},
    {"KeyRequestTwice",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       // The first exchange moved the connection on to waiting for a login, where a key request is
       // out of order.
       c.Send(CS_ENCRYPT_KEY_REQ{});
       ExpectCut(c);
     },
     "cut off: CS_ENCRYPT_KEY_REQ is not allowed while waiting for the login"},
    {"EditOfAnotherUsersId",
     [](uint16_t port) {
       WireClient c(port);
       KeyAndGuestLogin(c, "editor");
       CS_MEMBER_EDIT_REQ edit;
       edit.iUid = 1;  // the well-behaved client's account
       edit.szNationCode = "ZZ";
       ASSERT_TRUE(c.Send(edit));
       const auto res = c.Expect<SC_MEMBER_EDIT_RES>();
       ASSERT_TRUE(res);
       EXPECT_EQ(res->sErrorCode, 5);
       EXPECT_TRUE(c.EnterLobby());  // refused, not cut: the session itself did nothing wrong
     },
     "tried to edit account 1"},
    {"AThousandLoginsInASecondOnOneConnection",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       const auto first = c.Login(kGuest, "flood-0");
       ASSERT_TRUE(first);
       EXPECT_EQ(first->sErrorCode, 1);
       CS_LOGIN_REQ login;
       login.bFlatformType = kGuest;
       Bytes burst;
       // With the login above this makes 1000. They go out in one write, so they reach the server
       // as a burst. The first login already left the connection waiting for a registration, so
       // the stage check ends it before the packet rate matters.
       for (int i = 1; i < 1000; ++i) {
         login.szFlatformId = "flood-" + std::to_string(i);
         const Bytes p = WireClient::Assemble(CS_LOGIN_REQ::kPacketId, login, c.key(), i + 2);
         burst.insert(burst.end(), p.begin(), p.end());
       }
       c.SendRaw(burst);
       EXPECT_FALSE(c.Expect<SC_LOGIN_RES>(200ms));  // none of the others is answered
       ExpectCut(c);
     },
     "cut off: CS_LOGIN_REQ is not allowed while needing registration"},
    {"AStreamThatNeverStops",
     [](uint16_t port) {
       WireClient c(port);
       KeyAndGuestLogin(c, "streamer");
       // Valid lobby requests as fast as the socket takes them, for at most five seconds: slowed to the
       // bound, then cut off after two seconds at it.
       const Bytes one = WireClient::Assemble(CS_LOBBY_ENTER_REQ::kPacketId, CS_LOBBY_ENTER_REQ{}, c.key());
       Bytes chunk;
       for (int i = 0; i < 64; ++i) chunk.insert(chunk.end(), one.begin(), one.end());
       const auto deadline = std::chrono::steady_clock::now() + 5s;
       bool refused = false;
       while (std::chrono::steady_clock::now() < deadline) {
         if (!c.SendRaw(chunk)) {
           refused = true;
           break;
         }
       }
       EXPECT_TRUE(refused || c.WaitClosed(1s));
     },
     "cut off: more than 400 packets a second for 2 s",
     {"--write-queue-bytes", "1048576"}},  // the streamer does not read its answers either
    {"GarbageThatNeverStops",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       // Well-formed lengths with random ids and bodies.
       Bytes chunk;
       for (int i = 0; i < 64; ++i) {
         // The ids run from 600 to 663 in order, and the expected log line names 600: the first
         // such frame is enough to be cut off.
         const Bytes p = RawPacket(static_cast<uint16_t>(600 + i), HEADER::SIZE + 8, Bytes(8, 0xAB));
         chunk.insert(chunk.end(), p.begin(), p.end());
       }
       const auto deadline = std::chrono::steady_clock::now() + 3s;
       bool refused = false;
       while (std::chrono::steady_clock::now() < deadline) {
         if (!c.SendRaw(chunk)) {
           refused = true;
           break;
         }
       }
       EXPECT_TRUE(refused || c.WaitClosed(1s));
     },
     "cut off: unknown message id 600"},
    {"AClientThatNeverReads",
     [](uint16_t port) {
       // The small receive buffer fills quickly, so the answers soon back up into the server's own
       // queue.
       WireClient c(port, /*receiveBuffer=*/4096);
       KeyAndGuestLogin(c, "deaf");
       const Bytes one = WireClient::Assemble(CS_LOBBY_ENTER_REQ::kPacketId, CS_LOBBY_ENTER_REQ{}, c.key());
       Bytes chunk;
       for (int i = 0; i < 256; ++i) chunk.insert(chunk.end(), one.begin(), one.end());
       // Each request is answered with 67 bytes that the client never reads.
       bool refused = false;
       // The queue of 16384 bytes holds 244 answers of 67 bytes (16348), so a single chunk of 256
       // asks for more than fits. The bound of 400 chunks ends the loop if the server does not cut
       // the client off.
       for (int i = 0; i < 400 && !refused; ++i) refused = !c.SendRaw(chunk);
       EXPECT_TRUE(refused || c.WaitClosed(2s));
     },
     "wait to be sent (the client does not read)",
     {"--max-packets-per-second", "1000000"}},
    {"SilentBeforeTheKeyExchange",
     [](uint16_t port) {
       WireClient c(port);
       ExpectCut(c);
     },
     "not signed in within 0.4 s of opening"},
    {"APartialFrameThatNeverEnds",
     [](uint16_t port) {
       WireClient c(port);
       ASSERT_TRUE(c.KeyExchange());
       // Not even the 14 header bytes are complete, so there is nothing to refuse and only the
       // idle limit can end this. It also shows that the limit still runs between key exchange and
       // login.
       c.SendRaw(Bytes{0x20, 0x00, 0x68});  // a login of 32 bytes, of which three arrive
       ExpectCut(c);
     },
     "not signed in within 0.4 s of opening"},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, HostileClient, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
