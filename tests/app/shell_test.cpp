// The shell's scenes: start-up order, the back key, the exit confirmation in and out of a match, the
// run-long objects across scene changes, and the lobby's buttons.

#include <gtest/gtest.h>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "ui/label.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "app/shell/application_manager.h"
#include "data/localize_manager.h"
#include "engine/world.h"
#include "shell_fixture.h"

namespace {

using ShellTest = ShellFixture;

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

TEST_F(ShellTest, LaunchGoesFromTheInitialSceneThroughTheLoginToTheLobby) {
  StartAt("Scene_Init");
  Run("wait-scene Scene_Lobby");
  IBaseScene* scene = SceneControlManager::Get()->m_curScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetSceneType(), SCENE_TYPE::Scene_Lobby);
  EXPECT_NE(SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>(), nullptr);
  EXPECT_EQ(SceneControlManager::Get()->CurrentSceneAs<Scene_Login>(), nullptr);
}

TEST_F(ShellTest, SceneChangesKeepTheRunLongObjectsAndReplaceTheSceneOnes) {
  StartAt("Scene_Lobby");
  eng::Handle<ApplicationManager> app = eng::HandleOf(ApplicationManager::Get());
  eng::Handle<UIPopupHandler> popups = eng::HandleOf(UIPopupHandler::Get());
  eng::Handle<MainUserDataInfo> user = eng::HandleOf(MainUserDataInfo::Get());
  user->m_basicInfo.iGameMoney = 4321;
  eng::Handle<IBaseScene> lobby = eng::HandleOf(SceneControlManager::Get()->m_curScene());

  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
  runner->Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Login");
  EXPECT_FALSE(lobby);  // the lobby's controller went with its scene
  Run("wait-scene Scene_Lobby");
  EXPECT_TRUE(app);
  EXPECT_TRUE(popups);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->m_basicInfo.iGameMoney, 4321);
  EXPECT_EQ(ApplicationManager::Get(), app.Get());
  EXPECT_EQ(UIPopupHandler::Get(), popups.Get());
}

TEST_F(ShellTest, BackKeyClosesTwoPopupsInTurnThenAsksToQuit) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayAI");
  Popups().OpenPopup(POPUP_TYPE::GAMERULE);
  ASSERT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));

  Back();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::GAMERULE));
  EXPECT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));
  EXPECT_FALSE(Box().isShown());
  Back();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::AI_STEP));
  EXPECT_FALSE(Box().isShown());
  Back();
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), LocalizeManager::Get()->GetTXT("Btn_0013"));
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
}

TEST_F(ShellTest, ExitConfirmationOutsideAMatchEndsTheApplicationOnOkOnly) {
  StartAt("Scene_Lobby");
  Back();
  ASSERT_TRUE(Box().isShown());
  Click("MessageBox/Panel/Btn_Cancel");
  EXPECT_FALSE(Box().isShown());
  EXPECT_FALSE(runner->world().quitRequested());

  Click("Btn_GameExit");
  ASSERT_TRUE(Box().isShown());
  Click("MessageBox/Panel/Btn_Ok");
  EXPECT_TRUE(runner->world().quitRequested());
}

TEST_F(ShellTest, ExitConfirmationInAMatchLeavesTheMatchAndNeverQuits) {
  StartAt("Scene_Lobby");
  // Against the computer OK leaves for the lobby at once; a running pass-and-play match first offers
  // to be saved.
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  ASSERT_TRUE(SceneControlManager::Get()->m_curScene()->IsStageScene());
  Back();
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
  Click("MessageBox/Panel/Btn_Ok");
  Run("wait-scene Scene_Lobby");
  EXPECT_FALSE(runner->world().quitRequested());

  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  Back();
  Click("MessageBox/Panel/Btn_Ok");
  runner->Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Stage_4player");
  Click("SaveGamePopup/Frame/No");
  Run("wait-scene Scene_Lobby");
  EXPECT_FALSE(runner->world().quitRequested());
}

TEST_F(ShellTest, WithNoPopupOpenTheBackKeyReplacesAnErrorBoxByTheExitConfirmation) {
  StartAt("Scene_Lobby");
  UIHandler_MsgBox::Get()->SetConfirmBox("Error", "Something failed", nullptr);
  Back();
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Exit_Game"));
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
      {"Btn_PlayOnline", POPUP_TYPE::MATCHING_MULTIMODE, false},
      {"Btn_PlayFriend", POPUP_TYPE::FRIENDGAME_STEP_01, false},
      {"Btn_FriendsInfo", POPUP_TYPE::FRIENDS_INFO, false},
      {"Btn_EquipShop", POPUP_TYPE::EQUIPSHOP, false},
      {"Btn_EquipInven", POPUP_TYPE::EQUIPINVENTORY, false},
      {"Btn_Store", POPUP_TYPE::STORE, false},
      {"Btn_Setting", POPUP_TYPE::OPTION, false},
      {"Btn_EditProfile", POPUP_TYPE::STATISTICS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    EXPECT_EQ(IsOpen(c.popup), c.hasPanel);
    Popups().CloseAllPopup();
    runner->Step(1);
  }
}

TEST_F(ShellTest, LobbyCountersShowOnlyAboveZeroAndAmountsHaveThousandsSeparators) {
  StartAt("Scene_Lobby");
  auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
  ASSERT_NE(lobby, nullptr);
  UIScene_Lobby* view = lobby->m_lobbyUI.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->m_adCount->gameObject()->activeInHierarchy());
  EXPECT_FALSE(view->m_spinCount->gameObject()->activeInHierarchy());

  MainUserDataInfo* user = MainUserDataInfo::Get();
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

TEST_F(ShellTest, UserWaitTimersNeverGoBelowZero) {
  StartAt("Scene_Lobby");
  MainUserDataInfo* user = MainUserDataInfo::Get();
  user->m_spinNextWaitSec = 0.05f;
  user->m_adsNextWaitSec = 1.0f;
  runner->Step(120);
  EXPECT_EQ(user->m_spinNextWaitSec, 0.0f);
  EXPECT_EQ(user->m_adsNextWaitSec, 0.0f);
  EXPECT_EQ(user->m_spinAdsNextWaitSec, 0.0f);
}

}  // namespace
