// `ludo verify-dice FILE`: exit codes and printed findings for a sound record, a tampered one, a running
// match's record, and unreadable input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/command_registry.h"
#include "match/rules/dice_proof.h"

namespace {

// Runs the command in-process through the registry and checks its status and captured text. The
// record tests build a twelve-roll record, turn it into JSON, write it to disk and pass that path
// to the command. Faces come from a seed made for each record, so expectations pin wording and
// roll numbers, not faces. Status 0 means a match, 1 a finding or an unfinished match, 2
// unreadable input.
struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

CommandRun VerifyDice(std::vector<std::string> args) {
  const CommandInfo* command = CommandRegistry::Find("verify-dice");
  // A missing command gives -1, which no test expects, so each one fails instead of calling
  // through null.
  if (!command) return {-1, "", "no command"};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = command->run(args);
  std::string out = testing::internal::GetCapturedStdout();
  return {status, out, testing::internal::GetCapturedStderr()};
}

rules::DiceRecord Record(bool over) {
  rules::DiceRecord r;
  r.room = 7;
  r.over = over;
  r.facts = {7, 1766640000, {{1, 11}, {2, 12}}};
  r.seed = rules::NewDiceSeed();
  // Needs the seed and facts set above, since the commitment is computed from both.
  r.commitment = rules::DiceCommitment(*r.seed, r.facts);
  for (std::uint64_t i = 0; i < 12; ++i) r.rolls.push_back({i, 1 + static_cast<int>(i % 2), rules::DiceFaceOf(*r.seed, i), false});
  return r;
}

std::string Save(const std::string& name, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "test-data" / "verify-dice";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(VerifyDiceCommand, SoundRecordPasses) {
  const CommandRun r = VerifyDice({Save("sound.json", rules::DiceRecordToJson(Record(true)))});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("All 12 rolls match the commitment made before the first roll"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("player 1 (uid 11): "), std::string::npos) << r.out;
}

TEST(VerifyDiceCommand, FindingsNameTheRoll) {
  struct Case {
    const char* name;
    void (*tamper)(rules::DiceRecord&);
    std::string expected;
  };
  // The face step maps 1-5 one up and 6 to 1, so it stays valid yet always differs. Roll 4 is
  // player 1's because 1 + 4 % 2 is 1.
  const Case cases[] = {
      {"face", [](rules::DiceRecord& r) { r.rolls[4].face = r.rolls[4].face % 6 + 1; }, "roll 4 (player 1) shows "},
      {"seed", [](rules::DiceRecord& r) { r.seed = rules::NewDiceSeed(); },
       "the seed does not match the commitment made before the first roll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rules::DiceRecord record = Record(true);
    c.tamper(record);
    const CommandRun r = VerifyDice({Save(std::string(c.name) + ".json", rules::DiceRecordToJson(record))});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    // The success line starts with "All ", so it must not appear beside a finding.
    EXPECT_EQ(r.out.find("All "), std::string::npos) << r.out;
  }
}

TEST(VerifyDiceCommand, RunningMatchIsNotVerified) {
  const CommandRun r = VerifyDice({Save("running.json", rules::DiceRecordToJson(Record(false)))});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("the match is not over"), std::string::npos) << r.out;
}

TEST(VerifyDiceCommand, UnreadableInputIsRefused) {
  EXPECT_EQ(VerifyDice({}).status, 2);
  EXPECT_EQ(VerifyDice({"/nonexistent/record.json"}).status, 2);
  // The closing brace is left out, so the text has a format tag but is not complete JSON.
  const CommandRun r = VerifyDice({Save("junk.json", "{\"format\":\"ludo-dice/1\"")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a dice record"), std::string::npos) << r.err;
}

}  // namespace
