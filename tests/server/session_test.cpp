// A session without a socket: bytes in, answer bytes out. Framing across reads, batching of answers,
// and the state check in front of every handler.

#include "session/session.h"

#include <gtest/gtest.h>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "session/identity.h"
#include "storage/sqlite_storage.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <fstream>

namespace {

using namespace server;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kKey = 0x1234ABCD;

// Loaded on first use and then shared by the harnesses, so the many sessions built below do not
// read the files again.
const ServerTables& Tables() {
  static const ServerTables tables = *ServerTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources/server", nullptr);
  return tables;
}

// One session with all it depends on: an in-memory database of its own, a fixed key and a fixed
// clock. Members are built in the order declared, so storage and options must stay above context,
// and context above session.
struct Harness {
  std::unique_ptr<SqliteStorage> storage = SqliteStorage::Open(":memory:", nullptr);
  ServerOptions options;
  SessionContext context{*storage, Tables(), options, 1, [] { return kKey; }, [] { return int64_t{1700000000}; },
                         {}, {}};
  Session session{context, 1, "127.0.0.1:1", true};
  // The test's side of the scrambling. It starts at 0, and a test must set it to kKey once the key
  // answer has been read, before it builds the next packet.
  uint32_t key = 0;

  template <class M>
  Bytes Packet(const M& m) {
    // Scrambles with the key held at this moment, so a packet built before the key changes keeps
    // the old scrambling.
    const auto p = PacketAssembler::AssemblePacket(M::kPacketId, 1, key, m);
    return Bytes(p->bytes().begin(), p->bytes().end());
  }
  bool Feed(Bytes bytes, double now = 0) { return session.OnReceived(bytes, now); }
  // The answers queued so far, split into packets and unscrambled; the queue is emptied.
  std::vector<Bytes> Answers() {
    std::vector<Bytes> out;
    // A reference to the session's own queue, so the clear below empties the session and the next
    // call returns only newer answers.
    Bytes& q = session.Output();
    std::size_t pos = 0;
    while (pos < q.size()) {
      const wire::Frame f = wire::FindFrame(std::span(q).subspan(pos));
      if (f.status != wire::FrameStatus::Complete) break;
      // Copied out before it is opened, because OpenPacket works on the bytes it is given.
      Bytes p(q.begin() + pos, q.begin() + pos + f.len);
      wire::OpenPacket(p, key);
      out.push_back(std::move(p));
      pos += f.len;
    }
    q.clear();
    return out;
  }
  template <class M>
  M Parse(const Bytes& p) {
    M m;
    // The packet id sits in bytes 2 and 3, low byte first: 0x34 0x12 reads as 0x1234. A mismatch
    // is recorded as a failure, but parsing still goes on.
    EXPECT_EQ(static_cast<uint16_t>(p[2] | (p[3] << 8)), M::kPacketId);
    EXPECT_TRUE(wire::ParseBody(p, m).ok);
    return m;
  }
};

}  // namespace

namespace {

TEST(ServerSession, KeyExchangeAnswersUnscrambledThenScramblesWithTheKey) {
  Harness h;
  CS_ENCRYPT_KEY_REQ req;
  req.iClientPacketVersion = 1;
  ASSERT_TRUE(h.Feed(h.Packet(req)));
  auto answers = h.Answers();  // read with key 0: the key answer travels in the clear
  ASSERT_EQ(answers.size(), 1u);
  const auto res = h.Parse<SC_ENCRYPT_KEY_RES>(answers[0]);
  EXPECT_EQ(res.sErrorCode, 0);
  EXPECT_EQ(res.iEncryptKey, kKey);
  EXPECT_EQ(h.session.state(), Session::State::WaitLogin);
  // From here on both directions use the key: the login is scrambled with it and its answer is
  // opened with it.
  h.key = kKey;
  CS_LOGIN_REQ login;
  login.bFlatformType = 2;
  login.szFlatformId = "abc";
  ASSERT_TRUE(h.Feed(h.Packet(login)));
  answers = h.Answers();
  ASSERT_EQ(answers.size(), 1u);
  // The database is new, so the id is unknown. The login is answered with code 1 and the session
  // waits for a registration instead of closing.
  EXPECT_EQ(h.Parse<SC_LOGIN_RES>(answers[0]).sErrorCode, 1);
  EXPECT_EQ(h.session.state(), Session::State::NeedsRegistration);
}

TEST(ServerSession, PacketsSplitAcrossReadsAndAnswersBatchedIntoOneOutput) {
  Harness h;
  CS_ENCRYPT_KEY_REQ req;
  req.iClientPacketVersion = 1;
  ASSERT_TRUE(h.Feed(h.Packet(req)));
  // Drops the key answer, so that the empty output checked in the loop speaks of the login alone.
  h.Answers();
  h.key = kKey;
  CS_LOGIN_REQ login;
  login.bFlatformType = 2;
  login.szFlatformId = "split";
  const Bytes loginBytes = h.Packet(login);
  // One byte at a time: nothing happens until the packet is whole.
  for (std::size_t i = 0; i + 1 < loginBytes.size(); ++i) {
    ASSERT_TRUE(h.Feed(Bytes{loginBytes[i]}));
    EXPECT_TRUE(h.session.Output().empty());
  }
  // All but the last byte is held inside the session. The final byte completes the packet, which
  // empties the hold and brings exactly one answer.
  EXPECT_EQ(h.session.HeldBytes(), loginBytes.size() - 1);
  ASSERT_TRUE(h.Feed(Bytes{loginBytes.back()}));
  EXPECT_EQ(h.session.HeldBytes(), 0u);
  ASSERT_EQ(h.Answers().size(), 1u);

  // Registration and two lobby requests in one read: four answers and two pushes in one output.
  CS_MEMBER_REGIST_REQ reg;
  reg.bFlatformType = 2;
  reg.szPlatformId = "split";
  reg.szNickname = "Splitter";
  reg.szNationCode = "KR";
  Bytes burst = h.Packet(reg);
  for (int i = 0; i < 2; ++i) {
    const Bytes lobby = h.Packet(CS_LOBBY_ENTER_REQ{});
    burst.insert(burst.end(), lobby.begin(), lobby.end());
  }
  ASSERT_TRUE(h.Feed(burst));
  const auto answers = h.Answers();
  // Five packets in the order the requests were sent: the registration result, the game and money
  // information that follows it, then one answer for each lobby request.
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(h.Parse<SC_MEMBER_REGIST_RES>(answers[0]).sErrorCode, 0);
  h.Parse<SC_USER_GAME_INFO>(answers[1]);
  EXPECT_EQ(h.Parse<SC_USER_MONEY_INFO>(answers[2]).iGameMoney, Tables().NewAccount().gameMoney);
  h.Parse<SC_LOBBY_ENTER_RES>(answers[3]);
  h.Parse<SC_LOBBY_ENTER_RES>(answers[4]);
  // The login that found no account and the registration leave one login time between them,
  // stamped by the harness clock.
  ASSERT_EQ(h.context.pendingLoginTimes.size(), 1u);
  EXPECT_EQ(h.context.pendingLoginTimes[0].at, 1700000000);
}

// Every served message in every state it is not allowed in ends the session.
TEST(ServerSession, EveryMessageIsCheckedAgainstTheState) {
  struct Step {
    const char* name;
    // Takes the harness because the packet must be scrambled with the key of the state reached.
    // Built any earlier, it could be refused as garbled and not for its state.
    std::function<Bytes(Harness&)> packet;
    std::vector<Session::State> allowed;
  };
  using S = Session::State;
  const Step steps[] = {
      {"key", [](Harness& h) { CS_ENCRYPT_KEY_REQ m; m.iClientPacketVersion = 1; return h.Packet(m); }, {S::WaitKeyRequest}},
      {"login", [](Harness& h) { CS_LOGIN_REQ m; m.bFlatformType = 2; m.szFlatformId = "x"; return h.Packet(m); },
       {S::WaitLogin}},
      {"register", [](Harness& h) { CS_MEMBER_REGIST_REQ m; return h.Packet(m); }, {S::NeedsRegistration}},
      {"edit", [](Harness& h) { CS_MEMBER_EDIT_REQ m; return h.Packet(m); }, {S::Lobby}},
      {"lobby", [](Harness& h) { return h.Packet(CS_LOBBY_ENTER_REQ{}); }, {S::Lobby}},
      {"connect", [](Harness& h) { CS_CONNECTACCOUNT_REQ m; return h.Packet(m); }, {S::Lobby}},
      {"inventory", [](Harness& h) { return h.Packet(CS_ACCESSORY_INVEN_REQ{}); }, {S::Lobby}},
      {"buddy id", [](Harness& h) { CS_MY_BUDDY_ID_REGIST m; return h.Packet(m); }, {S::Lobby}},
  };
  // Brings a fresh session to a state the way a client does.
  auto reach = [](Harness& h, S state) {
    // Each early return leaves the session one step further along: key exchange, login of an
    // unknown id, registration.
    if (state == S::WaitKeyRequest) return;
    CS_ENCRYPT_KEY_REQ key;
    key.iClientPacketVersion = 1;
    ASSERT_TRUE(h.Feed(h.Packet(key)));
    h.key = kKey;
    if (state == S::WaitLogin) return;
    CS_LOGIN_REQ login;
    login.bFlatformType = 2;
    login.szFlatformId = "walker";
    ASSERT_TRUE(h.Feed(h.Packet(login)));
    if (state == S::NeedsRegistration) return;
    CS_MEMBER_REGIST_REQ reg;
    reg.bFlatformType = 2;
    reg.szPlatformId = "walker";
    reg.szNickname = "Walker";
    ASSERT_TRUE(h.Feed(h.Packet(reg)));
  };
  for (const Step& step : steps) {
    for (S state : {S::WaitKeyRequest, S::WaitLogin, S::NeedsRegistration, S::Lobby}) {
      // A fresh session and database for each pair, since a refused message ends the session and
      // "walker" must be unknown again. Eight messages in four states make 32 runs.
      Harness h;
      reach(h, state);
      // A failed assertion inside reach leaves only the lambda, so the state is checked again here
      // before the message is tried.
      ASSERT_EQ(h.session.state(), state);
      const bool allowed = std::find(step.allowed.begin(), step.allowed.end(), state) != step.allowed.end();
      const bool kept = h.Feed(step.packet(h));
      if (allowed) {
        // Only the state check is under test. Some of these messages carry default fields, so the
        // handler may answer with an error, but the session must not be cut.
        EXPECT_TRUE(kept || !h.session.WasCut()) << step.name << " in " << Session::StateName(state);
      } else {
        EXPECT_FALSE(kept) << step.name << " in " << Session::StateName(state);
        EXPECT_TRUE(h.session.WasCut());
        // The reason is checked too, so that a session cut for some other cause does not pass as a
        // state refusal.
        EXPECT_NE(h.session.CloseReason().find("not allowed while"), std::string::npos) << h.session.CloseReason();
      }
    }
  }
}

TEST(ServerSession, AfterTheEndNothingMoreIsHandled) {
  Harness h;
  // Two bytes are enough to end the session; it does not wait for the rest of a packet.
  ASSERT_FALSE(h.Feed(Bytes{0xFF, 0xFF}));
  EXPECT_EQ(h.session.state(), Session::State::Closing);
  CS_ENCRYPT_KEY_REQ key;
  key.iClientPacketVersion = 1;
  // A fresh session accepts this same request. Here it is refused and leaves no answer in the
  // output.
  EXPECT_FALSE(h.Feed(h.Packet(key)));
  EXPECT_TRUE(h.session.Output().empty());
}

TEST(ServerSession, PacketsPastTheBoundWaitForTheNextSecondAndOnlyAFloodThatGoesOnIsCut) {
  Harness h;
  h.options.maxPacketsPerSecond = 3;
  h.options.floodSeconds = 2;
  CS_ENCRYPT_KEY_REQ key;
  key.iClientPacketVersion = 1;
  ASSERT_TRUE(h.Feed(h.Packet(key), 0.0));
  h.key = kKey;
  CS_LOGIN_REQ login;
  login.bFlatformType = 2;
  login.szFlatformId = "fast";
  ASSERT_TRUE(h.Feed(h.Packet(login), 0.1));
  CS_MEMBER_REGIST_REQ reg;
  reg.bFlatformType = 2;
  reg.szPlatformId = "fast";
  reg.szNickname = "Fast";
  ASSERT_TRUE(h.Feed(h.Packet(reg), 0.2));
  ASSERT_EQ(h.session.state(), Session::State::Lobby);
  h.Answers();
  auto lobbyEnters = [&](int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) {
      const Bytes p = h.Packet(CS_LOBBY_ENTER_REQ{});
      b.insert(b.end(), p.begin(), p.end());
    }
    return b;
  };
  // The second's three packets are used: four more wait, unanswered, for the next second.
  ASSERT_TRUE(h.Feed(lobbyEnters(4), 0.3));
  EXPECT_TRUE(h.Answers().empty());
  EXPECT_DOUBLE_EQ(h.session.PausedUntil(), 1.0);
  // Next second: three of them; the fourth waits again.
  ASSERT_TRUE(h.Feed({}, 1.0));
  EXPECT_EQ(h.Answers().size(), 3u);
  EXPECT_DOUBLE_EQ(h.session.PausedUntil(), 2.0);
  ASSERT_TRUE(h.Feed({}, 2.0));
  EXPECT_EQ(h.Answers().size(), 1u);
  // A quiet second in between: a new burst starts a new count.
  ASSERT_TRUE(h.Feed(lobbyEnters(4), 4.0));
  EXPECT_EQ(h.Answers().size(), 3u);
  ASSERT_TRUE(h.Feed({}, 5.0));
  EXPECT_EQ(h.Answers().size(), 1u);
  EXPECT_EQ(h.session.state(), Session::State::Lobby);
  // At the bound for more than two seconds in a row: cut off.
  ASSERT_TRUE(h.Feed(lobbyEnters(12), 7.0));
  ASSERT_TRUE(h.Feed({}, 8.0));
  EXPECT_FALSE(h.Feed({}, 9.0));
  EXPECT_NE(h.session.CloseReason().find("more than 3 packets a second for 2 s"), std::string::npos)
      << h.session.CloseReason();
}

TEST(ServerSession, SignInIdsAreStoredKeyedAndUnkeyedOnesMoveToTheKeyedFormAtSignIn) {
  Harness h;
  IdSecret secret{};
  for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<unsigned char>(i * 7 + 1);
  h.context.idSecret = &secret;
  // An account of an older database: its id stored unkeyed.
  NewAccount old;
  old.login = MakeLoginKey(2, "old-guest");
  old.nickname = old.nicknameKey = "oldone";
  old.nationCode = "KR";
  old.gameMoney = 10;
  const CreateResult created = h.storage->CreateAccount(old);
  ASSERT_EQ(created.status, StoreStatus::Ok);
  CS_ENCRYPT_KEY_REQ key;
  key.iClientPacketVersion = 1;
  ASSERT_TRUE(h.Feed(h.Packet(key)));
  h.key = kKey;
  CS_LOGIN_REQ login;
  login.bFlatformType = 2;
  login.szFlatformId = "old-guest";
  ASSERT_TRUE(h.Feed(h.Packet(login)));
  ASSERT_EQ(h.session.state(), Session::State::Lobby);
  EXPECT_EQ(h.session.uid(), created.uid);
  EXPECT_FALSE(h.storage->FindLogin(MakeLoginKey(2, "old-guest"))) << "the unkeyed row is gone";
  EXPECT_EQ(h.storage->FindLogin(MakeLoginKey(2, "old-guest", &secret)), created.uid);
  // The keyed hash is not the unkeyed one, and another secret gives another hash.
  IdSecret other = secret;
  other[0] ^= 1;
  EXPECT_NE(MakeLoginKey(2, "old-guest", &secret), MakeLoginKey(2, "old-guest"));
  EXPECT_NE(MakeLoginKey(2, "old-guest", &secret), MakeLoginKey(2, "old-guest", &other));
}

TEST(ServerSession, TheIdSecretIsMadeOnceReadableByItsOwnerOnlyAndAWrongFileIsRefused) {
  test_support::TempDir dir;
  const auto path = IdSecretPath(dir / "server.db");
  EXPECT_EQ(path.filename(), "server.db.idkey");
  std::string error;
  const auto first = LoadOrCreateIdSecret(path, &error);
  ASSERT_TRUE(first) << error;
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto again = LoadOrCreateIdSecret(path, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*first, *again);
  const auto elsewhere = LoadOrCreateIdSecret(dir / "other.idkey", &error);
  ASSERT_TRUE(elsewhere);
  EXPECT_NE(*first, *elsewhere);
  std::ofstream(dir / "short.idkey") << "too short";
  EXPECT_FALSE(LoadOrCreateIdSecret(dir / "short.idkey", &error));
  EXPECT_NE(error.find("32-byte"), std::string::npos) << error;
}

}  // namespace

namespace {

// Every request of the message list has a line in the session's dispatch table: before the key
// exchange each one but the key request is refused by its line's states, not as an unserved id.
TEST(ServerSession, EveryRequestOfTheMessageListHasADispatchLine) {
  int routed = 0;
  wire::ForEachType(wire::ClientMessages{}, [&](auto type) {
    using M = typename decltype(type)::type;
    if constexpr (!std::is_same_v<M, CS_ENCRYPT_KEY_REQ>) {
      Harness h;
      EXPECT_FALSE(h.Feed(h.Packet(M{})));
      EXPECT_EQ(h.session.CloseReason(),
                std::string(wire::C2SName(M::kPacketId)) + " is not allowed while waiting for the key request");
      ++routed;
    }
  });
  EXPECT_EQ(routed, 33);
  // An id of the list without a body or a handler is not served.
  Harness h;
  const auto p = PacketAssembler::AssemblePacket(ToWire(C2S::CS_CLIENT_ALIVE_SND), 1, 0, CS_LOBBY_ENTER_REQ{});
  EXPECT_FALSE(h.Feed(Bytes(p->bytes().begin(), p->bytes().end())));
  EXPECT_EQ(h.session.CloseReason(), "CS_CLIENT_ALIVE_SND is not served while waiting for the key request");
}

}  // namespace
