/*
 * Ties friend events to the objects that handle them by filling hooks which the other modules call
 * later. Messages reach FriendManager through ShellSocial, while the profile and friend-request
 * hooks send through Channel_Sender. Each hook looks up its target when it fires, so an event that
 * arrives while the target is absent is dropped.
 */
#include "app/friends/friends_wiring.h"

#include "app/friends/achievements_popup.h"
#include "app/friends/friend_manager.h"
#include "app/friend_game/friend_game_popups.h"
#include "app/friends/friends_popup.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/stage/ingame_profile_ui.h"
#include "net/channel_receiver.h"
#include "net/channel_sender.h"
#include "platform/social_network.h"

namespace {

constexpr std::uint8_t kPlatformFacebook = 3;

class ShellSocial final : public ISocialShell {
 public:
  void ClearAll() override {
    if (FriendManager* f = FriendManager::Get()) f->ClearAll();
  }
  void AddBuddyList(const std::vector<BUDDY_INFO>& page) override {
    if (FriendManager* f = FriendManager::Get()) f->AddBuddyList(page);
  }
  void BuddyInfoListDone() override {
    if (FriendManager* f = FriendManager::Get()) f->BuddyInfoListDone();
  }
  void AcceptRequestBuddy(std::int32_t uid) override {
    if (FriendManager* f = FriendManager::Get()) f->AcceptRequestBuddy(uid);
  }
  void RemoveRequestBuddy(std::int32_t uid) override {
    if (FriendManager* f = FriendManager::Get()) f->RemoveRequestBuddy(uid);
  }
  void RemoveBuddy(std::int32_t uid) override {
    if (FriendManager* f = FriendManager::Get()) f->RemoveBuddy(uid);
  }
  // Copies the wire message into the record FriendManager keeps. iRoomNumber matters beyond
  // display: the banner joins the room by it and removes the invitation by it.
  void AddInviteGameInfo(const SC_BUDDY_INVITE_SND& m) override {
    FriendManager* f = FriendManager::Get();
    if (!f) return;
    InviteGameInfo info;
    info.iUid = m.iInviteUid;
    info.szNickname = m.szNickname;
    info.szNationCode = m.szNationCode;
    info.szPicUrl = m.szPicUrl;
    info.byAvatarIcon = m.byAvatarIcon;
    info.sLevel = m.sLevel;
    info.iRoomNumber = m.iRoomNumber;
    info.iBetIndex = m.iBetIndex;
    f->AddInviteGameInfo(info);
  }
};

// A function-local static is built on first use and lives until program exit, so the pointer
// handed to the receiver stays valid.
ShellSocial& Social() {
  static ShellSocial social;
  return social;
}

}  // namespace

namespace FriendsWiring {

void Install() {
  // Unlike the hooks below, this one needs its target now: without a receiver the social shell is
  // not set by this call.
  if (Channel_Receiver* receiver = Channel_Receiver::Get())
    receiver->SetSocialShell([] { return static_cast<ISocialShell*>(&Social()); });
  SocialNetwork::onProfile = [](const SocialUser& me) {
    // A profile without an id has nothing to register, so no message is sent.
    if (me.id.empty()) return;
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->CS_MY_BUDDY_ID_REGIST(kPlatformFacebook, me.id, me.photo);
  };
  SocialNetwork::onFriends = [] {
    UIPopupHandler* popups = UIPopupHandler::Get();
    // Reaches the popup only if the handler can return it; otherwise the event changes nothing
    // here.
    if (auto* friends = popups ? popups->GetPopupAs<UIPopup_FriendsInfo>(POPUP_TYPE::FRIENDS_INFO) : nullptr)
      friends->InitPartData(FRIENDSINFO_TYPE::FACEBOOK);
  };
  IngameProfileUI::s_sendFriendRequest = [](int uid) {
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_REGIST_REQ(uid);
  };
}

void RegisterPopups() {
  FriendsPopups::Register();
  FriendGamePopups::Register();
  PopupCatalog::Add({POPUP_TYPE::ACHIEVEMENTS, "UIPopup_Achievements", &UIPopup_Achievements::Build});
}

}  // namespace FriendsWiring
