#pragma once

// The matchmaking popups of online matches against strangers: the rule mode (with its guide page),
// the player count, colour and bet (step 2), and the waiting popup that shows who has joined and how
// long the search has run until the server starts the match.

#include <array>
#include <vector>

#include "app/popup/ui_popup.h"
#include "app/room/player_slot_info.h"
#include "app/room/room_manager.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Label;
class ProgressBar;
class Button;
}  // namespace ui

class UIPopup_Matching_MultiMode : public IUIPopup {
 public:
  eng::Handle<eng::GameObject> m_classicOn, m_classicOff, m_popularOn, m_popularOff;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::MATCHING_MULTIMODE; }
  // Shows the room manager's mode as selected.
  void OnEnable() override;

  void OnClick_Classic();
  void OnClick_Popular();
  void OnClick_Prev();
  void OnClick_Next();
  void OnClick_ModeGuid();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void ShowMode();
};

class UIPopup_MultiModeGuide : public IUIPopup {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::MULTI_MODE_GUIDE; }
  void OnClick_Okay();
  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_Matching_MultiStep02 : public IUIPopup {
 public:
  static constexpr int kLastBetIndex = 11;  // the plus button stops here

  eng::Handle<ui::Label> m_myGold, m_myCristal;
  eng::Handle<eng::GameObject> m_player_2_On, m_player_2_Off, m_player_4_On, m_player_4_Off;
  std::array<eng::Handle<eng::GameObject>, 4> m_colorOn, m_colorOff;  // BLUE, RED, GREEN, YELLOW
  eng::Handle<ui::Label> m_betMoney, m_rewardMoney;
  eng::Handle<eng::GameObject> m_btnBetPlus, m_btnBetMinus;
  bool m_bRefreshBetMoney = false;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::MATCHING_MULTISTEP02; }
  void OnEnable() override;
  void Update() override;

  void OnClick_Player_2();
  void OnClick_Player_4();
  void OnClick_Color_Blue() { SelectColor(PLAYER_COLOR::BLUE); }
  void OnClick_Color_Red() { SelectColor(PLAYER_COLOR::RED); }
  void OnClick_Color_Green() { SelectColor(PLAYER_COLOR::GREEN); }
  void OnClick_Color_Yellow() { SelectColor(PLAYER_COLOR::YELLOW); }
  void OnClick_BetMoney_Plus();
  void OnClick_BetMoney_Minus();
  void OnClick_Prev();
  // Asks the server for a match when the user's coins cover the bet; otherwise says they do not.
  void OnClick_Play();
  // Asks the server for a match with the chosen players, mode, colour and bet (too few coins for the
  // bet: the low-money box, and false).
  static bool RequestMatch();

  // Rebuilds the bet and prize labels and the stepping buttons from the chosen row.
  void RefreshBetMoney();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void SelectPlayers(int count);
  void SelectColor(PLAYER_COLOR color);
};

class UIPopup_Matching_MultiPlayer : public IUIPopup {
 public:
  PlayerSlotInfo m_myPlayer;
  std::vector<PlayerSlotInfo> m_otherPlayerList_2;  // the opponent of a 2-player match
  std::vector<PlayerSlotInfo> m_otherPlayerList_4;  // the three others of a 4-player match
  eng::Handle<eng::GameObject> m_3rdPlayerSlot, m_4rdPlayerSlot;
  std::vector<eng::Handle<eng::GameObject>> m_slotObjects_2, m_slotObjects_4;
  eng::Handle<ui::Label> m_entryAmount, m_matchingTime;
  eng::Handle<eng::GameObject> m_muteMusic, m_muteEffectSound;
  eng::Handle<eng::GameObject> m_backButton;
  eng::Handle<ui::ProgressBar> m_enableBackTimeBar;
  float m_enableBackTime = 0.0f;
  float m_enableBackMaxTime = 3.0f;
  float m_matchingWaitTime = 0.0f;
  bool m_playerInfoDirty = false;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::MATCHING_MULTIPLAYER; }
  void OnEnable() override;
  void Update() override;
  void UpdateDirtyInfo() override { m_playerInfoDirty = true; }

  void OnClick_Back();
  void OnClick_OnOffBGM();
  void OnClick_OnOffEffectSound();

  // "{0,0:00} : {1,0:00}" of whole minutes and seconds.
  static std::string WaitText(float seconds);
  // The slots in use (the 4-player list when the room is for four).
  std::vector<PlayerSlotInfo>& Slots();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void RebuildSlots();
  void ShowMuteIcons();
};

namespace MatchmakingPopups {
void Register();
}
