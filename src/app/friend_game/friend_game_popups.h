#pragma once

// The friend-game popups: the set-up (FRIENDGAME_STEP_01) with its make tab (colour, bet and prize)
// and join tab (a room number), and the room (FRIENDGAME_STEP_02) with the user's slot, the other
// players' slots, an invite button per free slot and the host's Play button.

#include <array>
#include <vector>

#include "app/popup/ui_popup.h"
#include "app/room/player_slot_info.h"
#include "app/room/room_manager.h"
#include "engine/handle.h"

namespace ui {
class Label;
class TextInput;
}  // namespace ui

class UIPopup_FriendGameStep01 : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_myGold;
  eng::Handle<eng::GameObject> m_color_Blue_On, m_color_Blue_Off, m_color_Red_On, m_color_Red_Off;
  eng::Handle<eng::GameObject> m_color_Green_On, m_color_Green_Off, m_color_Yellow_On, m_color_Yellow_Off;
  eng::Handle<ui::Label> m_betMoney, m_rewardMoney;
  eng::Handle<eng::GameObject> m_tabCreate_On, m_tabCreate_Off, m_tabJoin_On, m_tabJoin_Off;
  eng::Handle<eng::GameObject> m_panelCreate, m_panelJoin;
  eng::Handle<ui::TextInput> m_joinRoomCode;
  bool m_bRefreshBetMoney = false;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::FRIENDGAME_STEP_01; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void Update() override;

  void OnClick_Color_Blue() { SelectColor(PLAYER_COLOR::BLUE); }
  void OnClick_Color_Red() { SelectColor(PLAYER_COLOR::RED); }
  void OnClick_Color_Green() { SelectColor(PLAYER_COLOR::GREEN); }
  void OnClick_Color_Yellow() { SelectColor(PLAYER_COLOR::YELLOW); }
  void OnClick_BetMoney_Plus();
  void OnClick_BetMoney_Minus();
  void OnClick_CreateTab() { ShowTab(true); }
  void OnClick_JoinTab() { ShowTab(false); }
  void OnClick_Back();
  void OnClick_CreateRoom();
  void OnClick_JoinRoom();

  void RefreshBetMoney();
  bool CreateTabShown() const;

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void SelectColor(PLAYER_COLOR color);
  void ShowTab(bool create);
};

class UIPopup_FriendGameStep02 : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_roomNumber, m_entryAmount;
  PlayerSlotInfo m_myPlayer;
  std::vector<PlayerSlotInfo> m_otherPlayerList_4;
  std::vector<eng::Handle<eng::GameObject>> m_InviteButtonList;
  eng::Handle<eng::GameObject> m_btnPlay;
  bool m_playerInfoDirty = false;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::FRIENDGAME_STEP_02; }
  bool EnableCloseWithBackButton() const override { return false; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void UpdateDirtyInfo() override { m_playerInfoDirty = true; }
  void Update() override;

  void OnClick_Invite();
  void OnClick_Back();
  void OnClick_Play();

  // The user id shown in each other-player slot (0: free).
  std::vector<int> SlotUids() const;

  static IUIPopup* Build(eng::GameObject* root);

 private:
  std::vector<int> m_slotUids;
};

namespace FriendGamePopups {
void Register();
}  // namespace FriendGamePopups
