#pragma once

// The lobby's banner of an incoming game invitation or friend request: shown for m_openMaxTime
// seconds or until one of its buttons is pressed.

#include <optional>

#include "app/friends/friend_types.h"
#include "app/room/player_slot_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "net/wire/records.h"

namespace ui {
class Label;
}

class InviteRequestCom : public eng::Component {
 public:
  PlayerSlotInfo m_invitePlayer;
  eng::Handle<eng::GameObject> m_inviteGameOb;
  eng::Handle<eng::GameObject> m_requestFriendOb;
  eng::Handle<ui::Label> m_contentInviteGame;
  std::optional<InviteGameInfo> m_inviteInfo;
  std::optional<BUDDY_INFO> m_requestBuddyInfo;
  INVITEREQUEST_TYPE m_inviteType = INVITEREQUEST_TYPE::__MAX__;
  float m_openTime = 0.0f;
  float m_openMaxTime = 3.0f;

  void RefreshInviteGameInfo(const InviteGameInfo& invitation);
  void RefreshRequestFriendInfo(const BUDDY_INFO& request);
  void OnClick_Accept();
  void OnClick_Delete();
  bool IsShown() const;
  void Update() override;

  // The banner under `parent` (hidden).
  static InviteRequestCom* Build(eng::GameObject* parent);

 private:
  void Open();
  void Hide();
};
