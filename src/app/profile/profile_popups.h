#pragma once

// The signed-in user's profile: the statistics popup (level, experience bar, wins and losses) and the
// profile popup used for the first registration (editable nickname, no back button) and for later
// edits (country and picture only), with its country and picture selectors.

#include <string>
#include <vector>

#include "app/popup/ui_popup.h"
#include "app/room/player_slot_info.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "net/wire/records.h"

namespace ui {
class Box;
class Grid;
class Label;
class ProgressBar;
class ScrollView;
class Sprite;
class Texture;
class TextInput;
}  // namespace ui

class DiceFaceChart;

class UIPopup_Statistics : public IUIPopup {
 public:
  PlayerSlotInfo m_myPlayer;
  eng::Handle<ui::Label> m_goldCount;
  eng::Handle<ui::Label> m_level;
  eng::Handle<ui::Label> m_userId;  // "User ID: {0}", the number friends type to add the user
  eng::Handle<ui::Label> m_exp;
  eng::Handle<ui::Label> m_vsComputerWin;
  eng::Handle<ui::Label> m_vsComputerLose;
  eng::Handle<ui::Label> m_vsMultiWin;
  eng::Handle<ui::Label> m_vsMultiLose;
  eng::Handle<ui::ProgressBar> m_expBar;
  eng::Handle<DiceFaceChart> m_diceChart;  // own faces over online matches

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::STATISTICS; }
  void OnOpenPopup(OnCloseCallback callback) override;
  // Fills every view from the signed-in user's data.
  void RefreshPlayerInfo();
  void OnClick_EditProfile();
  void OnClick_Back();
  void Update() override;

  // The bar's fill for that experience: exp / expMax, 0 without a level end, at most 1.
  static float ExpBarValue(int exp, int expMax);
  static IUIPopup* Build(eng::GameObject* root);
};

class UISelectCountryCom;
class UISelectPictureCom;

class UIPopup_SetProfile : public IUIPopup {
 public:
  eng::Handle<ui::Texture> m_picture;
  eng::Handle<ui::Sprite> m_countryFlag;
  eng::Handle<ui::Label> m_countryName;
  eng::Handle<ui::TextInput> m_inputNickName;
  eng::Handle<UISelectCountryCom> m_selectCountryCom;
  eng::Handle<UISelectPictureCom> m_selectPictureCom;
  eng::Handle<eng::GameObject> m_continueButton;
  eng::Handle<eng::GameObject> m_backButton;
  USER_BASIC_INFO m_editInfo;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::SET_PROFILE; }
  // The registration cannot be backed out of: the back key leaves it open.
  bool EnableCloseWithBackButton() const override;
  void OnOpenPopup(OnCloseCallback callback) override;

  // Whether the popup registers a new user (no nickname stored yet).
  static bool IsRegistration();

  void SelectPicture(int number);
  void SelectedCountry(const std::string& code);
  void OnClick_Continue();
  void OnClick_Back();
  void OnClick_SelectFlag();

  static IUIPopup* Build(eng::GameObject* root);
};

// One country row of the selector.
class UICountrySlot : public eng::Component {
 public:
  eng::Handle<ui::Sprite> m_flagTexture;
  eng::Handle<ui::Label> m_countryNameOn;
  eng::Handle<ui::Label> m_countryNameOff;
  eng::Handle<eng::GameObject> m_selectOn;
  eng::Handle<eng::GameObject> m_selectOff;
  std::string m_countryCode;
  eng::Handle<UISelectCountryCom> m_selector;

  void SetSelected(bool selected);
  void OnClick_FlagSlot();
};

// The country list over the profile popup: one row per country of the table, in table order.
class UISelectCountryCom : public eng::Component {
 public:
  eng::Handle<ui::Grid> m_grid;
  eng::Handle<ui::ScrollView> m_scrollView;
  bool m_initData = false;
  std::vector<eng::Handle<UICountrySlot>> m_countrySlotList;

  void OpenPopup(bool show, const std::string& code);
  void SelectedCountry(bool close, const std::string& code);

 private:
  void InitData();
};

// One picture of the selector.
class UIPictureSlot : public eng::Component {
 public:
  eng::Handle<ui::Texture> m_picTexture;
  eng::Handle<ui::Box> m_ring;  // drawn in the selected colour for the chosen picture
  int m_index = 0;
  void OnClick_PictureSlot();
};

// The pictures of the picture table (numbers above 0), in table order.
class UISelectPictureCom : public eng::Component {
 public:
  eng::Handle<ui::ScrollView> m_scrollView;
  eng::Handle<ui::Grid> m_grid;
  bool m_initData = false;
  std::vector<eng::Handle<UIPictureSlot>> m_pictureSlotList;

  void InitData();
  // Rings the picture of that number as the chosen one.
  void ShowSelected(int number);
};

namespace ProfilePopups {
void Register();  // STATISTICS, SET_PROFILE
}
