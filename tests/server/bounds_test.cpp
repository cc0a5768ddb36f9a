// The bounds that keep one client from harming others, and that never punish an honest one, on the
// real ludo-server: late devices play whole matches, fast clients are slowed rather than cut,
// connections that do not sign in are swept and bounded per address, the content server serves
// while slow clients trickle, computer matches pay within their limits, and friend room numbers
// cannot be guessed for free.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "server/match_client.h"
#include "server/match_settings_copy.h"
#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

std::vector<std::string> Flags(std::vector<std::string> more = {}) {
  std::vector<std::string> flags = {"--turn-seconds", "0.4", "--grace-seconds", "0.1", "--turn-next-seconds", "1",
                                    "--load-seconds", "1", "--auto-seconds", "0"};
  flags.insert(flags.end(), more.begin(), more.end());
  return flags;
}

// The board zone of a player order in a two-player match.
int Zone2(uint8_t order) { return order == 1 ? 1 : 3; }

// Waits until the server's log holds `text` (the log is written as things happen).
bool LogShows(const ServerProcess& server, const std::string& text, std::chrono::seconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (server.LogText().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A device on auto-play that keeps answering late: every roll after the server has thrown its die,
// every marker choice after the server has moved the marker, and the end of the match's turns even
// after the match is over.
struct LateDevice {
  MatchClient& client;
  uint8_t order = 0;
  int zone = 0;
  bool over = false;
  int lateMessages = 0;
  std::vector<SC_GAME_PLAYER_FINISH> finishes;

  bool Step(std::chrono::milliseconds timeout = 50ms) {
    auto p = client.Next(timeout);
    if (!p) return false;
    switch (static_cast<S2C>(p->header.pktId)) {
      case S2C::SC_GAME_DICE_RESULT: {
        SC_GAME_DICE_RESULT m;
        wire::ParseBody(p->bytes, m);
        if (m.byPlayerOrder == order) {
          CS_GAME_DICE_ROLL roll;
          roll.byDiceGague = 1;  // the tap the device took during auto-play
          client.Send(roll);
          roll.byDiceGague = 0;  // and its own timer running out behind the server
          client.Send(roll);
          lateMessages += 2;
        }
        break;
      }
      case S2C::SC_GAME_MARKER_MOVE: {
        SC_GAME_MARKER_MOVE m;
        wire::ParseBody(p->bytes, m);
        if (m.byMarkerIndex / 10 == zone) {
          CS_GAME_SELECT_MARKER sel;
          sel.byMarkerIndex = m.byMarkerIndex;
          client.Send(sel);
          ++lateMessages;
        }
        break;
      }
      case S2C::SC_GAME_TURN_FINISH: {
        SC_GAME_TURN_FINISH m;
        wire::ParseBody(p->bytes, m);
        CS_GAME_TURN_NEXT next;
        next.byPlayerOrder = m.byPlayerOrder;
        next.iCheckCode = m.iCheckCode;
        client.Send(next);
        break;
      }
      case S2C::SC_GAME_PLAYER_FINISH: {
        SC_GAME_PLAYER_FINISH m;
        wire::ParseBody(p->bytes, m);
        finishes.push_back(m);
        break;
      }
      case S2C::SC_GAME_OVER:
        over = true;
        break;
      default:
        break;
    }
    return true;
  }
};

// Two devices that answer every turn late play a match to its end; with three offences allowed, none
// of the late answers may count.
void PlayWithLateDevices(bool autoPlay, const std::string& prefix) {
  ServerProcess server(Flags({"--max-offences", "3"}));
  MatchClient a(server.channelPort(), prefix + "-a"), b(server.channelPort(), prefix + "-b");
  a.SignIn();
  b.SignIn();
  for (MatchClient* c : {&a, &b}) {
    ASSERT_TRUE(c->Queue(0, 2));
    ASSERT_EQ(c->WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  }
  std::vector<std::unique_ptr<LateDevice>> devices;
  for (MatchClient* c : {&a, &b}) {
    const auto start = c->WaitFor<SC_ROOM_GAME_START>();
    ASSERT_TRUE(start);
    auto d = std::make_unique<LateDevice>(LateDevice{*c});
    const auto room = c->Taken<SC_ROOM_INFO_SND>();
    ASSERT_TRUE(room);
    for (const auto& u : room->lstPlayerInfos) {
      if (u.iUid == c->uid()) d->order = u.byPlayerOrder;
    }
    for (const auto& z : start->zoneInfoList) {
      if (z.byPlayerOrder == d->order) d->zone = z.byZoneIndex;
    }
    ASSERT_NE(d->zone, 0);
    ASSERT_TRUE(c->Send(CS_GAME_LOAD_FIN{}));
    if (autoPlay) {
      CS_GAME_DICE_AUTO_ROLL autoOn;
      autoOn.byOnOff = 1;
      ASSERT_TRUE(c->Send(autoOn));
    }
    devices.push_back(std::move(d));
  }
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!(devices[0]->over && devices[1]->over) && std::chrono::steady_clock::now() < deadline) {
    for (auto& d : devices) {
      if (!d->over) d->Step(20ms);
    }
  }
  for (auto& d : devices) {
    EXPECT_TRUE(d->over) << "order " << int(d->order) << " saw no end of the match";
    EXPECT_FALSE(d->finishes.empty());
    // Late answers to a match that has just ended do not count either; the device is still served.
    CS_GAME_DICE_ROLL roll;
    roll.byDiceGague = 1;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(d->client.Send(roll));
    ASSERT_TRUE(d->client.Send(CS_LOBBY_ENTER_REQ{}));
    EXPECT_TRUE(d->client.WaitFor<SC_LOBBY_ENTER_RES>()) << "order " << int(d->order) << " was cut off";
  }
  // Without auto-play one turn of sixes and time-outs can end the match: at least that turn was late.
  EXPECT_GE(devices[0]->lateMessages + devices[1]->lateMessages, autoPlay ? 20 : 2) << "the devices answered late";
  EXPECT_EQ(server.LogText().find("out of place"), std::string::npos) << server.LogText().substr(0, 4000);
}

TEST(ServerBounds, DevicesThatAnswerLateOnAutoPlayAWholeMatchAndAreNeverCutOff) { PlayWithLateDevices(true, "late"); }

// Without auto-play every late answer comes after the server's time-out: the players lose their wait
// points and give up, as the rules say, but their devices stay connected and see the end.
TEST(ServerBounds, DevicesThatAnswerAfterEveryTimeOutSeeTheMatchEndAndAreNeverCutOff) {
  PlayWithLateDevices(false, "slow");
}

TEST(ServerBounds, OnAutoPlayTheServerThrowsAndChoosesWhateverTheDeviceSends) {
  // The server waits a while before it plays an auto-play turn: the device's own taps come first.
  ServerProcess server(Flags({"--auto-seconds", "0.3", "--turn-seconds", "5"}));
  MatchClient a(server.channelPort(), "tap-a"), b(server.channelPort(), "tap-b");
  a.SignIn();
  b.SignIn();
  for (MatchClient* c : {&a, &b}) {
    ASSERT_TRUE(c->Queue(0, 2));
    ASSERT_EQ(c->WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  }
  std::map<MatchClient*, uint8_t> order;
  for (MatchClient* c : {&a, &b}) {
    ASSERT_TRUE(c->WaitFor<SC_ROOM_GAME_START>());
    const auto room = c->Taken<SC_ROOM_INFO_SND>();
    ASSERT_TRUE(room);
    for (const auto& u : room->lstPlayerInfos) {
      if (u.iUid == c->uid()) order[c] = u.byPlayerOrder;
    }
    ASSERT_TRUE(c->Send(CS_GAME_LOAD_FIN{}));
  }
  CS_GAME_DICE_AUTO_ROLL autoOn;
  autoOn.byOnOff = 1;
  ASSERT_TRUE(a.Send(autoOn));
  ASSERT_EQ(a.WaitFor<SC_GAME_DICE_AUTO_ROLL>()->byError, 0);
  // Both devices tap everything offered to them at once; only b's taps may count.
  int autoResults = 0, autoMoves = 0;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((autoResults < 3 || autoMoves < 1) && std::chrono::steady_clock::now() < deadline) {
    for (MatchClient* c : {&a, &b}) {
      const auto p = c->Next(20ms);
      if (!p) continue;
      switch (static_cast<S2C>(p->header.pktId)) {
        case S2C::SC_GAME_TURN_DICE_READY: {
          SC_GAME_TURN_DICE_READY m;
          ASSERT_TRUE(wire::ParseBody(p->bytes, m).ok);
          if (m.byPlayerOrder != order[c]) break;
          CS_GAME_DICE_ROLL roll;
          roll.byDiceGague = 1;
          c->Send(roll);
          break;
        }
        case S2C::SC_GAME_SELECT_MARKER: {
          SC_GAME_SELECT_MARKER m;
          ASSERT_TRUE(wire::ParseBody(p->bytes, m).ok);
          if (m.byPlayerOrder != order[c]) break;
          for (const MARKER_INFO& info : m.lstMarkers) {
            if (!info.enableSelect) continue;
            CS_GAME_SELECT_MARKER sel;
            sel.byMarkerIndex = info.byMarkerIndex;
            c->Send(sel);
            break;
          }
          break;
        }
        case S2C::SC_GAME_DICE_RESULT: {
          if (c != &a) break;
          SC_GAME_DICE_RESULT m;
          ASSERT_TRUE(wire::ParseBody(p->bytes, m).ok);
          if (m.byPlayerOrder == order[&a]) {
            EXPECT_EQ(m.isServerProc, 1) << "the device's tap was taken on auto-play";
            ++autoResults;
          } else {
            EXPECT_EQ(m.isServerProc, 0) << "the other device's own roll";
          }
          break;
        }
        case S2C::SC_GAME_MARKER_MOVE: {
          if (c != &a) break;
          SC_GAME_MARKER_MOVE m;
          ASSERT_TRUE(wire::ParseBody(p->bytes, m).ok);
          if (m.byMarkerIndex / 10 == Zone2(order[&a])) {
            EXPECT_EQ(m.isServerProc, 1) << "the device's choice was taken on auto-play";
            ++autoMoves;
          }
          break;
        }
        case S2C::SC_GAME_TURN_FINISH: {
          SC_GAME_TURN_FINISH m;
          ASSERT_TRUE(wire::ParseBody(p->bytes, m).ok);
          CS_GAME_TURN_NEXT next;
          next.byPlayerOrder = m.byPlayerOrder;
          next.iCheckCode = m.iCheckCode;
          c->Send(next);
          break;
        }
        default:
          break;
      }
    }
  }
  EXPECT_GE(autoResults, 3);
  EXPECT_GE(autoMoves, 1);
}

TEST(ServerBounds, AClientFasterThanThePacketBoundIsSlowedAndEveryRequestAnswered) {
  ServerProcess server({"--max-packets-per-second", "200"});
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(2, "fast-honest");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 1);
  ASSERT_TRUE(c.Register(2, "fast-honest", "FastHonest"));
  ASSERT_TRUE(c.Expect<SC_USER_GAME_INFO>());
  ASSERT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
  // 500 requests in one burst: two and a half seconds' worth at the bound.
  Bytes burst;
  for (int i = 0; i < 500; ++i) {
    const Bytes p = WireClient::Assemble(CS_LOBBY_ENTER_REQ::kPacketId, CS_LOBBY_ENTER_REQ{}, c.key(), i + 10);
    burst.insert(burst.end(), p.begin(), p.end());
  }
  ASSERT_TRUE(c.SendRaw(burst));
  int answered = 0;
  while (answered < 500 && c.Expect<SC_LOBBY_ENTER_RES>(3s)) ++answered;
  EXPECT_EQ(answered, 500);
  EXPECT_FALSE(c.closed());
  EXPECT_EQ(server.LogText().find("cut off"), std::string::npos);
}

TEST(ServerBounds, ConnectionsThatTrickleBytesAreSweptAtTheSignInDeadlineWhileOthersSignIn) {
  ServerProcess server({"--sign-in-seconds", "0.5", "--max-unsigned-per-address", "0"});
  // The first bytes of a key request, one every 50 ms on each of 20 connections: each byte is
  // activity, none completes a packet.
  const Bytes key = WireClient::Assemble(CS_ENCRYPT_KEY_REQ::kPacketId, CS_ENCRYPT_KEY_REQ{}, 0);
  std::vector<std::unique_ptr<WireClient>> tricklers;
  for (int i = 0; i < 20; ++i) tricklers.push_back(std::make_unique<WireClient>(server.channelPort()));
  // A client signs in meanwhile, and is served.
  WireClient good(server.channelPort());
  ASSERT_TRUE(good.KeyExchange());
  ASSERT_TRUE(good.Login(2, "punctual"));
  ASSERT_TRUE(good.Register(2, "punctual", "Punctual"));
  ASSERT_TRUE(good.Expect<SC_USER_GAME_INFO>());
  ASSERT_TRUE(good.Expect<SC_USER_MONEY_INFO>());
  std::size_t sent = 0;
  std::size_t open = tricklers.size();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (open > 0 && std::chrono::steady_clock::now() < deadline && sent + 1 < key.size()) {
    open = 0;
    for (auto& t : tricklers) {
      if (t->closed()) continue;
      if (t->SendRaw(std::span(key).subspan(sent, 1)) && !t->WaitClosed(0ms)) ++open;
    }
    ++sent;
    if (open > 0) tricklers.front()->WaitClosed(50ms);
    EXPECT_TRUE(good.EnterLobby()) << "the signed-in client was not served";
  }
  for (auto& t : tricklers) EXPECT_TRUE(t->WaitClosed(2s));
  EXPECT_LT(sent + 1, key.size()) << "the tricklers ran out of bytes before the sweep";
  EXPECT_TRUE(LogShows(server, "not signed in within 0.5 s of opening"));
  // A session that signed in is not swept.
  EXPECT_TRUE(good.EnterLobby());
}

TEST(ServerBounds, AConnectionLeftAtTheRegistrationFormIsClosedAfterALongSilence) {
  ServerProcess server({"--registration-idle", "0.5"});
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(2, "never-registers");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 1) << "no account: the registration form";
  EXPECT_TRUE(c.WaitClosed(5s));
  EXPECT_TRUE(LogShows(server, "no registration within 0.5 s of silence"));
}

TEST(ServerBounds, ConnectionsOfOneAddressNotSignedInAreBounded) {
  ServerProcess server({"--max-unsigned-per-address", "3"});
  std::vector<std::unique_ptr<WireClient>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(std::make_unique<WireClient>(server.channelPort()));
    ASSERT_TRUE(waiting.back()->KeyExchange()) << i;
  }
  // The fourth is closed at once.
  WireClient fourth(server.channelPort());
  EXPECT_TRUE(fourth.WaitClosed(5s));
  // One of the three signs in: a place is free again.
  ASSERT_TRUE(waiting[0]->Login(2, "bounded"));
  ASSERT_TRUE(waiting[0]->Register(2, "bounded", "Bounded"));
  WireClient fifth(server.channelPort());
  EXPECT_TRUE(fifth.KeyExchange());
  // And one that goes away frees its place too.
  waiting[1].reset();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  bool accepted = false;
  while (!accepted && std::chrono::steady_clock::now() < deadline) {
    WireClient sixth(server.channelPort());
    accepted = sixth.KeyExchange(1).has_value();
  }
  EXPECT_TRUE(accepted);
}

// One HTTP request over a fresh connection, read until the server closes it (at most five seconds);
// empty when nothing came.
std::string HttpExchange(uint16_t port, const std::string& request) {
  WireClient c(port);
  if (!c.SendRaw(std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()))) return {};
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{c.fd(), POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(c.fd(), buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

TEST(ServerBounds, OutOfDescriptorsAcceptPausesAndGoesOnOnceSomeAreFree) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime in the server needs descriptors of its own for its checks (it reads the
  // memory map) and aborts the process when there are none.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  ServerProcess server({"--max-unsigned-per-address", "0"});
  // Leave the running server five descriptors more than it holds.
  const std::filesystem::path fds = "/proc/" + std::to_string(server.pid()) + "/fd";
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max =
      static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator(fds), {}) + 5);
  ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
  std::vector<std::unique_ptr<WireClient>> many;
  ASSERT_TRUE(server.Running());
  for (int i = 0; i < 30; ++i) many.push_back(std::make_unique<WireClient>(server.channelPort()));
  ASSERT_TRUE(LogShows(server, "accepting pauses")) << server.LogText();
  // Once the connections go, their descriptors are free and a client is served again.
  many.clear();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  bool served = false;
  while (!served && std::chrono::steady_clock::now() < deadline) {
    WireClient c(server.channelPort());
    served = c.KeyExchange(1).has_value();
  }
  EXPECT_TRUE(served);
  // One warning for the whole episode, not one per failed accept.
  const std::string log = server.LogText();
  std::size_t warnings = 0;
  for (std::size_t at = log.find("accepting pauses"); at != std::string::npos; at = log.find("accepting pauses", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u);
  EXPECT_TRUE(server.Running());
}

// A socket that sends the start of a request head and then one byte at a time.
class Trickler {
 public:
  explicit Trickler(uint16_t port) : m_client(std::make_unique<WireClient>(port)) {
    const std::string start = "GET /Status/Android_game_status.xml HTTP/1.1\r\nHost: x\r\n";
    m_client->SendRaw(std::span(reinterpret_cast<const uint8_t*>(start.data()), start.size()));
  }
  // One more header byte; false once the server has closed the connection.
  bool Drip() {
    if (m_closed) return false;
    const uint8_t byte = 'X';
    m_closed = !m_client->SendRaw(std::span(&byte, 1)) || m_client->WaitClosed(0ms);
    return !m_closed;
  }

 private:
  std::unique_ptr<WireClient> m_client;
  bool m_closed = false;
};

TEST(ServerBounds, TheContentServerServesWhileAHundredClientsTrickleTheirHeadsAndDropsThemAtTheDeadline) {
  ServerProcess server({"--http-head-seconds", "1.5"});
  std::vector<std::unique_ptr<Trickler>> slow;
  for (int i = 0; i < 100; ++i) slow.push_back(std::make_unique<Trickler>(server.httpPort()));
  for (auto& t : slow) t->Drip();
  // A normal client is served meanwhile, more than once.
  for (int i = 0; i < 3; ++i) {
    const std::string answer =
        HttpExchange(server.httpPort(), "GET /Status/Android_game_status.xml HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << "request " << i << ": " << answer;
    EXPECT_NE(answer.find("<ChannelServer>"), std::string::npos) << "request " << i;
  }
  // Every trickler is dropped once its head has taken too long, however it keeps sending.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::size_t open = slow.size();
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    open = 0;
    for (auto& t : slow) open += t->Drip() ? 1 : 0;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(open, 0u);
  // A head larger than the bound is refused.
  const std::string big = HttpExchange(
      server.httpPort(), "GET /Status/Android_game_status.xml HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n");
  EXPECT_EQ(big.substr(0, 12), "HTTP/1.1 431") << big;
}

TEST(ServerBounds, ComputerMatchesPayOncePerStartNeverTooSoonAndUpToTheDailyNumber) {
  {
    // The shipped table: a computer match lasts at least a minute.
    ServerProcess server(Flags());
    MatchClient a(server.channelPort(), "com-soon");
    a.SignIn();
    const int32_t coins = a.coins();
    ASSERT_TRUE(a.Send(CS_PLAY_COM_START{}));
    ASSERT_EQ(a.WaitFor<SC_PLAY_COM_START_RES>()->sErrorCode, 0);
    CS_PLAY_COM_END end;
    end.byPlayerCount = 4;
    end.byRank = 1;
    ASSERT_TRUE(a.Send(end));
    const auto res = a.WaitFor<SC_PLAY_COM_END_RES>();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->sErrorCode, 0) << "answered as usual: the device shows its result";
    EXPECT_EQ(res->iRewardGameMoney, 0);
    EXPECT_EQ(res->iGameMoney, coins);
  }
  test_support::TempDir dir;
  const auto resources =
      ResourcesWithMatchSettings(dir, {{"ComputerMinSeconds", "0"}, {"ComputerPaidPerDay", "2"}});
  ServerProcess server(Flags({"--resources", resources.string()}));
  MatchClient a(server.channelPort(), "com-daily");
  a.SignIn();
  const int32_t coins = a.coins();
  auto play = [&](int starts) {
    for (int i = 0; i < starts; ++i) {
      EXPECT_TRUE(a.Send(CS_PLAY_COM_START{}));
      EXPECT_EQ(a.WaitFor<SC_PLAY_COM_START_RES>()->sErrorCode, 0);
    }
    CS_PLAY_COM_END end;
    end.byPlayerCount = 4;
    end.byRank = 1;
    EXPECT_TRUE(a.Send(end));
    return a.WaitFor<SC_PLAY_COM_END_RES>();
  };
  // Two starts, one open match: one end pays, a second end does not.
  auto res = play(2);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->iRewardGameMoney, 100);
  res = play(0);
  ASSERT_TRUE(res);
  EXPECT_NE(res->sErrorCode, 0) << "a second end of the same start";
  res = play(1);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->iRewardGameMoney, 100);
  // Past the daily number: answered, not paid.
  res = play(1);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->sErrorCode, 0);
  EXPECT_EQ(res->iRewardGameMoney, 0);
  EXPECT_EQ(res->iGameMoney, coins + 200);
  EXPECT_EQ(res->iWinCountAI, 3) << "the match itself is recorded";
}

TEST(ServerBounds, GuessingFriendRoomNumbersCountsAsOffences) {
  ServerProcess server(Flags({"--max-offences", "3"}));
  MatchClient host(server.channelPort(), "room-host"), guesser(server.channelPort(), "room-guesser");
  host.SignIn();
  guesser.SignIn();
  CS_ROOM_MAKE_REQ make;
  make.iBetMoney = 0;
  make.byMaxPlayer = 2;
  ASSERT_TRUE(host.Send(make));
  ASSERT_EQ(host.WaitFor<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
  const auto info = host.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(info);
  CS_ROOM_JOIN_REQ join;
  for (int32_t guess : {info->iRoomNumber + 1, info->iRoomNumber + 2}) {
    join.iRoomNumber = guess;
    ASSERT_TRUE(guesser.Send(join));
    const auto res = guesser.WaitFor<SC_ROOM_JOIN_RES>();
    ASSERT_TRUE(res) << guess;
    EXPECT_NE(res->sErrorCode, 0);
  }
  // The right number still joins; the third wrong one cuts the guesser off.
  join.iRoomNumber = info->iRoomNumber;
  ASSERT_TRUE(guesser.Send(join));
  ASSERT_EQ(guesser.WaitFor<SC_ROOM_JOIN_RES>()->sErrorCode, 0);
  ASSERT_TRUE(guesser.Send(CS_ROOM_EXIT_REQ{}));
  ASSERT_TRUE(guesser.WaitFor<SC_ROOM_MATCH_EXIT_RES>());
  join.iRoomNumber = info->iRoomNumber + 3;
  guesser.Send(join);
  EXPECT_TRUE(guesser.WaitClosed());
  EXPECT_TRUE(LogShows(server, "3 messages out of place (last: friend room"));
}

TEST(ServerBounds, TheSignInIdKeyIsMadeBesideTheDatabaseForItsOwnerOnly) {
  ServerProcess server;
  MatchClient a(server.channelPort(), "keyed-guest");
  a.SignIn();
  std::filesystem::path key = server.databasePath();
  key += ".idkey";
  struct stat info {};
  ASSERT_EQ(::stat(key.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // The same key after a restart: the guest signs in to the same account.
  const int32_t uid = a.uid();
  server.Stop();
  server.Start();
  MatchClient again(server.channelPort(), "keyed-guest");
  EXPECT_EQ(again.SignIn(), uid);
}

}  // namespace
