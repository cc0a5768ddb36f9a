// The login and account reactions in the running shell: server messages fed to the channel socket
// of a headless client, and what the user sees and the user data holds afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "app/popup/loading_popup.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/scene/scene_control_manager.h"
#include "login_fixture.h"
#include "net/network_handler.h"
#include "net/wire/packet_assembler.h"
#include "app/stage/scene_stage.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"

namespace {

// Feeds server messages to the client as assembled packets and checks the popups, scenes and user
// data that follow. Each test starts in Scene_Login with the network handler initialized, since
// the packets go through the handler's channel socket. Receive packs a message, passes it to that
// socket and runs one frame, so the expectations after it see the finished reaction. Record
// supplies one fixed account that serves both as payload and as the expected value.
class LoginReactionsTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    StartAt("Scene_Login");
    NetworkHandler::Get()->Initialize();
  }

  template <class T>
  void Receive(const T& message) {
    // A fatal assertion returns only from the function it stands in, so a missing socket ends
    // Receive while the calling test runs on.
    ChannelSocket* socket = NetworkHandler::Get()->Get_ChannelSocket();
    ASSERT_NE(socket, nullptr);
    // The buffer starts at the largest packet size so that the assembler has room, then shrinks to
    // the length it returns. The socket's own key goes into the packet, so the receiving side
    // works with the key it already holds.
    std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
    packet.resize(PacketAssembler::AssembleInto(packet, T::kPacketId, 1, socket->m_privateKey, 7, message));
    socket->ProcessReceived(packet);
    runner->Step(1);
  }

  MainUserDataInfo& User() { return *MainUserDataInfo::Get(); }
  UIHandler_LoadingPopup& Loading() { return *UIHandler_LoadingPopup::Get(); }

  // The uid 41 ties the tests together: the money pushes are checked on the room entry and the
  // match player that carry this id.
  static USER_BASIC_INFO Record() {
    USER_BASIC_INFO info;
    info.iUid = 41;
    info.szNickname = "Mira";
    info.szNationCode = "KR";
    info.bAvatarIcon = 3;
    info.iLevel = 2;
    info.iGameMoney = 12500;
    info.iCash = 30;
    return info;
  }
};

TEST_F(LoginReactionsTest, RefusedKeyExchangeShowsItsTextAndConfirmQuits) {
  struct Case {
    int16_t code;
    const char* key;
  };
  for (const Case c : {Case{1103, "NotMatch_PacketVersion"}, Case{5, "NotMatch_Encrypt"}}) {
    SCOPED_TRACE(c.code);
    // The fixture is already set up when the body starts, so it is torn down first. The rebuild
    // gives the second case a client without the first one's quit request, which would fail the
    // check made before the click.
    TearDown();
    SetUp();
    // The popup is put up first so that the later check proves the answer took it down.
    Loading().ShowLoadingPopup_Small();
    SC_ENCRYPT_KEY_RES refused;
    refused.sErrorCode = c.code;
    Receive(refused);
    ASSERT_TRUE(Box().isShown());
    EXPECT_EQ(Box().title(), Txt("Error"));
    EXPECT_EQ(Box().message(), Txt(c.key));
    EXPECT_FALSE(Loading().isSmallLoadingShown());
    EXPECT_FALSE(runner->world().quitRequested());
    Click("MessageBox/Panel/Btn_Confirm");
    EXPECT_TRUE(runner->world().quitRequested());
  }
}

TEST_F(LoginReactionsTest, LoginCodesLeadToTheLobbyTheRegistrationOrTheErrorBox) {
  Loading().ShowLoadingPopup_Small();
  SC_LOGIN_RES refused;
  refused.sErrorCode = 7;
  Receive(refused);
  EXPECT_TRUE(BoxShows("ErrorCode : 7"));
  EXPECT_EQ(Box().title(), "ERROR SC_LOGIN_RES");
  EXPECT_FALSE(Loading().isSmallLoadingShown());
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Login");

  // The error box is closed by hand, so the check after the next answer shows that code 1 opens no
  // box of its own.
  Box().OnClick_Confirm();
  SC_LOGIN_RES unknown;
  unknown.sErrorCode = 1;
  Receive(unknown);
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_FALSE(Box().isShown());

  SC_LOGIN_RES known;
  // The error code keeps its default here, and that is the success case: the record is stored and
  // the lobby follows.
  known.userBasicInfo = Record();
  Receive(known);
  // The scene change needs more frames than the one Receive runs.
  runner->Step(2);
  EXPECT_EQ(User().m_basicInfo, Record());
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
}

TEST_F(LoginReactionsTest, RegistrationAnswersKeepThePopupOnADuplicateAndEnterTheLobbyOnSuccess) {
  Popups().OpenPopup(POPUP_TYPE::SET_PROFILE);
  Loading().ShowLoadingPopup();
  SC_MEMBER_REGIST_RES duplicate;
  // Code 1 depends on the message: here it is the taken nickname, while in SC_LOGIN_RES it opens
  // the registration.
  duplicate.sErrorCode = 1;
  Receive(duplicate);
  EXPECT_TRUE(BoxShows(Txt("NickName_Duplicate")));
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_FALSE(Loading().isLoadingShown());

  SC_MEMBER_REGIST_RES other;
  other.sErrorCode = 9;
  // The duplicate box has not been confirmed, so this also checks that a later answer replaces the
  // title and text of an open box.
  Receive(other);
  EXPECT_TRUE(BoxShows("ErrorCode : 9"));
  EXPECT_EQ(Box().title(), "ERROR SC_MEMBER_REGIST_RES");

  SC_MEMBER_REGIST_RES done;
  done.userBasicInfo = Record();
  Receive(done);
  runner->Step(2);
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_EQ(User().m_basicInfo, Record());
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
}

TEST_F(LoginReactionsTest, EditAnswerStoresTheRecordAndStaysInTheScene) {
  // The user already holds the record, so the only difference the successful edit brings is the
  // nation, from KR to US.
  User().m_basicInfo = Record();
  Popups().OpenPopup(POPUP_TYPE::SET_PROFILE);
  SC_MEMBER_EDIT_RES other;
  other.sErrorCode = 4;
  Receive(other);
  EXPECT_EQ(Box().title(), "ERROR SC_MEMBER_EDIT_RES");
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
  SC_MEMBER_EDIT_RES done;
  done.userBasicInfo = Record();
  done.userBasicInfo.szNationCode = "US";
  Receive(done);
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_EQ(User().m_basicInfo.szNationCode, "US");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Login");
}

TEST_F(LoginReactionsTest, PushesFillTheUserDataAndTheRoomList) {
  User().m_basicInfo = Record();
  USER_INFO_RECORD me;
  me.iUid = 41;
  USER_INFO_RECORD other;
  other.iUid = 8;
  other.iGameMoney = 5;
  // The user's own entry stands second, so a reaction that simply wrote to the first entry would
  // be caught. The other player's 5 coins must survive the push.
  RoomManager::Get()->m_lstPlayers = {other, me};

  SC_USER_MONEY_INFO money;
  money.iGameMoney = 99000;
  money.iCash = 77;
  Receive(money);
  EXPECT_EQ(User().m_basicInfo.iGameMoney, 99000);
  EXPECT_EQ(User().m_basicInfo.iCash, 77);
  EXPECT_EQ(RoomManager::Get()->m_lstPlayers[1].iGameMoney, 99000);
  EXPECT_EQ(RoomManager::Get()->m_lstPlayers[1].iCash, 77);
  EXPECT_EQ(RoomManager::Get()->m_lstPlayers[0].iGameMoney, 5);

  // The values all differ from one another, so two swapped fields cannot pass unnoticed.
  SC_USER_GAME_INFO game;
  game.sLevel = 6;
  game.iExp = 150;
  game.iExpMinThisLevel = 100;
  game.iExpMaxThisLevel = 300;
  game.iWinCount = 3;
  game.iLoseCount = 4;
  game.iWinCountAI = 5;
  game.iLoseCountAI = 6;
  Receive(game);
  EXPECT_EQ(User().m_level, 6);
  EXPECT_EQ(User().m_exp, 150);
  EXPECT_EQ(User().m_expMinThisLevel, 100);
  EXPECT_EQ(User().m_expMaxThisLevel, 300);
  EXPECT_EQ(User().iWinCount, 3);
  EXPECT_EQ(User().iLoseCount, 4);
  EXPECT_EQ(User().iWinCountAI, 5);
  EXPECT_EQ(User().iLoseCountAI, 6);
  EXPECT_EQ(User().m_basicInfo.iLevel, 2);  // the record's level is not changed by the push
}

TEST_F(LoginReactionsTest, LobbyEnterStoresEveryCounterAndTheWaitsCountDownToZero) {
  Loading().ShowLoadingPopup_Small();
  // The four waits start at 2, 1, 3 and 1 seconds and run down with the frames, while the counters
  // stay as served.
  SC_LOBBY_ENTER_RES info;
  info.sMaxBuddiesCount = 50;
  info.byAdsFreeCount = 3;
  info.iAdsNextWaitSec = 2;
  info.byAdsCrystalFreeCount = 2;
  info.iAdsCrystalNextWaitSec = 1;
  info.bySpinFreeCount = 1;
  info.iSpinNextWaitSec = 3;
  info.bySpinAdsCount = 4;
  info.iSpinAdsNextWaitSec = 1;
  info.iEquipHead = 11;
  info.iEquipFace = 12;
  info.iEquipNeck = 13;
  Receive(info);
  EXPECT_FALSE(Loading().isSmallLoadingShown());
  EXPECT_EQ(User().m_maxBuddyCount, 50);
  EXPECT_EQ(User().m_adsEnableCount, 3);
  EXPECT_EQ(User().m_adsCrystalEnableCount, 2);
  EXPECT_EQ(User().m_spinEnableCount, 1);
  EXPECT_EQ(User().m_spinAdsEnableCount, 4);
  EXPECT_EQ(User().m_equipHead, 11);
  EXPECT_EQ(User().m_equipFace, 12);
  EXPECT_EQ(User().m_equipNeck, 13);
  // Receive has already run one frame, so the wait is a little below 3 and is checked as a range.
  EXPECT_GT(User().m_spinNextWaitSec, 2.5f);
  EXPECT_LE(User().m_spinNextWaitSec, 3.0f);
  runner->Step(60);  // one second
  // With the frame from Receive, 61 frames have passed: 3 - 61/60 leaves about 1.98 for the spin
  // and 2 - 61/60 about 0.98 for the ads.
  EXPECT_NEAR(User().m_spinNextWaitSec, 2.0f - 1.0f / 60.0f, 0.05f);
  EXPECT_NEAR(User().m_adsNextWaitSec, 1.0f - 1.0f / 60.0f, 0.05f);
  // Another 300 frames are five seconds, longer than any wait left. The exact comparison with zero
  // holds only if the countdown stops there instead of going negative.
  runner->Step(300);
  for (float wait : {User().m_spinNextWaitSec, User().m_spinAdsNextWaitSec, User().m_adsNextWaitSec,
                     User().m_adsCrystalNextWaitSec}) {
    EXPECT_EQ(wait, 0.0f);
  }
}

TEST_F(LoginReactionsTest, FailedAccountConnectionShowsTheCodeAndASuccessfulOneLogsInAgain) {
  SC_CONNECTACCOUNT_RES failed;
  failed.sErrorCode = 3;
  Receive(failed);
  EXPECT_TRUE(BoxShows(" Fail connect social account : 3"));
  EXPECT_FALSE(User().isReLoginReq);
  // An answer with the default code counts as success and sends the client back through the login,
  // which takes a few frames.
  SC_CONNECTACCOUNT_RES done;
  Receive(done);
  runner->Step(3);
  EXPECT_TRUE(User().isReLoginReq);
  ASSERT_NE(Login(), nullptr);
  EXPECT_EQ(Login()->currentState(), LOGINSTATE::LOGIN);  // no logo, no configuration check
}

}  // namespace

namespace {

TEST_F(LoginReactionsTest, MoneyPushInAMatchUpdatesTheUsersOwnPanel) {
  User().m_basicInfo = Record();
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  // The scene change is not immediate, and the buttons clicked next exist only once the lobby is
  // up.
  Run("wait-scene Scene_Lobby");
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(5);
  ASSERT_NE(Scene_Stage::Current(), nullptr);
  IngameManager* match = Scene_Stage::Current()->match();
  ASSERT_NE(match, nullptr);
  Player* mine = nullptr;
  for (const auto& player : match->playerController->playerList) {
    // Entries of the list can be null and are skipped. The pointer found here does not own the
    // player, so it is good only while the match keeps its list.
    if (player && player->userId == 41) mine = player.get();
  }
  ASSERT_NE(mine, nullptr);

  SC_USER_MONEY_INFO money;
  money.iGameMoney = 54321;
  money.iCash = 12;
  // One push has to reach two places: the stored user record and the player object of the running
  // match.
  Receive(money);
  EXPECT_EQ(User().m_basicInfo.iGameMoney, 54321);
  EXPECT_EQ(mine->gameMoney, 54321);
  EXPECT_EQ(mine->cash, 12);
}

}  // namespace
