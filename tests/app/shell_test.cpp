// The shell's scenes: start-up order, the back key, the exit confirmation in and out of a match, the
// run-long objects across scene changes, and the lobby's buttons.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "app/room/game_data_info.h"
#include "app/room/main_user_data_info.h"
#include "app/room/player_slot_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "app/shell/application_manager.h"
#include "data/localize_manager.h"
#include "data/sound_manager.h"
#include "engine/world.h"
#include "shell_fixture.h"
#include "util/build_target.h"
#include "util/constants.h"

namespace {

using ShellTest = ShellFixture;

// The stage scenes stop at four players on the small side: 2 and 3 players share the board of 4,
// while 5 and 6 have their own. The names are checked too, because the scripted lines and the
// scene manager address a scene by exactly this text.
TEST(SceneTypeTest, StageScenesFollowThePlayerCount) {
  struct Case {
    int players;
    SCENE_TYPE scene;
  };
  const Case cases[] = {{2, SCENE_TYPE::Scene_Stage_4player}, {3, SCENE_TYPE::Scene_Stage_4player},
                        {4, SCENE_TYPE::Scene_Stage_4player}, {5, SCENE_TYPE::Scene_Stage_5player},
                        {6, SCENE_TYPE::Scene_Stage_6player}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    EXPECT_EQ(SceneTypes::StageForPlayerCount(c.players), c.scene);
  }
  EXPECT_EQ(SceneTypes::Name(SCENE_TYPE::Scene_Stage_5player), "Scene_Stage_5player");
  EXPECT_EQ(SceneTypes::Name(SCENE_TYPE::Scene_Lobby), "Scene_Lobby");
}

// The width is scaled by the same factor as the height and then cut to a whole number, not
// rounded. For 1440x2960 that is 1440 * 1280 / 2960 = 622.7, so 622 is expected; rounding would
// give 623. A screen that is already 1280 high keeps its width.
TEST(ApplicationManagerTest, PhoneScreensAreSetTo1280HighTruncatingTheWidth) {
  struct Case {
    int w, h, expectW;
  };
  const Case cases[] = {{1080, 1920, 720}, {1440, 2960, 622}, {720, 1280, 720}};
  for (const Case& c : cases) {
    int width = 0;
    int height = 0;
    ApplicationManager::PhoneResolution(c.w, c.h, width, height);
    EXPECT_EQ(width, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(height, 1280);
  }
}

// The way on from the login to the lobby, against a real server, is in tests/app/login_flow_test.cpp.
TEST_F(ShellTest, LaunchGoesFromTheInitialSceneToTheLoginScene) {
  // StartAt runs just two frames, so the wait that follows carries the client through the rest of
  // the start-up before the current scene is looked at.
  StartAt("Scene_Init");
  Run("wait-scene Scene_Login");
  IBaseScene* scene = SceneControlManager::Get()->m_curScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetSceneType(), SCENE_TYPE::Scene_Login);
  // CurrentSceneAs checks the type of the running controller: it gives null for another scene's
  // type instead of a wrongly cast pointer.
  EXPECT_NE(SceneControlManager::Get()->CurrentSceneAs<Scene_Login>(), nullptr);
  EXPECT_EQ(SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>(), nullptr);
}

TEST_F(ShellTest, SceneChangesKeepTheRunLongObjectsAndReplaceTheSceneOnes) {
  StartAt("Scene_Lobby");
  // Handles are taken instead of raw pointers because a handle tests false once its object is
  // destroyed. That makes it possible to ask after the scene changes which objects are still
  // there.
  eng::Handle<ApplicationManager> app = eng::HandleOf(ApplicationManager::Get());
  eng::Handle<UIPopupHandler> popups = eng::HandleOf(UIPopupHandler::Get());
  eng::Handle<MainUserDataInfo> user = eng::HandleOf(MainUserDataInfo::Get());
  // The amount marks this one user record. If a scene change replaced the record by a new one,
  // 4321 would be lost even though Get() still returned something.
  user->m_basicInfo.iGameMoney = 4321;
  eng::Handle<IBaseScene> lobby = eng::HandleOf(SceneControlManager::Get()->m_curScene());

  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
  runner->Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Login");
  EXPECT_FALSE(lobby);  // the lobby's controller went with its scene
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  Run("wait-scene Scene_Lobby");
  EXPECT_TRUE(app);
  EXPECT_TRUE(popups);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->m_basicInfo.iGameMoney, 4321);
  // A live handle shows that the old object survived; comparing it with Get() also shows that
  // returning to the lobby did not put a second instance in its place.
  EXPECT_EQ(ApplicationManager::Get(), app.Get());
  EXPECT_EQ(UIPopupHandler::Get(), popups.Get());
}

TEST_F(ShellTest, BackKeyClosesTwoPopupsInTurnThenAsksToQuit) {
  StartAt("Scene_Lobby");
  // The first popup comes from a lobby button and the second is opened directly through the
  // handler, so GAMERULE lies on top of AI_STEP and has to be the first to go.
  Click("Btn_PlayAI");
  Popups().OpenPopup(POPUP_TYPE::GAMERULE);
  ASSERT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));

  Back();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::GAMERULE));
  EXPECT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));
  // The message box must stay hidden while the back key still has a popup to close, including the
  // press that closes the last one. The question about quitting takes a third press.
  EXPECT_FALSE(Box().isShown());
  Back();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::AI_STEP));
  EXPECT_FALSE(Box().isShown());
  Back();
  ASSERT_TRUE(Box().isShown());
  // Expected texts are looked up by key, so the test holds for whichever language is loaded.
  EXPECT_EQ(Box().title(), LocalizeManager::Get()->GetTXT("Btn_0013"));
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
}

TEST_F(ShellTest, ExitConfirmationOutsideAMatchEndsTheApplicationOnOkOnly) {
  StartAt("Scene_Lobby");
  Back();
  ASSERT_TRUE(Box().isShown());
  // Cancel has to hide the box and leave the quit flag unset. This half runs first because nothing
  // here clears the flag once OK has set it.
  Click("MessageBox/Panel/Btn_Cancel");
  EXPECT_FALSE(Box().isShown());
  EXPECT_FALSE(runner->world().quitRequested());

  // The exit button is a second way to the same box, so both the back key and the button are
  // covered. OK sets a flag on the world that the test can read, and the test process goes on.
  Click("Btn_GameExit");
  ASSERT_TRUE(Box().isShown());
  Click("MessageBox/Panel/Btn_Ok");
  EXPECT_TRUE(runner->world().quitRequested());
}

TEST_F(ShellTest, ExitConfirmationInAMatchLeavesTheMatchAndNeverQuits) {
  // Two matches are played from one start: first against the computer, then pass-and-play. The
  // quit flag is checked after each, since leaving a match uses the same box and the same OK
  // button as quitting from the lobby.
  StartAt("Scene_Lobby");
  // Against the computer OK leaves for the lobby at once; a running pass-and-play match first offers
  // to be saved.
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  ASSERT_TRUE(SceneControlManager::Get()->m_curScene()->IsStageScene());
  Back();
  ASSERT_TRUE(Box().isShown());
  // In a match the box is about leaving the match, not quitting the game.
  EXPECT_EQ(Box().title(), LocalizeManager::Get()->GetTXT("Match_Leave"));
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Match_LeaveBody"));
  // Comparing with the quit text as well catches the case where both keys give the same words,
  // which the check above would let through.
  EXPECT_NE(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
  Click("MessageBox/Panel/Btn_Ok");
  Run("wait-scene Scene_Lobby");
  EXPECT_FALSE(runner->world().quitRequested());

  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  Back();
  Click("MessageBox/Panel/Btn_Ok");
  // OK alone must not leave a pass-and-play match. Two frames later the stage is still the active
  // scene, because the question about saving waits for an answer; No then leads to the lobby.
  runner->Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Stage_4player");
  Click("SaveGamePopup/Frame/No");
  Run("wait-scene Scene_Lobby");
  EXPECT_FALSE(runner->world().quitRequested());
}

TEST_F(ShellTest, WithNoPopupOpenTheBackKeyReplacesAnErrorBoxByTheExitConfirmation) {
  StartAt("Scene_Lobby");
  // This box is shown through the message box handler and not as a popup, so the back key finds no
  // popup to close and goes straight on to the exit confirmation.
  UIHandler_MsgBox::Get()->SetConfirmBox("Error", "Something failed", nullptr);
  Back();
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
  // The two kinds of box use different buttons: the notice has a single Confirm, the exit question
  // has OK. Checking both shows that the buttons were switched along with the text, so no leftover
  // Confirm is shown beside the question.
  EXPECT_TRUE(Box().m_goBtnOk->activeSelf());
  EXPECT_FALSE(Box().m_goBtnConfirm->activeSelf());
}

TEST_F(ShellTest, LobbyButtonsOpenTheirPopupsWherePanelsExist) {
  StartAt("Scene_Lobby");
  struct Case {
    const char* button;
    POPUP_TYPE popup;
    bool hasPanel;
  };
  const Case cases[] = {
      {"Btn_PlayAI", POPUP_TYPE::AI_STEP, true},
      {"Btn_PlayLocal", POPUP_TYPE::SETPLAYER_LOCAL, true},
      {"Btn_PlayOnline", POPUP_TYPE::MATCHING_MULTIMODE, true},
      {"Btn_PlayFriend", POPUP_TYPE::FRIENDGAME_STEP_01, true},
      {"Btn_FriendsInfo", POPUP_TYPE::FRIENDS_INFO, true},
      {"Btn_Achievements", POPUP_TYPE::ACHIEVEMENTS, true},
      {"Btn_EquipShop", POPUP_TYPE::EQUIPSHOP, true},
      {"Btn_EquipInven", POPUP_TYPE::EQUIPINVENTORY, true},
      {"Btn_Store", POPUP_TYPE::STORE, true},
      {"Btn_Setting", POPUP_TYPE::OPTION, true},
      {"Btn_EditProfile", POPUP_TYPE::STATISTICS, true},
  };
  // Each row leaves the lobby as it found it: the popup is closed, a box that is shown is
  // confirmed, and a frame is run before the next click. A popup left open would otherwise still
  // be there when the next button is tried.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    // The comparison with hasPanel works in both directions: a row with false would demand that
    // the click opens no popup.
    EXPECT_EQ(IsOpen(c.popup), c.hasPanel);
    Popups().CloseAllPopup();
    if (Box().isShown()) Box().OnClick_Confirm();  // the notice of a screen not built yet
    runner->Step(1);
  }
}

TEST_F(ShellTest, LobbyCountersShowOnlyAboveZeroAndAmountsHaveThousandsSeparators) {
  StartAt("Scene_Lobby");
  auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
  ASSERT_NE(lobby, nullptr);
  UIScene_Lobby* view = lobby->m_lobbyUI.Get();
  ASSERT_NE(view, nullptr);
  // A new user has no free ads or spins, so both counters start hidden. This is checked before the
  // counts are changed, as otherwise their later appearance would prove nothing.
  EXPECT_FALSE(view->m_adCount->gameObject()->activeInHierarchy());
  EXPECT_FALSE(view->m_spinCount->gameObject()->activeInHierarchy());

  MainUserDataInfo* user = MainUserDataInfo::Get();
  // The two counts are plain fields and writing them updates no label. They become visible in the
  // next frame because SetAssetInfo below asks for the refresh; the gold comes first in that call,
  // the diamonds second.
  user->m_adsEnableCount = 3;
  user->m_spinEnableCount = 1;
  user->SetAssetInfo(1234567, 2500);  // marks the lobby's numbers for refresh
  runner->Step(1);
  EXPECT_TRUE(view->m_adCount->gameObject()->activeInHierarchy());
  EXPECT_EQ(view->m_adCount->text, "3");
  EXPECT_TRUE(view->m_spinCount->gameObject()->activeInHierarchy());
  EXPECT_EQ(view->m_goldCount->text, "1,234,567");
  EXPECT_EQ(view->m_diaCount->text, "2,500");
}

// A login state that only notes that it was entered.
class RecordingLoginState : public ILoginState {
 public:
  // The list is held by reference and belongs to the test, so it must outlive every call of
  // EnterState.
  RecordingLoginState(LOGINSTATE self, std::vector<LOGINSTATE>& entered) : m_self(self), m_entered(entered) {}
  void EnterState() override { m_entered.push_back(m_self); }

 private:
  LOGINSTATE m_self;
  std::vector<LOGINSTATE>& m_entered;
};

TEST_F(ShellTest, AfterAnAccountSwitchEveryLoginSceneStartsInTheLoginState) {
  StartAt("Scene_Lobby");
  std::vector<LOGINSTATE> entered;
  // Registering under an existing name replaces the builder of that scene, so each later change to
  // Scene_Login builds this version. Its states record their entry and do nothing else, which
  // keeps the login from moving on by itself.
  eng::SceneManager::Register("Scene_Login", [&entered] {
    eng::GameObject* object = eng::GameObject::Create("Scene_Login").Get();
    object->tag = std::string(SW_TAG::Scene);
    auto* scene = object->AddComponent<Scene_Login>();
    // Every slot up to __MAX__ is filled, so whichever state the scene picks first is a recording
    // one and none of the real login work runs.
    for (int i = 0; i < static_cast<int>(LOGINSTATE::__MAX__); ++i) {
      scene->m_states[static_cast<std::size_t>(i)] =
          std::make_unique<RecordingLoginState>(static_cast<LOGINSTATE>(i), entered);
    }
  });
  struct Case {
    bool accountSwitched;
    LOGINSTATE first;
  };
  // Without a switch the desktop build starts with the configuration check, a phone build with the
  // logo; after a switch every later entry skips both.
  const LOGINSTATE fresh = Util::IsMobileMode() ? LOGINSTATE::LOGO : LOGINSTATE::PATCH;
  // The order of the rows matters: the flag is set for a row but not cleared, so the row without a
  // switch has to come first. The second row with a switch shows that the effect lasts beyond one
  // visit to the login.
  const Case cases[] = {{false, fresh}, {true, LOGINSTATE::LOGIN}, {true, LOGINSTATE::LOGIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountSwitched);
    if (c.accountSwitched) MainUserDataInfo::Get()->isReLoginReq = true;
    // The list is emptied before the scene change, so it holds the entries of this visit alone.
    entered.clear();
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
    runner->Step(3);
    // The whole list is compared, not just its first entry: after three frames exactly one state
    // may have been entered, so passing briefly through LOGO or PATCH on the way to LOGIN would
    // fail.
    EXPECT_EQ(entered, std::vector<LOGINSTATE>{c.first});
    auto* login = SceneControlManager::Get()->CurrentSceneAs<Scene_Login>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->currentState(), c.first);
    // Entering the login scene must not use up the flag; it still has the value of this row
    // afterwards.
    EXPECT_TRUE(MainUserDataInfo::Get()->isReLoginReq == c.accountSwitched);
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
    runner->Step(2);
  }
}

TEST_F(ShellTest, TheLobbyMusicPlaysWhileInTheLobbyAndStopsWhenItIsLeft) {
  StartAt("Scene_Lobby");
  SoundManager* sound = SoundManager::Get();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->currentBgm(), BGM_TYPE::LOBBY);
  eng::SceneManager::Register("Scene_Stage_4player", [] {});  // a stand-in without music of its own
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Stage_4player);
  runner->Step(2);
  // __MAX__ is the value for no music playing. As the scene entered here builds nothing, the stop
  // can only come from leaving the lobby.
  EXPECT_EQ(sound->currentBgm(), BGM_TYPE::__MAX__);
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  runner->Step(2);
  EXPECT_EQ(sound->currentBgm(), BGM_TYPE::LOBBY);
}

TEST_F(ShellTest, APlayerSlotShowsOnlyPicturesAndFlagsItsTablesHave) {
  StartAt("Scene_Lobby");  // the picture and country tables are loaded
  eng::GameObject* card = eng::GameObject::Create("Card").Get();
  // The slot is an ordinary object, not a component, so its views are wired by hand here. The
  // three views hang under one card object.
  PlayerSlotInfo slot;
  slot.m_nickName = eng::HandleOf(eng::GameObject::Create("Nick", card)->AddComponent<ui::Label>());
  slot.m_picture = eng::HandleOf(eng::GameObject::Create("Picture", card)->AddComponent<ui::Texture>());
  slot.m_nationFlag = eng::HandleOf(eng::GameObject::Create("Flag", card)->AddComponent<ui::Sprite>());
  const std::string startPicture = "Texture/ProfilePic/ProfilePic_01";
  const std::string startFlag = "Texture/Flags/Flag_KR";
  struct Case {
    int avatar;
    const char* nation;
    std::string picture;  // expected afterwards
    std::string flag;
  };
  const Case cases[] = {
      {3, "US", "Texture/ProfilePic/ProfilePic_03", "Texture/Flags/Flag_US"},
      {99, "ZZ", startPicture, startFlag},  // neither table has these: both views stay
      {5, "", "Texture/ProfilePic/ProfilePic_05", startFlag},  // no country given: the flag stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.avatar);
    // Both views are put back to a known start in each row. Without that, a view that stays as it
    // was could not be told from one that was set to the previous row's value.
    slot.m_picture->imageId = startPicture;
    slot.m_nationFlag->spriteName = startFlag;
    USER_INFO_RECORD record;
    // The id differs from row to row (43, 139, 45), so the check at the end of the loop shows that
    // the new record was stored even when neither view changed.
    record.iUid = 40 + c.avatar;
    record.szNickname = "Nick " + std::to_string(c.avatar);
    record.bAvatarIcon = static_cast<std::uint8_t>(c.avatar);
    record.szNationCode = c.nation;
    slot.SetInfo(record);
    EXPECT_EQ(slot.m_nickName->text, record.szNickname);
    EXPECT_EQ(slot.m_picture->imageId, c.picture);
    EXPECT_EQ(slot.m_nationFlag->spriteName, c.flag);
    ASSERT_TRUE(slot.m_basicInfo.has_value());
    EXPECT_EQ(slot.m_basicInfo->iUid, record.iUid);
  }
  // Clearing differs from an unknown picture or country: it empties the views, where SetInfo with
  // an unknown value leaves them alone.
  slot.ClearInfo();
  EXPECT_FALSE(slot.m_basicInfo.has_value());
  EXPECT_EQ(slot.m_nickName->text, "");
  EXPECT_EQ(slot.m_picture->imageId, "");
  EXPECT_EQ(slot.m_nationFlag->spriteName, "");

  PlayerSlotInfo bare;  // a slot without views only keeps the record
  bare.SetInfo(USER_INFO_RECORD{});
  EXPECT_TRUE(bare.m_basicInfo.has_value());
  bare.ClearInfo();
}

TEST_F(ShellTest, MatchPresentationSettingsHaveTheirDefaults) {
  StartAt("Scene_Lobby");
  const GameDataInfo* info = GameDataInfo::Get();
  ASSERT_NE(info, nullptr);
  // These are exact float comparisons, so a default that is changed even slightly has to be
  // changed here as well.
  const GameDataInfo::CoinSetting& c = info->m_coinSetting;
  EXPECT_EQ(c.m_coinTargetPos.x, 3.0f);
  EXPECT_EQ(c.m_coinTargetPos.y, 5.0f);
  const std::pair<float, float> values[] = {
      {c.m_coinFireRandomAngle, 45.0f}, {c.m_coinFireMinPower, 500.0f}, {c.m_coinFireMaxPower, 2000.0f},
      {c.m_coinIdleMinTime, 4.0f},      {c.m_coinIdleMaxTime, 5.0f},    {c.m_rotateSpeed, 7.0f},
      {c.m_homingStartTime, 0.2f},      {c.m_moveSpeed, 5.0f},          {c.m_accelSpeed, 15.0f},
      {info->m_srcBodyDataScale.x, 1.0f}, {info->m_srcBodyDataScale.y, 1.0f}};
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i].first, values[i].second) << i;
  // At least one coin template is needed, because a burst without templates makes no coins.
  EXPECT_FALSE(c.m_srcCoinList.empty());
}

TEST_F(ShellTest, UserWaitTimersNeverGoBelowZero) {
  StartAt("Scene_Lobby");
  MainUserDataInfo* user = MainUserDataInfo::Get();
  // The first timer runs out within a few frames, the second takes about a second, and the frames
  // run here last past both. Subtracting the frame time without a limit would leave values below
  // zero. The third timer is not set and shows that one already at zero stays there.
  user->m_spinNextWaitSec = 0.05f;
  user->m_adsNextWaitSec = 1.0f;
  runner->Step(120);
  EXPECT_EQ(user->m_spinNextWaitSec, 0.0f);
  EXPECT_EQ(user->m_adsNextWaitSec, 0.0f);
  EXPECT_EQ(user->m_spinAdsNextWaitSec, 0.0f);
}

}  // namespace
