// Whole matches against the computer by taps through the app, signed in to the real ludo-server on
// loopback. The server numbers its accounts from 1, so the first accounts share their ids with the
// computer seats of a match: each computer still plays by itself, the user's seat alone takes taps,
// the computers are named once in seat order, and the match reaches its result screen.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/room/main_user_data_info.h"
#include "app/stage/scene_stage.h"
#include "login_fixture.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "support/server_process.h"

namespace {

struct AccountCase {
  int account;  // the account the match is played on: the server's n-th
};

class ComputerMatchFlow : public logintest::LoginFixture, public ::testing::WithParamInterface<AccountCase> {
 protected:
  void TearDown() override {
    LoginFixture::TearDown();
    m_server.reset();
  }

  void StartServer() {
    m_server = std::make_unique<test_support::ServerProcess>();
    LoginNetwork::SetEndpointOverrides(
        {"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  }

  // A new guest on a device of its own registers and reaches the lobby.
  void SignUp(const std::string& nickname) {
    if (m_devices++ > 0) {
      runner.reset();
      ResetRunState();
      m_deviceDirs.push_back(std::make_unique<test_support::TempDir>());
      ::setenv("LUDO_DATA_DIR", m_deviceDirs.back()->path().c_str(), 1);
      runner = std::make_unique<eng::AppRunner>();
    }
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
    Click("Btn_LoginGuest");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE) || Box().isShown(); })) << m_server->LogText();
    ASSERT_FALSE(Box().isShown()) << Box().title() << ": " << Box().message();
    Click("InputNickName");
    Run("clear");
    Run("text " + nickname);
    Click("Pic_3/Btn");
    Click("Btn_SelectFlag");
    Click("Country_KR/Btn");
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
    ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }))
        << Box().message() << "\n" << m_server->LogText();
  }

  // Runs a scripted line and answers what it printed (fails the test when the line fails).
  std::string RunPrinting(const std::string& line) {
    std::ostringstream out;
    const CommandScript::Result result = CommandScript::RunLine(*runner, line, out);
    EXPECT_TRUE(result.ok) << line << ": " << result.error;
    return out.str();
  }

  std::unique_ptr<test_support::ServerProcess> m_server;
  std::vector<std::unique_ptr<test_support::TempDir>> m_deviceDirs;
  int m_devices = 0;
};

TEST_P(ComputerMatchFlow, TwoAndFourPlayerMatchesReachTheResult) {
  const int account = GetParam().account;
  StartServer();
  for (int n = 1; n <= account; ++n) {
    SignUp("Player Nr" + std::to_string(n));
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(MainUserDataInfo::Get()->m_basicInfo.iUid, account) << "the server numbers its accounts from 1";

  for (int players : {2, 4}) {
    SCOPED_TRACE(std::to_string(players) + " players");
    const std::string printed = RunPrinting("play-local " + std::to_string(players) + " 20");

    EXPECT_NE(printed.find("local-result players=" + std::to_string(players) + " rank="), std::string::npos) << printed;
    Scene_Stage* stage = Scene_Stage::Current();
    ASSERT_NE(stage, nullptr);
    const IngameManager* match = stage->match();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->matchOver());
    // The user's seat is the one made from the user's record; every other seat is a computer,
    // "Computer 1", "Computer 2"... in seat order, whatever its id.
    const Player* me = match->playerController->Me();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->listIndex, 0);
    EXPECT_EQ(me->userId, account);
    EXPECT_FALSE(me->isAI);
    std::vector<std::string> names, expected;
    for (const auto& p : match->playerController->playerList) {
      if (p->isEmpty() || p.get() == me) continue;
      EXPECT_TRUE(p->isAI) << p->name;
      names.push_back(p->name);
    }
    for (int k = 1; k < players; ++k) expected.push_back("Computer " + std::to_string(k));
    EXPECT_EQ(names, expected);
    // Back to the lobby for the next match.
    Click("GameResultUI/Frame/OK");
    ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }));
  }
}

INSTANTIATE_TEST_SUITE_P(FirstAccounts, ComputerMatchFlow, ::testing::Values(AccountCase{1}, AccountCase{2}, AccountCase{3}),
                         [](const auto& info) { return "Account" + std::to_string(info.param.account); });

}  // namespace
