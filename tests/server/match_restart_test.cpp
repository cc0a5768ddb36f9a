// Running matches outlive the server: two devices play a match halfway, the real ludo-server is
// stopped by SIGTERM or killed by SIGKILL, started again on the same database, and the devices sign
// in again, are offered the match, get the board as it stood and play it to its end. Afterwards every
// balance equals its ledger sum, the winner is paid once, the dice record checks (also after another
// restart) and the match log passes the auditor. A stored match the server cannot read gives every
// stake back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "match/rules/dice_proof.h"
#include "server/match_client.h"
#include "server/served_config_fetch.h"
#include "support/server_process.h"
#include "support/run_command.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

using test_support::CommandOutput;
using test_support::RunCommand;

std::optional<std::string> GetRecord(uint16_t port, int32_t room) {
  return servertest::FetchServedPath(port, "/matches/" + std::to_string(room));
}

// Short turns; the wait for the turn ends is long, so devices that stop answering hold the match
// still at a turn's end.
std::vector<std::string> Flags(const std::string& matchLog) {
  return {"--log-level", "info", "--turn-seconds", "0.4", "--grace-seconds", "0.1", "--turn-next-seconds", "30",
          "--load-seconds", "2", "--auto-seconds", "0", "--max-packets-per-second", "100000",
          "--match-log", matchLog};
}

long long Scalar(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  long long v = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
      if (rc == SQLITE_DONE) v = sqlite3_changes(h);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return v;
}

// Accounts whose coins or crystals differ from the sum of their ledger entries.
long long Unbalanced(const std::filesystem::path& db) {
  return Scalar(db,
                "SELECT COUNT(*) FROM accounts a LEFT JOIN (SELECT uid, SUM(delta_game_money) AS total, "
                "SUM(delta_cash) AS gems FROM money_ledger GROUP BY uid) m ON m.uid = a.uid "
                "WHERE m.total IS NOT a.game_money OR m.gems IS NOT a.cash");
}

// A device in the match: plays its own turns with the first offered marker and answers every turn's
// end, unless held; it follows the board from the moves it is shown.
struct Device {
  MatchClient& client;
  uint8_t order = 0;
  bool hold = false;
  bool over = false;
  int rolls = 0;
  std::vector<SC_GAME_PLAYER_FINISH> finishes;
  std::map<int, int> board;  // server marker index -> server cell (absent: at home)

  bool Step(std::chrono::milliseconds timeout) {
    auto p = client.Next(timeout);
    if (!p) return false;
    switch (static_cast<S2C>(p->header.pktId)) {
      case S2C::SC_GAME_TURN_DICE_READY: {
        SC_GAME_TURN_DICE_READY m;
        wire::ParseBody(p->bytes, m);
        if (m.byPlayerOrder == order && !hold) {
          CS_GAME_DICE_ROLL roll;
          roll.byDiceGague = 1;
          client.Send(roll);
        }
        break;
      }
      case S2C::SC_GAME_DICE_RESULT:
        ++rolls;
        break;
      case S2C::SC_GAME_SELECT_MARKER: {
        SC_GAME_SELECT_MARKER m;
        wire::ParseBody(p->bytes, m);
        if (m.byPlayerOrder != order || hold) break;
        for (const MARKER_INFO& info : m.lstMarkers) {
          if (!info.enableSelect) continue;
          CS_GAME_SELECT_MARKER sel;
          sel.byMarkerIndex = info.byMarkerIndex;
          client.Send(sel);
          break;
        }
        break;
      }
      case S2C::SC_GAME_MARKER_MOVE: {
        SC_GAME_MARKER_MOVE m;
        wire::ParseBody(p->bytes, m);
        board[m.byMarkerIndex] = m.sMapPosMove;
        for (const CATCH_MARKER_INFO& c : m.lstCatchMarkers) board.erase(c.byMarkerIndex);
        break;
      }
      case S2C::SC_GAME_TURN_FINISH: {
        if (hold) break;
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

bool PlayToTheEnd(std::vector<Device*> devices, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    bool all = true;
    for (Device* d : devices) {
      if (d->over) continue;
      d->Step(5ms);
      all = false;
    }
    if (all) return true;
  }
  return false;
}

// Both devices queue for a two-player room; each one's order and the room number.
std::vector<uint8_t> StartRoom(std::vector<MatchClient*> clients, int32_t* room) {
  for (MatchClient* c : clients) {
    EXPECT_TRUE(c->Queue(0, 2));
    const auto res = c->WaitFor<SC_ROOM_MATCH_RES>();
    EXPECT_TRUE(res && res->sErrorCode == 0);
  }
  std::vector<uint8_t> orders;
  for (MatchClient* c : clients) {
    const auto start = c->WaitFor<SC_ROOM_GAME_START>();
    EXPECT_TRUE(start);
    if (start) *room = start->iRoomNumber;
    c->Send(CS_GAME_LOAD_FIN{});
    uint8_t order = 0;
    if (const auto last = c->Taken<SC_ROOM_INFO_SND>()) {
      for (const auto& u : last->lstPlayerInfos) {
        if (u.iUid == c->uid()) order = u.byPlayerOrder;
      }
    }
    orders.push_back(order);
  }
  return orders;
}

// Plays until `rolls` dice were thrown, then the devices stop answering: the match stands still at a
// turn's end (the server waits for the answers), and nothing more arrives.
void PlayHalfwayAndHold(Device& a, Device& b, int rolls) {
  for (int i = 0; i < 20000 && (a.rolls < rolls || a.board.empty()) && !a.over; ++i) {
    a.Step(2ms);
    b.Step(2ms);
  }
  ASSERT_FALSE(a.over) << "the match must still run";
  a.hold = b.hold = true;
  // Quiet for half a second: the last turn has ended and the server waits.
  for (int quiet = 0; quiet < 2;) {
    const bool any = a.Step(250ms) | b.Step(250ms);
    quiet = any ? 0 : quiet + 1;
  }
}

enum class StopBy { Term, Kill };

class ServerMatchRestart : public ::testing::TestWithParam<StopBy> {};

TEST_P(ServerMatchRestart, TheMatchIsPlayedOnToItsEndAfterARestart) {
  const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "test-data" / "match-restart";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / (GetParam() == StopBy::Term ? "term.jsonl" : "kill.jsonl")).string();
  std::filesystem::remove(log);
  ServerProcess server(Flags(log));
  const std::string tag = GetParam() == StopBy::Term ? "term" : "kill";
  MatchClient a(server.channelPort(), "restart-a-" + tag), b(server.channelPort(), "restart-b-" + tag);
  const int32_t aUid = a.SignIn();
  const int32_t bUid = b.SignIn();
  const int32_t startCoins = a.coins();
  int32_t room = 0;
  const auto orders = StartRoom({&a, &b}, &room);
  ASSERT_NE(room, 0);
  const auto running = GetRecord(server.httpPort(), room);
  ASSERT_TRUE(running);
  std::string error;
  const auto committed = rules::DiceRecordFromJson(*running, &error);
  ASSERT_TRUE(committed) << error;
  Device da{a, orders[0]}, db{b, orders[1]};
  PlayHalfwayAndHold(da, db, 16);
  ASSERT_EQ(da.board, db.board);
  EXPECT_EQ(a.coins(), startCoins - 100) << "the stake is taken";

  if (GetParam() == StopBy::Term) {
    EXPECT_EQ(server.Stop(), 0) << "SIGTERM stores what is in flight and exits 0";
  } else {
    server.Kill();
  }
  server.Start();
  EXPECT_NE(server.LogText().find("1 running matches restored"), std::string::npos) << server.LogText();

  // Both devices come back on new connections (the server listens on a new port) and are offered
  // the match, with the board as it stood.
  MatchClient a2(server.channelPort(), "restart-a-" + tag), b2(server.channelPort(), "restart-b-" + tag);
  std::vector<SC_ROOM_PLAY_INFO> boards;
  for (MatchClient* c : {&a2, &b2}) {
    EXPECT_EQ(c->SignIn(), c == &a2 ? aUid : bUid);
    const auto rejoin = c->Taken<SC_ROOM_REJOIN_INFO>();
    ASSERT_TRUE(rejoin) << "a player who signs in again is offered the match";
    EXPECT_EQ(rejoin->iRoomNumber, room);
    ASSERT_TRUE(c->Send(CS_ROOM_PLAY_INFO_ALL{}));
    const auto info = c->WaitFor<SC_ROOM_PLAY_INFO>();
    ASSERT_TRUE(info);
    boards.push_back(*info);
    c->Send(CS_GAME_LOAD_FIN{});
  }
  for (const SC_ROOM_PLAY_INFO& info : boards) {
    EXPECT_EQ(info.iRoomNumber, room);
    std::map<int, int> board;
    for (const ROOM_MARKER_INFO& m : info.lstMarkerInfo) {
      if (m.sMapPos != 0) board[m.byMarkerIndex] = m.sMapPos;
    }
    EXPECT_EQ(board, da.board) << "the board as the devices saw it last";
  }
  Device ra{a2, orders[0]}, rb{b2, orders[1]};
  ASSERT_TRUE(PlayToTheEnd({&ra, &rb}));
  ASSERT_EQ(ra.finishes.size(), 2u);
  int32_t paid = 0;
  for (const SC_GAME_PLAYER_FINISH& f : ra.finishes) paid += f.iRewardGameMoney;
  EXPECT_EQ(paid, 190) << "the winner's prize, once";
  EXPECT_EQ(a2.coins() + b2.coins(), 2 * startCoins - 200 + 190);

  // The dice record keeps the commitment made before the first roll and checks, also after another
  // restart.
  for (int round = 0; round < 2; ++round) {
    const auto body = GetRecord(server.httpPort(), room);
    ASSERT_TRUE(body) << "round " << round;
    const auto record = rules::DiceRecordFromJson(*body, &error);
    ASSERT_TRUE(record) << error;
    EXPECT_TRUE(record->over);
    EXPECT_EQ(record->commitment, committed->commitment);
    const rules::DiceCheck check = rules::CheckDiceRecord(*record);
    EXPECT_TRUE(check.ok()) << rules::DescribeDiceCheck(check);
    EXPECT_GT(check.rolls, static_cast<std::size_t>(da.rolls));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/matches/" + std::to_string(room);
    const CommandOutput verify = RunCommand(std::string(LUDO_CLIENT_BINARY) + " verify-dice " + url);
    EXPECT_EQ(verify.status, 0) << verify.text;
    ASSERT_EQ(server.Stop(), 0);
    server.Start();
  }
  // A new room never takes the number of a match whose record is kept.
  MatchClient c(server.channelPort(), "restart-c-" + tag);
  c.SignIn();
  ASSERT_TRUE(c.Queue(0, 2));
  const auto waiting = c.WaitFor<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(waiting);
  EXPECT_GT(waiting->iRoomNumber, room);
  ASSERT_EQ(server.Stop(), 0);

  const auto db_ = server.databasePath();
  EXPECT_EQ(Unbalanced(db_), 0);
  EXPECT_EQ(Scalar(db_, "SELECT COUNT(*) FROM live_matches"), 0);
  EXPECT_EQ(Scalar(db_, "SELECT -SUM(delta_game_money) FROM money_ledger WHERE reason='match stake'"), 200);
  EXPECT_EQ(Scalar(db_, "SELECT SUM(delta_game_money) FROM money_ledger WHERE reason='match reward'"), 190);
  const CommandOutput audit = RunCommand(std::string(LUDO_CLIENT_BINARY) + " simulate --replay " + log);
  EXPECT_EQ(audit.status, 0) << audit.text;
  EXPECT_NE(audit.text.find("audit: 0 violations"), std::string::npos) << audit.text;
  EXPECT_NE(audit.text.find("in 1 matches"), std::string::npos) << audit.text;
}

INSTANTIATE_TEST_SUITE_P(StopAndKill, ServerMatchRestart, ::testing::Values(StopBy::Term, StopBy::Kill),
                         [](const auto& info) { return info.param == StopBy::Term ? "Sigterm" : "Sigkill"; });

TEST(ServerMatchRestartRefund, AStoredMatchTheServerCannotReadGivesEveryStakeBack) {
  const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "test-data" / "match-restart";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "refund.jsonl").string();
  ServerProcess server(Flags(log));
  MatchClient a(server.channelPort(), "refund-a"), b(server.channelPort(), "refund-b");
  a.SignIn();
  b.SignIn();
  const int32_t startCoins = a.coins();
  int32_t room = 0;
  const auto orders = StartRoom({&a, &b}, &room);
  Device da{a, orders[0]}, db{b, orders[1]};
  PlayHalfwayAndHold(da, db, 6);
  server.Kill();
  // Another server's form of the match, which this one cannot read.
  ASSERT_EQ(Scalar(server.databasePath(), "UPDATE live_matches SET format=99"), 1);
  server.Start();
  EXPECT_NE(server.LogText().find("every stake given back"), std::string::npos) << server.LogText();
  for (const char* id : {"refund-a", "refund-b"}) {
    MatchClient c(server.channelPort(), id);
    c.SignIn();
    EXPECT_FALSE(c.Has<SC_ROOM_REJOIN_INFO>());
    EXPECT_EQ(c.coins(), startCoins);
  }
  ASSERT_EQ(server.Stop(), 0);
  const auto path = server.databasePath();
  EXPECT_EQ(Unbalanced(path), 0);
  EXPECT_EQ(Scalar(path, "SELECT SUM(delta_game_money) FROM money_ledger WHERE reason='match refund'"), 200);
  EXPECT_EQ(Scalar(path, "SELECT COUNT(*) FROM live_matches"), 0);
}

}  // namespace

namespace {

std::vector<long long> Column(const std::filesystem::path& db, const std::string& sql) {
  std::vector<long long> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return out;
}


// ludo-bot plays matches while the server is killed and started again on the same port: the bots
// reconnect and rejoin by themselves, rebuild their copy of the rules from the board, and every match
// that was running when the server died ends after the restart.
TEST(ServerMatchRestartBots, BotsRejoinAfterAKillAndTheInterruptedMatchesEnd) {
  const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "test-data" / "match-restart";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "bots.jsonl").string();
  std::filesystem::remove(log);
  std::vector<std::string> flags = {"--log-level", "info", "--turn-seconds", "0.4", "--grace-seconds", "0.1",
                                    "--turn-next-seconds", "1", "--load-seconds", "2", "--auto-seconds", "0",
                                    "--max-packets-per-second", "100000", "--match-log", log};
  ServerProcess server(flags);
  const uint16_t port = server.channelPort();
  CommandOutput bots;
  std::thread run([&] {
    bots = RunCommand(std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(port) +
                      " --bots 4 --players 2 --matches 4 --seconds 60 --id-prefix restart");
  });
  // Halfway through the first matches: both rooms have taken steps.
  const auto db = server.databasePath();
  std::vector<long long> running;
  for (int i = 0; i < 5000; ++i) {
    running = Column(db, "SELECT room FROM live_matches WHERE (SELECT COUNT(*) FROM live_match_steps s WHERE "
                         "s.room = live_matches.room) >= 12");
    if (running.size() >= 2) break;
    std::this_thread::sleep_for(5ms);
  }
  server.Kill();
  ASSERT_GE(running.size(), 2u) << "two matches should be under way";
  const std::vector<long long> interrupted = Column(db, "SELECT room FROM live_matches");
  std::vector<std::string> again = flags;
  again.insert(again.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
  server.Start(again);
  run.join();
  ASSERT_EQ(server.Stop(), 0);

  std::printf("%s", bots.text.c_str());
  EXPECT_EQ(test_support::ReportField(bots.text, "errors"), 0) << bots.text;
  EXPECT_GE(test_support::ReportField(bots.text, "rejoins"), 4) << bots.text;
  const std::vector<long long> ended = Column(db, "SELECT room FROM dice_records");
  for (long long room : interrupted) {
    EXPECT_NE(std::find(ended.begin(), ended.end(), room), ended.end()) << "room " << room << " did not end";
  }
  EXPECT_EQ(Unbalanced(db), 0);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM money_ledger WHERE reason='match refund'"), 0);
  const CommandOutput audit = RunCommand(std::string(LUDO_CLIENT_BINARY) + " simulate --replay " + log);
  EXPECT_EQ(audit.status, 0) << audit.text;
  EXPECT_NE(audit.text.find("audit: 0 violations"), std::string::npos) << audit.text;
}

}  // namespace
