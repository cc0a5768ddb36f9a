// Whole online matches through the real programs: a real ludo-server on loopback with short turn
// times, and headless `ludo` clients that sign in, find each other through the matchmaking popups and
// play by taps to the result screens. Every client's board must end as the server's (its match log),
// and ranks and coins must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

struct ClientResult {
  int exitCode = -1;
  std::string output;
  // From the "online-result" line.
  int uid = 0, rank = 0, prize = 0, coins = 0;
  std::string ranks, board;
  bool finished = false;
  // From the last "rules-copy" line: how the client's copy of the rules followed the server (-1: none).
  int rulesExact = -1, rulesOffers = -1, rulesDisagreements = -1;
};

// The server's view of one finished match, from its match log.
struct ServerMatch {
  std::map<int, int> rankOfUser;     // user id -> the final place: by final standing, ties by who finished first
  std::string board;                 // "marker:cell,..." in server numbering, sorted by marker
  std::string log;                   // the finish and end lines
};

std::string Field(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 2;
  return line.substr(start, line.find(' ', start) - start);
}

void ParseResult(ClientResult& r) {
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("rules-copy", 0) == 0) {
      r.rulesExact = std::stoi(Field(line, "exact"));
      r.rulesOffers = std::stoi(Field(line, "offers"));
      r.rulesDisagreements = std::stoi(Field(line, "disagreements"));
      continue;
    }
    if (line.rfind("online-result", 0) != 0) continue;
    r.finished = true;
    r.uid = std::stoi(Field(line, "uid"));
    r.rank = std::stoi(Field(line, "rank"));
    r.prize = std::stoi(Field(line, "prize"));
    r.coins = std::stoi(Field(line, "coins"));
    r.ranks = Field(line, "ranks");
    r.board = Field(line, "board");
  }
}

// Replays the positions of the log's last match: each marker's last move (home when sent home).
ServerMatch ReadServerMatch(const std::filesystem::path& log) {
  ServerMatch m;
  std::ifstream in(log);
  std::string line, last;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // The last match's lines.
  std::string matchId;
  if (!lines.empty()) {
    std::smatch id;
    if (std::regex_search(lines.back(), id, std::regex(R"re("match":(\d+))re"))) matchId = id[1];
  }
  std::map<int, int> zoneOfSeat, userOfSeat;
  std::map<int, int> cellOfMarker;  // server marker -> server cell
  const std::regex seatRe(R"re(\{"seat":(\d+),"user_id":(-?\d+),"area":(\d+),[^}]*"empty":(true|false)\})re");
  const std::regex moveRe(R"re("ev":"move","seat":(\d+),"marker":(\d+),"from":\[\d+,\d+\],"to":\[(\d+),(\d+)\])re");
  const std::regex homeRe(R"re("ev":"home","seat":(\d+),"marker":(\d+))re");
  const std::regex endRe(R"re("ev":"match_end","ranks":\[([^\]]*)\])re");
  const std::regex finishRe(R"re("ev":"finish","seat":(\d+),"rank":(\d+))re");
  std::map<int, int> finishedAt;  // seat -> when it finished or gave up (1, 2, ...)
  for (const std::string& l : lines) {
    if (l.find("\"match\":" + matchId + ",") == std::string::npos) continue;
    std::smatch g;
    if (l.find("\"match_start\"") != std::string::npos) {
      for (auto it = std::sregex_iterator(l.begin(), l.end(), seatRe); it != std::sregex_iterator(); ++it) {
        if ((*it)[4] == "true") continue;
        const int seat = std::stoi((*it)[1]);
        zoneOfSeat[seat] = std::stoi((*it)[3]);
        userOfSeat[seat] = std::stoi((*it)[2]);
        for (int k = 1; k <= 4; ++k) cellOfMarker[zoneOfSeat[seat] * 10 + k] = 0;
      }
    } else if (std::regex_search(l, g, moveRe)) {
      const int seat = std::stoi(g[1]);
      cellOfMarker[zoneOfSeat[seat] * 10 + std::stoi(g[2])] = std::stoi(g[3]) * 100 + std::stoi(g[4]);
    } else if (std::regex_search(l, g, homeRe)) {
      cellOfMarker[zoneOfSeat[std::stoi(g[1])] * 10 + std::stoi(g[2])] = 0;
    }
    if (l.find("\"match_start\"") != std::string::npos || l.find("\"finish\"") != std::string::npos || l.find("match_end") != std::string::npos || l.find("give_up") != std::string::npos) m.log += l + "\n";
    if (std::regex_search(l, g, finishRe) && !finishedAt.count(std::stoi(g[1])))
      finishedAt[std::stoi(g[1])] = static_cast<int>(finishedAt.size()) + 1;
    if (std::regex_search(l, g, endRe)) {
      // Online places are unique: the final standings, a tie going to the seat that finished first
      // (seats still playing at the end after those), then to the lower seat.
      std::istringstream ranks(g[1].str());
      std::string r;
      std::vector<std::tuple<int, int, int>> order;  // standing, finished at, seat
      for (int seat = 0; std::getline(ranks, r, ','); ++seat)
        if (userOfSeat.count(seat)) order.emplace_back(std::stoi(r), finishedAt.count(seat) ? finishedAt[seat] : 99, seat);
      std::sort(order.begin(), order.end());
      for (std::size_t place = 0; place < order.size(); ++place)
        m.rankOfUser[userOfSeat[std::get<2>(order[place])]] = static_cast<int>(place) + 1;
    }
  }
  for (const auto& [marker, cell] : cellOfMarker) m.board += (m.board.empty() ? "" : ",") + std::to_string(marker) + ":" + std::to_string(cell);
  return m;
}

class OnlineMatchTest : public ::testing::Test {
 protected:
  std::filesystem::path MatchLog() const { return m_dir / "matches.jsonl"; }

  test_support::ServerProcess StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> flags = {"--turn-seconds", "2", "--match-log", MatchLog().string(), "--log-level", "warn"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return test_support::ServerProcess(flags);
  }

  // The script of a new player who signs in as a guest and asks for a match of `players`.
  static std::string JoinScript(const std::string& name, int players) {
    return "click Btn_LoginGuest\nclick InputNickName\ntext " + name +
           "\nclick Pic_2/Btn\nclick Btn_SelectFlag\nclick Country_US/Btn\n"
           "click UIPopup_SetProfile/Panel/Btn_Continue\nwait-scene Scene_Lobby\npause 1.5\nclose-popups\n"
           "click Btn_PlayOnline\nclick UIPopup_Matching_MultiMode/Panel/Btn_Next\n"
           "click Player_" + std::to_string(players) + "/Btn\nclick UIPopup_Matching_MultiStep02/Panel/Btn_Play\n"
           "wait-scene Scene_Stage_4player\n";
  }

  // Runs the clients at once, each with its own data folder, and waits for all of them.
  std::vector<ClientResult> RunClients(const test_support::ServerProcess& server, const std::vector<std::string>& scripts) {
    std::vector<ClientResult> results(scripts.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < scripts.size(); ++i) threads.push_back(Launch(server, NewClientDir(), scripts[i], results[i]));
    for (std::thread& t : threads) t.join();
    return results;
  }

  std::filesystem::path NewClientDir() {
    const std::filesystem::path dir = m_dir / ("client" + std::to_string(m_clients++));
    std::filesystem::create_directories(dir);
    return dir;
  }

  // Starts one client program on `dir` (its data folder, kept between runs) with the script.
  std::thread Launch(const test_support::ServerProcess& server, const std::filesystem::path& dir,
                     const std::string& script, ClientResult& out) {
    {
      const std::filesystem::path scriptFile = dir / "script.txt";
      std::ofstream(scriptFile) << script;
      const std::string command = "LUDO_DATA_DIR='" + (dir / "data").string() +
                                  "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LUDO_BINARY_DIR) +
                                  "/src/main/ludo' --headless --frames 5 --config-url http://127.0.0.1:" +
                                  std::to_string(server.httpPort()) + " --channel-port " +
                                  std::to_string(server.channelPort()) + " --script '" + scriptFile.string() + "' 2>&1";
      return std::thread([command, &result = out] {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ParseResult(result);
      });
    }
  }

  // Every client finished with the server's board and ranks; coins moved by the stake and the prize.
  void ExpectAgreement(const std::vector<ClientResult>& clients, int stake) {
    for (const ClientResult& c : clients) {
      ASSERT_EQ(c.exitCode, 0) << c.output;
      ASSERT_TRUE(c.finished) << c.output;
    }
    const ServerMatch server = ReadServerMatch(MatchLog());
    ASSERT_FALSE(server.board.empty()) << "the server logged no match";
    int startCoins = -1;
    for (const ClientResult& c : clients) {
      SCOPED_TRACE("client " + std::to_string(c.uid));
      ASSERT_EQ(c.exitCode, 0) << c.output;
      ASSERT_TRUE(c.finished) << c.output;
      EXPECT_EQ(c.board, server.board) << "the client's board is the server's";
      EXPECT_EQ(c.ranks, clients.front().ranks) << "every client shows the same ranks";
      ASSERT_TRUE(server.rankOfUser.count(c.uid));
      EXPECT_EQ(c.rank, server.rankOfUser.at(c.uid)) << c.ranks << " / " << server.log;
      // Every new account starts with the same coins: what is left plus the stake less the prize.
      const int start = c.coins + stake - c.prize;
      if (startCoins < 0) startCoins = start;
      EXPECT_EQ(start, startCoins);
    }
    // Places are unique, 1..N, and each place's prize was paid once.
    std::vector<int> places;
    for (const ClientResult& c : clients) places.push_back(c.rank);
    std::sort(places.begin(), places.end());
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i) + 1) << server.log;
  }

  // The client's copy of the rules followed the whole match exactly and agreed with every marker
  // offer of the server (the offers of every seat, the client's own and the others').
  static void ExpectRulesCopyAgreed(const ClientResult& c) {
    EXPECT_EQ(c.rulesExact, 1) << c.output;
    EXPECT_GT(c.rulesOffers, 0) << c.output;
    EXPECT_EQ(c.rulesDisagreements, 0) << c.output;
  }

  test_support::TempDir m_dir;
  int m_clients = 0;
};

constexpr int kStakeOfRow0 = 100;

TEST_F(OnlineMatchTest, TwoClientsPlayAWholeMatchByTapsToTheResultScreens) {
  test_support::ServerProcess server = StartServer();
  const auto clients = RunClients(server, {JoinScript("Tapper One", 2) + "play-online tap 120\nrules-copy\n",
                                           JoinScript("Tapper Two", 2) + "play-online tap 120\nrules-copy\n"});
  ExpectAgreement(clients, kStakeOfRow0);
  for (const ClientResult& c : clients) ExpectRulesCopyAgreed(c);
  for (const ClientResult& c : clients) EXPECT_EQ(c.prize, c.rank == 1 ? 190 : 0) << "the 2-player prize of row 0";
}

TEST_F(OnlineMatchTest, FourClientsPlayAWholeMatchByTapsToTheResultScreens) {
  test_support::ServerProcess server = StartServer();
  std::vector<std::string> scripts;
  for (int i = 1; i <= 4; ++i) scripts.push_back(JoinScript("Four " + std::to_string(i), 4) + "play-online tap 240\nrules-copy\n");
  const auto clients = RunClients(server, scripts);
  ExpectAgreement(clients, kStakeOfRow0);
  for (const ClientResult& c : clients) ExpectRulesCopyAgreed(c);
  // Four panels: every client sees all four players ranked.
  for (const ClientResult& c : clients) EXPECT_EQ(std::count(c.ranks.begin(), c.ranks.end(), ':'), 4) << c.ranks;
}

TEST_F(OnlineMatchTest, TheTimerRunsOutForAnIdleUserAndTheServerPlaysUntilItGivesUp) {
  test_support::ServerProcess server = StartServer({"--grace-seconds", "0"});
  const auto clients = RunClients(server, {JoinScript("Idle One", 2) + "play-online idle 120\nrules-copy\n",
                                           JoinScript("Busy Two", 2) + "play-online tap 120\nrules-copy\n"});
  ExpectAgreement(clients, kStakeOfRow0);
  // Time-outs, the server's own rolls and the give-up: the copies follow them all (the match may end
  // before any marker was offered).
  for (const ClientResult& c : clients) {
    EXPECT_EQ(c.rulesExact, 1) << c.output;
    EXPECT_EQ(c.rulesDisagreements, 0) << c.output;
  }
  std::ifstream in(MatchLog());
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("\"time_out\""), std::string::npos) << "the idle user's turns timed out";
  EXPECT_NE(log.find("\"give_up\""), std::string::npos) << "out of wait points, the idle user gave up";
  const ClientResult& idle = clients[0];
  EXPECT_GT(idle.rank, 1) << "the user who gave up did not win";
}

TEST_F(OnlineMatchTest, AClientDropsOutMidMatchAndRejoinsWithTheServersBoard) {
  test_support::ServerProcess server = StartServer();
  const auto clients = RunClients(
      server, {JoinScript("Leaver One", 2) + "play-online tap frames=400\nreconnect\nwait-scene Scene_Lobby\n"
                                             "wait-scene Scene_Stage_4player\nplay-online tap 120\nrules-copy\n",
               JoinScript("Stayer Two", 2) + "play-online tap 120\nrules-copy\n"});
  ExpectAgreement(clients, kStakeOfRow0);
  // The rejoined client's copy was rebuilt from the server's board, which cannot tell a marker
  // captured for good from one at home: it is not exact, so it answered nothing (and disagreed with
  // nothing). The client that stayed followed exactly.
  EXPECT_EQ(clients[0].rulesExact, 0) << clients[0].output;
  EXPECT_EQ(clients[0].rulesDisagreements, 0) << clients[0].output;
  ExpectRulesCopyAgreed(clients[1]);
  EXPECT_NE(clients[0].output.find("online-paused"), std::string::npos) << clients[0].output;
}

TEST_F(OnlineMatchTest, AClientProgramRestartedMidMatchRejoinsWithItsSeatsFilled) {
  test_support::ServerProcess server = StartServer();
  ClientResult first, restarted, stayer;
  const std::filesystem::path leaverDir = NewClientDir();
  std::thread stay = Launch(server, NewClientDir(), JoinScript("Stayer Two", 2) + "play-online tap 150\n", stayer);
  // The program ends mid-match, then starts again on the same data: it signs in by itself and the
  // server's rejoin takes it back to the match.
  std::thread leave = Launch(server, leaverDir, JoinScript("Restarter One", 2) + "play-online tap frames=400\n", first);
  leave.join();
  std::thread back = Launch(server, leaverDir, "wait-scene Scene_Stage_4player\nplay-online tap 120\n", restarted);
  back.join();
  stay.join();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_FALSE(first.finished) << "the first run ended before the match did";
  ExpectAgreement({restarted, stayer}, kStakeOfRow0);
  // Both seats are players again on the restarted client: its result shows the two of them.
  EXPECT_EQ(restarted.output.find("without its player records"), std::string::npos) << restarted.output;
  EXPECT_EQ(std::count(restarted.ranks.begin(), restarted.ranks.end(), ':'), 2) << restarted.ranks;
  EXPECT_EQ(restarted.ranks, stayer.ranks);
}

}  // namespace
