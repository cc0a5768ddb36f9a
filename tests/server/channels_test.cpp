// Several channels of one game on one PostgreSQL database, on the real ludo-server: each channel is
// listed in the served configuration while its heartbeat lasts and leaves the list when it stops or
// dies; one account is signed in once across channels (a sign-in on one closes the session on the
// other); friends on different channels see requests, answers, removals and invitations at once and
// each other's presence. Skipped with a message when PostgreSQL's server binaries are not installed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cluster/channel_list.h"
#include "storage/channel_directory.h"
#include "storage/open_storage.h"
#include "server/served_config_fetch.h"
#include "server/wire_client.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

using namespace servertest;
using test_support::PostgresCluster;
using test_support::ServerProcess;

std::vector<std::string> Channel(const PostgresCluster& pg, const std::string& db, int id, const std::string& name) {
  return {"--db", db, "--id-key", pg.IdKeyPath(), "--channel-id", std::to_string(id), "--channel-name", name,
          "--channel-heartbeat-seconds", "0.2"};
}

std::string ServedConfig(uint16_t httpPort) { return FetchServedConfig(httpPort); }

std::string Entry(int id, const std::string& name, uint16_t port) {
  return "<ChannelInfo><serverName>" + name + "</serverName><serverid>" + std::to_string(id) +
         "</serverid><ip>127.0.0.1</ip><port>" + std::to_string(port) + "</port><active>true</active></ChannelInfo>";
}

// Enters the lobby, reading past the pushes that came before its answer.
bool InLobby(WireClient& c) {
  if (!c.Send(CS_LOBBY_ENTER_REQ{})) return false;
  for (int i = 0; i < 20; ++i) {
    const auto p = c.Receive();
    if (!p) return false;
    if (p->header.pktId == SC_LOBBY_ENTER_RES::kPacketId) return true;
  }
  return false;
}

// Polls until the condition holds (true) or 15 s have passed (false).
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

TEST(ChannelList, IsPutIntoTheRecordOnceAndEscaped) {
  const std::string record = "<ConfigXmlData>\n  <ChannelServer>h</ChannelServer>\n</ConfigXmlData>\n";
  const std::string once = server::XmlWithChannelList(record, {{3, "A<&>", "10.0.0.1", 7003}});
  EXPECT_NE(once.find("<ChannelInfo><serverName>A&lt;&amp;&gt;</serverName><serverid>3</serverid><ip>10.0.0.1</ip>"
                      "<port>7003</port><active>true</active></ChannelInfo>"),
            std::string::npos)
      << once;
  EXPECT_LT(once.find("<ChannelList>"), once.find("</ConfigXmlData>"));
  const std::string again = server::XmlWithChannelList(once, {});
  EXPECT_EQ(again.find("<ChannelInfo>"), std::string::npos) << again;
  EXPECT_EQ(again.find("<ChannelList>"), again.rfind("<ChannelList>"));  // replaced, not added twice
  EXPECT_NE(again.find("<ChannelServer>h</ChannelServer>"), std::string::npos);
}

TEST(ServerChannels, AChannelNeedsAPostgresDatabase) {
  test_support::TempDir dir;
  const std::string command = std::string(LUDO_SERVER_BINARY) + " --channel-id 1 --db " + (dir / "x.db").string() +
                              " --listen 127.0.0.1:0 --http off > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(ServerChannels, LiveChannelsAreListedAndLeaveTheListWhenTheyStopOrDie) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta & Co"));
  const std::string alpha = Entry(1, "Alpha", a.channelPort());
  const std::string beta = Entry(2, "Beta &amp; Co", b.channelPort());
  // Either content server lists both, in channel order.
  for (const uint16_t http : {a.httpPort(), b.httpPort()}) {
    ASSERT_TRUE(Eventually([&] {
      const std::string xml = ServedConfig(http);
      return xml.find(alpha) != std::string::npos && xml.find(beta) != std::string::npos;
    })) << ServedConfig(http);
    const std::string xml = ServedConfig(http);
    EXPECT_LT(xml.find(alpha), xml.find(beta));
    EXPECT_NE(xml.find("<ChannelServer>"), std::string::npos);  // what older clients read stays
  }
  // A channel killed outright stops its heartbeat and drops out.
  b.Kill();
  EXPECT_TRUE(Eventually([&] { return ServedConfig(a.httpPort()).find("<serverid>2<") == std::string::npos; }))
      << ServedConfig(a.httpPort());
  EXPECT_NE(ServedConfig(a.httpPort()).find(alpha), std::string::npos);
  // Started again (on a new port) it is back; stopped cleanly it leaves.
  b.Start();
  const std::string betaAgain = Entry(2, "Beta &amp; Co", b.channelPort());
  EXPECT_TRUE(Eventually([&] { return ServedConfig(a.httpPort()).find(betaAgain) != std::string::npos; }))
      << ServedConfig(a.httpPort());
  EXPECT_EQ(b.Stop(), 0);
  EXPECT_TRUE(Eventually([&] { return ServedConfig(a.httpPort()).find("<serverid>2<") == std::string::npos; }));
  EXPECT_NE(b.LogText().find("channel 2 \"Beta & Co\" registered"), std::string::npos) << b.LogText();
}

TEST(ServerChannels, OneAccountIsSignedInOnceAcrossChannels) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));

  WireClient onA(a.channelPort());
  ASSERT_TRUE(onA.KeyExchange());
  ASSERT_EQ(onA.Login(kGuest, "roamer")->sErrorCode, 1);
  const auto reg = onA.Register(kGuest, "roamer", "Roamer");
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->sErrorCode, 0);
  // Another account on A is not touched by the roamer's moves.
  WireClient bystander(a.channelPort());
  ASSERT_TRUE(bystander.KeyExchange());
  ASSERT_EQ(bystander.Login(kGuest, "stayer")->sErrorCode, 1);
  ASSERT_EQ(bystander.Register(kGuest, "stayer", "Stayer")->sErrorCode, 0);

  // The same guest signs in on B: one account, and A closes its older session.
  WireClient onB(b.channelPort());
  ASSERT_TRUE(onB.KeyExchange());
  const auto login = onB.Login(kGuest, "roamer");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 0);
  EXPECT_EQ(login->userBasicInfo.iUid, reg->userBasicInfo.iUid);
  EXPECT_TRUE(onA.WaitClosed());
  EXPECT_TRUE(Eventually([&] { return a.LogText().find("signed in on channel 2") != std::string::npos; }));
  EXPECT_FALSE(onB.closed());
  // And back on A: now B's session goes.
  WireClient again(a.channelPort());
  ASSERT_TRUE(again.KeyExchange());
  ASSERT_EQ(again.Login(kGuest, "roamer")->sErrorCode, 0);
  EXPECT_TRUE(onB.WaitClosed());
  EXPECT_TRUE(InLobby(again));
  EXPECT_TRUE(InLobby(bystander)) << "another account's session stays open";
}

// The database closes every connection (a restart): the channels connect again, listen again at
// their next heartbeat, and a sign-in on one still closes the session on the other.
TEST(ServerChannels, SignInsStillCrossChannelsAfterTheDatabaseDroppedTheConnections) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  {
    WireClient c(a.channelPort());
    ASSERT_TRUE(c.KeyExchange());
    ASSERT_EQ(c.Login(kGuest, "survivor")->sErrorCode, 1);
    ASSERT_EQ(c.Register(kGuest, "survivor", "Survivor")->sErrorCode, 0);
  }
  ASSERT_EQ(pg.Psql("postgres", "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                                "'ludo_test_1' AND pid <> pg_backend_pid()"),
            0)
      << pg.Output();
  for (ServerProcess* server : {&a, &b}) {
    EXPECT_TRUE(Eventually([&] { return server->LogText().find("channel directory: connected again") != std::string::npos; }))
        << server->LogText();
  }
  WireClient onA(a.channelPort());
  ASSERT_TRUE(onA.KeyExchange());
  ASSERT_EQ(onA.Login(kGuest, "survivor")->sErrorCode, 0);
  WireClient onB(b.channelPort());
  ASSERT_TRUE(onB.KeyExchange());
  ASSERT_EQ(onB.Login(kGuest, "survivor")->sErrorCode, 0);
  EXPECT_TRUE(onA.WaitClosed());
  EXPECT_TRUE(InLobby(onB));
}

// A guest signed in and in the lobby on one channel.
struct Guest {
  std::unique_ptr<WireClient> client;
  int32_t uid = 0;
};

Guest NewGuest(uint16_t port, const std::string& id, const std::string& nickname) {
  Guest g;
  g.client = std::make_unique<WireClient>(port);
  EXPECT_TRUE(g.client->KeyExchange());
  const auto login = g.client->Login(kGuest, id);
  EXPECT_TRUE(login && login->sErrorCode == 1);
  const auto reg = g.client->Register(kGuest, id, nickname, "KR", 4);
  EXPECT_TRUE(reg && reg->sErrorCode == 0);
  if (reg) g.uid = reg->userBasicInfo.iUid;
  EXPECT_TRUE(InLobby(*g.client));
  return g;
}

// A whole friends list (its pages up to the end message), reading past other messages before it.
std::optional<std::vector<BUDDY_INFO>> NextList(WireClient& c) {
  auto first = c.Next<SC_BUDDIES_LIST_INFO>();
  if (!first || first->isPagingStart != 1) return std::nullopt;
  std::vector<BUDDY_INFO> records(first->buddyInfoList.begin(), first->buddyInfoList.end());
  for (;;) {
    const auto p = c.Receive();
    if (!p) return std::nullopt;
    if (p->header.pktId == SC_BUDDIES_LIST_DONE::kPacketId) return records;
    SC_BUDDIES_LIST_INFO page;
    if (p->header.pktId != SC_BUDDIES_LIST_INFO::kPacketId || !wire::ParseBody(p->bytes, page).ok) return std::nullopt;
    records.insert(records.end(), page.buddyInfoList.begin(), page.buddyInfoList.end());
  }
}

std::optional<BUDDY_INFO> Record(const std::optional<std::vector<BUDDY_INFO>>& list, int32_t uid) {
  if (!list) return std::nullopt;
  for (const BUDDY_INFO& r : *list)
    if (r.iUid == uid) return r;
  return std::nullopt;
}

std::optional<std::vector<BUDDY_INFO>> AskList(Guest& g) {
  if (!g.client->Send(CS_BUDDIES_LIST_REQ{})) return std::nullopt;
  return NextList(*g.client);
}

// Makes a friend room; its number, 0 when refused.
int32_t MakeRoom(Guest& host, uint8_t players) {
  CS_ROOM_MAKE_REQ req;
  req.iBetMoney = 2;
  req.byMaxPlayer = players;
  req.byMyColor = 1;
  EXPECT_TRUE(host.client->Send(req));
  const auto res = host.client->Next<SC_ROOM_MAKE_RES>();
  if (!res || res->sErrorCode != 0) return 0;
  const auto info = host.client->Next<SC_ROOM_INFO_SND>();
  return info ? info->iRoomNumber : 0;
}

TEST(ServerChannels, FriendsOnTwoChannelsReachEachOtherAtOnceAndSeeEachOthersPresence) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  Guest amber = NewGuest(a.channelPort(), "amber", "Amber");
  Guest basil = NewGuest(b.channelPort(), "basil", "Basil");

  // A request from A arrives on B at once, as B's fresh list, with the requester connected on 1.
  CS_BUDDIES_REGIST_REQ ask;
  ask.iTargetUid = basil.uid;
  ASSERT_TRUE(amber.client->Send(ask));
  const auto asked = amber.client->Next<SC_BUDDIES_REGIST_RES>();
  ASSERT_TRUE(asked);
  ASSERT_EQ(asked->sErrorCode, 0);
  const auto request = Record(NextList(*basil.client), amber.uid);
  ASSERT_TRUE(request) << a.LogText() << b.LogText();
  EXPECT_EQ(request->bIsBuddyReq, 1);
  EXPECT_EQ(request->szNickname, "Amber");
  EXPECT_EQ(request->iConnectServerId, 1);

  // The answer on B reaches A at once: a friend, connected on channel 2, not playing.
  CS_BUDDIES_ACCEPT_REQ accept;
  accept.iTargetUid = amber.uid;
  accept.byAccept = 1;
  ASSERT_TRUE(basil.client->Send(accept));
  ASSERT_EQ(basil.client->Next<SC_BUDDIES_ACCEPT_RES>()->sErrorCode, 0);
  const auto accepted = Record(NextList(*amber.client), basil.uid);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->bIsBuddyReq, 0);
  EXPECT_EQ(accepted->iConnectServerId, 2);
  EXPECT_EQ(accepted->byPlayingGame, 0);

  // An invitation from a friend room on A reaches the friend on B.
  const int32_t room = MakeRoom(amber, 4);
  ASSERT_GE(room, 100000);
  CS_BUDDY_INVITE_REQ invite;
  invite.iTargetUid = basil.uid;
  ASSERT_TRUE(amber.client->Send(invite));
  const auto invited = amber.client->Next<SC_BUDDY_INVITE_RES>();
  ASSERT_TRUE(invited);
  EXPECT_EQ(invited->sErrorCode, 0);
  const auto card = basil.client->Next<SC_BUDDY_INVITE_SND>();
  ASSERT_TRUE(card) << b.LogText();
  EXPECT_EQ(card->iInviteUid, amber.uid);
  EXPECT_EQ(card->szNickname, "Amber");
  EXPECT_EQ(card->iRoomNumber, room);
  EXPECT_EQ(card->iBetIndex, 2);
  EXPECT_EQ(card->byMaxPlayer, 4);

  // The friend plays a match on B: A sees the friend in a match.
  Guest cedar = NewGuest(b.channelPort(), "cedar", "Cedar");
  const int32_t game = MakeRoom(basil, 2);
  ASSERT_GE(game, 100000);
  CS_ROOM_JOIN_REQ join;
  join.iRoomNumber = game;
  ASSERT_TRUE(cedar.client->Send(join));
  ASSERT_EQ(cedar.client->Next<SC_ROOM_JOIN_RES>()->sErrorCode, 0);
  ASSERT_TRUE(basil.client->Send(CS_ROOM_GAME_START_REQ{}));
  ASSERT_TRUE(basil.client->Next<SC_ROOM_GAME_START>()) << b.LogText();
  EXPECT_TRUE(Eventually([&] {
    const auto r = Record(AskList(amber), basil.uid);
    return r && r->byPlayingGame == 1 && r->iConnectServerId == 2;
  }));

  // A removal on A reaches B at once.
  CS_BUDDIES_DELETE_REQ remove;
  remove.iTargetUid = basil.uid;
  ASSERT_TRUE(amber.client->Send(remove));
  ASSERT_EQ(amber.client->Next<SC_BUDDIES_DELETE_RES>()->sErrorCode, 0);
  const auto after = NextList(*basil.client);
  ASSERT_TRUE(after);
  EXPECT_FALSE(Record(after, amber.uid));
}

TEST(ServerChannels, AFriendWhoLeavesAnotherChannelIsSeenDisconnected) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  Guest amber = NewGuest(a.channelPort(), "amber", "Amber");
  Guest basil = NewGuest(b.channelPort(), "basil", "Basil");
  CS_BUDDIES_REGIST_REQ ask;
  ask.iTargetUid = amber.uid;
  ASSERT_TRUE(basil.client->Send(ask));
  ASSERT_EQ(basil.client->Next<SC_BUDDIES_REGIST_RES>()->sErrorCode, 0);
  ASSERT_TRUE(NextList(*amber.client));
  CS_BUDDIES_ACCEPT_REQ accept;
  accept.iTargetUid = basil.uid;
  accept.byAccept = 1;
  ASSERT_TRUE(amber.client->Send(accept));
  ASSERT_EQ(amber.client->Next<SC_BUDDIES_ACCEPT_RES>()->sErrorCode, 0);
  ASSERT_EQ(Record(NextList(*basil.client), amber.uid)->iConnectServerId, 1);

  // The friend closes the connection on B, then B itself is killed with the friend signed in again:
  // in both cases A's list soon shows the friend not connected.
  basil.client.reset();
  EXPECT_TRUE(Eventually([&] {
    const auto r = Record(AskList(amber), basil.uid);
    return r && r->iConnectServerId == 0;
  }));
  WireClient again(b.channelPort());
  ASSERT_TRUE(again.KeyExchange());
  ASSERT_EQ(again.Login(kGuest, "basil")->sErrorCode, 0);
  EXPECT_TRUE(Eventually([&] {
    const auto r = Record(AskList(amber), basil.uid);
    return r && r->iConnectServerId == 2;
  }));
  b.Kill();
  EXPECT_TRUE(Eventually([&] {
    const auto r = Record(AskList(amber), basil.uid);
    return r && r->iConnectServerId == 0;
  }));
  // Invitations to a friend who is nowhere are refused as before.
  ASSERT_GE(MakeRoom(amber, 2), 100000);
  CS_BUDDY_INVITE_REQ invite;
  invite.iTargetUid = basil.uid;
  ASSERT_TRUE(amber.client->Send(invite));
  const auto refused = amber.client->Next<SC_BUDDY_INVITE_RES>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->sErrorCode, 27);
}

// A sign-in is told only to the channel that had the account, however many channels listen; a
// channel that has not yet seen the notice cannot take the account back with its heartbeat.
TEST(ChannelDirectory, ASignInIsToldOnlyToTheChannelThatHadTheAccount) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  std::string error;
  const auto one = server::ChannelDirectory::Open(db, &error, 1);
  ASSERT_TRUE(one) << error;
  const auto two = server::ChannelDirectory::Open(db, &error, 2);
  ASSERT_TRUE(two) << error;
  const auto three = server::ChannelDirectory::Open(db, &error, 3);
  ASSERT_TRUE(three) << error;
  constexpr int64_t kAge = 60000;
  ASSERT_TRUE(one->NotifySignIn(77, 1, "one"));
  ASSERT_TRUE(two->NotifySignIn(77, 2, "two"));  // the same account again, on channel 2
  std::vector<server::SignInNotice> toOne;
  EXPECT_TRUE(Eventually([&] {
    for (const auto& n : one->TakeNotices()) toOne.push_back(n);
    return !toOne.empty();
  }));
  ASSERT_EQ(toOne.size(), 1u);
  EXPECT_EQ(toOne[0].uid, 77);
  EXPECT_EQ(toOne[0].channelId, 2);
  // Channel 1's heartbeat before it closed its session leaves the account channel 2's.
  ASSERT_TRUE(one->SyncPresence("one", 1, {{77, 1, false}}, kAge));
  const auto seen = three->PresenceOf({77}, "three", kAge);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].channelId, 2);
  // Channel 3 heard nothing of either sign-in; a third one is told to channel 2 alone.
  EXPECT_TRUE(three->TakeNotices().empty());
  ASSERT_TRUE(three->NotifySignIn(77, 3, "three"));
  EXPECT_TRUE(Eventually([&] { return !two->TakeNotices().empty(); }));
  EXPECT_TRUE(one->TakeNotices().empty());
}

// A friend room number belongs to one process of the game: taken by another only once the first
// let it go or stopped refreshing it (it died).
TEST(ChannelDirectory, AFriendRoomNumberBelongsToOneProcessUntilItLetsGoOrStopsRefreshing) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  std::string error;
  const auto one = server::ChannelDirectory::Open(db, &error);
  ASSERT_TRUE(one) << error;
  const auto two = server::ChannelDirectory::Open(db, &error);
  ASSERT_TRUE(two) << error;
  constexpr int64_t kAge = 60000;
  EXPECT_EQ(one->ClaimRoomNumber("one", 123456, kAge), std::optional<bool>(true));
  EXPECT_EQ(one->ClaimRoomNumber("one", 123456, kAge), std::optional<bool>(true));  // its own again
  EXPECT_EQ(two->ClaimRoomNumber("two", 123456, kAge), std::optional<bool>(false));
  EXPECT_EQ(two->ClaimRoomNumber("two", 654321, kAge), std::optional<bool>(true));
  // A sync keeps what it names and lets the rest go.
  ASSERT_TRUE(one->SyncRoomNumbers("one", {111111}));
  EXPECT_EQ(two->ClaimRoomNumber("two", 111111, kAge), std::optional<bool>(false));
  EXPECT_EQ(two->ClaimRoomNumber("two", 123456, kAge), std::optional<bool>(true));
  EXPECT_EQ(one->ClaimRoomNumber("one", 123456, kAge), std::optional<bool>(false));
  // "two" stops refreshing (its rows age past the limit): its numbers are free again.
  ASSERT_EQ(pg.Psql("ludo_test_1", "UPDATE room_numbers SET seen_ms = seen_ms - 120000 WHERE owner = 'two'"), 0)
      << pg.Output();
  EXPECT_EQ(one->ClaimRoomNumber("one", 123456, kAge), std::optional<bool>(true));
  EXPECT_EQ(one->ClaimRoomNumber("one", 654321, kAge), std::optional<bool>(true));
  // Letting go of everything at a stop.
  ASSERT_TRUE(one->ClearPresence("one"));
  EXPECT_EQ(two->ClaimRoomNumber("two", 111111, kAge), std::optional<bool>(true));
}

// A friend room made on a channel holds its number for the whole game while it lasts.
TEST(ServerChannels, AFriendRoomNumberIsTakenOnEveryChannelWhileTheRoomLasts) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  Guest amber = NewGuest(a.channelPort(), "amber", "Amber");
  const int32_t room = MakeRoom(amber, 4);
  ASSERT_GE(room, 100000);
  std::string error;
  const auto elsewhere = server::ChannelDirectory::Open(db, &error);
  ASSERT_TRUE(elsewhere) << error;
  EXPECT_EQ(elsewhere->ClaimRoomNumber("elsewhere", room, 60000), std::optional<bool>(false));
  // The channel's heartbeat keeps it fresh: aged by hand, it is refreshed again, and still held.
  const std::string number = std::to_string(room);
  ASSERT_EQ(pg.Psql("ludo_test_1", "UPDATE room_numbers SET seen_ms = seen_ms - 600000 WHERE number = " + number), 0)
      << pg.Output();
  EXPECT_TRUE(Eventually([&] {
    return pg.Psql("ludo_test_1", "SELECT 1 FROM room_numbers WHERE number = " + number +
                                      " AND seen_ms > (EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::bigint - 300000") == 0 &&
           pg.Output().find('1') != std::string::npos;
  }));
  EXPECT_EQ(elsewhere->ClaimRoomNumber("elsewhere", room, 60000), std::optional<bool>(false));
  // The host leaves, the room closes, and the next heartbeat lets the number go.
  ASSERT_TRUE(amber.client->Send(CS_ROOM_EXIT_REQ{}));
  EXPECT_TRUE(Eventually([&] { return elsewhere->ClaimRoomNumber("elsewhere", room, 60000) == std::optional<bool>(true); }))
      << a.LogText();
}

}  // namespace

namespace {

// The answers to a join by number, up to the join's answer: the move notice before it, if any.
struct JoinAnswer {
  std::optional<SC_ROOM_CHANNEL_MOVE> move;
  std::optional<SC_ROOM_JOIN_RES> res;
};

JoinAnswer Join(Guest& g, int32_t room) {
  JoinAnswer answer;
  CS_ROOM_JOIN_REQ join;
  join.iRoomNumber = room;
  if (!g.client->Send(join)) return answer;
  for (int i = 0; i < 30 && !answer.res; ++i) {
    const auto p = g.client->Receive();
    if (!p) break;
    if (p->header.pktId == SC_ROOM_CHANNEL_MOVE::kPacketId) {
      SC_ROOM_CHANNEL_MOVE m;
      if (wire::ParseBody(p->bytes, m).ok) answer.move = m;
    } else if (p->header.pktId == SC_ROOM_JOIN_RES::kPacketId) {
      SC_ROOM_JOIN_RES r;
      if (wire::ParseBody(p->bytes, r).ok) answer.res = r;
    }
  }
  return answer;
}

}  // namespace

// A join by number of a friend room on another channel is answered with the room's channel (then the
// refusal a client without the move shows); on that channel the join succeeds and the match starts.
// A number no channel has, or a room that closed, is only refused.
TEST(ServerChannels, AJoinOfAFriendRoomOnAnotherChannelNamesTheRoomsChannel) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  Guest amber = NewGuest(a.channelPort(), "amber", "Amber");
  Guest basil = NewGuest(b.channelPort(), "basil", "Basil");
  const int32_t room = MakeRoom(amber, 2);
  ASSERT_GE(room, 100000);

  const JoinAnswer moved = Join(basil, room);
  ASSERT_TRUE(moved.move) << b.LogText();
  EXPECT_EQ(moved.move->iRoomNumber, room);
  EXPECT_EQ(moved.move->iChannelId, 1);
  ASSERT_TRUE(moved.res);
  EXPECT_EQ(moved.res->sErrorCode, 30);
  EXPECT_NE(b.LogText().find("sent to channel 1"), std::string::npos) << b.LogText();

  // A number that no channel has: the refusal alone.
  const JoinAnswer unknown = Join(basil, room == 9999999 ? 100000 : room + 1);
  EXPECT_FALSE(unknown.move);
  ASSERT_TRUE(unknown.res);
  EXPECT_EQ(unknown.res->sErrorCode, 30);

  // The friend goes to channel 1 as the notice says, signs in there and joins; the host starts.
  Guest there;
  there.client = std::make_unique<WireClient>(a.channelPort());
  ASSERT_TRUE(there.client->KeyExchange());
  ASSERT_EQ(there.client->Login(kGuest, "basil")->sErrorCode, 0);
  const JoinAnswer joined = Join(there, room);
  EXPECT_FALSE(joined.move);
  ASSERT_TRUE(joined.res);
  EXPECT_EQ(joined.res->sErrorCode, 0);
  ASSERT_TRUE(amber.client->Send(CS_ROOM_GAME_START_REQ{}));
  const auto started = there.client->Next<SC_ROOM_GAME_START>();
  ASSERT_TRUE(started) << a.LogText();
  EXPECT_EQ(started->iRoomNumber, room);

  // A waiting room that closed: once its channel let the number go, the other channel only refuses.
  Guest cedar = NewGuest(a.channelPort(), "cedar", "Cedar");
  Guest dill = NewGuest(b.channelPort(), "dill", "Dill");
  const int32_t gone = MakeRoom(cedar, 4);
  ASSERT_GE(gone, 100000);
  ASSERT_TRUE(Join(dill, gone).move);
  ASSERT_TRUE(cedar.client->Send(CS_ROOM_EXIT_REQ{}));
  ASSERT_TRUE(cedar.client->Next<SC_ROOM_MATCH_EXIT_RES>());
  EXPECT_TRUE(Eventually([&] {
    const JoinAnswer answer = Join(dill, gone);
    return !answer.move && answer.res && answer.res->sErrorCode == 30;
  })) << b.LogText();
}

// The channel of a room number: the claim of another owner on a live channel, none otherwise.
TEST(ChannelDirectory, TheChannelOfARoomNumberIsTheLiveChannelThatClaimedIt) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  std::string error;
  ASSERT_TRUE(server::OpenStorage(db, &error)) << error;  // the migrations make the channel table
  const auto one = server::ChannelDirectory::Open(db, &error);
  ASSERT_TRUE(one) << error;
  const auto two = server::ChannelDirectory::Open(db, &error);
  ASSERT_TRUE(two) << error;
  constexpr int64_t kAge = 60000;
  ASSERT_TRUE(one->Register({3, "Three", "127.0.0.1", 7003}));
  ASSERT_EQ(one->ClaimRoomNumber("one", 234567, kAge, 3), std::optional<bool>(true));
  ASSERT_TRUE(one->SyncRoomNumbers("one", {234567, 345678}, 3));
  EXPECT_EQ(two->RoomChannel(234567, "two", kAge), std::optional<int32_t>(3));
  EXPECT_EQ(two->RoomChannel(345678, "two", kAge), std::optional<int32_t>(3));
  EXPECT_EQ(two->RoomChannel(456789, "two", kAge), std::nullopt);  // nobody's
  EXPECT_EQ(one->RoomChannel(234567, "one", kAge), std::nullopt);  // its own: looked up locally
  // A process without a channel id cannot be reached by a move.
  ASSERT_EQ(two->ClaimRoomNumber("two", 567890, kAge), std::optional<bool>(true));
  EXPECT_EQ(one->RoomChannel(567890, "one", kAge), std::nullopt);
  // The channel's heartbeat stopped: its rooms are not offered.
  ASSERT_EQ(pg.Psql("ludo_test_1", "UPDATE channels SET heartbeat_ms = heartbeat_ms - 120000 WHERE channel_id = 3"), 0)
      << pg.Output();
  EXPECT_EQ(two->RoomChannel(234567, "two", kAge), std::nullopt);
  ASSERT_TRUE(one->Heartbeat({3, "Three", "127.0.0.1", 7003}));
  EXPECT_EQ(two->RoomChannel(234567, "two", kAge), std::optional<int32_t>(3));
  // The claim stopped being refreshed: not offered either.
  ASSERT_EQ(pg.Psql("ludo_test_1", "UPDATE room_numbers SET seen_ms = seen_ms - 120000 WHERE owner = 'one'"), 0)
      << pg.Output();
  EXPECT_EQ(two->RoomChannel(234567, "two", kAge), std::nullopt);
}
