// The login scene without a channel server: the configuration check's status boxes from a real
// content server, the auto-login by the stored login type, the sign-in routes that fail on the
// desktop with their texts, the PC box, the guest id, and a connection that cannot be made.

#include <gtest/gtest.h>

#include "app/popup/loading_popup.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "data/config_manager.h"
#include "data/option_manager.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "login_fixture.h"
#include "net/network_handler.h"
#include "platform/device_id.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

using logintest::ConfigXml;

// Store values, the build target and the configuration have to be in place before the launch,
// because the login acts on them by itself while the frames run. The fixture gives the channel a
// port without a listener, so a login that gets as far as connecting ends in the socket error box.
class LoginStatesTest : public logintest::LoginFixture {
 protected:
  // Launches the client and runs until the login state has run its auto-login check.
  void LaunchToLogin() {
    StartAt("Scene_Init");
    // State() is null until the login scene exists, so it is tested first on every frame. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(StepUntil([&] { return State() && State()->state == LoginState::STATE::WAIT_NEXT; }));
  }
  // Stores the enumerator's name as text, the form in which the auto-login check finds it. Call it
  // before LaunchToLogin, since that check has already run when the launch returns.
  void StoreType(PLATFORM_LOGINTYPE type) { PlatformManager::Store().SetString("LastLoginPlatformType", std::string(EnumUtil::Name(type))); }
};

TEST_F(LoginStatesTest, ServiceStatusDecidesWhatTheConfigurationCheckShows) {
  struct Case {
    int status;
    int remoteVersion;
    std::string title;
    std::string message;
    bool quitsOnConfirm;
  };
  // The local version is 1, so the first row serves an equal version and the second a higher one,
  // 2.
  const Case cases[] = {
      {1, 1, "Instpection", "InstpectionContent", true},
      {2, 2, "Alert", "NeedUpdate", true},  // the store page, then the end of the application
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // GoogleTest has already run SetUp once and runs TearDown once more at the end. Closing the
    // old client before opening a new one keeps the calls paired and gives each row a fresh start.
    TearDown();
    SetUp();
    UseConfig(ConfigXml(c.status, c.remoteVersion, "Monday 03:00 - 05:00 (UTC)"));
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return Box().isShown(); }));
    EXPECT_EQ(Box().title(), Txt(c.title));
    // Only the status 1 text takes the check time. The status 2 text is compared as it stands,
    // although the same time is served with it.
    const std::string expected = c.status == 1 ? StringUtil::Format(Txt(c.message), "Monday 03:00 - 05:00 (UTC)")
                                               : Txt(c.message);
    EXPECT_EQ(Box().message(), expected);
    EXPECT_EQ(Login()->currentState(), LOGINSTATE::PATCH);  // the check stays until the application ends
    Click("MessageBox/Panel/Btn_Confirm");
    EXPECT_EQ(runner->world().quitRequested(), c.quitsOnConfirm);
  }
}

TEST_F(LoginStatesTest, MaintenanceTextCarriesTheServedCheckTime) {
  UseConfig(ConfigXml(1, 1, "Sunday 02:00 - 04:00 (UTC)"));
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); }));
  // Looks for the literal time. The test above formats its expected text from the same entry, so a
  // text that had lost its placeholder would still match there, but not here.
  EXPECT_NE(Box().message().find("Sunday 02:00 - 04:00 (UTC)"), std::string::npos) << Box().message();
}

// Without the configuration the game still plays: the login offers to try again or to play offline.
TEST_F(LoginStatesTest, ConfigurationThatCannotBeLoadedOffersTryAgainAndPlayOffline) {
  // Replaces the content server's address from SetUp with a port that was just released, so the
  // download is refused. The channel port can be 0 because this test never reaches the channel.
  LoginNetwork::SetEndpointOverrides({"http://127.0.0.1:" + std::to_string(logintest::ClosedPort()), 0});
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return Screen() && Screen()->OfflineOfferShown(); }));
  EXPECT_EQ(Screen()->m_status->text, Txt("ErrorCDN"));
  EXPECT_FALSE(Box().isShown()) << "nothing covers the two buttons";
  EXPECT_FALSE(runner->world().quitRequested()) << "the player is not thrown out";
  // Try again runs the check again (and fails again while nothing serves it).
  Click("Btn_TryAgain");
  // The offer must be seen to go away first; otherwise the next wait could be met by the old offer
  // instead of a second failure.
  EXPECT_FALSE(Screen()->OfflineOfferShown());
  ASSERT_TRUE(StepUntil([&] { return Screen()->OfflineOfferShown(); }));
  EXPECT_EQ(Login()->currentState(), LOGINSTATE::PATCH);
  Click("Btn_PlayOffline");
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }));
  EXPECT_FALSE(runner->world().quitRequested());
}

TEST_F(LoginStatesTest, ANewerClientTalksToTheCheckServer) {
  UseConfig(ConfigXml(0, 0, "", "127.0.0.9", "127.0.0.1"));  // local version 1 is newer than 0
  LaunchToLogin();
  EXPECT_EQ(ConfigManager::Get()->mCDNData.ServiceStatus, 3);
  EXPECT_EQ(ConfigManager::Get()->mCDNData.ChannelServer, "127.0.0.1");
}

TEST_F(LoginStatesTest, DesktopFirstStartShowsThePcBoxAndTheGuestButtonAfterTheWait) {
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return State() != nullptr && Login()->currentState() == LOGINSTATE::LOGIN; }));
  EXPECT_FALSE(PcBoxShown());  // the login state waits 1.2 s first
  // Measures from the start time the state itself recorded, on the engine's clock, so the result
  // does not depend on how fast the frames run in real time.
  const float entered = State()->m_loginStartTime;
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); }));
  EXPECT_GT(eng::Time::time() - entered, 1.2f);
  EXPECT_TRUE(Shown(Screen()->m_loginBtnGuest.Get()));
  EXPECT_FALSE(Shown(Screen()->m_loginBtnGoogle.Get()));
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::NONE);
}

TEST_F(LoginStatesTest, StoredPcIdShowsTheBoxPrefilledAndWaits) {
  StoreType(PLATFORM_LOGINTYPE::PC_ID);
  PlatformManager::Store().SetString("LastLoginPCID", "tester-9");
  LaunchToLogin();
  ASSERT_TRUE(PcBoxShown());
  EXPECT_EQ(Screen()->m_inputID->value, "tester-9");
  EXPECT_EQ(NetworkHandler::Get()->m_packetNumbering, 0);  // nothing is sent before the user confirms
}

TEST_F(LoginStatesTest, EmptyPcIdIsRefusedWithItsTextAndKeepsTheBox) {
  LaunchToLogin();
  Screen()->m_inputID->value.clear();
  Click("Btn_LoginPC");
  // The message is compared literally, trailing space included, while the title goes through the
  // text table. The refusal comes before the route is stored, so the type stays NONE.
  EXPECT_TRUE(BoxShows("LoginPC _userId == empty !!!!!!!!!!!! "));
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_TRUE(PcBoxShown());
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::NONE);
}

TEST_F(LoginStatesTest, StoredGuestSignsInAgainWithTheStoredIdWithoutATap) {
  StoreType(PLATFORM_LOGINTYPE::GUEST);
  PlatformManager::Store().SetString("LastLoginGuestID", "0123456789abcdef0123456789abcdef");
  LaunchToLogin();
  // No server listens: the connect fails, and the PC box comes back so the player can go on.
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); }));
  // The id comes from the store and not from the device, and it is set even though the connect
  // then fails.
  EXPECT_EQ(PlatformManager::Get()->m_platformUserID, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), Txt("Server_Socket_Error"));
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());
  EXPECT_TRUE(PcBoxShown());
}

TEST_F(LoginStatesTest, GuestButtonUsesTheDeviceIdentifierAndStoresTheRoute) {
  LaunchToLogin();
  Click("Btn_LoginGuest");
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); }));
  // Asking again after the tap gives the same id, because GetUUID keeps the value it made first.
  const std::string device = Util::GetUUID();
  EXPECT_EQ(device.size(), 32u);
  EXPECT_EQ(PlatformManager::Get()->m_platformUserID, device);
  EXPECT_EQ(OptionManager::Get()->GetLastLoginGuestID(), device);
  // The route is stored although no server answered, so a failed connect does not undo the choice.
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::GUEST);
}

TEST_F(LoginStatesTest, OutsideServiceRoutesFailWithTheirTextsAndStoreTheirType) {
  struct Case {
    PLATFORM_LOGINTYPE stored;
    const char* text;  // empty: the route shows nothing
  };
  const Case cases[] = {
      {PLATFORM_LOGINTYPE::GOOGLE, "Social OnSignInResult FAIL"},
      {PLATFORM_LOGINTYPE::APPLE_LOGIN, "For iphone and ipad users, Fail Apple Login."},
      {PLATFORM_LOGINTYPE::FACEBOOK, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumUtil::Name(c.stored));
    TearDown();
    SetUp();
    StoreType(c.stored);
    // No tap is needed: the stored type alone starts the route, and it has already failed when the
    // launch returns.
    LaunchToLogin();
    // Tests the first character: an empty text starts with its terminating zero, so the Facebook
    // row takes the else branch.
    if (*c.text) {
      EXPECT_TRUE(BoxShows(c.text)) << Box().message();
      EXPECT_EQ(Box().title(), Txt("Error"));
    } else {
      EXPECT_FALSE(Box().isShown());
    }
    EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isLoadingShown());
    EXPECT_TRUE(PcBoxShown());  // the desktop always offers a way on
    // A stored GOOGLE is expected back as whatever type the game service has on this build target;
    // the other two rows keep their own type.
    const PLATFORM_LOGINTYPE expected =
        c.stored == PLATFORM_LOGINTYPE::GOOGLE ? PlatformManager::Get()->GameServiceLoginType() : c.stored;
    EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), expected);
    EXPECT_EQ(NetworkHandler::Get()->m_packetNumbering, 0);
  }
}

// A game service that signs in: the login then goes on with the service's user id.
class SignedInService : public ISignInBackend {
 public:
  void SignIn(Callback callback) override {
    // Set before the callback, which runs inside this call: a caller that asks for UserId() from
    // the callback would otherwise get an empty id.
    m_in = true;
    callback(true);
  }
  void SignOut() override { m_in = false; }
  bool SignedIn() const override { return m_in; }
  std::string UserId() const override { return m_in ? "service-user-5" : ""; }

 private:
  bool m_in = false;
};

TEST_F(LoginStatesTest, AndroidFirstStartShowsTheLogoThenSignsInToTheGameServiceWithoutATap) {
  Util::SetBuildTarget(Util::BuildTarget::Android);
  SocialServiceManager::Get().SetBackend(std::make_unique<SignedInService>());
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return Login() && Login()->currentState() == LOGINSTATE::LOGO; }));
  // Read once the logo state has been seen, so never before its real start. The measured time can
  // only be too short, which makes the lower bound below a strict one.
  const float logoStart = eng::Time::time();
  ASSERT_TRUE(StepUntil([&] { return Login()->currentState() != LOGINSTATE::LOGO; }));
  EXPECT_GT(eng::Time::time() - logoStart, LogoState::kLogoSeconds);
  ASSERT_TRUE(StepUntil([&] { return PlatformManager::Get()->m_platformUserID == "service-user-5"; }));
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::GOOGLE);
}

TEST_F(LoginStatesTest, IosFirstStartShowsTheGameServiceAndGuestButtonsAndWaitsForATap) {
  Util::SetBuildTarget(Util::BuildTarget::IOS);
  LaunchToLogin();
  EXPECT_TRUE(Shown(Screen()->m_loginBtnGameCenter.Get()));
  EXPECT_TRUE(Shown(Screen()->m_loginBtnGuest.Get()));
  EXPECT_FALSE(PcBoxShown());
  EXPECT_FALSE(Shown(Screen()->m_loginBtnGoogle.Get()));
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::NONE);
  Click("Btn_LoginGameCenter");
  EXPECT_TRUE(BoxShows("For iphone and ipad users, turn on game center in the setting please.")) << Box().message();
  // The type is stored even though the sign-in failed, as on the desktop routes.
  EXPECT_EQ(PlatformManager::Get()->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::GAMECENTER);
}

TEST(DeviceIdTest, MadeOnceAsA128BitHexValueAndKeptAcrossRuns) {
  test_support::TempDir dir;
  std::string first;
  {
    // The inner block destroys this store before the same files are opened again, so the second
    // read has to come from disk.
    eng::SecureStore store(dir.path() / "s.bin", dir.path() / "s.key");
    first = Util::GetUUID(store);
    EXPECT_EQ(Util::GetUUID(store), first);
  }
  // 128 bits at 4 bits per hex digit make 32 digits; the next check allows lowercase digits only.
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  eng::SecureStore reopened(dir.path() / "s.bin", dir.path() / "s.key");  // saved at once, without Save()
  EXPECT_EQ(Util::GetUUID(reopened), first);
  eng::SecureStore other(dir.path() / "o.bin", dir.path() / "o.key");
  // Two fresh stores on one machine get different ids, so the id belongs to the store and is not
  // derived from the hardware.
  EXPECT_NE(Util::GetUUID(other), first);
}

TEST(DeviceIdTest, AMalformedStoredValueIsReplaced) {
  test_support::TempDir dir;
  eng::SecureStore store(dir.path() / "s.bin", dir.path() / "s.key");
  // Nine characters, some of them not hex digits, so the value fails the expected form in both
  // length and content.
  store.SetString(Util::kDeviceUUIDKey, "not-an-id");
  const std::string id = Util::GetUUID(store);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(id, "not-an-id");
}

}  // namespace
