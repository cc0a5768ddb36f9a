// `ludo simulate`: the printed ranks and closing line, the same results through the engine and the
// pure rules, the event log, and clear refusals of bad arguments.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/command_registry.h"

namespace {

struct SimRun {
  int status;
  std::string out;
};

SimRun Simulate(std::vector<std::string> args) {
  const CommandInfo* command = CommandRegistry::Find("simulate");
  if (!command) return {-1, ""};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = command->run(args);
  SimRun r{status, testing::internal::GetCapturedStdout()};
  testing::internal::GetCapturedStderr();
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(SimulateCommand, PrintsRanksPerSeatAndTheClosingLine) {
  const SimRun r = Simulate({"--matches", "6", "--players", "3", "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1].rfind("seat 0 (area 1): rank1=", 0), 0u);
  EXPECT_EQ(lines[3].rfind("seat 2 (area 3): ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("matches=6 seconds=", 0), 0u);
  EXPECT_NE(lines.back().find(" matches_per_second="), std::string::npos);
  EXPECT_NE(lines.back().find(" avg_rolls="), std::string::npos);
  // Each seat's rank counts add up to the matches played.
  for (int s = 1; s <= 3; ++s) {
    std::istringstream in(lines[static_cast<std::size_t>(s)].substr(lines[static_cast<std::size_t>(s)].find(':') + 1));
    long long total = 0;
    for (std::string field; in >> field;) total += std::stoll(field.substr(field.find('=') + 1));
    EXPECT_EQ(total, 6) << lines[static_cast<std::size_t>(s)];
  }
}

TEST(SimulateCommand, EngineAndPureRulesGiveTheSameRanks) {
  for (const char* players : {"2", "6"}) {
    const SimRun engine = Simulate({"--matches", "4", "--players", players, "--seed", "11", "--audit"});
    const SimRun pure = Simulate({"--matches", "4", "--players", players, "--seed", "11", "--playout", "--audit"});
    ASSERT_EQ(engine.status, 0) << engine.out;
    ASSERT_EQ(pure.status, 0) << pure.out;
    auto a = Lines(engine.out), b = Lines(pure.out);
    ASSERT_EQ(a.size(), b.size());
    // All but the header and the timing line agree, the audit included.
    for (std::size_t i = 1; i + 1 < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(a.back().substr(a.back().find("avg_rolls")), b.back().substr(b.back().find("avg_rolls")));
  }
}

TEST(SimulateCommand, LogsEveryEventAsOneJsonObjectPerLine) {
  const auto path = std::filesystem::temp_directory_path() / "ludo_simulate_log_test.jsonl";
  const SimRun r = Simulate({"--matches", "3", "--players", "4", "--seed", "2", "--log", path.string()});
  ASSERT_EQ(r.status, 0);
  std::ifstream in(path);
  std::map<std::string, int> kinds;
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    const nlohmann::json e = nlohmann::json::parse(line);
    ASSERT_TRUE(e.contains("match") && e.contains("ev")) << line;
    const std::string ev = e["ev"];
    ++kinds[ev];
    if (ev == "match_start") {
      ASSERT_EQ(e["seats"].size(), 4u);
      EXPECT_TRUE(e["seats"][0].contains("color"));
    } else if (ev == "roll") {
      EXPECT_TRUE(e.contains("seat") && e.contains("value") && e.contains("weight"));
    } else if (ev == "move") {
      EXPECT_EQ(e["from"].size(), 2u);
      EXPECT_EQ(e["to"].size(), 2u);
      EXPECT_TRUE(e["captured"].is_array());
    } else if (ev == "finish") {
      EXPECT_TRUE(e.contains("rank") && e.contains("score"));
    } else if (ev == "match_end") {
      EXPECT_EQ(e["ranks"].size(), 4u);
    }
  }
  std::filesystem::remove(path);
  EXPECT_EQ(kinds["match_start"], 3);
  EXPECT_EQ(kinds["match_end"], 3);
  for (const char* ev : {"turn", "roll", "move", "extra_roll", "finish", "goal"}) EXPECT_GT(kinds[ev], 0) << ev;
  EXPECT_GT(lines, 100);
}

// A written log replayed through the auditor passes; the same log with one extra roll taken out
// (the extra roll after a six) is reported.
TEST(SimulateCommand, ReplayChecksAWrittenLogAndReportsATamperedOne) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto path = dir / "ludo_simulate_replay_test.jsonl";
  const auto tampered = dir / "ludo_simulate_replay_tampered.jsonl";
  ASSERT_EQ(Simulate({"--matches", "3", "--players", "4", "--seed", "9", "--log", path.string()}).status, 0);
  const SimRun clean = Simulate({"--replay", path.string()});
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("audit: 0 violations in 3 matches"), std::string::npos) << clean.out;

  std::ifstream in(path);
  std::ofstream out(tampered);
  bool dropped = false;
  for (std::string line; std::getline(in, line);) {
    if (!dropped && line.find("\"ev\":\"extra_roll\"") != std::string::npos &&
        line.find("\"reason\":\"six\"") != std::string::npos) {
      dropped = true;
      continue;
    }
    out << line << '\n';
  }
  out.close();
  ASSERT_TRUE(dropped);
  const SimRun bad = Simulate({"--replay", tampered.string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("an extra roll was due but not given"), std::string::npos) << bad.out;
  EXPECT_EQ(Simulate({"--replay", (dir / "ludo-no-such-log.jsonl").string()}).status, 1);
  std::filesystem::remove(path);
  std::filesystem::remove(tampered);
}

TEST(SimulateCommand, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--players", "1"},  {"--players", "7"}, {"--matches", "0"},   {"--matches", "-3"}, {"--matches", "ten"},
      {"--seed", "x"},     {"--log"},          {"--step", "0"},      {"--frobnicate"},    {"--matches", "5x"},
      {"--replay"}};
  for (const auto& args : bad) {
    EXPECT_EQ(Simulate(args).status, 2) << args.front();
  }
  EXPECT_EQ(Simulate({"--matches", "1", "--log", "/nonexistent-dir/x.jsonl"}).status, 1);
}

}  // namespace
