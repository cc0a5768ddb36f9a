#pragma once

// The set-up popups of the matches decided on the device: against the computer (AI_STEP), pass and
// play (SETPLAYER_LOCAL), and the rules page (GAMERULE).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/popup/ui_popup.h"
#include "app/room/room_manager.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "match/rules/computer_levels.h"

namespace ui {
class Label;
class Sprite;
class TextInput;
namespace art {
class MarkerBody;
}
}  // namespace ui

class UIPopup_AiStep : public IUIPopup {
 public:
  eng::Handle<eng::GameObject> m_player_2_On, m_player_2_Off, m_player_4_On, m_player_4_Off;
  eng::Handle<eng::GameObject> m_color_Blue_On, m_color_Blue_Off, m_color_Red_On, m_color_Red_Off;
  eng::Handle<eng::GameObject> m_color_Green_On, m_color_Green_Off, m_color_Yellow_On, m_color_Yellow_Off;
  // How the computer plays: Easy, Normal, Hard (by rules::ComputerLevel).
  std::array<eng::Handle<eng::GameObject>, rules::kComputerLevelCount> m_level_On, m_level_Off;
  // The seats of the match as they will sit: the user first.
  std::array<eng::Handle<ui::art::MarkerBody>, 4> m_seatPreview;

  // Where the last level chosen is kept across runs (plain settings).
  static constexpr const char* kComputerLevelKey = "ComputerLevel";

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::AI_STEP; }

  // Preselects 2 players when 2 were chosen last, otherwise 4; the chosen colour; the level chosen
  // last (Normal the first time).
  void OnEnable() override;

  void OnClick_Player_2();
  void OnClick_Player_4();
  void OnClick_Color_Blue();
  void OnClick_Color_Red();
  void OnClick_Color_Green();
  void OnClick_Color_Yellow();
  void OnClick_Level_Easy();
  void OnClick_Level_Normal();
  void OnClick_Level_Hard();
  rules::ComputerLevel level() const { return m_level; }
  void OnClick_Prev();
  // The user against the computer: the room, the user's record and worn accessories, the stage.
  void OnClick_Play();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void SelectPlayers(int count);
  void SelectColor(PLAYER_COLOR color);
  void SelectLevel(rules::ComputerLevel level);
  // The user's choice: shown, and kept for the next time.
  void ChooseLevel(rules::ComputerLevel level);

  rules::ComputerLevel m_level = rules::ComputerLevel::Normal;
  void RefreshPreview();
};

class UIPopup_SetPlayer_Local : public IUIPopup {
 public:
  static constexpr int kMinPlayers = 2;
  static constexpr int kMaxPlayers = 6;

  std::vector<eng::Handle<eng::GameObject>> slotList;  // entry slots of players 2, 3, ...
  std::vector<eng::Handle<eng::GameObject>> tabOnList, tabOffList;  // tabs 2P .. 6P
  std::vector<eng::Handle<ui::TextInput>> inputList;  // name inputs of players 1 .. 6
  eng::Handle<ui::Sprite> secondPlayerSpriteTop, secondPlayerSpriteBottom;
  eng::Handle<eng::GameObject> activeOnTab, deactiveOffTab;
  eng::Handle<ui::Label> noteLabel;  // "names can be up to N characters", after a cut
  int playerCount = 4;
  std::vector<std::string> defaultNameList{"Player 1", "Player 2", "Player 3", "Player 4", "Player 5", "Player 6"};

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::SETPLAYER_LOCAL; }

  // 4 players and the default names, every time the popup is shown.
  void OnEnable() override;

  // "2P" .. "6P" choose the player count (any other name keeps it); the typed names stay.
  void OnClick_PlayerCountTab(std::string_view name);
  // Starts the match with the names as typed; a name left empty is the placeholder its field shows.
  void OnClick_Continue();
  // A name input cut typed text at its longest length: the popup says so.
  void OnNameLimitReached(std::size_t maxLength);
  void OnClick_Back();
  // Opens the saved games above this popup.
  void OnClick_LoadGame();
  void OnClick_GameRule();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void Layout();
};

class UIPopup_GameRule : public IUIPopup {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::GAMERULE; }
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};
