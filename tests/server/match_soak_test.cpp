// Bots playing online matches on the real server: the coin ledger balances against the accounts
// afterwards (stakes and rewards are the only coins that moved), the bots found no disagreement with
// the rules, and the server's match log, give-ups and all, passes the match auditor (ludo simulate
// --replay).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <regex>

#include "support/server_process.h"
#include "support/run_command.h"

namespace {

// The report of a run (stdout and stderr), its exit status through exitCode.
std::string RunCommand(const std::string& command, int* exitCode = nullptr) {
  test_support::CommandOutput run = test_support::RunCommand(command);
  if (exitCode) *exitCode = run.status;
  return std::move(run.text);
}

std::vector<std::string> SoakFlags(const std::string& matchLog) {
  return {"--log-level", "warn", "--turn-seconds", "0.5", "--grace-seconds", "0.1", "--turn-next-seconds", "1",
          "--load-seconds", "1", "--auto-seconds", "0", "--max-packets-per-second", "100000",
          "--match-log", matchLog};
}

struct Ledger {
  long long accounts = 0;
  long long mismatched = 0;   // accounts whose coins differ from the sum of their ledger entries
  long long stakes = 0;       // coins taken as stakes
  long long rewards = 0;      // coins paid as match rewards
};

Ledger ReadLedger(const std::filesystem::path& db) {
  Ledger l;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return l;
  auto scalar = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return v;
  };
  l.accounts = scalar("SELECT COUNT(*) FROM accounts");
  l.mismatched = scalar(
      "SELECT COUNT(*) FROM accounts a LEFT JOIN (SELECT uid, SUM(delta_game_money) AS total, SUM(delta_cash) AS "
      "gems FROM money_ledger GROUP BY uid) m ON m.uid = a.uid WHERE m.total IS NOT a.game_money OR m.gems IS NOT a.cash");
  l.stakes = -scalar("SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match stake'");
  l.rewards = scalar("SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match reward'");
  sqlite3_close(h);
  return l;
}

// The matches of the log that have a give-up.
std::size_t MatchesWithAGiveUp(const std::string& log) {
  std::set<std::string> gaveUp;
  std::ifstream in(log);
  const std::regex match("\"match\":([0-9]+)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (line.find("\"ev\":\"give_up\"") != std::string::npos && std::regex_search(line, m, match)) {
      gaveUp.insert(m[1]);
    }
  }
  return gaveUp.size();
}

// Passes the whole match log through the match auditor (ludo simulate --replay): no violation, and at
// least one match audited. Matches with give-ups are audited like every other.
void ExpectTheAuditorPasses(const std::string& log) {
  int replayExit = -1;
  const std::string audit = RunCommand(std::string(LUDO_CLIENT_BINARY) + " simulate --replay " + log, &replayExit);
  std::printf("matches with a give-up: %zu\n%s", MatchesWithAGiveUp(log), audit.c_str());
  EXPECT_EQ(replayExit, 0) << audit;
  EXPECT_NE(audit.find("audit: 0 violations"), std::string::npos) << audit;
  std::smatch matches;
  ASSERT_TRUE(std::regex_search(audit, matches, std::regex("in ([0-9]+) matches"))) << audit;
  EXPECT_GT(std::stoll(matches[1]), 0) << audit;
}

std::string Bot(uint16_t port, const std::string& args) {
  return std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(port) + " " + args;
}

TEST(ServerMatchSoak, BotMatchesBalanceTheLedgerAndPassTheAuditor) {
  test_support::TempDir dir;
  const std::string log = (dir.path() / "matches.jsonl").string();
  test_support::ServerProcess server(SoakFlags(log));
  int botExit = -1;
  const std::string report = RunCommand(Bot(server.channelPort(), "--bots 8 --players 4 --seconds 4 --id-prefix soak4"), &botExit);
  const std::string report2 = RunCommand(Bot(server.channelPort(), "--bots 6 --players 2 --seconds 3 --id-prefix soak2"));
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(botExit, 0) << report;
  EXPECT_EQ(test_support::ReportField(report, "errors"), 0) << report;
  EXPECT_EQ(test_support::ReportField(report2, "errors"), 0) << report2;
  EXPECT_GT(test_support::ReportField(report, "matches_finished"), 0) << report;
  EXPECT_GT(test_support::ReportField(report2, "matches_finished"), 0) << report2;

  const Ledger ledger = ReadLedger(server.databasePath());
  EXPECT_EQ(ledger.accounts, 14);
  EXPECT_EQ(ledger.mismatched, 0) << "every account's coins are the sum of its ledger entries";
  EXPECT_GT(ledger.stakes, 0);
  EXPECT_LE(ledger.rewards, ledger.stakes) << "matches pay out no more than they took";

  // Every match is audited, those the bots left when they stopped (played out by time-outs, ending in
  // give-ups) included.
  ExpectTheAuditorPasses(log);
}

TEST(ServerMatchSoak, DroppingTimingOutAndSlowBotsLoseNoCoinsAndPassTheAuditor) {
  test_support::TempDir dir;
  const std::string log = (dir.path() / "m.jsonl").string();
  test_support::ServerProcess server(SoakFlags(log));
  const std::string report = RunCommand(Bot(server.channelPort(),
                                     "--bots 8 --players 2 --seconds 5 --drop-every 3 --timeout-every 4 --slow 0.01 "
                                     "--chat-every 2 --id-prefix rough"));
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(test_support::ReportField(report, "errors"), 0) << report;
  EXPECT_GT(test_support::ReportField(report, "matches_finished"), 0) << report;
  const Ledger ledger = ReadLedger(server.databasePath());
  EXPECT_EQ(ledger.mismatched, 0);
  EXPECT_GT(ledger.stakes, 0);
  EXPECT_LE(ledger.rewards, ledger.stakes);
  // Players that dropped out or let their time run out gave up matches; these are audited too.
  ExpectTheAuditorPasses(log);
}

}  // namespace
