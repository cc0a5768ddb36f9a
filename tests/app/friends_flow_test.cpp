// Friends in the headless client against the real ludo-server on loopback: the app's user is
// driven by taps, the other players are protocol clients. Requests arrive live in the lobby banner
// and the friends popup, acceptance, refusal and removal change both sides, the lists hold after the
// next sign-in, and the match's profile card asks for friendship.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/friend_game/friend_game_popups.h"
#include "app/friends/friend_manager.h"
#include "app/room/room_manager.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "app/friends/friends_popup.h"
#include "app/friends/invite_request_com.h"
#include "app/lobby/scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/room/main_user_data_info.h"
#include "app/stage/ingame_profile_ui.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "match/ingame_manager.h"
#include "match/player_controller.h"
#include "net/channel_receiver.h"
#include "render/canvas.h"
#include "render/png_io.h"
#include "scripted_social.h"
#include "ui/art/art_sprites.h"
#include "util/string_util.h"
#include "friends_app_fixture.h"
#include "login_fixture.h"
#include "support/server_process.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {

using servertest::WireClient;

using friendstest::Peer;

// Reads packets until a whole friends list has arrived; the records of it.
std::optional<std::vector<BUDDY_INFO>> ReadList(WireClient& c) {
  // Pages pile up here until the closing packet arrives. A player with no friends therefore gives
  // an empty vector, while nullopt means that nothing more was received or that a page did not
  // parse. Callers check the optional first and the size after it.
  std::vector<BUDDY_INFO> records;
  for (;;) {
    const auto p = c.Receive();
    if (!p) return std::nullopt;
    if (p->header.pktId == SC_BUDDIES_LIST_DONE::kPacketId) return records;
    SC_BUDDIES_LIST_INFO page;
    // Packets of other kinds are read off the connection and dropped, so a caller that needs one
    // of them has to fetch it before calling this.
    if (p->header.pktId != SC_BUDDIES_LIST_INFO::kPacketId) continue;  // answers in between
    if (!wire::ParseBody(p->bytes, page).ok) return std::nullopt;
    records.insert(records.end(), page.buddyInfoList.begin(), page.buddyInfoList.end());
  }
}

// Runs the app and its peers against one server process per test. StartServer comes first, since
// the endpoints and the peers' port are read from the running process; then SignInApp brings the
// app to the lobby, and NewPeer adds the other players.
class FriendsFlowTest : public friendstest::FriendsAppFixture {
 protected:
  void TearDown() override {
    // The base fixture's teardown runs while the server is still up; the process is released after
    // it.
    FriendsAppFixture::TearDown();
    m_server.reset();
  }
  void StartServer(std::vector<std::string> flags = {}) {
    m_server = std::make_unique<test_support::ServerProcess>(std::move(flags));
    // The ports are known once the process exists, so the overrides are set after it is made and
    // before the app's first scene starts and signs in.
    LoginNetwork::SetEndpointOverrides(
        {"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  }  std::string Logs() const override { return m_server ? m_server->LogText() : std::string(); }
  // Needs a running server, as the port is taken from it. The id also becomes the peer's nickname,
  // which is why the tests can look for "Basil" in the rows and the banner.
  Peer NewPeer(const std::string& id) { return friendstest::NewPeer(m_server->channelPort(), id); }

  // Stands for closing the app and starting it again while the server keeps running. What the
  // stores saved is carried over, the run state is not, so a friends list seen afterwards has come
  // from the server again. The caller still has to start a scene.
  void NextRun() {
    eng::Stores::SaveAll();
    // The old runner is destroyed before the new one is made. Assigning the new one directly would
    // build it while the old one was still alive, and the run state would be reset under a living
    // runner.
    runner.reset();
    ResetRunState();
    runner = std::make_unique<eng::AppRunner>();
  }
  // Sends a friend request and waits for the server's consent, so on return the request is known
  // to the server but perhaps not yet to the app; tests step frames until it shows. A failed
  // ASSERT leaves this helper alone, and the calling test runs on.
  void Ask(Peer& from, int32_t to) {
    CS_BUDDIES_REGIST_REQ req;
    req.iTargetUid = to;
    ASSERT_TRUE(from.client->Send(req));
    const auto res = from.client->Expect<SC_BUDDIES_REGIST_RES>();
    ASSERT_TRUE(res);
    ASSERT_EQ(res->sErrorCode, 0);
  }

  // Meaningful after SignInApp, when the server's user data has arrived.
  int32_t MyUid() { return MainUserDataInfo::Get()->m_basicInfo.iUid; }
  UIPopup_FriendsInfo* FriendsPopup() { return Popups().GetPopupAs<UIPopup_FriendsInfo>(POPUP_TYPE::FRIENDS_INFO); }
  std::vector<FriendSlotInfo*> Rows(FRIENDSINFO_TYPE tab) {
    // The popup has to exist before this is called. A tab without a part and a tab without rows
    // both give an empty vector, so a test that expects no rows also looks at the part's
    // m_emptyList.
    IFriendsInfoPartCom* part = FriendsPopup()->Part(tab);
    return part ? part->Rows() : std::vector<FriendSlotInfo*>{};
  }
  // Also false when the lobby is not the current scene, so a false result says something about the
  // badge only while the lobby is up.
  bool LobbyBadgeShown() {
    auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
    return lobby && lobby->m_lobbyUI && lobby->m_lobbyUI->m_friendNewAalam->activeSelf();
  }
  std::string RowName(FriendSlotInfo* row) { return row->m_playerInfo.m_nickName->text; }

  // Null until StartServer has run, which Logs allows for by returning an empty text.
  std::unique_ptr<test_support::ServerProcess> m_server;
};

// The acceptance is checked in three places: in the app's list, in the list pushed to Basil, and
// in the list the app receives after a restart.
TEST_F(FriendsFlowTest, ARequestAcceptedFromTheBannerMakesFriendsOnBothSidesAndSurvivesTheNextSignIn) {
  StartServer();
  SignInApp("Amber");
  EXPECT_TRUE(Friends().m_buddyInfoList.empty());
  EXPECT_FALSE(LobbyBadgeShown());

  Peer basil = NewPeer("Basil");
  Ask(basil, MyUid());
  // The request arrives live: the banner shows it and the badge lights.
  ASSERT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown(); })) << m_server->LogText();
  EXPECT_EQ(Banner()->m_inviteType, INVITEREQUEST_TYPE::REQUEST_FRIEND);
  EXPECT_EQ(Banner()->m_invitePlayer.m_nickName->text, "Basil");
  EXPECT_TRUE(Banner()->m_requestFriendOb->activeSelf());
  EXPECT_FALSE(Banner()->m_inviteGameOb->activeSelf());
  // The badge is read a frame later than the banner, which gives the lobby screen an update in
  // which to light it.
  runner->Step(1);
  EXPECT_TRUE(LobbyBadgeShown());

  Click("InviteRequestCom/Card/Btn_Accept");
  // The banner is expected to be gone straight after the tap, without waiting for the server. The
  // new friend comes with the server's answer, hence the wait that follows.
  EXPECT_FALSE(Banner()->IsShown());
  ASSERT_TRUE(StepUntil([&] { return Friends().IsExistBuddy(); })) << m_server->LogText();
  ASSERT_EQ(Friends().Buddies().size(), 1u);
  EXPECT_EQ(Friends().Buddies()[0].iUid, basil.uid);
  EXPECT_EQ(Friends().Buddies()[0].szNickname, "Basil");
  EXPECT_EQ(Friends().Buddies()[0].szNationCode, "JP");
  // Basil's side: the fresh list pushed at once names the app's user as a friend.
  const auto basilList = ReadList(*basil.client);
  ASSERT_TRUE(basilList);
  ASSERT_EQ(basilList->size(), 1u);
  EXPECT_EQ((*basilList)[0].iUid, MyUid());
  // The flag is 0 for a friend and 1 for a request still waiting, so a record with the right uid
  // alone would not prove the acceptance.
  EXPECT_EQ((*basilList)[0].bIsBuddyReq, 0);

  // The friends popup's friends tab lists Basil with his flag and level.
  Click("Btn_FriendsInfo");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::FRIENDS_INFO));
  runner->Step(2);
  // With nothing waiting the popup opens on the friends. A waiting request makes it open on the
  // requests, and a waiting invitation on the challenges, as the other tests check.
  EXPECT_EQ(FriendsPopup()->SelectedTab(), FRIENDSINFO_TYPE::BUDDIES);
  ASSERT_EQ(Rows(FRIENDSINFO_TYPE::BUDDIES).size(), 1u);
  FriendSlotInfo* row = Rows(FRIENDSINFO_TYPE::BUDDIES)[0];
  EXPECT_EQ(RowName(row), "Basil");
  EXPECT_EQ(row->m_iUid, basil.uid);
  // A friend's row offers removal and invitation. Accept belongs to rows that wait for an answer,
  // those of requests and challenges.
  EXPECT_TRUE(row->m_btnDelete->gameObject()->activeSelf());
  EXPECT_TRUE(row->m_btnInvite->gameObject()->activeSelf());
  EXPECT_FALSE(row->m_btnAccept->gameObject()->activeSelf());
  // Desktop has no social network: its tab is not offered.
  EXPECT_FALSE(FriendsPopup()->m_tabOFFList[2]->activeSelf());
  EXPECT_FALSE(FriendsPopup()->m_tabONList[2]->activeSelf());

  NextRun();
  // None of SignInApp's taps are repeated: the guest was registered in the first run, and the app
  // gets to the lobby without them.
  StartAt("Scene_Init");
  WaitForLobbyList();
  ASSERT_EQ(Friends().Buddies().size(), 1u);
  EXPECT_EQ(Friends().Buddies()[0].iUid, basil.uid);
}

// Basil is made a friend first and Cedar's request is left open, so one sign-in covers both the
// refusal and the removal.
TEST_F(FriendsFlowTest, RefusingARequestAndRemovingAFriendByTapsWithConfirmations) {
  StartServer();
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  Peer cedar = NewPeer("Cedar");
  Ask(basil, MyUid());
  ASSERT_TRUE(StepUntil([&] { return Friends().GetRequestBuddy() != nullptr; }));
  Click("InviteRequestCom/Card/Btn_Accept");
  ASSERT_TRUE(StepUntil([&] { return Friends().IsExistBuddy(); }));
  // This takes the list pushed by the acceptance off Basil's connection. Left there, it would be
  // the one read after the removal, still naming Amber, and the check for an empty list would
  // fail.
  ASSERT_TRUE(ReadList(*basil.client));
  Ask(cedar, MyUid());
  ASSERT_TRUE(StepUntil([&] { return Friends().GetRequestBuddy() != nullptr; }));

  // The popup opens on the requests tab; declining asks first.
  Click("Btn_FriendsInfo");
  runner->Step(2);
  EXPECT_EQ(FriendsPopup()->SelectedTab(), FRIENDSINFO_TYPE::REQUESTS);
  ASSERT_EQ(Rows(FRIENDSINFO_TYPE::REQUESTS).size(), 1u);
  EXPECT_EQ(RowName(Rows(FRIENDSINFO_TYPE::REQUESTS)[0]), "Cedar");
  Click("Part_REQUESTS/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Delete");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().message(), Txt("Friends_DeclineQuestion"));
  Click("MessageBox/Panel/Btn_Ok");
  // A null request means that none is waiting any more. It turns null through the server's answer,
  // so frames have to run after the confirmation.
  ASSERT_TRUE(StepUntil([&] { return Friends().GetRequestBuddy() == nullptr; })) << m_server->LogText();
  runner->Step(2);
  EXPECT_TRUE(Rows(FRIENDSINFO_TYPE::REQUESTS).empty());
  EXPECT_TRUE(FriendsPopup()->Part(FRIENDSINFO_TYPE::REQUESTS)->m_emptyList->activeSelf());
  // Cedar sees nothing: requests sent are not listed, and a refusal pushes nothing.
  CS_BUDDIES_LIST_REQ ask;
  // Cedar has to ask, as no list comes to him by itself after a refusal; ReadList alone would wait
  // for a packet that is not sent.
  ASSERT_TRUE(cedar.client->Send(ask));
  const auto cedarList = ReadList(*cedar.client);
  ASSERT_TRUE(cedarList);
  EXPECT_TRUE(cedarList->empty());

  // Removing Basil from the friends tab: cancelling keeps him, confirming removes him on both sides.
  Click("TabOff_BUDDIES");
  EXPECT_EQ(FriendsPopup()->SelectedTab(), FRIENDSINFO_TYPE::BUDDIES);
  Click("Part_BUDDIES/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Delete");
  EXPECT_EQ(Box().message(), Txt("Friends_DeleteQuestion"));
  Click("MessageBox/Panel/Btn_Cancel");
  // A few frames pass before the check, so that a removal sent in spite of the cancel has some
  // time to show.
  runner->Step(3);
  EXPECT_TRUE(Friends().IsExistBuddy());
  Click("Part_BUDDIES/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Delete");
  Click("MessageBox/Panel/Btn_Ok");
  ASSERT_TRUE(StepUntil([&] { return !Friends().IsExistBuddy(); })) << m_server->LogText();
  runner->Step(2);
  EXPECT_TRUE(Rows(FRIENDSINFO_TYPE::BUDDIES).empty());
  EXPECT_TRUE(FriendsPopup()->Part(FRIENDSINFO_TYPE::BUDDIES)->m_emptyList->activeSelf());
  // Basil asks for nothing here: the removal itself pushes him a new list. An empty list is the
  // expected result, and a missing one fails the assertion before it.
  const auto basilList = ReadList(*basil.client);
  ASSERT_TRUE(basilList);
  EXPECT_TRUE(basilList->empty());

  // The restart shows that the refusal and the removal were kept by the server and not just
  // applied to the app's own list.
  NextRun();
  StartAt("Scene_Init");
  WaitForLobbyList();
  EXPECT_TRUE(Friends().m_buddyInfoList.empty());
}

// The friends list adds a friend by the user ID the other's profile shows; every answer reaches the
// player as a sentence: sent, or why not. The invitation list offers no removal beside Invite.
TEST_F(FriendsFlowTest, AFriendIsAddedByUserIdFromTheFriendsListAndEveryAnswerIsSaid) {
  StartServer();
  SignInApp("Amber");
  Peer dune = NewPeer("Dune");
  // The user's own ID is on the profile.
  Click("Btn_EditProfile");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::STATISTICS));
  runner->Step(2);
  const auto* statistics = Popups().GetOpenPopup(POPUP_TYPE::STATISTICS);
  const eng::GameObject* shownId = statistics->gameObject()->FindChild("Panel/UserId");
  ASSERT_NE(shownId, nullptr);
  EXPECT_EQ(shownId->GetComponent<ui::Label>()->text, "User ID: " + std::to_string(MyUid()));
  Popups().CloseAllPopup();
  runner->Step(1);

  struct Case {
    std::string typed;
    std::string said;
  };
  // The order counts, because the cases share one server. The first sends Dune a request, and the
  // second types the same ID again and is refused since that request is waiting. 999999 must stay
  // an ID that no player of this run has, and "Dune" stands for text that is not a number.
  const Case cases[] = {
      {std::to_string(dune.uid), "Friend request sent."},
      {std::to_string(dune.uid), "You are already friends, or a request is already waiting."},
      {std::to_string(MyUid()), "You cannot add yourself as a friend."},
      {"999999", "No player has that user ID."},
      {"Dune", "Type the user ID of your friend."},
  };
  Click("Btn_FriendsInfo");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::FRIENDS_INFO));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Click("Btn_AddFriend");
    Click("InputFriendId");
    // Unlike the nickname at sign-in, the field is not cleared first, so every round relies on
    // finding it empty when it opens.
    Run("text " + c.typed);
    Click("Btn_SendRequest");
    ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << m_server->LogText();
    EXPECT_EQ(Box().message(), c.said);
    // Guards against a raw error code slipping into the sentence, also if the expected texts are
    // changed later.
    EXPECT_EQ(Box().message().find("ErrorCode"), std::string::npos);
    Click("MessageBox/Panel/Btn_Confirm");
    runner->Step(2);
  }
  // Dune got the one request.
  CS_BUDDIES_LIST_REQ ask;
  ASSERT_TRUE(dune.client->Send(ask));
  std::optional<std::vector<BUDDY_INFO>> duneList;
  // The first list on the connection need not be the one with the request, so up to three are read
  // until one has a record. A failed read and an empty list each use up one try.
  for (int i = 0; i < 3 && !(duneList && !duneList->empty()); ++i) duneList = ReadList(*dune.client);
  ASSERT_TRUE(duneList && duneList->size() == 1u);
  EXPECT_EQ((*duneList)[0].iUid, MyUid());
  EXPECT_EQ((*duneList)[0].bIsBuddyReq, 1);

  // Dune accepts: friends on both sides. The friends list offers removal, the invitation list does not.
  CS_BUDDIES_ACCEPT_REQ yes;
  yes.iTargetUid = MyUid();
  yes.byAccept = 1;
  // This time the peer accepts over the protocol. The app's user taps nothing and learns of the
  // new friend from what the server pushes.
  ASSERT_TRUE(dune.client->Send(yes));
  ASSERT_TRUE(StepUntil([&] { return Friends().IsExistBuddy(); })) << m_server->LogText();
  Popups().CloseAllPopup();
  runner->Step(1);
  Click("Btn_FriendsInfo");
  runner->Step(2);
  ASSERT_EQ(Rows(FRIENDSINFO_TYPE::BUDDIES).size(), 1u);
  EXPECT_TRUE(Rows(FRIENDSINFO_TYPE::BUDDIES)[0]->m_btnDelete->gameObject()->activeSelf());
  Popups().CloseAllPopup();
  runner->Step(1);
  // Opened directly and not from a room, because only the buttons of its row are looked at and
  // none is tapped.
  Popups().OpenPopup(POPUP_TYPE::FRIENDGAME_INVITE);
  runner->Step(2);
  auto* invite = Popups().GetPopupAs<UIPopup_FriendGameInvite>(POPUP_TYPE::FRIENDGAME_INVITE);
  ASSERT_NE(invite, nullptr);
  const std::vector<FriendSlotInfo*> rows = invite->Part(FRIENDSINFO_TYPE::BUDDIES)->Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]->m_btnInvite->gameObject()->activeSelf());
  EXPECT_FALSE(rows[0]->m_btnDelete->gameObject()->activeSelf());
}

TEST_F(FriendsFlowTest, TheBannerHidesAfterThreeSecondsAndTheRequestStaysListed) {
  StartServer();
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  Ask(basil, MyUid());
  ASSERT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown(); }));
  // The engine's time at which the banner opened. The waits below measure from it, so frames spent
  // before the test noticed the banner are counted too.
  const float shownAt = Banner()->m_openTime;
  ASSERT_TRUE(StepUntil([&] { return eng::Time::time() - shownAt > 2.5f; }));
  EXPECT_TRUE(Banner()->IsShown());
  ASSERT_TRUE(StepUntil([&] { return !Banner()->IsShown(); }));
  // The upper bound is the banner's own limit, but the 2.5 above is a fixed number: with
  // m_openMaxTime set below it, the check that the banner is still shown would fail.
  EXPECT_GT(eng::Time::time() - shownAt, Banner()->m_openMaxTime);
  // The banner lets go of its copy when it hides, while the friend manager keeps the request, so
  // it can still be answered from the popup.
  EXPECT_FALSE(Banner()->m_requestBuddyInfo.has_value());
  ASSERT_NE(Friends().GetRequestBuddy(), nullptr);
  EXPECT_EQ(Friends().GetRequestBuddy()->iUid, basil.uid);
}

TEST_F(FriendsFlowTest, TheMatchProfileCardAsksForFriendship) {
  StartServer();
  SignInApp("Amber");
  Peer dune = NewPeer("Dune");
  // The card as the match screen has it, showing Dune.
  eng::GameObject* object = eng::GameObject::Create("Card").Get();
  // The card stands alone on an object, with no match around it. The target's uid is the one thing
  // set before the handler behind its add button is called.
  auto* card = object->AddComponent<IngameProfileUI>();
  card->targetUserId = dune.uid;
  card->OnClick_Add();
  EXPECT_FALSE(card->IsShown());
  // Dune receives the request at once.
  const auto duneList = ReadList(*dune.client);
  ASSERT_TRUE(duneList) << m_server->LogText();
  ASSERT_EQ(duneList->size(), 1u);
  EXPECT_EQ((*duneList)[0].iUid, MyUid());
  EXPECT_EQ((*duneList)[0].bIsBuddyReq, 1);
  EXPECT_EQ((*duneList)[0].szNickname, "Amber");
}

// An invitation as the server pushes it to an invited friend.
SC_BUDDY_INVITE_SND Invitation(int32_t from, const std::string& nickname, int32_t room, int32_t betIndex) {
  // The bet is given as an index into the bet rows, not as an amount. In these tests index 0 reads
  // as 100 coins, 1 as 250 and 2 as 500.
  SC_BUDDY_INVITE_SND m;
  m.isIngameBuddy = 1;
  m.iInviteUid = from;
  m.szNickname = nickname;
  m.szNationCode = "JP";
  m.byAvatarIcon = 2;
  m.sLevel = 3;
  m.iRoomNumber = room;
  m.iBetIndex = betIndex;
  m.byMaxPlayer = 4;
  return m;
}

TEST_F(FriendsFlowTest, InvitationsShowInTheBannerAndTheChallengesTabOncePerRoomAndAcceptingJoinsTheRoom) {
  StartServer();
  SignInApp("Amber");
  // Basil's room exists on the server; his invitation arrives as the server pushes it.
  Peer basil = NewPeer("Basil");
  CS_ROOM_MAKE_REQ make;
  // In spite of its name this is the bet's index too: 2 is the 500 coin row, which the banner's
  // text shows further down.
  make.iBetMoney = 2;
  make.byMaxPlayer = 4;
  ASSERT_TRUE(basil.client->Send(make));
  ASSERT_EQ(basil.client->Expect<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
  const auto made = basil.client->Expect<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(made);
  // The room has to be a real one, because accepting the invitation sends the user to this number.
  // Cedar's uid and room below exist in his packet alone, which is enough for an invitation that
  // is shown and deleted.
  const int32_t room = made->iRoomNumber;
  Channel_Receiver* receiver = Channel_Receiver::Get();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->HandlePacket(Invitation(basil.uid, "Basil", room, 2)), HandleStatus::Handled);
  EXPECT_EQ(receiver->HandlePacket(Invitation(basil.uid, "Basil", room, 2)), HandleStatus::Handled);  // the same room
  ASSERT_TRUE(Banner()->IsShown());
  EXPECT_EQ(Banner()->m_inviteType, INVITEREQUEST_TYPE::INVITE_GAME);
  EXPECT_EQ(Banner()->m_contentInviteGame->text, StringUtil::Format(Txt("buddy_0010"), 500));
  EXPECT_TRUE(Banner()->m_inviteGameOb->activeSelf());
  EXPECT_FALSE(Banner()->m_requestFriendOb->activeSelf());
  EXPECT_EQ(receiver->HandlePacket(Invitation(42, "Cedar", 104477, 0)), HandleStatus::Handled);
  // Three invitations were handled and two are kept: the second for Basil's room did not add an
  // entry.
  ASSERT_EQ(Friends().m_inviteGameList.size(), 2u);
  EXPECT_EQ(Banner()->m_inviteInfo->iRoomNumber, 104477);  // the latest is shown

  Click("Btn_FriendsInfo");
  runner->Step(2);
  EXPECT_EQ(FriendsPopup()->SelectedTab(), FRIENDSINFO_TYPE::CHALLENGES);
  const auto rows = Rows(FRIENDSINFO_TYPE::CHALLENGES);
  ASSERT_EQ(rows.size(), 2u);
  // The rows keep the order of arrival, Basil before Cedar, although the banner shows the latest.
  // The taps on Row_1 and Row_0 below depend on this order.
  EXPECT_EQ(RowName(rows[0]), "Basil");
  EXPECT_EQ(rows[0]->m_iRoomNumber, room);
  EXPECT_TRUE(rows[0]->m_btnAccept->gameObject()->activeSelf());
  EXPECT_TRUE(rows[0]->m_btnDelete->gameObject()->activeSelf());
  EXPECT_FALSE(rows[0]->m_btnInvite->gameObject()->activeSelf());
  // Deleting Cedar's invitation forgets it; accepting Basil's asks to join his room and closes the popup.
  Click("Part_CHALLENGES/OnList/ScrollView/Content/Rows/Row_1/Card/Btn_Delete");
  runner->Step(2);
  ASSERT_EQ(Friends().m_inviteGameList.size(), 1u);
  ASSERT_EQ(Rows(FRIENDSINFO_TYPE::CHALLENGES).size(), 1u);
  Click("Part_CHALLENGES/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Accept");
  // The popup closes and the invitation is forgotten at the tap, before the server has answered
  // the join.
  EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDS_INFO));
  EXPECT_TRUE(Friends().m_inviteGameList.empty());
  // The server seats the user in Basil's room and the room popup opens.
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_lstPlayers.size() == 2; }))
      << Box().message() << m_server->LogText();
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, room);
  EXPECT_EQ(RoomManager::Get()->m_hostId, basil.uid);
}

// Adds the steps around a room to those of the friends flow. Peers join by the room's number over
// the protocol, while the app's side is read from its room popup and from RoomManager.
class FriendRoomFlowTest : public FriendsFlowTest {
 protected:
  // The app's user and a peer become friends (the peer asks, the app accepts in the banner).
  void BecomeFriends(Peer& peer) {
    Ask(peer, MyUid());
    // The banner stays hidden under an open popup, so the lobby has to be free of popups when this
    // is called.
    ASSERT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown(); }));
    Click("InviteRequestCom/Card/Btn_Accept");
    // This waits only for the app's first friend. With one already on the list it is true at once,
    // and for a second peer the read below is what waits for the acceptance.
    ASSERT_TRUE(StepUntil([&] { return Friends().IsExistBuddy(); }));
    // Reading the list also takes it off the peer's connection, so that a later ReadList does not
    // return it.
    ASSERT_TRUE(ReadList(*peer.client));
  }
  // Returns the server's code, 0 for a seat in the room and -1 if no answer came. It uses EXPECT
  // because gtest's ASSERT cannot be used in a function that returns a value.
  int16_t JoinByNumber(Peer& p, int32_t room) {
    CS_ROOM_JOIN_REQ req;
    req.iRoomNumber = room;
    EXPECT_TRUE(p.client->Send(req));
    const auto res = p.client->Next<SC_ROOM_JOIN_RES>();
    return res ? res->sErrorCode : -1;
  }
  UIPopup_FriendGameStep02* Room() { return Popups().GetPopupAs<UIPopup_FriendGameStep02>(POPUP_TYPE::FRIENDGAME_STEP_02); }
  // False as well while there is no room popup, so a test that expects no Play button makes sure
  // by other checks that the popup is there.
  bool PlayShown() { return Room() && Room()->m_btnPlay->activeSelf(); }
};

TEST_F(FriendRoomFlowTest, TheHostMakesARoomByTapsInvitesAFriendOthersJoinAndTheHostStartsTheFriendMatch) {
  StartServer();
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  Peer cedar = NewPeer("Cedar");
  Peer dune = NewPeer("Dune");
  BecomeFriends(basil);

  // Set-up: four players (the choice of the last set-up), blue, the second bet row.
  Click("Btn_PlayFriend");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::FRIENDGAME_STEP_01));
  auto* setup = Popups().GetPopupAs<UIPopup_FriendGameStep01>(POPUP_TYPE::FRIENDGAME_STEP_01);
  EXPECT_TRUE(setup->CreateTabShown());
  // One step up from the lowest bet goes from index 0 to index 1: an entry of 250 and, for four
  // players, a shown reward of 750. The same index comes back in Basil's invitation.
  Click("UIPopup_FriendGameStep01/Panel/PanelCreate/Btn_BetPlus");
  EXPECT_EQ(setup->m_betMoney->text, "250");
  EXPECT_EQ(setup->m_rewardMoney->text, "750");
  Click("Color_Green/Btn");
  EXPECT_EQ(RoomManager::Get()->m_playerColor, PLAYER_COLOR::GREEN);
  Click("Btn_CreateRoom");
  // The popup and the room's number are both awaited, as the number is given by the server and is
  // needed for the peers to join.
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_roomNumber > 0; }))
      << Box().message() << m_server->LogText();
  EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDGAME_STEP_01));
  runner->Step(2);
  const int32_t room = RoomManager::Get()->m_roomNumber;
  EXPECT_EQ(Room()->m_roomNumber->text, StringUtil::Format(Txt("Match_RoomNumber"), room));
  EXPECT_EQ(Room()->m_entryAmount->text, StringUtil::Format(Txt("Multi_0042"), 250));
  EXPECT_FALSE(PlayShown());  // alone
  for (const auto& invite : Room()->m_InviteButtonList) EXPECT_TRUE(invite->activeSelf());

  // Invite Basil from the invite popup's friends tab.
  Click("UIPopup_FriendGameStep02/Panel/Slot_0/Btn_Invite");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::FRIENDGAME_INVITE));
  Click("UIPopup_FriendGameInvite/Panel/Part_BUDDIES/OnList/ScrollView/Content/Rows/Row_0/Card/Btn_Invite");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDGAME_INVITE));
  const auto invitation = basil.client->Next<SC_BUDDY_INVITE_SND>();
  ASSERT_TRUE(invitation) << m_server->LogText();
  EXPECT_EQ(invitation->iRoomNumber, room);
  EXPECT_EQ(invitation->iBetIndex, 1);
  EXPECT_EQ(invitation->szNickname, "Amber");
  EXPECT_EQ(JoinByNumber(basil, invitation->iRoomNumber), 0);
  // Two players are enough for the Play button, even in a room for four.
  ASSERT_TRUE(StepUntil([&] { return PlayShown(); })) << m_server->LogText();
  EXPECT_EQ(Room()->SlotUids()[0], basil.uid);
  EXPECT_FALSE(Room()->m_InviteButtonList[0]->activeSelf());
  EXPECT_EQ(Room()->m_otherPlayerList_4[0].m_nickName->text, "Basil");

  // Cedar types the number; Basil leaves, which frees his slot and shows its invite button again;
  // Dune takes the first free slot, Basil comes back into the last.
  EXPECT_EQ(JoinByNumber(cedar, room), 0);
  ASSERT_TRUE(StepUntil([&] { return RoomManager::Get()->m_lstPlayers.size() == 3; }));
  ASSERT_TRUE(basil.client->Send(CS_ROOM_EXIT_REQ{}));
  ASSERT_TRUE(basil.client->Next<SC_ROOM_MATCH_EXIT_RES>());
  ASSERT_TRUE(StepUntil([&] { return RoomManager::Get()->m_lstPlayers.size() == 2; }));
  runner->Step(2);
  // The slots hold the other players, without the app's own user, and 0 marks a free one. Cedar
  // stays in the middle after Basil has left: the slots do not close up.
  EXPECT_EQ(Room()->SlotUids(), (std::vector<int>{0, cedar.uid, 0}));
  EXPECT_TRUE(Room()->m_InviteButtonList[0]->activeSelf());
  EXPECT_FALSE(Room()->m_InviteButtonList[1]->activeSelf());
  // Each join waits for its answer before the next is sent, so Dune is seated before Basil. That
  // fixes the order checked below: Dune in slot 0, Cedar in 1, Basil in 2.
  EXPECT_EQ(JoinByNumber(dune, room), 0);
  EXPECT_EQ(JoinByNumber(basil, room), 0);
  ASSERT_TRUE(StepUntil([&] { return RoomManager::Get()->m_lstPlayers.size() == 4; }));
  runner->Step(2);
  EXPECT_EQ(Room()->SlotUids(), (std::vector<int>{dune.uid, cedar.uid, basil.uid}));
  // With four the host starts, and everybody gets a friend match.
  Click("UIPopup_FriendGameStep02/Panel/Btn_Play");
  for (Peer* p : {&basil, &cedar, &dune}) {
    const auto start = p->client->Next<SC_ROOM_GAME_START>();
    ASSERT_TRUE(start) << m_server->LogText();
    EXPECT_EQ(start->byGameType, 3);
    EXPECT_EQ(start->iRoomNumber, room);
  }
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Stage_4player"; }))
      << m_server->LogText();
}

TEST_F(FriendRoomFlowTest, AcceptingAFriendsInvitationInTheBannerJoinsTheRoomAndAGuestSeesNoPlayButton) {
  StartServer();
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  BecomeFriends(basil);
  CS_ROOM_MAKE_REQ make;
  // Index 0, the lowest bet, which the banner names as 100 coins.
  make.iBetMoney = 0;
  make.byMaxPlayer = 2;
  make.byMyColor = 1;
  ASSERT_TRUE(basil.client->Send(make));
  ASSERT_EQ(basil.client->Next<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
  const auto made = basil.client->Next<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(made);
  CS_BUDDY_INVITE_REQ invite;
  invite.iTargetUid = MyUid();
  ASSERT_TRUE(basil.client->Send(invite));
  ASSERT_EQ(basil.client->Next<SC_BUDDY_INVITE_RES>()->sErrorCode, 0);

  // A banner that is shown could still be one for a friend request, so the invitation's data is
  // awaited as well; the lines below read it.
  ASSERT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown() && Banner()->m_inviteInfo.has_value(); }))
      << m_server->LogText();
  EXPECT_EQ(Banner()->m_inviteInfo->iRoomNumber, made->iRoomNumber);
  EXPECT_EQ(Banner()->m_contentInviteGame->text, StringUtil::Format(Txt("buddy_0010"), 100));
  Click("InviteRequestCom/Card/Btn_Accept");
  EXPECT_TRUE(Friends().m_inviteGameList.empty());
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_lstPlayers.size() == 2; }))
      << Box().message() << m_server->LogText();
  runner->Step(2);
  EXPECT_EQ(RoomManager::Get()->m_hostId, basil.uid);
  EXPECT_FALSE(PlayShown());  // only the host starts
  // On a guest's screen the host takes the first slot, since the slots show everybody but the
  // user.
  EXPECT_EQ(Room()->SlotUids()[0], basil.uid);

  // A wrong number typed in the join tab is refused in a plain sentence, never a code.
  Popups().CloseAllPopup();
  Click("Btn_PlayFriend");
  Click("Tab_Join_Off");
  Click("InputRoomCode");
  Run("text 12");
  Click("Btn_JoinRoom");
  ASSERT_TRUE(StepUntil([&] { return Box().isShown(); })) << m_server->LogText();
  EXPECT_EQ(Box().title(), "Error");
  EXPECT_EQ(Box().message(), "That room no longer exists.");
}

// The invitation comes while a popup is open (the lobby opens the daily bonus on entry, just when it
// shows a waiting invitation): the banner must still take the Accept tap and join the room.
TEST_F(FriendRoomFlowTest, AnInvitationShownWhileAPopupIsOpenIsAcceptedFromTheBanner) {
  StartServer();
  SignInApp("Cedar");
  Peer basil = NewPeer("Basil");
  BecomeFriends(basil);
  CS_ROOM_MAKE_REQ make;
  make.iBetMoney = 0;
  make.byMaxPlayer = 2;
  make.byMyColor = 1;
  ASSERT_TRUE(basil.client->Send(make));
  ASSERT_EQ(basil.client->Next<SC_ROOM_MAKE_RES>()->sErrorCode, 0);
  const auto made = basil.client->Next<SC_ROOM_INFO_SND>();
  ASSERT_TRUE(made);
  Popups().CloseAllPopup();
  Click("Btn_Setting");  // a popup over the lobby
  ASSERT_TRUE(IsOpen(POPUP_TYPE::OPTION));
  CS_BUDDY_INVITE_REQ invite;
  invite.iTargetUid = MyUid();
  ASSERT_TRUE(basil.client->Send(invite));
  ASSERT_EQ(basil.client->Next<SC_BUDDY_INVITE_RES>()->sErrorCode, 0);
  ASSERT_TRUE(StepUntil([&] { return Friends().m_inviteGameList.size() == 1; })) << m_server->LogText();
  // The invitation is already in the list when these frames run, so the hidden banner below is due
  // to the open popup and not to a packet still on its way.
  runner->Step(5);
  EXPECT_FALSE(Banner()->IsShown()) << "under the popup the banner's Accept could not be tapped";
  Back();  // the popup goes; the banner comes
  ASSERT_TRUE(StepUntil([&] { return Banner() && Banner()->IsShown() && Banner()->m_inviteInfo.has_value(); }));
  Click("InviteRequestCom/Card/Btn_Accept");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_lstPlayers.size() == 2; }))
      << "the tap reached the banner and the join was sent; " << m_server->LogText();
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, made->iRoomNumber);
}

TEST_F(FriendRoomFlowTest, ATwoPlayerFriendMatchIsPlayedToItsEndWhenTheOtherDeviceLeaves) {
  // Short server timers: the seat of a device that has gone loses its wait points quickly.
  StartServer({"--turn-seconds", "3", "--grace-seconds", "0", "--auto-seconds", "0", "--load-seconds", "2",
               "--turn-next-seconds", "2"});
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  // The set-up popup starts from the last chosen number of players, which RoomManager holds, so
  // the value is written before the popup opens and no tap on the player count is needed.
  RoomManager::Get()->m_maxPlayer = 2;
  Click("Btn_PlayFriend");
  Click("Btn_CreateRoom");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_roomNumber > 0; }));
  EXPECT_EQ(JoinByNumber(basil, RoomManager::Get()->m_roomNumber), 0);
  ASSERT_TRUE(StepUntil([&] { return PlayShown(); }));
  Click("UIPopup_FriendGameStep02/Panel/Btn_Play");
  const auto start = basil.client->Next<SC_ROOM_GAME_START>();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->byGameType, 3);
  // One zone for each seated player, not for each area of the board: two here, and three when
  // three of four seats are taken.
  EXPECT_EQ(start->zoneInfoList.size(), 2u);
  // This must come after the start packet has been read. Leaving earlier would take Basil out of
  // the room instead of out of a running match.
  basil.client.reset();  // Basil's device goes; the referee plays on without it
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Stage_4player"; })) << m_server->LogText();
  // The user hands the match to auto-play by a tap and watches it to the end.
  Click("AutoPlay");
  // Waits for either of the two result screens, with a limit of its own because a whole match has
  // to be played.
  ASSERT_TRUE(StepUntil(
      [&] {
        // Looked up again on every check and tested for null, as the stage and its screens may not
        // be there yet.
        Scene_Stage* stage = Scene_Stage::Current();
        IngameUIHandler* ui = stage ? stage->uiHandler.Get() : nullptr;
        return ui && ((ui->totalResultUI && ui->totalResultUI->IsShown()) || (ui->resultUI && ui->resultUI->IsShown()));
      },
      180.0))
      << m_server->LogText();
  // The server decided the match: the absent seat's give-up, the finishes and the end.
  const PacketLog& log = Channel_Receiver::Get()->log();
  EXPECT_EQ(log.Count(ToWire(S2C::SC_GAME_OVER)), 1);
  // Lower bounds, unlike the single game over: how many finishes are told beside the give-up is
  // left open here.
  EXPECT_GE(log.Count(ToWire(S2C::SC_GAME_PLAYER_FINISH)), 1);
  EXPECT_GE(log.Count(ToWire(S2C::SC_GAME_PLAYER_GIVEUP)), 1);
}

TEST_F(FriendRoomFlowTest, AHostStartsWithThreeOfFourSeatsAndTheMatchIsPlayedToItsEnd) {
  StartServer({"--turn-seconds", "3", "--grace-seconds", "0", "--auto-seconds", "0", "--load-seconds", "2",
               "--turn-next-seconds", "2"});
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  Peer cedar = NewPeer("Cedar");
  // A room for four of which three seats get filled, so the match has to start and end with one
  // area unused.
  RoomManager::Get()->m_maxPlayer = 4;
  Click("Btn_PlayFriend");
  Click("Btn_CreateRoom");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_roomNumber > 0; }));
  const int32_t room = RoomManager::Get()->m_roomNumber;
  EXPECT_EQ(JoinByNumber(basil, room), 0);
  EXPECT_EQ(JoinByNumber(cedar, room), 0);
  // The Play button already shows with two players. Without the count the host could start before
  // the app has seen Cedar in the room.
  ASSERT_TRUE(StepUntil([&] { return RoomManager::Get()->m_lstPlayers.size() == 3 && PlayShown(); }));
  Click("UIPopup_FriendGameStep02/Panel/Btn_Play");
  for (Peer* p : {&basil, &cedar}) {
    const auto start = p->client->Next<SC_ROOM_GAME_START>();
    ASSERT_TRUE(start) << m_server->LogText();
    EXPECT_EQ(start->zoneInfoList.size(), 3u);
    p->client.reset();  // the friends' devices go; the referee plays their seats on
  }
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Stage_4player"; })) << m_server->LogText();
  // Three seats are taken on the four-area board, one stays empty.
  ASSERT_TRUE(StepUntil([&] {
    // The scene becomes active before its match has seated anybody, so each link is checked and
    // the seats are read once the list is filled.
    Scene_Stage* stage = Scene_Stage::Current();
    return stage && stage->match() && stage->match()->playerController &&
           !stage->match()->playerController->playerList.empty();
  }));
  // The list can hold null entries and empty seats beside the players, and neither is counted.
  int taken = 0;
  for (const auto& seat : Scene_Stage::Current()->match()->playerController->playerList)
    taken += seat && !seat->isEmpty() ? 1 : 0;
  EXPECT_EQ(taken, 3);
  Click("AutoPlay");
  ASSERT_TRUE(StepUntil(
      [&] {
        Scene_Stage* s = Scene_Stage::Current();
        IngameUIHandler* ui = s ? s->uiHandler.Get() : nullptr;
        return ui && ((ui->totalResultUI && ui->totalResultUI->IsShown()) || (ui->resultUI && ui->resultUI->IsShown()));
      },
      180.0))
      << m_server->LogText();
  const PacketLog& log = Channel_Receiver::Get()->log();
  EXPECT_EQ(log.Count(ToWire(S2C::SC_GAME_OVER)), 1);
  // Exactly three, even though two of the players have left: the absent seats are given a place
  // too.
  EXPECT_EQ(log.Count(ToWire(S2C::SC_GAME_PLAYER_FINISH)), 3) << "each of the three places is told once";
}

// The friends screens with real data, rendered offscreen to <build>/screens/friends_*.png.
class FriendScreensTest : public FriendRoomFlowTest {
 protected:
  void SetUp() override {
    FriendRoomFlowTest::SetUp();
    ui::art::RegisterArtSprites();
    std::filesystem::create_directories(OutDir());
  }
  void TearDown() override {
    // Runs after a failed test as well, so the scripted network does not stay installed for the
    // tests that follow, one of which expects no social tab.
    socialtest::RemoveSocial();
    FriendRoomFlowTest::TearDown();
  }
  static std::filesystem::path OutDir() { return std::filesystem::path(LUDO_BINARY_DIR) / "screens"; }
  // Saves the current screen as a picture for people to look at. It is not compared with a stored
  // one: the test fails if nothing can be drawn or saved, or if the picture has too few colours.
  // The screen has to be open before the call.
  void Render(const std::string& name) {
    runner->Step(30);  // past the opening animations
    gfx::OffscreenRenderer canvas;
    ASSERT_TRUE(canvas.ok());
    canvas.DrawWorld(runner->world());
    std::optional<eng::Image> image = canvas.Capture();
    ASSERT_TRUE(image && image->valid());
    std::set<std::uint32_t> colours;
    // Looks at every seventh pixel, four bytes each, so i runs 0, 28, 56 and so on; the bound
    // keeps the whole pixel inside the data. Red, green and blue are packed into one number and
    // alpha is ignored: 255, 128, 0 becomes 0xFF8000.
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 7)
      colours.insert(image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]);
    // At least 61 different colours must turn up among the sampled pixels; an empty or
    // single-coloured screen stays far below that.
    EXPECT_GT(colours.size(), 60u) << name << " looks blank";
    std::string error;
    EXPECT_TRUE(gfx::SavePng((OutDir() / ("friends_" + name + ".png")).string(), *image, &error)) << error;
  }
};

TEST_F(FriendScreensTest, EveryFriendsScreenRendersWithData) {
  socialtest::SocialScript script;
  script.answers[socialtest::kProfilePath] = {"", R"({"id":"fb-9","name":"Amber"})"};
  script.answers[socialtest::kFriendsPath] = {"", R"({"data":[{"id":"fb-1","name":"Juniper Vale"},{"id":"fb-2","name":"Rowan Brook"},{"id":"fb-3","name":"Sage Holloway"}]})"};
  // Installed before the app starts. With the scripted network in place the friends popup offers
  // its social tab, which is tapped below and which a plain desktop run does not have.
  socialtest::InstallSocial(script);
  StartServer();
  SignInApp("Amber");
  Peer basil = NewPeer("Basil");
  Peer cedar = NewPeer("Cedar");
  Peer dune = NewPeer("Dune");
  BecomeFriends(basil);
  BecomeFriends(cedar);
  // Dune's request is left unanswered on purpose, to fill the banner's picture and later the
  // requests tab. It comes after the two friendships, whose steps accept whatever the banner
  // shows.
  Ask(dune, MyUid());
  ASSERT_TRUE(StepUntil([&] { return Friends().GetRequestBuddy() != nullptr && Banner()->IsShown(); }));
  Render("banner_request");
  // No room stands behind this number or the one in Cedar's invitation. They are only drawn, and
  // no tap in this test accepts them.
  Channel_Receiver::Get()->HandlePacket(Invitation(basil.uid, "Basil", 583901, 2));
  Render("banner_invitation");
  Channel_Receiver::Get()->HandlePacket(Invitation(cedar.uid, "Cedar", 104477, 0));
  FacebookManager::LoginSocial_FaceBook(nullptr);

  Click("Btn_FriendsInfo");
  // No tab is tapped first: the waiting invitations make the popup open on the challenges. The
  // other tabs are then unselected and are reached through their TabOff objects.
  Render("tab_challenges");
  Click("TabOff_REQUESTS");
  Render("tab_requests");
  Click("TabOff_FACEBOOK");
  Render("tab_social");
  Click("TabOff_BUDDIES");
  Render("tab_friends");
  Popups().CloseAllPopup();

  Click("Btn_PlayFriend");
  Render("setup_make");
  Click("Tab_Join_Off");
  Click("InputRoomCode");
  // Typed for the picture alone; the join button is not tapped, so the server is not asked for
  // this room.
  Run("text 583901");
  Render("setup_join");
  // Back to the create tab, which holds the button for making the room.
  Click("Tab_Create_Off");
  Click("Btn_CreateRoom");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::FRIENDGAME_STEP_02) && RoomManager::Get()->m_roomNumber > 0; }));
  EXPECT_EQ(JoinByNumber(basil, RoomManager::Get()->m_roomNumber), 0);
  ASSERT_TRUE(StepUntil([&] { return PlayShown(); }));
  Render("room");
  // Basil sits in slot 0, whose invite button is hidden by now, so the popup is opened from the
  // next slot.
  Click("UIPopup_FriendGameStep02/Panel/Slot_1/Btn_Invite");
  Render("invite");
  Popups().CloseAllPopup();

  // Written straight into the client's data, so that the achievements are drawn with some progress
  // without playing any matches.
  MainUserDataInfo::Get()->iWinCount = 25;
  MainUserDataInfo::Get()->iWinCountAI = 3;
  runner->Step(2);
  Click("Btn_Achievements");
  Render("achievements");
}

}  // namespace
