#pragma once

// The friends popup (FRIENDS_INFO): four tabs (received game invitations, friend requests, friends
// on the social network, confirmed friends), each a list of FriendSlotInfo rows rebuilt from
// FriendManager when marked. The friend-game invite popup (FRIENDGAME_INVITE) is the same popup
// with the friends and social tabs only, whose invite buttons send the invitation.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/friends/friend_types.h"
#include "app/popup/ui_popup.h"
#include "app/room/player_slot_info.h"
#include "engine/handle.h"
#include "net/wire/records.h"

namespace ui {
class Button;
class Grid;
class Label;
class ScrollView;
}  // namespace ui
struct SocialFriend;

// One row: a player slot and the buttons of its kind.
class FriendSlotInfo : public eng::Component {
 public:
  eng::Handle<ui::Button> m_btnDelete;
  eng::Handle<ui::Button> m_btnInvite;
  eng::Handle<ui::Button> m_btnAccept;
  eng::Handle<ui::Label> m_level;
  PlayerSlotInfo m_playerInfo;
  FRIENDSINFO_TYPE m_friendType = FRIENDSINFO_TYPE::__MAX__;
  std::int32_t m_iUid = 0;
  std::int32_t m_iRoomNumber = 0;

  void SetFriendInfo(const BUDDY_INFO& buddy);
  void SetFriendInfo(const InviteGameInfo& invitation);
  void SetFriendInfo(const SocialFriend& social);
  // Shows the buttons of the kind; a type past the last kind changes nothing.
  void SetFriendType(FRIENDSINFO_TYPE type);

  void OnClick_Delete();
  void OnClick_Invite();
  void OnClick_Accept();

  // A row object under `parent`, inactive until filled.
  static FriendSlotInfo* Build(eng::GameObject* parent, const std::string& name);
};

// A tab's content: rebuilt on the next frame while active once marked.
class IFriendsInfoPartCom : public eng::Component {
 public:
  bool m_dirtyInfo = true;
  eng::Handle<ui::ScrollView> m_scrollView;
  eng::Handle<ui::Grid> m_grid;
  eng::Handle<eng::GameObject> m_onList;
  eng::Handle<eng::GameObject> m_emptyList;
  std::vector<eng::Handle<FriendSlotInfo>> m_friendSlotList;
  // Friends' rows offer removal (the friends list) or only the invitation (the invitation list).
  bool m_offersRemoval = true;

  virtual FRIENDSINFO_TYPE GetFriendType() const { return FRIENDSINFO_TYPE::__MAX__; }
  virtual void InitPartData() {}
  void Update() override;

  // Rows shown now (for tests and tools).
  std::vector<FriendSlotInfo*> Rows() const;

 protected:
  virtual void Rebuild() {}
  void ClearRows();
  FriendSlotInfo* AddRow();
  // Shows the list view or the empty view.
  void ShowList(bool list);
  void LayOut();
};

class FriendsInfo_Challenges : public IFriendsInfoPartCom {
 public:
  FRIENDSINFO_TYPE GetFriendType() const override { return FRIENDSINFO_TYPE::CHALLENGES; }
 protected:
  void Rebuild() override;
};

class FriendsInfo_Request : public IFriendsInfoPartCom {
 public:
  FRIENDSINFO_TYPE GetFriendType() const override { return FRIENDSINFO_TYPE::REQUESTS; }
 protected:
  void Rebuild() override;
};

class FriendsInfo_Buddies : public IFriendsInfoPartCom {
 public:
  FRIENDSINFO_TYPE GetFriendType() const override { return FRIENDSINFO_TYPE::BUDDIES; }
 protected:
  void Rebuild() override;
};

// Friends on the social network: built once per social sign-in; the empty view offers the sign-in.
class FriendsInfo_FaceBook : public IFriendsInfoPartCom {
 public:
  bool m_alreadyInit = false;
  FRIENDSINFO_TYPE GetFriendType() const override { return FRIENDSINFO_TYPE::FACEBOOK; }
  void InitPartData() override;
  void OnEnable() override;
  void OnClick_LoginFaceBook();
 protected:
  void Rebuild() override;
 private:
  void Activate();
};

class UIPopup_FriendsInfo : public IUIPopup {
 public:
  std::array<eng::Handle<eng::GameObject>, 4> m_tabONList;
  std::array<eng::Handle<eng::GameObject>, 4> m_tabOFFList;
  std::array<eng::Handle<IFriendsInfoPartCom>, 4> m_partComList;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::FRIENDS_INFO; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void OnClick_Close();
  // Selects the tab whose unselected look is `offTab`; nothing when it is none of them.
  void OnClick_TabPartCom(eng::GameObject* offTab);
  void SelectTab(FRIENDSINFO_TYPE type);
  FRIENDSINFO_TYPE SelectedTab() const;
  void SetDirtyPartInfo(FRIENDSINFO_TYPE type);
  void InitPartData(FRIENDSINFO_TYPE type);
  IFriendsInfoPartCom* Part(FRIENDSINFO_TYPE type) const;

  static IUIPopup* Build(eng::GameObject* root);
};

// The invitation popup of a friend room: the friends and social tabs; a row's invite button invites.
class UIPopup_FriendGameInvite : public UIPopup_FriendsInfo {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::FRIENDGAME_INVITE; }
  void OnOpenPopup(OnCloseCallback callback) override;

  static IUIPopup* Build(eng::GameObject* root);
};

namespace FriendsPopups {
void Register();
}  // namespace FriendsPopups
