// ludo-bot against the real server: its guests register the first time, sign in again afterwards,
// and the report it prints counts them; with --players its bots play online matches at --level.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

// Runs the bot through the shell and collects its standard output until it ends, so the call
// blocks for the whole run. The exit status is dropped, and a failed start gives an empty string.
std::string RunBot(uint16_t port, const std::string& args) {
  const std::string command = std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(port) + " " + args;
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// Returns the first number after "name=", or -1 when there is none, so a missing field cannot pass
// for a count of 0.
int Field(const std::string& report, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(name + "=([0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

// Both runs must use the same server, since the second relies on the guests registered by the
// first.
TEST(ServerBot, GuestsRegisterOnceThenSignInAgain) {
  test_support::ServerProcess server({"--log-level", "warn"});
  const std::string first = RunBot(server.channelPort(), "--bots 3 --seconds 1.5");
  EXPECT_EQ(Field(first, "registered"), 3) << first;
  EXPECT_EQ(Field(first, "failures"), 0) << first;
  // More logins than bots: a bot signs in repeatedly during a run.
  EXPECT_GT(Field(first, "logins"), 3) << first;
  EXPECT_NE(first.find("latency_ms p50="), std::string::npos) << first;
  const std::string again = RunBot(server.channelPort(), "--bots 3 --seconds 1");
  EXPECT_EQ(Field(again, "registered"), 0) << again;
  EXPECT_GT(Field(again, "logins"), 0) << again;
}

TEST(ServerBot, HoldKeepsEveryBotSignedIn) {
  test_support::ServerProcess server({"--log-level", "warn"});
  const std::string report = RunBot(server.channelPort(), "--bots 20 --seconds 2 --hold --id-prefix hold");
  EXPECT_EQ(Field(report, "holding"), 20) << report;
  // With --hold each bot signs in just once, so the count is exactly 20.
  EXPECT_EQ(Field(report, "logins"), 20) << report;
}

TEST(ServerBot, ARefusingServerIsReportedAsFailures) {
  // Started with this packet version, the server turns the bots away before any login.
  test_support::ServerProcess server({"--packet-version", "5", "--log-level", "warn"});
  const std::string report = RunBot(server.channelPort(), "--bots 2 --seconds 1");
  EXPECT_EQ(Field(report, "logins"), 0) << report;
  EXPECT_GT(Field(report, "failures"), 0) << report;
  EXPECT_NE(report.find("key refused: 1103"), std::string::npos) << report;
}

// A Hard bot and an Easy bot (two processes, the only two in the queue) play a whole online match
// against each other with the rules' moves (each stops once it has seen the match end; the seconds are
// only an upper bound); a level that does not exist is refused before anything
// connects.
TEST(ServerBot, BotsPlayOnlineMatchesAtTheirLevels) {
  test_support::ServerProcess server({"--log-level", "warn", "--max-packets-per-second", "1000000"});
  test_support::TempDir dir;
  const std::string bot = std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(server.channelPort()) +
                          " --bots 1 --players 2 --matches 1 --seconds 120";
  const std::string hardOut = (dir.path() / "hard.txt").string(), easyOut = (dir.path() / "easy.txt").string();
  const std::string both = bot + " --level hard --id-prefix level-hard > " + hardOut + " & " + bot +
                           " --level easy --id-prefix level-easy > " + easyOut + "; wait";
  ASSERT_EQ(std::system(both.c_str()), 0);
  for (const std::string& path : {hardOut, easyOut}) {
    SCOPED_TRACE(path);
    std::ifstream in(path);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Field(report, "errors"), 0) << report;
    EXPECT_GT(Field(report, "matches_finished"), 0) << report;
  }
  const std::string refused = RunBot(server.channelPort(), "--bots 1 --seconds 1 --level expert 2>&1");
  EXPECT_EQ(Field(refused, "logins"), -1) << refused;
  EXPECT_NE(refused.find("--level"), std::string::npos) << refused;
}

}  // namespace
