#pragma once

// The options popup (sound and music switches, the language list, rules, support mail, privacy
// page, rating, the account button), the language-choice components, and the small popups of the
// login flow: the language popup, the connect-account popup and the privacy popup.

#include <functional>
#include <string>
#include <vector>

#include "app/popup/ui_popup.h"
#include "data/platform_types.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Grid;
class Label;
}  // namespace ui

// A label whose text is a localization key: written again whenever the language changes.
class UILocalizedText : public eng::Component {
 public:
  std::string m_key;
  void Awake() override;
  void OnDestroy() override;
  void Refresh();

 private:
  std::uint64_t m_observer = 0;
};

class UIOptionSelectLanguage;
class UIPopup_SelectLanguge;

class UILangugeSlot : public eng::Component {
 public:
  eng::Handle<ui::Label> m_languageName;
  SystemLanguage m_languageType = SystemLanguage::English;
  eng::Handle<eng::GameObject> m_checkOn;
  eng::Handle<eng::GameObject> m_checkOff;

  void OnClick_SelectLanguage();
  void SetCheckOnOff(bool on);
};

class UIOptionSelectLanguage : public eng::Component {
 public:
  std::vector<eng::Handle<UILangugeSlot>> m_languageSlots;

  void SelectLanguage(SystemLanguage language);
  std::string GetSelectLanguageName(SystemLanguage language) const;
};

class UIPopup_Option : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_languageName;
  eng::Handle<UIOptionSelectLanguage> m_selectLanguage;
  eng::Handle<eng::GameObject> m_muteBGMIcon;
  eng::Handle<eng::GameObject> m_muteEffectSoundIcon;
  eng::Handle<ui::Label> m_servieLoginLabel;
  eng::Handle<eng::GameObject> m_connectGoogleGameGO;
  eng::Handle<eng::GameObject> m_connectGameCenterGO;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::OPTION; }
  void OnOpenPopup(OnCloseCallback callback) override;

  void OnClick_Close();
  void OnClick_SelectLanguage();
  // Checks the language in the list, shows its name and hides the list.
  void SelectLanguage(SystemLanguage language);
  void OnClick_Mute_BackMusic();
  void OnClick_Mute_EffectSound();
  void OnClick_GameRule();
  void OnClick_Support();
  void OnClick_PrivateInfomation();
  void OnClick_Vote();
  void OnClick_Leaderboard();
  void OnClick_Archievement();
  void OnClick_GoogleService();
  void OnClick_ConnectGameCenter();

  // The support mail's address: "mailto:" address "?subject=" ... "&body=" ..., escaped with "%20".
  static std::string SupportMailUrl(const std::string& address, const std::string& deviceModel,
                                    const std::string& operatingSystem);

  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_SelectLanguge : public IUIPopup {
 public:
  eng::Handle<ui::Grid> m_grid;
  std::vector<eng::Handle<UILangugeSlot>> m_languageSlotList;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::SELECT_LANGUAGE; }
  void Start() override;
  void SelectLanguage(SystemLanguage language);
  void OnClick_Continue();

  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_ConnectAccount : public IUIPopup {
 public:
  std::function<void()> m_loginSocialProc;
  std::function<void()> m_loginSocialFaceBookProc;
  std::function<void()> m_loginSocialGuestProc;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::CONNECT_ACCOUNT; }
  void OnClick_Guest();
  void OnClick_Google();
  void OnClick_FaceBook();
  void OnClick_PrivacyPolicy();

  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_PrivacyPolicy : public IUIPopup {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::PRIVACY_POLICY; }
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

namespace OptionPopups {
// Settings of the plain store: the support mail address and the privacy page's address.
inline constexpr const char* kSupportMailKey = "Link_SupportMail";
inline constexpr const char* kPrivacyPageKey = "Link_PrivacyPage";
void Register();  // OPTION, SELECT_LANGUAGE, CONNECT_ACCOUNT, PRIVACY_POLICY
}  // namespace OptionPopups
