// `ludo simulate`: the printed ranks, summary and closing lines, the same results through the engine
// and the pure rules, the event log, the computer levels of --ai (their logs replayed through the
// auditor, Normal's logs byte for byte those of the fixed preferences), and clear refusals of bad
// arguments.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/command_registry.h"
#include "support/temp_dir.h"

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
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1].rfind("seat 0 (area 1): rank1=", 0), 0u);
  EXPECT_EQ(lines[3].rfind("seat 2 (area 3): ", 0), 0u);
  const std::string& summary = lines[lines.size() - 2];
  EXPECT_EQ(summary.rfind("matches=6 seconds=", 0), 0u);
  EXPECT_NE(summary.find(" matches_per_second="), std::string::npos);
  EXPECT_NE(summary.find(" avg_rolls="), std::string::npos);
  // Each seat's rank counts add up to the matches played; the closing line repeats the first places.
  std::string firstPlaces = "first_places=";
  for (int s = 1; s <= 3; ++s) {
    std::istringstream in(lines[static_cast<std::size_t>(s)].substr(lines[static_cast<std::size_t>(s)].find(':') + 1));
    long long total = 0;
    for (std::string field; in >> field;) {
      const long long count = std::stoll(field.substr(field.find('=') + 1));
      if (field.rfind("rank1=", 0) == 0) firstPlaces += (s > 1 ? "," : "") + std::to_string(count);
      total += count;
    }
    EXPECT_EQ(total, 6) << lines[static_cast<std::size_t>(s)];
  }
  EXPECT_EQ(lines.back(), firstPlaces);
}

TEST(SimulateCommand, EngineAndPureRulesGiveTheSameRanks) {
  for (const char* players : {"2", "6"}) {
    const SimRun engine = Simulate({"--matches", "4", "--players", players, "--seed", "11", "--audit"});
    const SimRun pure = Simulate({"--matches", "4", "--players", players, "--seed", "11", "--playout", "--audit"});
    ASSERT_EQ(engine.status, 0) << engine.out;
    ASSERT_EQ(pure.status, 0) << pure.out;
    auto a = Lines(engine.out), b = Lines(pure.out);
    ASSERT_EQ(a.size(), b.size());
    // All but the header and the timing line agree, the audit and the first places included.
    const std::size_t timing = a.size() - 2;
    for (std::size_t i = 1; i < a.size(); ++i) {
      if (i != timing) {
        EXPECT_EQ(a[i], b[i]);
      }
    }
    EXPECT_EQ(a[timing].substr(a[timing].find("avg_rolls")), b[timing].substr(b[timing].find("avg_rolls")));
  }
}

TEST(SimulateCommand, LogsEveryEventAsOneJsonObjectPerLine) {
  const test_support::TempDir tmp;  // a directory of its own: other suites run the same test at once
  const auto path = tmp.path() / "ludo_simulate_log_test.jsonl";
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
  const test_support::TempDir tmp;  // a directory of its own: other suites run the same test at once
  const auto dir = tmp.path();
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
      {"--replay"},        {"--ai"},           {"--players", "2", "--ai", "hard"},
      {"--players", "2", "--ai", "hard,medium"},          {"--players", "2", "--ai", "hard,normal,easy"},
      {"--players", "2", "--ai", "hard,"},                {"--players", "2", "--ai", "Hard,normal"}};
  for (const auto& args : bad) {
    EXPECT_EQ(Simulate(args).status, 2) << args.front();
  }
  EXPECT_EQ(Simulate({"--matches", "1", "--log", "/nonexistent-dir/x.jsonl"}).status, 1);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutNormalLevels(std::string text) {
  const std::string tag = ",\"level\":\"normal\"";
  for (std::size_t at; (at = text.find(tag)) != std::string::npos;) text.erase(at, tag.size());
  return text;
}

// Logs written by the computer player before there were levels (tests/match/data): the same runs
// today, without --ai and with every player at "normal", write the same bytes (the level fields
// aside), through the pure rules and through the engine.
TEST(SimulateCommand, NormalLogsAreByteForByteThoseOfTheFixedPreferences) {
  struct Golden {
    const char* file;
    std::vector<std::string> args;
    const char* levels;
  };
  const std::vector<Golden> runs = {
      {"normal_2p_pure_seed41.jsonl", {"--matches", "2", "--players", "2", "--seed", "41", "--playout"}, "normal,normal"},
      {"normal_4p_engine_seed41.jsonl", {"--matches", "1", "--players", "4", "--seed", "41"},
       "normal,normal,normal,normal"}};
  const test_support::TempDir tmp;  // a directory of its own: other suites run the same test at once
  const auto dir = tmp.path();
  for (const Golden& g : runs) {
    SCOPED_TRACE(g.file);
    const std::string golden = ReadFile(std::filesystem::path(LUDO_SOURCE_DIR) / "tests/match/data" / g.file);
    ASSERT_GT(golden.size(), 1000u);
    const auto path = dir / (std::string("ludo_golden_") + g.file);
    std::vector<std::string> args = g.args;
    args.insert(args.end(), {"--log", path.string()});
    ASSERT_EQ(Simulate(args).status, 0);
    EXPECT_TRUE(ReadFile(path) == golden);
    args.insert(args.end(), {"--ai", g.levels});
    ASSERT_EQ(Simulate(args).status, 0);
    const std::string levelled = ReadFile(path);
    EXPECT_NE(levelled.find("\"level\":\"normal\""), std::string::npos);
    EXPECT_TRUE(WithoutNormalLevels(levelled) == golden);
    std::filesystem::remove(path);
  }
}

// Each level's matches, logged with every seat's level and replayed through the auditor, are legal;
// the Normal seats are also held to the fixed preferences.
TEST(SimulateCommand, EveryLevelsLogsReplayCleanAndRecordTheLevels) {
  const test_support::TempDir tmp;  // a directory of its own: other suites run the same test at once
  const auto path = tmp.path() / "ludo_simulate_levels_test.jsonl";
  struct Run {
    const char* players;
    const char* levels;
    bool playout;
  };
  const Run runs[] = {{"2", "easy,normal", true},      {"2", "hard,easy", true},
                      {"4", "normal,easy,hard,normal", true}, {"2", "normal,hard", false},
                      {"4", "easy,hard,easy,normal", false}};
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.levels) + (run.playout ? " pure" : " engine"));
    // One match where Hard plays (a few hundred of its choices), two otherwise.
    const std::string matches = std::string(run.levels).find("hard") != std::string::npos ? "1" : "2";
    std::vector<std::string> args = {"--matches", matches, "--players", run.players, "--seed", "3", "--ai", run.levels,
                                     "--audit", "--log", path.string()};
    if (run.playout) args.push_back("--playout");
    const SimRun played = Simulate(args);
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("audit: 0 violations in " + matches + " match"), std::string::npos) << played.out;
    std::vector<std::string> recorded;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json e = nlohmann::json::parse(line);
      if (e["ev"] != "match_start" || !recorded.empty()) continue;
      for (const auto& seat : e["seats"]) {
        if (!seat["empty"].get<bool>()) recorded.push_back(seat["level"].get<std::string>());
      }
    }
    std::string joined;
    for (const std::string& l : recorded) joined += (joined.empty() ? "" : ",") + l;
    EXPECT_EQ(joined, run.levels);
    const SimRun replay = Simulate({"--replay", path.string()});
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(replay.out.find("audit: 0 violations in " + matches + " match"), std::string::npos) << replay.out;
  }
  std::filesystem::remove(path);
}

// A log claiming a hard seat was Normal is held to the fixed preferences, and then it fails.
TEST(SimulateCommand, AHardSeatLoggedAsNormalIsCaught) {
  const test_support::TempDir tmp;  // a directory of its own: other suites run the same test at once
  const auto path = tmp.path() / "ludo_simulate_relabel_test.jsonl";
  ASSERT_EQ(Simulate({"--matches", "1", "--players", "2", "--seed", "8", "--playout", "--ai", "hard,normal", "--log",
                      path.string()})
                .status,
            0);
  std::string text = ReadFile(path);
  const std::string hard = "\"level\":\"hard\"";
  ASSERT_NE(text.find(hard), std::string::npos);
  for (std::size_t at; (at = text.find(hard)) != std::string::npos;) text.replace(at, hard.size(), "\"level\":\"normal\"");
  std::ofstream(path, std::ios::binary) << text;
  const SimRun replay = Simulate({"--replay", path.string()});
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.out.find("the computer would move"), std::string::npos) << replay.out;
  std::filesystem::remove(path);
}

// The closing line counts each player's first places in seat order (Normal beats Easy by far).
TEST(SimulateCommand, TheClosingLineCountsFirstPlacesPerPlayer) {
  const SimRun r = Simulate({"--matches", "200", "--players", "2", "--seed", "12", "--playout", "--ai", "normal,easy"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.back().rfind("first_places=", 0), 0u);
  const std::string counts = lines.back().substr(std::string("first_places=").size());
  const long long normal = std::stoll(counts.substr(0, counts.find(',')));
  const long long easy = std::stoll(counts.substr(counts.find(',') + 1));
  EXPECT_GT(normal, 2 * easy) << lines.back();
  EXPECT_EQ(lines[1].substr(lines[1].find("rank1=") + 6, std::to_string(normal).size() + 1), std::to_string(normal) + " ");
}

}  // namespace
