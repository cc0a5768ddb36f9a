// The whole login against the real ludo-server on loopback: a headless client driven by taps and
// typed text from the first start to the lobby, the automatic sign-in of the next run, the
// registration's refusals, and the server's refusals at the key exchange and in its configuration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/profile/profile_popups.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "data/option_manager.h"
#include "engine/settings_store.h"
#include "login_fixture.h"
#include "match/save/save_manager.h"
#include "net/net_reconnect.h"
#include "platform/device_id.h"
#include "support/server_process.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

// Plays whole login runs by tapping and typing while the client and a separate server process
// exchange real traffic. A test starts the server first, which points the client's endpoints at
// it, then starts the client at Scene_Init and waits with StepUntil for the next visible result.
// NextRun and OtherDevice replace the client while the server keeps running, so accounts
// registered earlier in the test are still known to it.
class LoginFlowTest : public logintest::LoginFixture {
 protected:
  // The fixture is torn down while the server is still running; the process is dropped only
  // afterwards.
  void TearDown() override {
    LoginFixture::TearDown();
    m_server.reset();
  }

  // Call it before the client starts: it replaces the closed port set by the fixture with the
  // ports this process reports.
  void StartServer(std::vector<std::string> flags = {}) {
    m_server = std::make_unique<test_support::ServerProcess>(std::move(flags));
    LoginNetwork::SetEndpointOverrides(
        {"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  }

  // Ends this run the way the client does (stores saved) and starts a fresh client on the same data
  // folder, as the next start of the game.
  void NextRun() {
    // Saving comes before the runner is destroyed and the run state reset, or the next run could
    // miss what this one stored. The old runner is gone before the new one is made, so the two
    // never overlap.
    eng::Stores::SaveAll();
    runner.reset();
    ResetRunState();
    runner = std::make_unique<eng::AppRunner>();
  }
  // A fresh client on another device (its own data folder and device identifier).
  void OtherDevice() {
    runner.reset();
    ResetRunState();
    // Held in a member because the folder must outlive this call. The new runner is made only
    // after the environment points to it.
    m_otherDir = std::make_unique<test_support::TempDir>();
    ::setenv("LUDO_DATA_DIR", m_otherDir->path().c_str(), 1);
    runner = std::make_unique<eng::AppRunner>();
  }

  void LaunchAndTapGuest() {
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
    Click("Btn_LoginGuest");
    // Waiting for either the popup or a box lets an error end the wait at once instead of at the
    // 15-second limit.
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE) || Box().isShown(); })) << m_server->LogText();
    ASSERT_FALSE(Box().isShown()) << Box().title() << ": " << Box().message();
  }

  // Fills the registration popup by taps and typed text and continues.
  void Register(const std::string& nickname) {
    // Does not wait for the outcome, since a refused name keeps the popup open. Pic_3 becomes
    // avatar icon 3 and Country_KR the nation code KR.
    Click("InputNickName");
    Run("clear");
    Run("text " + nickname);
    Click("Pic_3/Btn");
    Click("Btn_SelectFlag");
    Click("Country_KR/Btn");
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
  }

  bool InLobby() { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }
  UIScene_Lobby* LobbyScreen() {
    auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
    return lobby ? lobby->m_lobbyUI.Get() : nullptr;
  }
  // Looks through the requests NetReconnect holds as pending; the comparison adds 1 for a
  // registration and 0 for anything else.
  int RegistrationsSent() {
    int n = 0;
    for (const auto& entry : NetReconnect::Get()->Pending()) n += entry.pktId == ToWire(C2S::CS_MEMBER_REGIST_REQ);
    return n;
  }

  std::unique_ptr<test_support::ServerProcess> m_server;
  std::unique_ptr<test_support::TempDir> m_otherDir;
};

TEST_F(LoginFlowTest, FirstGuestStartRegistersAndShowsTheLobbyAndTheNextRunSignsInByItself) {
  StartServer();
  LaunchAndTapGuest();
  auto* profile = Popups().GetPopupAs<UIPopup_SetProfile>(POPUP_TYPE::SET_PROFILE);
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(profile->m_backButton->activeInHierarchy());
  Register("River Fox");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << Box().message() << "\n" << m_server->LogText();

  MainUserDataInfo* user = MainUserDataInfo::Get();
  // Copied by value, because NextRun resets the run's state and the uid is compared with the
  // second run's.
  const USER_BASIC_INFO account = user->m_basicInfo;
  EXPECT_GT(account.iUid, 0);
  EXPECT_EQ(account.szNickname, "River Fox");
  EXPECT_EQ(account.szNationCode, "KR");
  EXPECT_EQ(account.bAvatarIcon, 3);
  // The pushes after the login and the lobby-enter answer arrive; the lobby shows coins and level.
  ASSERT_TRUE(StepUntil([&] { return user->m_level > 0 && !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
  runner->Step(2);
  EXPECT_GT(user->m_basicInfo.iGameMoney, 0);
  UIScene_Lobby* lobby = LobbyScreen();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->m_goldCount->text, StringUtil::Format(StringConst::MONEY_FORMAT, user->m_basicInfo.iGameMoney));
  EXPECT_EQ(lobby->m_level->text, StringUtil::Format(Txt("Profile_Level"), user->m_level));
  EXPECT_EQ(lobby->m_myPlayer.m_nickName->text, "River Fox");
  EXPECT_TRUE(user->receiveLobbyInfo);
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::GUEST);
  EXPECT_EQ(OptionManager::Get()->GetLastLoginGuestID(), Util::GetUUID());

  NextRun();
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << Box().message() << "\n" << m_server->LogText();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.iUid, account.iUid);
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.szNickname, "River Fox") << m_server->LogText();
}

TEST_F(LoginFlowTest, TakenNicknameKeepsThePopupOpenAndAnInvalidOneIsNeverSent) {
  StartServer();
  LaunchAndTapGuest();
  Register("Taken");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();

  // The first device already has an account and would sign in with it instead of opening the
  // registration popup.
  OtherDevice();
  LaunchAndTapGuest();
  Register("x");  // one character
  EXPECT_TRUE(BoxShows(Txt("NickName_Invalid")));
  // The short name is refused in the client, so no registration may be waiting for an answer.
  EXPECT_EQ(RegistrationsSent(), 0);
  Box().OnClick_Confirm();

  Click("InputNickName");
  Run("clear");
  // The first blank separates the command from its text, so the field receives the name with one
  // blank on each side.
  Run("text  TAKEN ");  // the same name in other letters and with blanks around it
  Click("UIPopup_SetProfile/Panel/Btn_Continue");
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << m_server->LogText();
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), Txt("NickName_Duplicate"));
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isLoadingShown());
  EXPECT_FALSE(InLobby());

  // Another try with a free name goes through.
  Box().OnClick_Confirm();
  Click("InputNickName");
  Run("clear");
  Run("text Second");
  Click("UIPopup_SetProfile/Panel/Btn_Continue");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.szNickname, "Second");
}

TEST_F(LoginFlowTest, ServerOfAnotherPacketVersionShowsThePacketVersionBoxWhoseConfirmQuits) {
  StartServer({"--packet-version", "999"});
  StartAt("Scene_Init");
  // The configuration still loads and the sign-in choices appear; the version is refused only
  // after the tap.
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); }));
  Click("Btn_LoginGuest");
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << m_server->LogText();
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), Txt("NotMatch_PacketVersion"));
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());
  // Showing the box must not end the game; the quit request comes with the confirmation.
  EXPECT_FALSE(runner->world().quitRequested());
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_TRUE(runner->world().quitRequested());
}

TEST_F(LoginFlowTest, MaintenanceFromTheServedConfigurationShowsTheMaintenanceBoxWithItsTime) {
  StartServer({"--maintenance", "--maintenance-time", "Friday 01:00 - 03:00 (UTC)"});
  StartAt("Scene_Init");
  // No tap is needed: the served status stops the login before the sign-in choices appear.
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << m_server->LogText();
  EXPECT_EQ(Box().title(), Txt("Instpection"));
  EXPECT_EQ(Box().message(), StringUtil::Format(Txt("InstpectionContent"), "Friday 01:00 - 03:00 (UTC)"));
  EXPECT_FALSE(PcBoxShown());
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_TRUE(runner->world().quitRequested());
}

TEST_F(LoginFlowTest, TypedPcIdSignsInAndIsOfferedAgainNextRun) {
  StartServer();
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); }));
  Click("InputID");
  Run("text dev-7");
  Click("Btn_LoginPC");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << m_server->LogText();
  Register("Desk Seven");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();
  const int uid = MainUserDataInfo::Get()->m_basicInfo.iUid;

  NextRun();
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); }));
  // Unlike the guest, a typed id is only filled in again and the button still has to be tapped.
  // The same uid in the lobby shows that the account was found, not registered anew.
  EXPECT_EQ(Screen()->InputID(), "dev-7");
  Click("Btn_LoginPC");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.iUid, uid);
}

}  // namespace
