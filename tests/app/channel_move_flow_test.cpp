// A friend room on another channel, through the whole headless app against two real ludo-server
// channels on one private PostgreSQL database: the app's user signs in on channel 2 ("Beta"), a
// friend on channel 1 ("Alpha") makes a friend room and invites them; accepting in the lobby banner
// (or typing the room's number) moves the app to channel 1 (the overlay says so meanwhile), signs in
// there with the stored login and joins, and the host starts the match. A room that closed meanwhile is refused in a plain
// sentence on channel 1; a channel that cannot be reached brings the player back to channel 2 with a
// plain sentence. Skipped with a message when PostgreSQL's server binaries are not installed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/friends/friend_manager.h"
#include "app/friends/invite_request_com.h"
#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/shell/connection_keeper.h"
#include "engine/game_object.h"
#include "engine/http_client.h"
#include "friends_app_fixture.h"
#include "login_fixture.h"
#include "net/network_handler.h"
#include "net/server_info.h"
#include "support/http_poll.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "ui/label.h"

namespace {

using servertest::WireClient;
using test_support::PostgresCluster;
using test_support::ServerProcess;

using friendstest::Peer;

class ChannelMoveFlowTest : public friendstest::FriendsAppFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    m_pg = std::make_unique<PostgresCluster>();
    if (!m_pg->available()) GTEST_SKIP() << m_pg->skipReason();
    const std::string db = m_pg->CreateDatabase();
    m_alpha = std::make_unique<ServerProcess>(Channel(db, 1, "Alpha"));
    m_beta = std::make_unique<ServerProcess>(Channel(db, 2, "Beta"));
    // The app reads its configuration from channel 2's content server once it lists both channels.
    const std::string content = "http://127.0.0.1:" + std::to_string(m_beta->httpPort());
    const std::string alpha = "<serverid>1</serverid><ip>127.0.0.1</ip><port>" + std::to_string(m_alpha->channelPort());
    eng::HttpClient http;
    std::string served;
    bool listed = false;
    bool pending = false;
    ASSERT_TRUE(test_support::PollHttpUntil(http, [&] {
      if (!listed && !pending) {
        pending = true;
        http.Get(content + "/Status/Android_game_status.xml", [&](const eng::HttpResponse& r) {
          pending = false;
          served = r.body;
          listed = r.ok() && served.find(alpha) != std::string::npos;
        });
      }
      return listed;
    })) << served;
    LoginNetwork::SetEndpointOverrides({content, m_beta->channelPort()});
  }
  void TearDown() override {
    FriendsAppFixture::TearDown();
    m_alpha.reset();
    m_beta.reset();
    m_pg.reset();
  }
  std::vector<std::string> Channel(const std::string& db, int id, const std::string& name) {
    return {"--db", db, "--id-key", m_pg->IdKeyPath(), "--channel-id", std::to_string(id), "--channel-name", name,
            "--channel-heartbeat-seconds", "0.2"};
  }
  std::string Logs() const override { return m_alpha->LogText() + m_beta->LogText(); }

  // A protocol client on channel 1, a new guest in the lobby.
  Peer NewPeer(const std::string& id) { return friendstest::NewPeer(m_alpha->channelPort(), id); }
  int32_t MyUid() { return MainUserDataInfo::Get()->m_basicInfo.iUid; }
  ConnectionKeeper& Keeper() { return *ConnectionKeeper::Get(); }
  ServerInfo& Servers() { return *NetworkHandler::Get()->ConnectServerInfo(); }
  std::string OverlayMessage() {
    eng::GameObject* overlay = eng::GameObject::Find("ReconnectOverlay");
    eng::GameObject* message = overlay ? overlay->FindChild("Message") : nullptr;
    ui::Label* label = message ? message->GetComponent<ui::Label>() : nullptr;
    return label ? label->text : std::string();
  }

  // The friend on channel 1 becomes the app's friend across channels, makes a 2-player friend room
  // and invites the app's user; the app accepts in the banner, and the move to channel 1 begins.
  int32_t InviteAndAccept(Peer& host) {
    CS_BUDDIES_REGIST_REQ ask;
    ask.iTargetUid = MyUid();
    EXPECT_TRUE(host.client->Send(ask));
    EXPECT_EQ(host.client->Next<SC_BUDDIES_REGIST_RES>()->sErrorCode, 0);
    EXPECT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown(); })) << Logs();
    Click("InviteRequestCom/Card/Btn_Accept");
    EXPECT_TRUE(StepUntil([&] { return FriendManager::Get()->IsExistBuddy(); })) << Logs();
    runner->Step(2);
    CS_ROOM_MAKE_REQ make;
    make.iBetMoney = 0;
    make.byMaxPlayer = 2;
    make.byMyColor = 1;
    EXPECT_TRUE(host.client->Send(make));
    EXPECT_EQ(host.client->Next<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
    const auto made = host.client->Next<SC_ROOM_INFO_SND>();
    if (!made) return 0;
    CS_BUDDY_INVITE_REQ invite;
    invite.iTargetUid = MyUid();
    EXPECT_TRUE(host.client->Send(invite));
    EXPECT_EQ(host.client->Next<SC_BUDDY_INVITE_RES>()->sErrorCode, 0);
    EXPECT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown() && Banner()->m_inviteInfo.has_value(); }))
        << Logs();
    Click("InviteRequestCom/Card/Btn_Accept");
    // The move is said in plain words while it lasts.
    EXPECT_TRUE(StepUntil([&] { return Keeper().Moving() && Keeper().OverlayShown(); })) << Logs();
    EXPECT_EQ(OverlayMessage(), Txt("Net_MovingToRoom"));
    EXPECT_FALSE(Box().isShown()) << Box().message();  // the refusal behind the move stays unshown
    return made->iRoomNumber;
  }

  std::unique_ptr<PostgresCluster> m_pg;
  std::unique_ptr<ServerProcess> m_alpha;
  std::unique_ptr<ServerProcess> m_beta;
};

TEST_F(ChannelMoveFlowTest, AFriendOnAnotherChannelAcceptsTheInvitationIsMovedThereJoinsAndPlays) {
  SignInApp("Basil");
  Peer amber = NewPeer("Amber");
  const int32_t room = InviteAndAccept(amber);
  ASSERT_GE(room, 100000);

  ASSERT_TRUE(StepUntil([&] {
    return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_lstPlayers.size() == 2;
  })) << Box().message() << Logs();
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, room);
  EXPECT_EQ(RoomManager::Get()->m_hostId, amber.uid);
  EXPECT_FALSE(Keeper().Moving());
  EXPECT_FALSE(Keeper().OverlayShown());
  EXPECT_FALSE(Box().isShown()) << Box().message();
  ASSERT_TRUE(Servers().SelectedChannel());
  EXPECT_EQ(Servers().SelectedChannel()->serverid, 1);
  EXPECT_EQ(Servers().SelectedChannel()->port, m_alpha->channelPort());
  EXPECT_NE(m_alpha->LogText().find("account " + std::to_string(MyUid())), std::string::npos);

  // The host starts: both play the friend match on channel 1.
  ASSERT_TRUE(amber.client->Send(CS_ROOM_GAME_START_REQ{}));
  const auto start = amber.client->Next<SC_ROOM_GAME_START>();
  ASSERT_TRUE(start) << Logs();
  EXPECT_EQ(start->iRoomNumber, room);
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName().rfind("Scene_Stage", 0) == 0; })) << Logs();
}

TEST_F(ChannelMoveFlowTest, ANumberTypedInTheJoinTabForARoomOnAnotherChannelMovesThereAndJoins) {
  SignInApp("Basil");
  Peer amber = NewPeer("Amber");
  CS_ROOM_MAKE_REQ make;
  make.iBetMoney = 0;
  make.byMaxPlayer = 2;
  make.byMyColor = 1;
  ASSERT_TRUE(amber.client->Send(make));
  ASSERT_EQ(amber.client->Next<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
  const auto made = amber.client->Next<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(made);

  Click("Btn_PlayFriend");
  Click("Tab_Join_Off");
  Click("InputRoomCode");
  Run("text " + std::to_string(made->iRoomNumber));
  Click("Btn_JoinRoom");
  ASSERT_TRUE(StepUntil([&] { return Keeper().Moving() && Keeper().OverlayShown(); })) << Box().message() << Logs();
  EXPECT_EQ(OverlayMessage(), Txt("Net_MovingToRoom"));
  ASSERT_TRUE(StepUntil([&] {
    return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_lstPlayers.size() == 2;
  })) << Box().message() << Logs();
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, made->iRoomNumber);
  EXPECT_FALSE(Box().isShown()) << Box().message();
  EXPECT_EQ(Servers().SelectedChannel()->serverid, 1);
}

// After a move the reconnections go to the room's channel; when that channel stays away for the
// keeper's minute, "Try again" signs in on the player's own channel again.
TEST_F(ChannelMoveFlowTest, WhenTheRoomsChannelStaysAwayTryAgainGoesBackToThePlayersOwnChannel) {
  SignInApp("Basil");
  Peer amber = NewPeer("Amber");
  ASSERT_GE(InviteAndAccept(amber), 100000);
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02); })) << Box().message() << Logs();
  m_alpha->Kill();
  ASSERT_TRUE(StepUntil([&] { return Keeper().phase() == ConnectionKeeper::Phase::GaveUp; }, 30.0)) << Logs();
  EXPECT_EQ(Keeper().attempts() > 1, true);  // it tried the room's channel again first
  EXPECT_FALSE(Servers().SelectedChannel());
  Click("ReconnectOverlay/Btn_ReconnectRetry");
  ASSERT_TRUE(StepUntil([&] { return Keeper().phase() == ConnectionKeeper::Phase::Idle && !Keeper().OverlayShown(); }))
      << Logs();
  EXPECT_TRUE(NetworkHandler::Get()->IsAvailableChannelSocket());
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
}

TEST_F(ChannelMoveFlowTest, ARoomThatClosedBeforeTheFriendArrivedIsRefusedInAPlainSentence) {
  SignInApp("Basil");
  Peer amber = NewPeer("Amber");
  ASSERT_GE(InviteAndAccept(amber), 100000);
  // While the app moves, the host leaves and the room closes.
  ASSERT_TRUE(amber.client->Send(CS_ROOM_EXIT_REQ{}));
  ASSERT_TRUE(amber.client->Next<SC_ROOM_MATCH_EXIT_RES>());

  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << Logs();
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), Txt("Refusal_RoomUnknown"));
  EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02));
  // Signed in on channel 1, in its lobby: the box's button is the way on.
  EXPECT_EQ(Keeper().phase(), ConnectionKeeper::Phase::Idle);
  EXPECT_FALSE(Keeper().OverlayShown());
  EXPECT_TRUE(NetworkHandler::Get()->IsAvailableChannelSocket());
  ASSERT_TRUE(Servers().SelectedChannel());
  EXPECT_EQ(Servers().SelectedChannel()->serverid, 1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_FALSE(Box().isShown());
}

TEST_F(ChannelMoveFlowTest, AChannelThatCannotBeReachedBringsThePlayerBackWithAPlainSentence) {
  SignInApp("Basil");
  Peer amber = NewPeer("Amber");
  ASSERT_GE(InviteAndAccept(amber), 100000);
  // Channel 1 dies before the app has signed in there.
  m_alpha->Kill();

  ASSERT_TRUE(StepUntil([&] {
    // (the lobby's own requests of the new sign-in answered, so that nothing covers the box)
    return Box().isShown() && Keeper().phase() == ConnectionKeeper::Phase::Idle && !Keeper().OverlayShown() &&
           !UIHandler_LoadingPopup::Get()->isSmallLoadingShown();
  })) << Box().message() << Logs();
  EXPECT_EQ(Box().message(), Txt("FriendRoom_MoveFailed"));
  // Back on channel 2 (the configured entry), signed in, in the lobby.
  EXPECT_FALSE(Servers().SelectedChannel());
  EXPECT_TRUE(NetworkHandler::Get()->IsAvailableChannelSocket());
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.iUid, MyUid());
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_FALSE(Box().isShown()) << Box().message();
}

}  // namespace
