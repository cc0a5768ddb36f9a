// The end of an online match through the real programs: a real ludo-server on loopback whose first
// level ends at 50 experience, and two headless `ludo` clients that sign in, find each other and play
// by taps. The leave button warns that the stake is lost; the game service records the win and the
// score. Both rise a level: the level-up panel opens
// over the table of all players, which shows every player's coins won or lost and experience; "Play
// again" queues for the next match at once, which begins without the last match's rank badges.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

struct ClientRun {
  int exitCode = -1;
  std::string output;
};

// The "texts:" lines a script printed, in order.
std::vector<std::string> TextLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("texts:", 0) == 0) lines.push_back(line);
  return lines;
}

// The first line of the output that starts with `prefix` (empty when none).
std::string Line(const std::string& output, const std::string& prefix) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

class OnlineResultFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped resources with a short first level.
    const std::filesystem::path shipped = std::filesystem::path(LUDO_SOURCE_DIR) / "resources";
    m_resources = m_dir / "resources";
    std::filesystem::copy(shipped, m_resources, std::filesystem::copy_options::recursive);
    const std::filesystem::path levels = m_resources / "server" / "Table_ServerLevel.csv";
    std::ifstream in(levels);
    std::stringstream text;
    text << in.rdbuf();
    std::string csv = text.str();
    ReplaceOnce(csv, "\n1,0,300", "\n1,0,50");
    ReplaceOnce(csv, "\n2,300,", "\n2,50,");
    std::ofstream(levels, std::ios::trunc) << csv;
  }

  static void ReplaceOnce(std::string& s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
  }

  static std::string JoinScript(const std::string& name) {
    return "click Btn_LoginGuest\nclick InputNickName\ntext " + name +
           "\nclick Pic_2/Btn\nclick Btn_SelectFlag\nclick Country_US/Btn\n"
           "click UIPopup_SetProfile/Panel/Btn_Continue\nwait-scene Scene_Lobby\npause 1.5\nclose-popups\n"
           "click Btn_PlayOnline\nclick UIPopup_Matching_MultiMode/Panel/Btn_Next\n"
           "click Player_2/Btn\nclick UIPopup_Matching_MultiStep02/Panel/Btn_Play\n"
           "wait-scene Scene_Stage_4player\n";
  }

  std::thread Launch(const test_support::ServerProcess& server, const std::string& script, ClientRun& out) {
    const std::filesystem::path dir = m_dir / ("client" + std::to_string(m_clients++));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const std::string command = "LUDO_DATA_DIR='" + (dir / "data").string() + "' LUDO_RESOURCES='" +
                                m_resources.string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                std::string(LUDO_BINARY_DIR) + "/src/main/ludo' --headless --frames 5 --config-url " +
                                "http://127.0.0.1:" + std::to_string(server.httpPort()) + " --channel-port " +
                                std::to_string(server.channelPort()) + " --script '" + (dir / "script.txt").string() +
                                "' 2>&1";
    return std::thread([command, &out] {
      FILE* pipe = ::popen(command.c_str(), "r");
      if (!pipe) return;
      char buffer[4096];
      while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.output.append(buffer, n);
      const int status = ::pclose(pipe);
      out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
  }

  test_support::TempDir m_dir;
  std::filesystem::path m_resources;
  int m_clients = 0;
};

TEST_F(OnlineResultFlow, BothPlayersRiseALevelSeeCoinsAndExperienceAndQueueAgain) {
  test_support::ServerProcess server({"--turn-seconds", "2", "--resources", m_resources.string(), "--log-level", "warn"});
  // After the match: the level-up panel, its OK, the table (once its list is revealed), then Play
  // again: back to the lobby's matchmaking, where the two find each other for a second match.
  // First the leave button, which warns that the stake is lost, and its Cancel.
  const std::string after =
      "click TopPanelUI/Exit\ntexts MessageBox\nclick MessageBox/Panel/Btn_Cancel\n"
      "play-online tap 120\nseat-status\ntexts UIPopup_LevelUp\nclick UIPopup_LevelUp/Frame/OK\nstep 60\n"
      "texts GameTotalResultUI/Frame\npopup ACHIEVEMENTS\ntexts UIPopup_Achievements\nclose-popups\n"
      "click GameTotalResultUI/Frame/PlayAgain\nwait-next-match\nscene\n";
  ClientRun one, two;
  std::thread a = Launch(server, JoinScript("Climber One") + after, one);
  std::thread b = Launch(server, JoinScript("Climber Two") + after, two);
  a.join();
  b.join();
  int winners = 0;
  for (const ClientRun* run : {&one, &two}) {
    ASSERT_EQ(run->exitCode, 0) << run->output;
    std::vector<std::string> texts = TextLines(run->output);
    ASSERT_EQ(texts.size(), 4u) << run->output;
    EXPECT_NE(texts[0].find("You will leave this match and lose your stake of 100 coins."), std::string::npos)
        << texts[0];
    texts.erase(texts.begin());
    // 120 experience for the winner, 80 for second place: both pass the first level's 50.
    const bool won = texts[0].find("EXP +120") != std::string::npos;
    winners += won ? 1 : 0;
    EXPECT_NE(texts[0].find("Level Up!"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Level 2"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(won ? "EXP +120" : "EXP +80"), std::string::npos) << texts[0];
    // The table: both players, the winner's prize of 190 less the stake of 100, the loser's stake lost,
    // each one's experience and the user's level bar.
    const std::string& table = texts[1];
    EXPECT_NE(table.find("Climber One"), std::string::npos) << table;
    EXPECT_NE(table.find("Climber Two"), std::string::npos) << table;
    EXPECT_NE(table.find("+90"), std::string::npos) << table;
    EXPECT_NE(table.find("-100"), std::string::npos) << table;
    EXPECT_NE(table.find("EXP +120"), std::string::npos) << table;
    EXPECT_NE(table.find("EXP +80"), std::string::npos) << table;
    EXPECT_NE(table.find("Lv.2"), std::string::npos) << table;
    EXPECT_NE(table.find(won ? "120/700" : "80/700"), std::string::npos) << table;
    // The game service took the match: the winner's first online win unlocked its achievement, and
    // the leaderboard keeps the winner's score.
    const std::string& service = texts[2];
    EXPECT_NE(service.find(won ? "Win 1 online | Unlocked" : "Win 1 online | Locked"), std::string::npos) << service;
    if (won) {
      EXPECT_EQ(service.find("Best score: 0"), std::string::npos) << service;
    }
    EXPECT_NE(service.find("Best score: "), std::string::npos) << service;
    // Play again queued with the same choices: a second two-player match started through matchmaking.
    EXPECT_NE(run->output.find("\nScene_Stage_4player"), std::string::npos) << run->output;
    // The first match ended with rank badges on the board; the second begins with none of them.
    const std::string ended = Line(run->output, "seat-status ");
    EXPECT_NE(ended.find(":rank"), std::string::npos) << ended;
    const std::string next = Line(run->output, "next-match ");
    EXPECT_NE(next.find("seats=2 "), std::string::npos) << next;
    EXPECT_NE(next.find("AreaStatus_1:none"), std::string::npos) << next;
    EXPECT_EQ(next.find(":rank"), std::string::npos) << next;
    EXPECT_EQ(next.find(":out"), std::string::npos) << next;
    EXPECT_NE(next.find(" ranks=1:0,2:0,3:0,4:0"), std::string::npos) << next;
  }
  EXPECT_EQ(winners, 1);
}

}  // namespace
