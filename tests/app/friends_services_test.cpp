// The game service's achievements and leaderboard (the desktop service in the encrypted settings,
// and a recording double), the achievements popup from the lobby, and the social network's flows
// with a scripted double: sign-in, profile, friends import and the friends popup's social tab.

#include <gtest/gtest.h>

#include "app/friends/achievements_popup.h"
#include "app/friends/friend_manager.h"
#include "app/friends/invite_request_com.h"
#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/scene/scene_control_manager.h"
#include "engine/scene_manager.h"
#include "net/channel_receiver.h"
#include "app/friends/friends_popup.h"
#include "app/room/main_user_data_info.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "engine/settings_store.h"
#include "scripted_social.h"
#include "shell_fixture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

using namespace socialtest;

// Follows win counts, scores, social sign-ins and invitations from the managers to their services
// and back to the lobby's popups. The fixture puts a recording backend into GameService before
// each test; the tests that need stored results replace it with the desktop one. Social tests give
// InstallSocial a script of canned answers and then sign in, directly or through the friends
// popup. Services and managers are reached through static accessors, so a test sets the state it
// depends on and TearDown removes what was installed.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

class ServicesTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    auto recording = std::make_unique<RecordingGameService>();
    // Taken before the move, since ownership passes to GameService and the local pointer is null
    // afterwards. m_service is valid only while this backend is installed; a test that calls
    // SetBackend itself must not use it.
    m_service = recording.get();
    GameService::Get().SetBackend(std::move(recording));
  }
  void TearDown() override {
    GameService::Get().SetBackend(nullptr);
    RemoveSocial();
    ShellFixture::TearDown();
  }
  // Keeps the order of the reports and any duplicates, so one comparison with an expected list
  // checks order, count and the absence of repeats.
  std::vector<std::string> ProgressIds() const {
    std::vector<std::string> ids;
    for (const Report& r : m_service->progress) ids.push_back(r.id);
    return ids;
  }
  RecordingGameService* m_service = nullptr;
};

TEST_F(ServicesTest, AchievementsAreReportedOnceEachAtTheirThresholdsAndAgainAfterANewSignIn) {
  SocialArchieveManager& a = SocialArchieveManager::Get();
  const GameServiceIds& ids = GameService::Get().ids();
  // The manager is shared and may already be loaded, so the flag is cleared by hand. Even 1000
  // wins, enough for all five, must then report nothing.
  a.m_loadedArchieve = false;
  a.CheckUpload_VsPlayer(1000);  // not loaded yet: nothing
  EXPECT_TRUE(m_service->progress.empty());
  a.LoadArchievement();
  ASSERT_EQ(a.m_vsPlayerList.size(), 5u);
  ASSERT_EQ(a.m_vsAIList.size(), 5u);
  struct Case {
    int wins;
    std::size_t reportedOnline;  // in order, from the first threshold
  };
  // The recorder is not cleared between cases, so each count is a running total: 19 wins report
  // the first id, 20 add the second, the repeated 20 adds nothing, 499 add the third. The step to
  // 1000 passes the last two thresholds in one call, so a check has to catch up on both.
  for (const Case k : {Case{0, 0}, Case{19, 1}, Case{20, 2}, Case{20, 2}, Case{499, 3}, Case{1000, 5}}) {
    a.CheckUpload_VsPlayer(k.wins);
    // The leading ids form the expected list: 3 gives vsPlayer[0] to vsPlayer[2]. The count must
    // not exceed the number of ids.
    const std::vector<std::string> expected(ids.vsPlayer.begin(), ids.vsPlayer.begin() + static_cast<long>(k.reportedOnline));
    EXPECT_EQ(ProgressIds(), expected) << k.wins << " wins";
  }
  for (const Report& r : m_service->progress) EXPECT_EQ(r.value, 100);
  a.CheckUpload_VsAI(0);
  EXPECT_EQ(m_service->progress.size(), 5u);
  // A new sign-in reports what was earned again at the next check.
  m_service->progress.clear();
  a.LoadArchievement();
  a.CheckUpload_VsAI(20);
  EXPECT_EQ(ProgressIds(), (std::vector<std::string>{ids.vsAI[0], ids.vsAI[1]}));
  // Signed out, nothing is reported.
  m_service->progress.clear();
  m_service->signedIn = false;
  a.LoadArchievement();
  a.CheckUpload_VsPlayer(20);
  EXPECT_TRUE(m_service->progress.empty());
}

TEST_F(ServicesTest, ScoresAboveZeroArePostedToTheLeaderboard) {
  GameService& service = GameService::Get();
  service.ReportScore(0);
  service.ReportScore(-5);
  EXPECT_TRUE(m_service->scores.empty());
  service.ReportScore(1200);
  ASSERT_EQ(m_service->scores.size(), 1u);
  EXPECT_EQ(m_service->scores[0].id, service.m_defaultLeaderboard);
  EXPECT_EQ(m_service->scores[0].value, 1200);
}

TEST_F(ServicesTest, TheDesktopServiceKeepsTheBestScoreAndTheUnlockedAchievementsInTheEncryptedSettings) {
  GameService::Get().SetBackend(std::make_unique<DesktopGameService>());
  GameService& service = GameService::Get();
  EXPECT_TRUE(service.Authenticated());  // the local account
  // The 300 after 500 and the 899 after 900 must not lower the best, which stays 900 although the
  // last score is smaller.
  for (int64_t score : {500, 300, 900, 899}) service.ReportScore(score);
  EXPECT_EQ(service.BestScore(), 900);
  service.ReportProgress("ach_online_win_1", 100);
  service.ReportProgress("ach_online_win_20", 40);  // not complete
  // Another run reads the same settings.
  eng::Stores::Reset();
  EXPECT_EQ(service.BestScore(), 900);
  EXPECT_TRUE(service.IsUnlocked("ach_online_win_1"));
  EXPECT_FALSE(service.IsUnlocked("ach_online_win_20"));
  // The key is a fixed prefix followed by the achievement id. It must be in the secure store and
  // absent from the plain one.
  EXPECT_TRUE(eng::Stores::Secure().HasKey("GameService_Achievement_ach_online_win_1"));
  EXPECT_FALSE(eng::Stores::Plain().HasKey("GameService_Achievement_ach_online_win_1"));
}

TEST_F(ServicesTest, TheLobbysAchievementsPopupShowsWhatTheWinCountersEarned) {
  GameService::Get().SetBackend(std::make_unique<DesktopGameService>());
  StartAt("Scene_Lobby");
  MainUserDataInfo* user = MainUserDataInfo::Get();
  user->m_basicInfo.iUid = 77;  // signed in
  user->iWinCountAI = 20;
  user->iWinCount = 1;
  // The counters were set directly, without a call that could report them, so the client needs
  // frames to notice them and unlock the achievements before the popup opens.
  runner->Step(2);
  GameService::Get().ReportScore(4321);
  Click("Btn_Achievements");
  auto* popup = Popups().GetPopupAs<UIPopup_Achievements>(POPUP_TYPE::ACHIEVEMENTS);
  ASSERT_TRUE(IsOpen(POPUP_TYPE::ACHIEVEMENTS));
  ASSERT_EQ(popup->m_vsAIRows.size(), 5u);
  ASSERT_EQ(popup->m_vsPlayerRows.size(), 5u);
  // 20 wins against the AI reach the first two thresholds, one online win only the first. Neither
  // counter may affect the other's rows.
  const std::vector<bool> ai = {true, true, false, false, false};
  const std::vector<bool> online = {true, false, false, false, false};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(popup->m_vsAIRows[i].state->text, Txt(ai[i] ? "Achievement_Unlocked" : "Achievement_Locked")) << i;
    EXPECT_EQ(popup->m_vsPlayerRows[i].state->text, Txt(online[i] ? "Achievement_Unlocked" : "Achievement_Locked")) << i;
  }
  EXPECT_EQ(popup->m_bestScore->text, StringUtil::Format(Txt("Leaderboard_Best"), 4321));
  Click("UIPopup_Achievements/Panel/Btn_Close");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::ACHIEVEMENTS));
}

TEST_F(ServicesTest, TheSocialSignInFetchesTheProfileAndTheFriends) {
  SocialScript script;
  // An answer is found by its request path and holds an error text, empty on success, followed by
  // the JSON body.
  script.answers[kProfilePath] = {"", R"({"id":"fb-9","name":"Amber A","picture":{"data":{"url":"http://127.0.0.1:1/me.png"}}})"};
  script.answers[kFriendsPath] = {"", R"({"data":[{"id":"fb-1","name":"Basil","picture":{"data":{"url":"http://127.0.0.1:1/b.png"}}},{"id":"fb-2","name":"Cedar"}]})"};
  InstallSocial(script);
  StartAt("Scene_Lobby");
  std::vector<bool> results;
  std::string registered;
  SocialNetwork::onProfile = [&](const SocialUser& me) { registered = me.id; };
  // The double answers within this call, so the results are checked without stepping a frame.
  // Collecting them in a vector also shows that the callback ran exactly once.
  FacebookManager::LoginSocial_FaceBook([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(registered, "fb-9");
  EXPECT_EQ(SocialNetwork::me.name, "Amber A");
  EXPECT_EQ(SocialNetwork::me.photo, "http://127.0.0.1:1/me.png");
  ASSERT_EQ(SocialNetwork::friends.size(), 2u);
  EXPECT_EQ(SocialNetwork::friends[0].ToString(), "id : fb-1, name : Basil, photo : http://127.0.0.1:1/b.png");
  EXPECT_EQ(SocialNetwork::friends[1].photo, "");
  EXPECT_EQ(PlatformManager::Get()->GetFriendPlatformType(), PLATFORM_LOGINTYPE::FACEBOOK);
}

TEST_F(ServicesTest, SocialFailuresCallBackFalseOrLeaveAnEmptyList) {
  SocialScript script;
  InstallSocial(script);
  StartAt("Scene_Lobby");
  // Changed after InstallSocial and still obeyed: the double works on this very object, so the
  // script must outlive the sign-in calls, and what was asked can be read back from it.
  script.signInSucceeds = false;
  std::vector<bool> results;
  FacebookManager::LoginSocial_FaceBook([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(PlatformManager::Get()->GetFriendPlatformType(), PLATFORM_LOGINTYPE::NONE);
  EXPECT_TRUE(script.asked.empty());

  // A friends answer with an error empties the friends and still calls back; a profile without
  // picture data has no picture.
  script.signInSucceeds = true;
  // A leftover entry is planted first; without it the list would be empty even if the failed
  // answer had left it untouched.
  SocialNetwork::friends = {{"old", "Old", ""}};
  script.answers[kProfilePath] = {"", R"({"id":"fb-9","name":"Amber A"})"};
  script.answers[kFriendsPath] = {"network down", ""};
  FacebookManager::LoginSocial_FaceBook([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_TRUE(SocialNetwork::friends.empty());
  EXPECT_EQ(SocialNetwork::me.photo, "");
  EXPECT_EQ(SocialNetwork::me.id, "fb-9");
}

TEST_F(ServicesTest, TheSocialTabOffersTheSignInAndThenListsTheImportedFriends) {
  SocialScript script;
  script.answers[kProfilePath] = {"", R"({"id":"fb-9","name":"Amber A"})"};
  script.answers[kFriendsPath] = {"", R"({"data":[{"id":"fb-1","name":"Basil"},{"id":"fb-2","name":"Cedar"}]})"};
  InstallSocial(script);
  StartAt("Scene_Lobby");
  Click("Btn_FriendsInfo");
  auto* popup = Popups().GetPopupAs<UIPopup_FriendsInfo>(POPUP_TYPE::FRIENDS_INFO);
  ASSERT_TRUE(popup->m_tabOFFList[2]->activeSelf());  // offered: this build has a social network
  Click("TabOff_FACEBOOK");
  EXPECT_EQ(popup->SelectedTab(), FRIENDSINFO_TYPE::FACEBOOK);
  // Fetched once and read again after the sign-in, so the friends must appear in this same part
  // without reopening the popup.
  IFriendsInfoPartCom* tab = popup->Part(FRIENDSINFO_TYPE::FACEBOOK);
  EXPECT_TRUE(tab->m_emptyList->activeSelf());
  EXPECT_TRUE(tab->Rows().empty());
  Click("Btn_LoginFaceBook");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), "Notice");
  EXPECT_EQ(Box().message(), "FaceBook Login Success");
  Click("MessageBox/Panel/Btn_Confirm");
  runner->Step(2);
  EXPECT_TRUE(tab->m_onList->activeSelf());
  const auto rows = tab->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->m_playerInfo.m_nickName->text, "Basil");
  EXPECT_EQ(rows[0]->m_playerInfo.m_socialId, "fb-1");
  EXPECT_EQ(rows[0]->m_friendType, FRIENDSINFO_TYPE::FACEBOOK);
  // The row carries buttons for several kinds of friend; of these three, a FACEBOOK row shows just
  // the invitation.
  EXPECT_TRUE(rows[0]->m_btnInvite->gameObject()->activeSelf());
  EXPECT_FALSE(rows[0]->m_btnDelete->gameObject()->activeSelf());
  EXPECT_FALSE(rows[0]->m_btnAccept->gameObject()->activeSelf());
  // Invite from the friends list first asks for a room: the friends popup closes.
  Click("Part_FACEBOOK/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Invite");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDS_INFO));
}

TEST_F(ServicesTest, InvitationsThatArriveDuringAMatchWaitAndTheLaterOneIsShownBackInTheLobby) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  // The sender is derived from the room so that the two invitations differ in uid: room 111000
  // gives 111, room 222000 gives 222.
  auto invitation = [](int32_t room, const char* name) {
    SC_BUDDY_INVITE_SND m;
    m.iInviteUid = room / 1000;
    m.szNickname = name;
    m.iRoomNumber = room;
    m.iBetIndex = 1;
    return m;
  };
  Channel_Receiver* receiver = Channel_Receiver::Get();
  ASSERT_NE(receiver, nullptr);
  // Handed straight to the receiver, so no server is needed. With a match on screen both are
  // stored in m_inviteGameList, and the later one replaces the earlier in m_lastInviteInfo.
  receiver->HandlePacket(invitation(111000, "Basil"));
  receiver->HandlePacket(invitation(222000, "Cedar"));
  FriendManager* friends = FriendManager::Get();
  ASSERT_EQ(friends->m_inviteGameList.size(), 2u);
  ASSERT_TRUE(friends->m_lastInviteInfo.has_value());
  EXPECT_EQ(friends->m_lastInviteInfo->iRoomNumber, 222000);

  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  Run("wait-scene Scene_Lobby");
  runner->Step(2);
  auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
  ASSERT_NE(lobby, nullptr);
  InviteRequestCom* banner = lobby->m_lobbyUI->m_inviteRequest.Get();
  ASSERT_TRUE(banner->IsShown());
  EXPECT_EQ(banner->m_inviteInfo->iRoomNumber, 222000);
  EXPECT_EQ(banner->m_contentInviteGame->text, StringUtil::Format(Txt("buddy_0010"), 250));
  // Showing the banner uses up m_lastInviteInfo, so this invitation is not waiting to be shown
  // again, while the list still holds both.
  EXPECT_FALSE(friends->m_lastInviteInfo.has_value());
  EXPECT_EQ(friends->m_inviteGameList.size(), 2u);
  // Deleting it in the banner forgets only that invitation.
  Click("InviteRequestCom/Card/Btn_Delete");
  EXPECT_FALSE(banner->IsShown());
  ASSERT_EQ(friends->m_inviteGameList.size(), 1u);
  EXPECT_EQ(friends->m_inviteGameList[0].iRoomNumber, 111000);
  EXPECT_TRUE(lobby->m_lobbyUI->m_friendNewAalam->activeSelf());
}

TEST_F(ServicesTest, AnotherAccountSigningInForgetsTheFriendsOfTheFirst) {
  StartAt("Scene_Lobby");
  MainUserDataInfo* user = MainUserDataInfo::Get();
  FriendManager* friends = FriendManager::Get();
  user->m_basicInfo.iUid = 5;
  // The change of account is noticed while frames run, not by the assignment, so a step follows
  // each write to iUid. This one makes 5 the known account before friends are added; otherwise
  // they could be dropped as another account's.
  runner->Step(1);
  BUDDY_INFO buddy;
  buddy.iUid = 9;
  friends->AddBuddyList({buddy});
  friends->BuddyInfoListDone();
  friends->AddInviteGameInfo(InviteGameInfo{9, "Nine", "", "", 1, 1, 0, 123456});
  user->m_basicInfo.iUid = 5;  // the same account signing in again keeps them
  runner->Step(1);
  EXPECT_TRUE(friends->receivedFriendInfo);
  EXPECT_EQ(friends->m_buddyInfoList.size(), 1u);
  user->m_basicInfo.iUid = 6;
  runner->Step(1);
  EXPECT_FALSE(friends->receivedFriendInfo);
  EXPECT_TRUE(friends->m_buddyInfoList.empty());
  EXPECT_TRUE(friends->m_inviteGameList.empty());
  EXPECT_FALSE(friends->IsNewAalam());
}

}  // namespace
