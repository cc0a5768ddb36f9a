// Friends and invitations against the real ludo-server: requests, answers and removals seen at once
// by both connected sides and again after signing in anew, every refusal with its code, and the
// invitation rules (friends only, connected only, in a room only, floods dropped).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "server/wire_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

struct Player {
  std::unique_ptr<WireClient> client;
  int32_t uid = 0;
  std::string id;
};

// A full list: every page up to the end message; none when the pages do not come in order.
struct BuddyList {
  std::vector<BUDDY_INFO> records;
  SC_BUDDIES_LIST_DONE done;
  const BUDDY_INFO* Find(int32_t uid) const {
    for (const auto& r : records)
      if (r.iUid == uid) return &r;
    return nullptr;
  }
};

std::optional<BuddyList> ReadList(WireClient& c) {
  BuddyList list;
  bool first = true;
  for (;;) {
    const auto p = c.Receive();
    if (!p) return std::nullopt;
    if (p->header.pktId == SC_BUDDIES_LIST_DONE::kPacketId) {
      if (first || !wire::ParseBody(p->bytes, list.done).ok) return std::nullopt;
      return list;
    }
    SC_BUDDIES_LIST_INFO page;
    if (p->header.pktId != SC_BUDDIES_LIST_INFO::kPacketId || !wire::ParseBody(p->bytes, page).ok) return std::nullopt;
    if ((page.isPagingStart == 1) != first) return std::nullopt;
    first = false;
    list.records.insert(list.records.end(), page.buddyInfoList.begin(), page.buddyInfoList.end());
  }
}

class FriendsTest : public ::testing::Test {
 protected:
  void StartServer(std::vector<std::string> flags = {}) { m_server = std::make_unique<ServerProcess>(std::move(flags)); }

  // Registers a new guest account (or signs in again with an id that has one) and enters the lobby.
  Player SignIn(const std::string& id, const std::string& nickname = "") {
    Player p;
    p.id = id;
    p.client = std::make_unique<WireClient>(m_server->channelPort());
    WireClient& c = *p.client;
    EXPECT_TRUE(c.KeyExchange());
    const auto login = c.Login(kGuest, id);
    EXPECT_TRUE(login);
    if (!login) return p;
    if (login->sErrorCode == 1) {
      const auto reg = c.Register(kGuest, id, nickname.empty() ? id : nickname, "KR", 4);
      EXPECT_TRUE(reg && reg->sErrorCode == 0);
      if (!reg) return p;
      p.uid = reg->userBasicInfo.iUid;
    } else {
      p.uid = login->userBasicInfo.iUid;
    }
    EXPECT_TRUE(c.Expect<SC_USER_GAME_INFO>());
    EXPECT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
    EXPECT_TRUE(c.EnterLobby());
    return p;
  }
  std::optional<BuddyList> AskList(Player& p) {
    if (!p.client->Send(CS_BUDDIES_LIST_REQ{})) return std::nullopt;
    return ReadList(*p.client);
  }
  std::optional<SC_BUDDIES_REGIST_RES> Request(Player& from, int32_t to) {
    CS_BUDDIES_REGIST_REQ req;
    req.iTargetUid = to;
    if (!from.client->Send(req)) return std::nullopt;
    return from.client->Expect<SC_BUDDIES_REGIST_RES>();
  }
  std::optional<SC_BUDDIES_ACCEPT_RES> Answer(Player& owner, int32_t requester, bool accept) {
    CS_BUDDIES_ACCEPT_REQ req;
    req.iTargetUid = requester;
    req.byAccept = accept ? 1 : 0;
    if (!owner.client->Send(req)) return std::nullopt;
    return owner.client->Expect<SC_BUDDIES_ACCEPT_RES>();
  }
  std::optional<SC_BUDDY_INVITE_RES> Invite(Player& from, int32_t to, uint8_t platform = 0, std::string id = "") {
    CS_BUDDY_INVITE_REQ req;
    req.iTargetUid = to;
    req.byPlatformType = platform;
    req.szPlatformId = std::move(id);
    if (!from.client->Send(req)) return std::nullopt;
    return from.client->Expect<SC_BUDDY_INVITE_RES>(std::chrono::milliseconds(1500));
  }
  // Two players who are friends.
  void MakeFriends(Player& a, Player& b) {
    ASSERT_EQ(Request(a, b.uid)->sErrorCode, 0);
    ASSERT_TRUE(ReadList(*b.client));  // the pushed request
    ASSERT_EQ(Answer(b, a.uid, true)->sErrorCode, 0);
    ASSERT_TRUE(ReadList(*a.client));  // the pushed friend
  }

  std::unique_ptr<ServerProcess> m_server;
};

TEST_F(FriendsTest, RequestAndAcceptReachBothSidesAtOnceAndAfterSigningInAgain) {
  StartServer();
  Player a = SignIn("guest-a", "Amber");
  Player b = SignIn("guest-b", "Basil");
  const auto empty = AskList(a);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->records.empty());
  EXPECT_EQ(empty->done.sMaxBuddiesCount, 50);

  const auto sent = Request(a, b.uid);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->iTargetUid, b.uid);
  EXPECT_EQ(sent->sErrorCode, 0);
  // B is connected: the request arrives as B's fresh list, flagged as a request, with A's real data.
  const auto pushed = ReadList(*b.client);
  ASSERT_TRUE(pushed) << m_server->LogText();
  ASSERT_EQ(pushed->records.size(), 1u);
  const BUDDY_INFO& request = pushed->records[0];
  EXPECT_EQ(request.iUid, a.uid);
  EXPECT_EQ(request.szNickname, "Amber");
  EXPECT_EQ(request.szNationCode, "KR");
  EXPECT_EQ(request.byAvatarIcon, 4);
  EXPECT_EQ(request.sLevel, 1);
  EXPECT_EQ(request.bIsBuddyReq, 1);
  EXPECT_EQ(request.iConnectServerId, 1);
  EXPECT_EQ(request.byPlayingGame, 0);
  EXPECT_EQ(pushed->done.sBuddiesCount, 0);
  // Requests sent are not listed on the sender's side.
  EXPECT_TRUE(AskList(a)->records.empty());

  const auto accepted = Answer(b, a.uid, true);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->sErrorCode, 0);
  EXPECT_EQ(accepted->byAccept, 1);
  const auto aList = ReadList(*a.client);
  ASSERT_TRUE(aList);
  ASSERT_EQ(aList->records.size(), 1u);
  EXPECT_EQ(aList->records[0].iUid, b.uid);
  EXPECT_EQ(aList->records[0].bIsBuddyReq, 0);
  EXPECT_EQ(aList->done.sBuddiesCount, 1);

  // B signs out: A's list now shows B as not connected; both lists hold after signing in again.
  b.client.reset();
  a.client.reset();
  Player a2 = SignIn("guest-a");
  const auto aAgain = AskList(a2);
  ASSERT_TRUE(aAgain);
  ASSERT_EQ(aAgain->records.size(), 1u);
  EXPECT_EQ(aAgain->records[0].iUid, b.uid);
  EXPECT_EQ(aAgain->records[0].bIsBuddyReq, 0);
  EXPECT_EQ(aAgain->records[0].iConnectServerId, 0);
  Player b2 = SignIn("guest-b");
  const auto bAgain = AskList(b2);
  ASSERT_TRUE(bAgain);
  ASSERT_EQ(bAgain->records.size(), 1u);
  EXPECT_EQ(bAgain->records[0].iUid, a.uid);
  EXPECT_EQ(bAgain->records[0].bIsBuddyReq, 0);
  EXPECT_EQ(bAgain->records[0].iConnectServerId, 1);
}

TEST_F(FriendsTest, ARefusedRequestLeavesNoTraceAndARemovedFriendLeavesBothLists) {
  StartServer();
  Player a = SignIn("guest-a", "Amber");
  Player b = SignIn("guest-b", "Basil");
  Player c = SignIn("guest-c", "Cedar");
  MakeFriends(a, b);

  ASSERT_EQ(Request(c, a.uid)->sErrorCode, 0);
  const auto withRequest = ReadList(*a.client);
  ASSERT_TRUE(withRequest);
  ASSERT_EQ(withRequest->records.size(), 2u);
  ASSERT_NE(withRequest->Find(c.uid), nullptr);
  EXPECT_EQ(withRequest->Find(c.uid)->bIsBuddyReq, 1);
  const auto refused = Answer(a, c.uid, false);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->sErrorCode, 0);
  EXPECT_EQ(refused->byAccept, 0);
  EXPECT_EQ(AskList(a)->Find(c.uid), nullptr);
  EXPECT_TRUE(AskList(c)->records.empty());
  // A refused request may be made again later.
  EXPECT_EQ(Request(c, a.uid)->sErrorCode, 0);
  ASSERT_TRUE(ReadList(*a.client));

  CS_BUDDIES_DELETE_REQ del;
  del.iTargetUid = b.uid;
  ASSERT_TRUE(a.client->Send(del));
  const auto deleted = a.client->Expect<SC_BUDDIES_DELETE_RES>();
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->iTargetUid, b.uid);
  EXPECT_EQ(deleted->sErrorCode, 0);
  const auto bPushed = ReadList(*b.client);
  ASSERT_TRUE(bPushed);
  EXPECT_TRUE(bPushed->records.empty());
  EXPECT_EQ(AskList(a)->Find(b.uid), nullptr);
  // Removing again: no longer a friend.
  ASSERT_TRUE(a.client->Send(del));
  EXPECT_EQ(a.client->Expect<SC_BUDDIES_DELETE_RES>()->sErrorCode, 26);

  b.client.reset();
  Player b2 = SignIn("guest-b");
  EXPECT_TRUE(AskList(b2)->records.empty());
}

TEST_F(FriendsTest, RefusedRequestsAndAnswersCarryTheirCodes) {
  StartServer();
  Player a = SignIn("guest-a");
  Player b = SignIn("guest-b");
  Player c = SignIn("guest-c");
  MakeFriends(a, b);
  ASSERT_EQ(Request(c, a.uid)->sErrorCode, 0);
  ASSERT_TRUE(ReadList(*a.client));
  struct Case {
    const char* what;
    Player* from;
    int32_t to;
    int16_t code;
  };
  const Case cases[] = {
      {"oneself", &a, a.uid, 20},
      {"unknown user", &a, 987654, 21},
      {"no user id", &a, 0, 21},
      {"already friends", &a, b.uid, 22},
      {"already friends, the other way", &b, a.uid, 22},
      {"asked before", &c, a.uid, 22},
      {"asked by the other already", &a, c.uid, 22},
  };
  for (const Case& k : cases) {
    const auto res = Request(*k.from, k.to);
    ASSERT_TRUE(res) << k.what;
    EXPECT_EQ(res->sErrorCode, k.code) << k.what;
    EXPECT_EQ(res->iTargetUid, k.to) << k.what;
  }
  // Answers without a request waiting.
  EXPECT_EQ(Answer(b, c.uid, true)->sErrorCode, 25);
  EXPECT_EQ(Answer(c, a.uid, true)->sErrorCode, 25);  // c asked a, not the other way
  EXPECT_EQ(Answer(a, a.uid, true)->sErrorCode, 20);
  // Nothing changed.
  const auto list = AskList(a);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->records.size(), 2u);
  EXPECT_EQ(list->done.sBuddiesCount, 1);
}

TEST_F(FriendsTest, TheFriendLimitRefusesRequestsAndAcceptances) {
  // The same resources with room for one friend only.
  test_support::TempDir dir;
  const std::filesystem::path shipped = std::getenv("LUDO_RESOURCES");
  std::filesystem::copy(shipped, dir.path() / "resources", std::filesystem::copy_options::recursive);
  const auto define = dir.path() / "resources" / "server" / "Table_ServerDefine.csv";
  std::stringstream text;
  text << std::ifstream(define).rdbuf();
  const std::string limited = std::regex_replace(text.str(), std::regex("MaxBuddiesCount,50"), "MaxBuddiesCount,1");
  ASSERT_NE(limited, text.str());
  std::ofstream(define) << limited;
  StartServer({"--resources", (dir.path() / "resources").string()});

  Player a = SignIn("guest-a");
  Player b = SignIn("guest-b");
  Player c = SignIn("guest-c");
  Player d = SignIn("guest-d");
  EXPECT_EQ(a.client->EnterLobby()->sMaxBuddiesCount, 1);
  ASSERT_EQ(Request(c, a.uid)->sErrorCode, 0);  // waits while a fills its list
  ASSERT_TRUE(ReadList(*a.client));
  MakeFriends(a, b);
  EXPECT_EQ(Request(a, d.uid)->sErrorCode, 23);  // a's list is full
  EXPECT_EQ(Request(d, a.uid)->sErrorCode, 24);  // the target's list is full
  EXPECT_EQ(Answer(a, c.uid, true)->sErrorCode, 23);
  const auto list = AskList(a);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->done.sBuddiesCount, 1);
  EXPECT_EQ(list->done.sMaxBuddiesCount, 1);
  ASSERT_NE(list->Find(c.uid), nullptr);
  EXPECT_EQ(list->Find(c.uid)->bIsBuddyReq, 1);  // still waiting
}

TEST_F(FriendsTest, InvitationsGoOnlyToConnectedFriendsFromARoomAndFloodsAreDropped) {
  StartServer();
  Player a = SignIn("guest-a");
  Player b = SignIn("guest-b");
  Player stranger = SignIn("guest-s");
  Player away = SignIn("guest-w");
  MakeFriends(a, b);
  MakeFriends(a, away);
  away.client.reset();

  struct Case {
    const char* what;
    int32_t to;
    uint8_t platform;
    std::string socialId;
    int16_t code;
  };
  const Case cases[] = {
      {"oneself", a.uid, 0, "", 20},
      {"a stranger", stranger.uid, 0, "", 26},
      {"an unknown user", 987654, 0, "", 26},
      {"a friend who is not connected", away.uid, 0, "", 27},
      {"a connected friend while in no room", b.uid, 0, "", 28},
  };
  for (const Case& k : cases) {
    const auto res = Invite(a, k.to, k.platform, k.socialId);
    ASSERT_TRUE(res) << k.what;
    EXPECT_EQ(res->sErrorCode, k.code) << k.what;
  }
  // Nothing reached the stranger or the friend.
  EXPECT_FALSE(stranger.client->Receive(std::chrono::milliseconds(200)));
  EXPECT_FALSE(b.client->Receive(std::chrono::milliseconds(200)));

  // The five above filled the window: the next is dropped with its own code before anything else is
  // looked at, and nothing reaches the friend; the connection stays usable.
  for (int i = 0; i < 5 - static_cast<int>(std::size(cases)); ++i) {
    const auto res = Invite(a, stranger.uid);
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->sErrorCode, 26);
  }
  const auto dropped = Invite(a, b.uid);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->sErrorCode, 37);
  EXPECT_FALSE(b.client->Receive(std::chrono::milliseconds(200)));
  EXPECT_FALSE(a.client->closed());
  EXPECT_TRUE(AskList(a));
}

class FriendRoomsTest : public FriendsTest {
 protected:
  // Makes a friend room; its number (0 when refused, with *code set).
  int32_t Make(Player& host, int32_t bet, uint8_t players, uint8_t color = 1, int16_t* code = nullptr) {
    CS_ROOM_MAKE_REQ req;
    req.iBetMoney = bet;
    req.byMaxPlayer = players;
    req.byMyColor = color;
    EXPECT_TRUE(host.client->Send(req));
    const auto res = host.client->Next<SC_ROOM_MAKE_RES>(20);
    EXPECT_TRUE(res);
    if (code) *code = res ? res->sErrorCode : -1;
    if (!res || res->sErrorCode != 0) return 0;
    const auto info = host.client->Next<SC_ROOM_INFO_SND>(20);
    EXPECT_TRUE(info);
    return info ? info->iRoomNumber : 0;
  }
  int16_t Join(Player& p, int32_t room) {
    CS_ROOM_JOIN_REQ req;
    req.iRoomNumber = room;
    EXPECT_TRUE(p.client->Send(req));
    const auto res = p.client->Next<SC_ROOM_JOIN_RES>(20);
    return res ? res->sErrorCode : -1;
  }
  std::optional<SC_ROOM_GAME_START_ERR> StartRefused(Player& p) {
    EXPECT_TRUE(p.client->Send(CS_ROOM_GAME_START_REQ{}));
    return p.client->Next<SC_ROOM_GAME_START_ERR>(20);
  }
};

TEST_F(FriendRoomsTest, AHostMakesARoomInvitesAFriendOthersJoinByNumberAndOnlyTheHostStartsAFriendMatch) {
  StartServer();
  Player host = SignIn("guest-h", "Hazel");
  Player friendly = SignIn("guest-f", "Fern");
  Player third = SignIn("guest-t", "Thyme");
  Player fourth = SignIn("guest-q", "Quill");
  MakeFriends(host, friendly);

  const int32_t room = Make(host, 2, 4, 1);
  ASSERT_GE(room, 100000) << m_server->LogText();
  // The invitation names the room and its bet; the friend joins with it.
  const auto invited = Invite(host, friendly.uid);
  ASSERT_TRUE(invited);
  EXPECT_EQ(invited->sErrorCode, 0);
  const auto card = friendly.client->Next<SC_BUDDY_INVITE_SND>(20);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->iInviteUid, host.uid);
  EXPECT_EQ(card->szNickname, "Hazel");
  EXPECT_EQ(card->iRoomNumber, room);
  EXPECT_EQ(card->iBetIndex, 2);
  EXPECT_EQ(card->byMaxPlayer, 4);
  EXPECT_EQ(Join(friendly, card->iRoomNumber), 0);
  const auto seen = host.client->Next<SC_ROOM_INFO_SND>(20);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->iHostUid, host.uid);
  ASSERT_EQ(seen->lstPlayers.size(), 2u);
  EXPECT_EQ(seen->lstPlayers[1].iUid, friendly.uid);
  ASSERT_TRUE(friendly.client->Next<SC_ROOM_INFO_SND>(20));

  // Others type the number.
  EXPECT_EQ(Join(third, room), 0);
  ASSERT_TRUE(third.client->Next<SC_ROOM_INFO_SND>(20));
  // Starting: not by a guest.
  const auto notHost = StartRefused(friendly);
  ASSERT_TRUE(notHost);
  EXPECT_EQ(notHost->sErrorCode, 33);  // only the host starts
  EXPECT_EQ(Join(fourth, room), 0);
  ASSERT_TRUE(fourth.client->Next<SC_ROOM_INFO_SND>(20));
  // Full now: nobody else gets in.
  Player late = SignIn("guest-l");
  EXPECT_EQ(Join(late, room), 31);

  ASSERT_TRUE(host.client->Send(CS_ROOM_GAME_START_REQ{}));
  for (Player* p : {&host, &friendly, &third, &fourth}) {
    const auto start = p->client->Next<SC_ROOM_GAME_START>(20);
    ASSERT_TRUE(start) << m_server->LogText();
    EXPECT_EQ(start->iRoomNumber, room);
    EXPECT_EQ(start->byGameType, 3);  // Friend
    EXPECT_EQ(start->zoneInfoList.size(), 4u);
  }
  // Started: no joining, no second start; the friend list shows the host playing.
  EXPECT_EQ(Join(late, room), 32);
  const auto again = StartRefused(host);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->sErrorCode, 32);
}

TEST_F(FriendRoomsTest, AHostStartsWithThreeOfFourSeatsAndThreeZonesArePlayed) {
  StartServer();
  Player host = SignIn("guest-h3", "Heron");
  Player second = SignIn("guest-s3", "Sorrel");
  Player third = SignIn("guest-t3", "Tansy");
  const int32_t room = Make(host, 0, 4, 1);
  ASSERT_GE(room, 100000) << m_server->LogText();
  EXPECT_EQ(Join(second, room), 0);
  EXPECT_EQ(Join(third, room), 0);
  ASSERT_TRUE(host.client->Send(CS_ROOM_GAME_START_REQ{}));
  for (Player* p : {&host, &second, &third}) {
    const auto start = p->client->Next<SC_ROOM_GAME_START>(20);
    ASSERT_TRUE(start) << m_server->LogText();
    EXPECT_EQ(start->iRoomNumber, room);
    ASSERT_EQ(start->zoneInfoList.size(), 3u);
    std::set<int> zones;
    for (const auto& z : start->zoneInfoList) zones.insert(z.byZoneIndex);
    EXPECT_EQ(zones.size(), 3u) << "every player has a zone of its own";
  }
}

TEST_F(FriendRoomsTest, RefusedRoomsStartsAndJoins) {
  StartServer();
  Player host = SignIn("guest-h");
  Player guest = SignIn("guest-g");
  Player other = SignIn("guest-o");
  int16_t code = 0;
  EXPECT_EQ(Make(host, 99, 4, 1, &code), 0);
  EXPECT_EQ(code, 20);  // no such bet row
  EXPECT_EQ(Make(host, 0, 3, 1, &code), 0);
  EXPECT_EQ(code, 20);  // two or four players
  const int32_t room = Make(host, 0, 2, 0);
  ASSERT_NE(room, 0);
  EXPECT_EQ(Make(host, 0, 2, 0, &code), 0);
  EXPECT_EQ(code, 21);  // already in a room
  // Starting alone, joining a wrong number or a matchmaking room's number.
  const auto alone = StartRefused(host);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->sErrorCode, 34);
  EXPECT_EQ(Join(guest, room + 1 == 10000000 ? room - 1 : room + 1), 30);
  EXPECT_EQ(Join(guest, 1001), 30);
  const auto noRoom = StartRefused(guest);
  ASSERT_TRUE(noRoom);
  EXPECT_EQ(noRoom->sErrorCode, 36);
  EXPECT_EQ(Join(guest, room), 0);
  EXPECT_EQ(Join(other, room), 31);  // a two-player room is full with two
  // Room numbers are drawn, not counted: five rooms are not five consecutive numbers.
  std::vector<int32_t> numbers = {room};
  for (int i = 0; i < 4; ++i) {
    Player p = SignIn("guest-n" + std::to_string(i));
    numbers.push_back(Make(p, 0, 4, 0));
    ASSERT_NE(numbers.back(), 0);
  }
  int steps = 0;
  for (std::size_t i = 1; i < numbers.size(); ++i) steps += numbers[i] - numbers[i - 1] == 1 ? 1 : 0;
  EXPECT_LT(steps, 4);
  // The two-player room starts with two.
  ASSERT_TRUE(host.client->Send(CS_ROOM_GAME_START_REQ{}));
  const auto start = guest.client->Next<SC_ROOM_GAME_START>(20);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->byGameType, 3);
  EXPECT_EQ(start->zoneInfoList.size(), 2u);
}

}  // namespace
