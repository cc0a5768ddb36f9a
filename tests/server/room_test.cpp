// Rooms and online matches on the real ludo-server binary over loopback, with protocol clients:
// matchmaking and its refusals, leaving, whole matches played by message, time-outs to a give-up,
// dropping out and rejoining, hostile match messages, chat and emoticons, computer match records.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>

#include "server/match_client.h"
#include "server/match_settings_copy.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

// Short turns so whole matches take seconds; the flood bound is raised because these clients play
// without animations.
std::vector<std::string> FastMatchFlags(std::vector<std::string> more = {}) {
  std::vector<std::string> flags = {"--log-level", "warn", "--turn-seconds", "0.4", "--grace-seconds", "0.1",
                                    "--turn-next-seconds", "1", "--load-seconds", "1", "--auto-seconds", "0",
                                    "--max-packets-per-second", "100000"};
  // The extra flags go last, so a test that passes --turn-seconds again places its value after the
  // 0.4 above and counts on the later one to win.
  flags.insert(flags.end(), more.begin(), more.end());
  return flags;
}

// A device in a match: rolls on its own turn, picks the first offered marker, answers every turn's
// end; with `idle` it only answers turn ends (its timer runs out every turn).
struct Device {
  // Held by reference: the client must outlive the Device. A second Device over the same client
  // starts with an empty log, which the rejoin tests use.
  MatchClient& client;
  // The seat's number in the room, counted from 1; 0 stands for no seat, and StartRoom reports it
  // as a failure.
  uint8_t order = 0;
  bool idle = false;
  bool over = false;
  int waitPointMessages = 0;
  std::vector<SC_GAME_PLAYER_FINISH> finishes;
  std::vector<SC_GAME_PLAYER_GIVEUP> giveUps;
  // What Step read, in order of arrival, with the full bytes so that a test can parse a message
  // again later.
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> log;

  // Reads and reacts to one message; false when none came in the time.
  bool Step(std::chrono::milliseconds timeout = 50ms) {
    auto p = client.Next(timeout);
    if (!p) return false;
    // Logged before the switch, so messages without a case of their own, such as dice results and
    // marker moves, can still be counted.
    log.push_back({p->header.pktId, p->bytes});
    switch (static_cast<S2C>(p->header.pktId)) {
      case S2C::SC_GAME_TURN_DICE_READY: {
        SC_GAME_TURN_DICE_READY m;
        wire::ParseBody(p->bytes, m);
        // Both devices are told of each turn, so without the order check this one would also roll
        // on its opponent's turn.
        if (m.byPlayerOrder == order && !idle) {
          CS_GAME_DICE_ROLL roll;
          // Gauge 1 is accepted as an ordinary roll. Other values behave differently: 104 names a
          // face in the chance test, and 9 counts as an offence in the hostile one.
          roll.byDiceGague = 1;
          client.Send(roll);
        }
        break;
      }
      case S2C::SC_GAME_SELECT_MARKER: {
        SC_GAME_SELECT_MARKER m;
        wire::ParseBody(p->bytes, m);
        if (m.byPlayerOrder == order && !idle) {
          for (const MARKER_INFO& info : m.lstMarkers) {
            // Only markers the server has enabled may be chosen. The inner break leaves the loop
            // after the first one; with none enabled nothing is sent.
            if (info.enableSelect) {
              CS_GAME_SELECT_MARKER sel;
              sel.byMarkerIndex = info.byMarkerIndex;
              client.Send(sel);
              break;
            }
          }
        }
        break;
      }
      case S2C::SC_GAME_TURN_FINISH: {
        SC_GAME_TURN_FINISH m;
        wire::ParseBody(p->bytes, m);
        CS_GAME_TURN_NEXT next;
        // Order and check code are echoed from the message itself, whoever's turn it was. The
        // server treats a code that no turn had as an offence, so it must not be made up.
        next.byPlayerOrder = m.byPlayerOrder;
        next.iCheckCode = m.iCheckCode;
        client.Send(next);
        break;
      }
      case S2C::SC_GAME_WAIT_POINT_DEC:
        // Counts the losses of whichever seat they belong to, so an active device's counter also
        // shows the time-outs of an idle opponent.
        ++waitPointMessages;
        break;
      case S2C::SC_GAME_PLAYER_FINISH: {
        SC_GAME_PLAYER_FINISH m;
        wire::ParseBody(p->bytes, m);
        finishes.push_back(m);
        break;
      }
      case S2C::SC_GAME_PLAYER_GIVEUP: {
        SC_GAME_PLAYER_GIVEUP m;
        wire::ParseBody(p->bytes, m);
        giveUps.push_back(m);
        break;
      }
      case S2C::SC_GAME_OVER:
        // PlayToTheEnd stops stepping a device once this is set.
        over = true;
        break;
      default:
        break;
    }
    return true;
  }
  int Count(uint16_t id) const {
    int n = 0;
    for (const auto& [i, b] : log) n += i == id ? 1 : 0;
    return n;
  }
};

// Queues every client for one room and returns each one's order (from the start message's zones and
// the room announcement).
std::vector<uint8_t> StartRoom(std::vector<MatchClient*> clients, uint8_t players, uint8_t mode = 0) {
  // Each client waits for its answer before the next one queues, so a refusal shows at the client
  // it belongs to. The room is full once the last has queued.
  for (MatchClient* c : clients) {
    EXPECT_TRUE(c->Queue(0, players, mode));
    const auto res = c->WaitFor<SC_ROOM_MATCH_RES>();
    EXPECT_TRUE(res && res->sErrorCode == 0);
  }
  std::vector<uint8_t> orders;
  // This has to be a second loop: no start can arrive until every client has queued, so waiting
  // for it in the loop above would hold up the first client.
  for (MatchClient* c : clients) {
    // The start follows the last room announcement; the device loads at once.
    const auto start = c->WaitFor<SC_ROOM_GAME_START>();
    EXPECT_TRUE(start);
    c->Send(CS_GAME_LOAD_FIN{});
    const auto last = c->Taken<SC_ROOM_INFO_SND>();
    // Stays 0 when there was no announcement or the client's uid is not in it; the check below
    // then fails, but the function still returns one entry per client.
    uint8_t order = 0;
    if (last) {
      for (const auto& u : last->lstPlayerInfos) {
        if (u.iUid == c->uid()) order = u.byPlayerOrder;
      }
    }
    EXPECT_NE(order, 0);
    orders.push_back(order);
  }
  // Same sequence as the clients passed in: orders[0] is the seat of the first client, whatever
  // number it was given.
  return orders;
}

// Steps all devices in turn on one thread. Each waits at most 5 ms, so a quiet device cannot keep
// the others from answering before their turns run out. True needs a pass in which every device
// was already over; false means the limit came first.
bool PlayToTheEnd(std::vector<Device*> devices, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    bool all = true;
    for (Device* d : devices) {
      if (!d->over) {
        d->Step(5ms);
        all = false;
      }
    }
    if (all) return true;
  }
  return false;
}

TEST(ServerRooms, MatchmakingFillsARoomAndStartsIt) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "room-a"), b(server.channelPort(), "room-b");
  a.SignIn();
  b.SignIn();
  // Read before queuing, because the last check compares it with the balance after the stake is
  // gone.
  const int32_t coinsBefore = a.coins();
  ASSERT_TRUE(a.Queue(0, 2, 0, 1));
  ASSERT_EQ(a.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  const auto alone = a.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->lstPlayers.size(), 1u);
  EXPECT_EQ(alone->lstPlayerInfos[0].byPlayerOrder, 1);
  EXPECT_EQ(alone->iHostUid, a.uid());
  ASSERT_EQ(alone->lstRewards.size(), 2u);
  // Bet row 0 takes 100 from each player, so two players stake 200 and the first place gets 190 of
  // it; the second gets nothing.
  EXPECT_EQ(alone->lstRewards[0].iRewardGameMoney, 190);
  EXPECT_EQ(alone->lstRewards[1].iRewardGameMoney, 0);
  ASSERT_EQ(alone->lstEquips.size(), 1u);
  EXPECT_EQ(alone->lstEquips[0].iUid, a.uid());

  ASSERT_TRUE(b.Queue(0, 2, 0, 2));
  ASSERT_EQ(b.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  const auto both = a.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(both);
  ASSERT_EQ(both->lstPlayerInfos.size(), 2u);
  std::set<int> orders;
  for (const auto& u : both->lstPlayerInfos) orders.insert(u.byPlayerOrder);
  // Compared as a set: it does not matter who got which order, only that 1 and 2 are each given
  // once.
  EXPECT_EQ(orders, (std::set<int>{1, 2}));
  const auto start = a.WaitFor<SC_ROOM_GAME_START>();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->byGameType, 2);
  EXPECT_EQ(start->iRoomNumber, both->iRoomNumber);
  ASSERT_EQ(start->zoneInfoList.size(), 2u);
  for (const auto& z : start->zoneInfoList) EXPECT_NE(z.byPlayerOrder, 0);
  // Two players sit two zones apart, for example 1 and 3. The absolute value allows either to be
  // listed first.
  EXPECT_EQ(std::abs(start->zoneInfoList[0].byZoneIndex - start->zoneInfoList[1].byZoneIndex), 2);
  // The stake was taken when the match started.
  EXPECT_EQ(a.coins(), coinsBefore - 100);
}

TEST(ServerRooms, TheRoomAnnouncesTheStoredWornAccessories) {
  ServerProcess server(FastMatchFlags());
  int32_t uid = 0;
  {
    // The sign-in creates the account, and with it the row that the UPDATE below needs. The scope
    // ends the connection before the server is stopped.
    MatchClient a(server.channelPort(), "equip-a");
    uid = a.SignIn();
  }
  // The file is edited only while no server runs on it, and the new values are read after the
  // restart.
  ASSERT_EQ(server.Stop(), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server.databasePath().c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE lobby_counters SET equip_head=3, equip_face=7, equip_neck=12 WHERE uid=" +
                          std::to_string(uid);
  // SQLite also reports success for an UPDATE that matches no row; that the row was found is
  // proved by the accessories checked at the end.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  server.Start();
  MatchClient a(server.channelPort(), "equip-a");
  a.SignIn();
  // A room for four cannot fill with one player, so it stays in matchmaking and its announcement
  // is all that is needed here.
  ASSERT_TRUE(a.Queue(0, 4));
  const auto info = a.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(info);
  ASSERT_EQ(info->lstEquips.size(), 1u);
  EXPECT_EQ(info->lstEquips[0].iUid, uid);
  EXPECT_EQ(info->lstEquips[0].iEquipHead, 3);
  EXPECT_EQ(info->lstEquips[0].iEquipFace, 7);
  EXPECT_EQ(info->lstEquips[0].iEquipNeck, 12);
}

TEST(ServerRooms, RequestsThatCannotBeServedAreRefusedWithACode) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "refused-a");
  a.SignIn();
  struct Case {
    const char* name;
    int32_t bet;
    uint8_t players, mode;
    int16_t code;
  };
  // Code 20 answers values the server does not offer, 22 a stake the player cannot pay. Bet row 11
  // exists but costs more than a new account owns.
  const std::vector<Case> cases = {
      {"no such bet row", 99, 2, 0, 20},
      {"three players", 0, 3, 0, 20},
      {"unknown mode", 0, 2, 7, 20},
      {"a stake above the coins", 11, 2, 0, 22},
  };
  // One client sends all the cases. If a refusal left it in the queue, the valid request after the
  // loop would get 21 rather than 0.
  for (const Case& c : cases) {
    ASSERT_TRUE(a.Queue(c.bet, c.players, c.mode));
    const auto res = a.WaitFor<SC_ROOM_MATCH_RES>();
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->sErrorCode, c.code) << c.name;
  }
  // Four seats again, so the player is certain to be still waiting when the second request comes.
  ASSERT_TRUE(a.Queue(0, 4));
  EXPECT_EQ(a.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  ASSERT_TRUE(a.Queue(0, 4));
  EXPECT_EQ(a.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 21) << "already waiting";
}

TEST(ServerRooms, LeavingTheQueueAnswersUpdatesTheOthersAndTakesNothing) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "leave-a"), b(server.channelPort(), "leave-b");
  a.SignIn();
  b.SignIn();
  const int32_t coins = b.coins();
  // Two players in a room for four: it cannot start, so no stake is due when b leaves.
  ASSERT_TRUE(a.Queue(0, 4));
  ASSERT_TRUE(b.Queue(0, 4));
  ASSERT_EQ(b.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  ASSERT_EQ(b.WaitFor<SC_ROOM_INFO_SND>()->lstPlayers.size(), 2u);
  ASSERT_TRUE(b.Send(CS_ROOM_EXIT_REQ{}));
  EXPECT_EQ(b.WaitFor<SC_ROOM_MATCH_EXIT_RES>()->sErrorCode, 0);
  std::optional<SC_ROOM_INFO_SND> info;
  while ((info = a.WaitFor<SC_ROOM_INFO_SND>()) && info->lstPlayers.size() != 1) {
  }
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lstPlayers[0].iUid, a.uid());
  EXPECT_EQ(info->lstPlayerInfos[0].byPlayerOrder, 1);
  // A room that never started took nothing: the coins are those of the sign-in.
  MatchClient again(server.channelPort(), "leave-b");
  // A fresh sign-in under the same device id, so the balance compared is the one the server holds
  // and not a number left in b's client.
  again.SignIn();
  EXPECT_EQ(again.coins(), coins);
}

TEST(ServerRooms, TwoDevicesPlayAWholeMatchAndTheWinnerIsPaid) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "whole-a"), b(server.channelPort(), "whole-b");
  a.SignIn();
  b.SignIn();
  // Taken before StartRoom, since the stake is gone once the match starts.
  const int32_t start = a.coins();
  const auto orders = StartRoom({&a, &b}, 2);
  Device da{a, orders[0]}, db{b, orders[1]};
  ASSERT_TRUE(PlayToTheEnd({&da, &db})) << "orders " << int(da.order) << "," << int(db.order) << " results "
                                        << da.Count(SC_GAME_DICE_RESULT::kPacketId) << " moves "
                                        << da.Count(SC_GAME_MARKER_MOVE::kPacketId) << " finishes " << da.finishes.size()
                                        << " waits " << da.waitPointMessages << "\n" << server.LogText().substr(0, 3000);
  ASSERT_EQ(da.finishes.size(), 2u);
  std::map<int, int> rankOf;
  for (const auto& f : da.finishes) rankOf[f.byPlayerOrder] = f.byRankOrder;
  // The size is checked first because rankOf[1] and rankOf[2] below would add any order that is
  // absent, with rank 0.
  EXPECT_EQ(rankOf.size(), 2u);
  EXPECT_EQ(std::set<int>({rankOf[1], rankOf[2]}), (std::set<int>{1, 2}));
  // Both devices saw the same match.
  EXPECT_EQ(da.Count(SC_GAME_MARKER_MOVE::kPacketId), db.Count(SC_GAME_MARKER_MOVE::kPacketId));
  EXPECT_EQ(da.Count(SC_GAME_DICE_RESULT::kPacketId), db.Count(SC_GAME_DICE_RESULT::kPacketId));
  const bool aWon = rankOf[orders[0]] == 1;
  // The winner ends 90 up, -100 + 190, and the loser 100 down.
  EXPECT_EQ(a.coins(), start - 100 + (aWon ? 190 : 0));
  for (const auto& f : da.finishes) {
    if (f.byRankOrder == 1) {
      EXPECT_EQ(f.iRewardGameMoney, 190);
    }
    // Holds for both places: the loser gets no coins but still earns experience.
    EXPECT_GT(f.iExp, 0);
  }
}

TEST(ServerRooms, FourDevicesAreToldUniquePlacesAndEachPlacesPrizeOnce) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "four-a"), b(server.channelPort(), "four-b"), c(server.channelPort(), "four-c"),
      d(server.channelPort(), "four-d");
  for (MatchClient* m : {&a, &b, &c, &d}) m->SignIn();
  const auto orders = StartRoom({&a, &b, &c, &d}, 4);
  // StartRoom has already read this announcement through Taken; the test relies on being able to
  // read it once more for the prize table.
  const auto room = a.Taken<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(room);
  Device da{a, orders[0]}, db{b, orders[1]}, dc{c, orders[2]}, dd{d, orders[3]};
  ASSERT_TRUE(PlayToTheEnd({&da, &db, &dc, &dd}));
  ASSERT_EQ(da.finishes.size(), 4u);
  std::set<int> places;
  for (const SC_GAME_PLAYER_FINISH& f : da.finishes) {
    places.insert(f.byRankOrder);
    // These bounds must stop the test, because the place is used as an index next: place 1 is
    // lstRewards[0], place 4 is lstRewards[3].
    ASSERT_GE(f.byRankOrder, 1);
    ASSERT_LE(f.byRankOrder, 4);
    // Each place is paid its prize from the room's table, and only that one seat holds the place.
    EXPECT_EQ(f.iRewardGameMoney, room->lstRewards[f.byRankOrder - 1u].iRewardGameMoney) << "place " << int(f.byRankOrder);
  }
  EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4}));
  // Every place was told before the match was over.
  const auto over = std::find_if(da.log.begin(), da.log.end(),
                                 [](const auto& m) { return m.first == SC_GAME_OVER::kPacketId; });
  // Must hold before over is dereferenced. The iterator also bounds the count below, which leaves
  // out any finish logged after the game-over message.
  ASSERT_NE(over, da.log.end());
  SC_GAME_OVER gameOver;
  ASSERT_TRUE(wire::ParseBody(over->second, gameOver).ok);
  EXPECT_EQ(gameOver.iRoomNumber, room->iRoomNumber) << "the game-over message names its room";
  EXPECT_EQ(std::count_if(da.log.begin(), over, [](const auto& m) { return m.first == SC_GAME_PLAYER_FINISH::kPacketId; }),
            4);
}

TEST(ServerRooms, APlayerWhoseTimeRunsOutLosesWaitPointsThenGivesUp) {
  ServerProcess server(FastMatchFlags());
  MatchClient a(server.channelPort(), "timer-a"), b(server.channelPort(), "timer-b");
  a.SignIn();
  b.SignIn();
  const auto orders = StartRoom({&a, &b}, 2);
  // The idle seat still answers turn ends, so the match moves on, but it never rolls or chooses:
  // each of its turns has to run out on the server's timer.
  Device da{a, orders[0]}, db{b, orders[1], /*idle=*/true};
  ASSERT_TRUE(PlayToTheEnd({&da, &db}));
  // Read from the active device, which loses none itself, so all three belong to the idle seat.
  EXPECT_EQ(da.waitPointMessages, 3) << "three wait points, one per time-out";
  ASSERT_EQ(da.giveUps.size(), 1u);
  EXPECT_EQ(da.giveUps[0].byPlayerOrder, orders[1]);
  for (const auto& f : da.finishes) {
    // The seat that gave up takes place 2 even though the other one had not brought its markers
    // home by then or may have had a low score.
    EXPECT_EQ(f.byRankOrder, f.byPlayerOrder == orders[0] ? 1 : 2);
  }
}

TEST(ServerRooms, ADroppedPlayerRejoinsWithTheBoardAndPlaysOn) {
  ServerProcess server(FastMatchFlags({"--turn-seconds", "1"}));
  MatchClient a(server.channelPort(), "rejoin-a"), b(server.channelPort(), "rejoin-b");
  a.SignIn();
  const int32_t bUid = b.SignIn();
  const auto orders = StartRoom({&a, &b}, 2);
  Device da{a, orders[0]}, db{b, orders[1]};
  // A few turns, then b's connection goes.
  for (int i = 0; i < 40; ++i) {
    // At most 40 rounds of two 5 ms waits, 400 ms in all, which gets the match going without
    // playing it out.
    da.Step(5ms);
    db.Step(5ms);
  }
  // There is nothing to rejoin if the match has already ended, so the test stops here in that
  // case.
  ASSERT_FALSE(da.over);
  b.Reconnect();
  for (int i = 0; i < 10; ++i) da.Step(5ms);  // the match goes on without b
  EXPECT_EQ(b.SignIn(), bUid);
  // The rejoin notice comes along with the sign-in, so it is looked up without a further wait.
  EXPECT_TRUE(b.Has<SC_ROOM_REJOIN_INFO>());
  const auto rejoin = b.Taken<SC_ROOM_REJOIN_INFO>();
  ASSERT_TRUE(rejoin);
  ASSERT_TRUE(b.Send(CS_ROOM_PLAY_INFO_ALL{}));
  const auto info = b.WaitFor<SC_ROOM_PLAY_INFO>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->iRoomNumber, rejoin->iRoomNumber);
  // Four markers for each of the two players.
  EXPECT_EQ(info->lstMarkerInfo.size(), 8u);
  EXPECT_EQ(info->zoneInfoList.size(), 2u);
  EXPECT_EQ(info->lstPlayerInfo.size(), 2u);
  // A returning device reports that it has loaded, just as StartRoom does at the first start.
  b.Send(CS_GAME_LOAD_FIN{});
  // A new Device with an empty log, so the dice results counted at the end all arrived after the
  // rejoin.
  Device rejoined{b, orders[1]};
  ASSERT_TRUE(PlayToTheEnd({&da, &rejoined}));
  EXPECT_TRUE(rejoined.over);
  EXPECT_GT(rejoined.Count(SC_GAME_DICE_RESULT::kPacketId), 0);
}

TEST(ServerRooms, ADeviceThatRestartedGetsTheRoomRecordsBeforeTheBoard) {
  ServerProcess server(FastMatchFlags({"--turn-seconds", "1"}));
  MatchClient a(server.channelPort(), "restart-a");
  // Held by pointer so that the client can be destroyed in the middle of the match.
  auto b = std::make_unique<MatchClient>(server.channelPort(), "restart-b");
  const int32_t aUid = a.SignIn();
  const int32_t bUid = b->SignIn();
  const auto orders = StartRoom({&a, b.get()}, 2);
  const auto announced = b->Taken<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(announced);
  Device da{a, orders[0]};
  {
    // This Device refers to *b, so it lives in a scope of its own that ends before b is reset.
    Device db{*b, orders[1]};
    for (int i = 0; i < 20; ++i) {
      da.Step(5ms);
      db.Step(5ms);
    }
  }
  ASSERT_FALSE(da.over);
  // The program restarts: a new connection that has seen nothing of the room.
  b.reset();
  for (int i = 0; i < 10; ++i) da.Step(5ms);
  MatchClient fresh(server.channelPort(), "restart-b");
  EXPECT_EQ(fresh.SignIn(), bUid);
  ASSERT_TRUE(fresh.Has<SC_ROOM_REJOIN_INFO>());
  // Signing in brings the rejoin notice but not the room's records; those are sent when the board
  // is asked for.
  EXPECT_FALSE(fresh.Has<SC_ROOM_INFO_SND>());
  // Forgets the sign-in's messages, so the sequence examined below starts with the answer to the
  // board request.
  fresh.ClearSeen();
  ASSERT_TRUE(fresh.Send(CS_ROOM_PLAY_INFO_ALL{}));
  ASSERT_TRUE(fresh.WaitFor<SC_ROOM_PLAY_INFO>());
  // Both searches run over this one copy, which makes the two positions comparable: the smaller
  // one arrived earlier.
  const auto seen = fresh.seen();
  const auto info = std::find(seen.begin(), seen.end(), SC_ROOM_INFO_SND::kPacketId);
  const auto board = std::find(seen.begin(), seen.end(), SC_ROOM_PLAY_INFO::kPacketId);
  ASSERT_NE(info, seen.end()) << "the room's records come with the board";
  EXPECT_LT(info, board) << "the records come first";
  const auto room = fresh.Taken<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(room);
  // The records are the room's as matchmaking announced them: players, orders, prizes, accessories.
  EXPECT_EQ(room->iRoomNumber, announced->iRoomNumber);
  EXPECT_EQ(room->byMaxPlayer, 2);
  ASSERT_EQ(room->lstPlayers.size(), 2u);
  ASSERT_EQ(room->lstPlayerInfos.size(), 2u);
  EXPECT_EQ(room->lstEquips.size(), 2u);
  EXPECT_EQ(room->lstRewards.size(), announced->lstRewards.size());
  for (std::size_t i = 0; i < room->lstPlayerInfos.size(); ++i) {
    // Compared position by position, so the records must list the players in the same sequence as
    // the first announcement.
    EXPECT_EQ(room->lstPlayerInfos[i].iUid, announced->lstPlayerInfos[i].iUid);
    EXPECT_EQ(room->lstPlayerInfos[i].byPlayerOrder, announced->lstPlayerInfos[i].byPlayerOrder);
    EXPECT_EQ(room->lstRewards[i].iRewardGameMoney, announced->lstRewards[i].iRewardGameMoney);
  }
  std::vector<int32_t> uids;
  for (const MATCHINGROOM_USER_INFO& u : room->lstPlayerInfos) uids.push_back(u.iUid);
  EXPECT_NE(std::find(uids.begin(), uids.end(), aUid), uids.end());
  EXPECT_NE(std::find(uids.begin(), uids.end(), bUid), uids.end());
  // And the restarted device plays the match to its end.
  fresh.Send(CS_GAME_LOAD_FIN{});
  Device rejoined{fresh, orders[1]};
  ASSERT_TRUE(PlayToTheEnd({&da, &rejoined}));
  EXPECT_TRUE(rejoined.over);
}

TEST(ServerRooms, LeavingARunningMatchGivesItUp) {
  // Turns of 5 seconds leave time to act before the timer does, so the give-up comes from leaving
  // and not from time-outs.
  ServerProcess server(FastMatchFlags({"--turn-seconds", "5"}));
  MatchClient a(server.channelPort(), "quit-a"), b(server.channelPort(), "quit-b");
  a.SignIn();
  b.SignIn();
  const auto orders = StartRoom({&a, &b}, 2);
  // Waits until the first turn is open. Before that the exit would not be from a match in play.
  ASSERT_TRUE(a.WaitFor<SC_GAME_TURN_DICE_READY>());
  ASSERT_TRUE(a.Send(CS_ROOM_EXIT_REQ{}));
  EXPECT_EQ(a.WaitFor<SC_ROOM_MATCH_EXIT_RES>()->sErrorCode, 0);
  Device db{b, orders[1]};
  // Only b is stepped: a has left, and the match must reach its end without it.
  ASSERT_TRUE(PlayToTheEnd({&db}));
  ASSERT_EQ(db.giveUps.size(), 1u);
  EXPECT_EQ(db.giveUps[0].byPlayerOrder, orders[0]);
  EXPECT_EQ(db.giveUps[0].byGiveUpType, 2);
  for (const auto& f : db.finishes) EXPECT_EQ(f.byRankOrder, f.byPlayerOrder == orders[1] ? 1 : 2);
  // The leaver is free to queue again at once.
  ASSERT_TRUE(a.Queue(0, 2));
  EXPECT_EQ(a.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
}

TEST(ServerRooms, APopularChanceRollNamesTheFaceForCrystals) {
  ServerProcess server(FastMatchFlags({"--turn-seconds", "5"}));
  MatchClient a(server.channelPort(), "chance-a"), b(server.channelPort(), "chance-b");
  a.SignIn();
  b.SignIn();
  const auto orders = StartRoom({&a, &b}, 2, /*mode=*/1);
  // Seats are not tied to the queuing sequence, so the client holding order 1, which has the first
  // turn, is looked up.
  MatchClient& first = orders[0] == 1 ? a : b;
  const auto ready = first.WaitFor<SC_GAME_TURN_DICE_READY>();
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->byPlayerOrder, 1);
  EXPECT_EQ(ready->iChancePriceGem, 2);
  CS_GAME_DICE_ROLL chance;
  // Gauge 104 asks for face 4, which the result must then show.
  chance.byDiceGague = 104;
  ASSERT_TRUE(first.Send(chance));
  const auto result = first.WaitFor<SC_GAME_DICE_RESULT>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->byDiceEye, 4);
  EXPECT_EQ(result->byPlayerOrder, 1);
  // The price left in one change: the crystals pushed after the roll are 2 fewer than at the start.
  std::optional<SC_USER_MONEY_INFO> money = first.Taken<SC_USER_MONEY_INFO>();
  ASSERT_TRUE(money);
  // A new account holds 20 crystals, and the roll costs 2.
  EXPECT_EQ(money->iCash, 18);
}

TEST(ServerRooms, HostileMatchMessagesChangeNothingAndPersistentOffendersAreCut) {
  // With a limit of 6, the five offences counted below leave the connection open and the sixth
  // closes it.
  ServerProcess server(FastMatchFlags({"--turn-seconds", "5", "--max-offences", "6"}));
  MatchClient a(server.channelPort(), "hostile-a"), b(server.channelPort(), "hostile-b");
  a.SignIn();
  b.SignIn();
  // A match message with no match near counts (1).
  CS_GAME_DICE_ROLL roll;
  roll.byDiceGague = 1;
  ASSERT_TRUE(b.Send(roll));
  const auto orders = StartRoom({&a, &b}, 2);
  MatchClient& first = orders[0] == 1 ? a : b;
  MatchClient& second = orders[0] == 1 ? b : a;
  // Both clients must have seen the first turn open, so that what follows is judged against a
  // running match with order 1 on turn.
  ASSERT_TRUE(first.WaitFor<SC_GAME_TURN_DICE_READY>());
  ASSERT_TRUE(second.WaitFor<SC_GAME_TURN_DICE_READY>());
  // Order 1 is on turn. Order 2 chooses a marker of order 1's zone (2) and ends the turn with a
  // check code no turn had (3).
  CS_GAME_SELECT_MARKER sel;
  sel.byMarkerIndex = 11;
  ASSERT_TRUE(second.Send(sel));
  CS_GAME_TURN_NEXT next;
  next.byPlayerOrder = 1;
  next.iCheckCode = 12345;
  ASSERT_TRUE(second.Send(next));
  // Rolls and choices of its own markers out of turn are what a slow device sends: many of them
  // change nothing and do not count.
  CS_GAME_SELECT_MARKER own;
  own.byMarkerIndex = 31;
  // Twenty messages, far above the limit of 6: if they counted, the connection would be closed
  // well before the lobby request below.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(second.Send(roll));
    ASSERT_TRUE(second.Send(own));
  }
  // The next thing order 1 sees is the result of its own roll.
  ASSERT_TRUE(first.Send(roll));
  const auto result = first.WaitFor<SC_GAME_DICE_RESULT>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->byPlayerOrder, 1);
  // Zero marks a roll the player made; the result did not come from the server acting for it.
  EXPECT_EQ(result->isServerProc, 0);
  // Gauges no device sends count (4, 5): still served.
  CS_GAME_DICE_ROLL bad;
  bad.byDiceGague = 9;
  ASSERT_TRUE(second.Send(bad));
  ASSERT_TRUE(second.Send(bad));
  // Used as a probe: an answer shows that the connection is still open after five offences.
  ASSERT_TRUE(second.Send(CS_LOBBY_ENTER_REQ{}));
  EXPECT_TRUE(second.WaitFor<SC_LOBBY_ENTER_RES>()) << "twenty late messages were counted";
  // One more and the offender is cut off.
  second.Send(bad);
  EXPECT_TRUE(second.WaitClosed());
}

TEST(ServerRooms, ChatAndEmoticonsAreRelayedWithinTheirTablesAndBounds) {
  // The limit is set high so that the dropped messages below cannot end the connection, whether or
  // not they count.
  ServerProcess server(FastMatchFlags({"--max-offences", "1000"}));
  MatchClient a(server.channelPort(), "chat-a"), b(server.channelPort(), "chat-b"), c(server.channelPort(), "chat-c");
  a.SignIn();
  b.SignIn();
  c.SignIn();
  // A room for four with two players stays in matchmaking, so this also shows that chat works
  // before a match starts.
  ASSERT_TRUE(a.Queue(0, 4));
  ASSERT_TRUE(b.Queue(0, 4));
  ASSERT_EQ(b.WaitFor<SC_ROOM_MATCH_RES>()->sErrorCode, 0);
  ASSERT_EQ(b.WaitFor<SC_ROOM_INFO_SND>()->lstPlayers.size(), 2u);
  auto chat = [](uint8_t type, int32_t target, int16_t index) {
    CS_ROOM_CHAT m;
    m.byChatType = type;
    m.iTargetUid = target;
    m.sChatContents = index;
    return m;
  };
  // Dropped: a phrase outside the table, an emoticon aimed outside the room, an unknown type, a chat
  // from someone in no room. Then one good phrase and one good emoticon.
  ASSERT_TRUE(a.Send(chat(0, 0, 999)));
  ASSERT_TRUE(a.Send(chat(1, c.uid(), 1)));
  ASSERT_TRUE(a.Send(chat(5, b.uid(), 1)));
  ASSERT_TRUE(c.Send(chat(0, 0, 1)));
  ASSERT_TRUE(a.Send(chat(0, 0, 3)));
  const auto phrase = b.WaitFor<SC_ROOM_CHAT>();
  // a's messages are handled in the sequence sent, so a bad one that had been relayed would reach
  // b ahead of phrase 3 and fail the checks here.
  ASSERT_TRUE(phrase);
  EXPECT_EQ(phrase->iSenderUid, a.uid());
  EXPECT_EQ(phrase->byChatType, 0);
  EXPECT_EQ(phrase->sChatContents, 3);
  EXPECT_TRUE(a.WaitFor<SC_ROOM_CHAT>()) << "the sender sees its own phrase";
  ASSERT_TRUE(b.Send(chat(1, a.uid(), 2)));
  const auto emoticon = a.WaitFor<SC_ROOM_CHAT>();
  ASSERT_TRUE(emoticon);
  EXPECT_EQ(emoticon->iSenderUid, b.uid());
  EXPECT_EQ(emoticon->iTargetUid, a.uid());
  EXPECT_EQ(emoticon->byChatType, 1);

  // A flood: of 12 phrases sent at once only a few a second get through.
  ASSERT_TRUE(b.WaitFor<SC_ROOM_CHAT>());  // b's own emoticon
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(a.Send(chat(0, 0, 2)));
  ASSERT_TRUE(a.Send(CS_ROOM_EXIT_REQ{}));  // a marker after the flood: b sees the room change
  int relayed = 0;
  // Starts the count afresh, so the phrase and the emoticon from above are not taken for part of
  // the flood.
  b.ClearSeen();
  // The room change follows the flood on a's connection, so whatever was relayed has passed
  // through b by the time it arrives.
  ASSERT_TRUE(b.WaitFor<SC_ROOM_INFO_SND>());
  for (uint16_t id : b.seen()) relayed += id == SC_ROOM_CHAT::kPacketId ? 1 : 0;
  // The bound must thin the flood out, not silence the sender altogether.
  EXPECT_GE(relayed, 1);
  EXPECT_LE(relayed, 6) << "at most three a second, over at most two seconds' windows";
}

TEST(ServerRooms, ComputerMatchesArePaidOncePerStart) {
  test_support::TempDir dir;
  // Ended at once: the shortest match the table allows is none here.
  const auto resources = servertest::ResourcesWithMatchSettings(dir, {{"ComputerMinSeconds", "0"}});
  // dir is declared before the server and so destroyed after it; the copied tables stay in place
  // for as long as the process runs.
  ServerProcess server(FastMatchFlags({"--resources", resources.string()}));
  MatchClient a(server.channelPort(), "computer-a");
  a.SignIn();
  const int32_t coins = a.coins();
  CS_PLAY_COM_END end;
  end.byPlayerCount = 4;
  end.byRank = 1;
  // Sent before any start. The balance checked after the paid end, coins + 100, also shows that
  // this refusal paid nothing.
  ASSERT_TRUE(a.Send(end));
  EXPECT_EQ(a.WaitFor<SC_PLAY_COM_END_RES>()->sErrorCode, 24) << "an end without a start";
  ASSERT_TRUE(a.Send(CS_PLAY_COM_START{}));
  EXPECT_EQ(a.WaitFor<SC_PLAY_COM_START_RES>()->sErrorCode, 0);
  ASSERT_TRUE(a.Send(end));
  const auto paid = a.WaitFor<SC_PLAY_COM_END_RES>();
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->sErrorCode, 0);
  EXPECT_EQ(paid->iRewardGameMoney, 100);
  EXPECT_EQ(paid->iGameMoney, coins + 100);
  EXPECT_EQ(paid->iWinCountAI, 1);
  // The paid end used up the start, so the same message now gets the code of an end without one.
  ASSERT_TRUE(a.Send(end));
  EXPECT_EQ(a.WaitFor<SC_PLAY_COM_END_RES>()->sErrorCode, 24) << "a second end";
  CS_PLAY_COM_END bad;
  bad.byPlayerCount = 4;
  // Rank 9 among 4 players is impossible. No start is open here either, yet the answer is 20 and
  // not 24: the values are judged before the start is looked for.
  bad.byRank = 9;
  ASSERT_TRUE(a.Send(bad));
  EXPECT_EQ(a.WaitFor<SC_PLAY_COM_END_RES>()->sErrorCode, 20);
}

}  // namespace
