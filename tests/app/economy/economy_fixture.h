#pragma once

// A headless client signed in to a real ludo-server on loopback and standing in the lobby, for the
// economy's flows. The server's clock stands at noon of today (UTC) plus a number of days.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/login_fixture.h"
#include "app/popup/loading_popup.h"
#include "app/room/main_user_data_info.h"
#include "net/channel_receiver.h"
#include "platform/ad_manager.h"
#include "platform/desktop_video_break.h"
#include "support/server_process.h"

namespace economytest {

inline std::string NoonOffset(int days) {
  const long long now = static_cast<long long>(std::time(nullptr));
  return std::to_string(now / 86400 * 86400 + 43200 - now + days * 86400LL);
}

class EconomyFixture : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    DesktopVideoBreak::BreakSeconds() = 0.5f;
  }
  void TearDown() override {
    LoginFixture::TearDown();
    m_server.reset();
    AdManager::Configure(nullptr, {DesktopVideoBreak::kAppId, DesktopVideoBreak::kUnitId, DesktopVideoBreak::kUnitId});
    DesktopVideoBreak::BreakSeconds() = 5.0f;
  }

  void StartServer(int days = 0) {
    m_server = std::make_unique<test_support::ServerProcess>(std::vector<std::string>{"--clock-offset", NoonOffset(days)});
    LoginNetwork::SetEndpointOverrides(
        {"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  }

  // A first start: the guest button, registration, the lobby, the lobby-enter answer.
  void RegisterAndEnterLobby(const std::string& nickname) {
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
    Click("Btn_LoginGuest");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << Box().message();
    Click("InputNickName");
    Run("clear");
    Run("text " + nickname);
    Click("Pic_3/Btn");
    Click("Btn_SelectFlag");
    Click("Country_KR/Btn");
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
    ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; })) << Box().message();
    ASSERT_TRUE(StepUntil([&] { return Received<SC_LOBBY_ENTER_RES>() > 0 && Received<SC_ACCESSORY_INVEN_RES>() > 0; }));
    runner->Step(2);
  }

  // How many messages of that kind the client has handled.
  template <class M>
  int Received() {
    return static_cast<int>(Channel_Receiver::Get()->log().Count(M::kPacketId));
  }
  // Runs frames until `n` messages of that kind were handled, then one more frame.
  template <class M>
  bool AwaitReceived(int n) {
    const bool ok = StepUntil([&] { return Received<M>() >= n; });
    runner->Step(1);
    return ok;
  }

  MainUserDataInfo& User() { return *MainUserDataInfo::Get(); }
  UIScene_Lobby* LobbyScreen() {
    auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
    return lobby ? lobby->m_lobbyUI.Get() : nullptr;
  }
  bool BreakShown() { return CommandScript::FindTappable("UIVideoBreak/Panel/Btn_CloseBreak") != nullptr; }

  std::unique_ptr<test_support::ServerProcess> m_server;
};

}  // namespace economytest
