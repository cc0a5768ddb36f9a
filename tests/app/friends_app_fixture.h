#pragma once

// The app signed in as a new guest by taps, beside protocol clients playing its friends: the steps
// the friends and friend-room flows share.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/friends/friend_manager.h"
#include "app/friends/invite_request_com.h"
#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/scene/scene_control_manager.h"
#include "login_fixture.h"
#include "server/wire_client.h"

namespace friendstest {

// A protocol client signed in as a new guest and in the lobby.
struct Peer {
  std::unique_ptr<servertest::WireClient> client;
  int32_t uid = 0;
};

// A new guest registered on the channel at `port`, its lobby pushes read.
inline Peer NewPeer(uint16_t port, const std::string& id) {
  Peer p;
  p.client = std::make_unique<servertest::WireClient>(port);
  EXPECT_TRUE(p.client->KeyExchange());
  EXPECT_EQ(p.client->Login(servertest::kGuest, id)->sErrorCode, 1);
  const auto reg = p.client->Register(servertest::kGuest, id, id, "JP", 2);
  EXPECT_TRUE(reg && reg->sErrorCode == 0);
  if (reg) p.uid = reg->userBasicInfo.iUid;
  EXPECT_TRUE(p.client->Expect<SC_USER_GAME_INFO>());
  EXPECT_TRUE(p.client->Expect<SC_USER_MONEY_INFO>());
  return p;
}

class FriendsAppFixture : public logintest::LoginFixture {
 protected:
  // What the servers logged, shown when a step fails.
  virtual std::string Logs() const = 0;

  FriendManager& Friends() { return *FriendManager::Get(); }
  InviteRequestCom* Banner() {
    auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
    return lobby && lobby->m_lobbyUI ? lobby->m_lobbyUI->m_inviteRequest.Get() : nullptr;
  }

  // The app's user: a first guest start registered by taps, up to the lobby with its friends list.
  void SignInApp(const std::string& nickname) {
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << Logs();
    Click("Btn_LoginGuest");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << Logs();
    Click("InputNickName");
    Run("clear");
    Run("text " + nickname);
    Click("Pic_3/Btn");
    Click("Btn_SelectFlag");
    Click("Country_KR/Btn");
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
    WaitForLobbyList();
  }
  void WaitForLobbyList() {
    ASSERT_TRUE(StepUntil([&] {
      return eng::SceneManager::ActiveSceneName() == "Scene_Lobby" && Friends().receivedFriendInfo;
    })) << Logs();
    // The lobby-enter answer came before the list: the day's first sign-in shows the daily bonus,
    // which is claimed so that the lobby is free for the taps that follow.
    if (IsOpen(POPUP_TYPE::DAILYBONUS)) {
      Click("UIPopup_DailyBonus/Panel/Btn_Claim");
      ASSERT_TRUE(StepUntil([&] { return !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
      runner->Step(2);
      Popups().CloseAllPopup();
      runner->Step(1);
    }
  }
};

}  // namespace friendstest
