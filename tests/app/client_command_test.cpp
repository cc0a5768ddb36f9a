// The `ludo` executable's client command: headless runs with scripted input, offscreen screenshots,
// and clear errors for bad arguments.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

// An exit code of -1 means no normal exit was seen, so a run that never started cannot pass for
// success or for one of the expected failures.
struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

class ClientCommand : public ::testing::Test {
 protected:
  // Runs ludo with the arguments (and `script` on its standard input), in a data folder of its own.
  Outcome Ludo(const std::string& args, const std::string& script = "") {
    // The file is written even for an empty script, so a client that reads standard input meets
    // end of file at once instead of waiting on the terminal of the test run.
    const std::filesystem::path scriptFile = m_dir / "script.txt";
    std::ofstream(scriptFile) << script;
    // The paths are quoted for the shell but `args` goes in as it is, so the shell splits it into
    // words and a caller must quote any path inside it.
    const std::string command = "LUDO_DATA_DIR='" + (m_dir / "data").string() + "' SDL_VIDEODRIVER=offscreen " +
                                "SDL_AUDIODRIVER=dummy '" + std::string(LUDO_BINARY_DIR) + "/src/main/ludo' " + args +
                                " < '" + scriptFile.string() + "' 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    // Reading to end of file before pclose matters: a child with more output than the pipe holds
    // would otherwise block and never exit.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 2 arrives as 512 on Linux, and
    // WEXITSTATUS turns it back into 2.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  // gtest builds a new fixture for each test, so tests share no data, but repeated Ludo calls
  // inside one test share the data folder and overwrite the same script.txt.
  test_support::TempDir m_dir;
};

TEST_F(ClientCommand, HeadlessRunsTheScenesFromLaunchToTheLobby) {
  // A first start against a real server: the guest button, the registration, then the lobby.
  test_support::ServerProcess server;
  const std::string endpoints = " --config-url http://127.0.0.1:" + std::to_string(server.httpPort()) +
                                " --channel-port " + std::to_string(server.channelPort());
  const Outcome run = Ludo("--headless --frames 5" + endpoints + " --script -",
                           "click Btn_LoginGuest\nclick InputNickName\ntext Script Runner\nclick Pic_2/Btn\n"
                           "click Btn_SelectFlag\nclick Country_US/Btn\nclick UIPopup_SetProfile/Panel/Btn_Continue\n"
                           "wait-scene Scene_Lobby\nscene\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Scene_Lobby"), std::string::npos) << run.output;
}

TEST_F(ClientCommand, HeadlessEndsWhenTheGameQuits) {
  // The exit confirmation's OK ends the run: the script stops there and the frame budget is not used.
  const Outcome run = Ludo("--headless --frames 100000 --scene Scene_Lobby --script -",
                           "back\nclick MessageBox/Panel/Btn_Ok\nscene\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The script's last line would print the scene's name, so its absence shows that nothing ran
  // after the OK tap.
  EXPECT_EQ(run.output.find("Scene_Lobby"), std::string::npos) << run.output;
}

TEST_F(ClientCommand, ScreenshotWritesAPngOfTheScene) {
  const std::filesystem::path png = m_dir / "lobby.png";
  const Outcome run = Ludo("--screenshot '" + png.string() + "' --frames 3 --scene Scene_Lobby");
  // A failed run must stop the test here, because file_size below throws when the picture does not
  // exist.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(png, std::ios::binary);
  // Zero-filled, so a file that is too short fails the comparison. A PNG starts with the byte 0x89
  // and then the letters, hence the offset of 1.
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
}

TEST_F(ClientCommand, BadArgumentsAndScriptsAreReportedClearly) {
  struct Case {
    std::string args;
    std::string script;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"--bogus", "", 2, "unknown option '--bogus'"},
      {"--screenshot out.png", "", 2, "--screenshot needs --frames N"},
      {"--frames x", "", 2, "--frames needs a count"},
      {"--headless --scene Nowhere", "", 2, "unknown scene 'Nowhere'"},
      {"--headless --frames 1 --script -", "step 2\ndance\n", 1, "line 2: unknown command 'dance'"},
      {"--headless --frames 1 --script -", "popup NOT_A_POPUP\n", 1, "unknown popup type"},
      {"--headless --frames 1 --script " + (std::string(LUDO_BINARY_DIR) + "/no/such/script"), "", 1, "cannot read script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome run = Ludo(c.args, c.script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST_F(ClientCommand, HelpPrintsUsageAndSucceeds) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"help", "commands:"},
      {"--help", "commands:"},
      {"client --help", "--screenshot FILE"},
      {"--headless --help", "--screenshot FILE"},
      {"simulate --help", "--matches N"},
      {"verify-dice --help", "URL|FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome run = Ludo(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // Usage text alone could also follow an error message, so the output must not complain of
    // anything unknown either.
    EXPECT_EQ(run.output.find("unknown"), std::string::npos) << run.output;
  }
  // A wrong command still fails, with the list of commands.
  const Outcome wrong = Ludo("dance");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.output.find("commands:"), std::string::npos) << wrong.output;
}

}  // namespace
