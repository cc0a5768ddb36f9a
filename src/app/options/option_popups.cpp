/*
 * Builds and runs the options popup and the popups of the login flow: language choice, account
 * choice and privacy policy. Static Build functions, registered in the popup catalog, create the
 * object trees in code and leave handles to the parts that change later; OnOpenPopup or Start then
 * sets those parts from the current settings. A language choice runs from a tapped slot to
 * PlatformManager and on to whichever popups show the choice. Texts made from a key are looked up
 * again when LocalizeManager notifies its observers.
 */
#include "app/options/option_popups.h"

#include <cctype>
#include <cstdio>

#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/store_links.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "data/platform_manager.h"
#include "engine/object_util.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "net/network_handler.h"
#include "platform/device_info.h"
#include "platform/sign_in_services.h"
#include "ui/art/palette.h"
#include "ui/layout.h"
#include "ui/sprite.h"
#include "util/enum_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;

// Expects LocalizeManager to exist already, as the pointer is not checked.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

UIPopupHandler* Popups() { return UIPopupHandler::Get(); }

// A label showing the text of a key, in whatever language is chosen later.
ui::Label* AddKeyLabel(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string_view key,
                       float font, Color color, bool bold = true, ui::HAlign align = ui::HAlign::Center) {
  ui::Label* label = AddLabel(parent, std::move(name), position, size, Txt(key), font, color, bold, align);
  label->gameObject()->depth = 2;
  // The key may be set after the component is added because Awake only registers the observer; the
  // first text was already given to AddLabel above.
  label->gameObject()->AddComponent<UILocalizedText>()->m_key = std::string(key);
  return label;
}

// Needs an observer of its own, because UILocalizedText refreshes only labels and popup frames,
// not a button's text.
ui::Button* AddKeyButton(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string_view key,
                         ui::ButtonStyle style) {
  ui::Button* button = AddButton(parent, std::move(name), position, size, Txt(key), style, 28.0f);
  // The observer can run after the button is destroyed, so it holds a handle and tests it instead
  // of keeping the raw pointer.
  eng::Handle<ui::Button> b = eng::HandleOf(button);
  // A copy, because the observer outlives this call and the view's characters might not.
  const std::string k(key);
  // Button texts follow the language too.
  const auto id = LocalizeManager::Get()->AddObserver([b, k] {
    if (ui::Button* btn = b.Get()) btn->text = LocalizeManager::Get()->GetTXT(k);
  });
  (void)id;
  return button;
}

// A round switch: the icon, and a red bar across it while the sound is off (the mute icon).
eng::GameObject* AddSoundSwitch(eng::GameObject* parent, std::string name, Vec2 position, std::string glyph,
                                std::string_view captionKey, UIPopup_Option* popup, void (UIPopup_Option::*op)()) {
  // The whole round button takes the tap, but the function returns only the bar: that is the one
  // part the popup shows and hides later.
  ui::Button* button = AddButton(parent, std::move(name), position, {110.0f, 110.0f}, std::move(glyph),
                                 ui::ButtonStyle::Blue, 56.0f);
  button->Bind(popup, op);
  AddKeyLabel(button->gameObject(), "Caption", {0.0f, 82.0f}, {200.0f, 34.0f}, captionKey, 24.0f, palette::kInk);
  ui::Box* bar = AddBox(button->gameObject(), "Mute", {}, {120.0f, 14.0f}, ui::Rgb(0xE53935), 7.0f);
  // The tilt makes the bar a diagonal stroke, and the depth set next puts it above the icon.
  bar->gameObject()->localRotation = -45.0f;
  bar->gameObject()->depth = 6;
  bar->borderColor = Color::White();
  bar->borderWidth = 2.0f;
  return bar->gameObject();
}

// Works in two passes. "Bug report / Other" first becomes "Bug+report+%2F+Other" and then
// "Bug%20report%20%2F%20Other".
std::string UrlEscape(const std::string& text) {
  std::string out;
  // The bytes are read as unsigned because std::isalnum is undefined for negative values, which
  // plain char can give for text outside ASCII.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';  // the standard form escapes a space as "+" ...
    } else {
      // Room for the percent sign, two hex digits and the closing zero: a line break, byte 10,
      // gives "%0A".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  // ... which mail programs show as it stands: every "+" becomes "%20".
  std::string spaced;
  // A plus sign in the original text is already "%2B" by now, so a "+" found here can only stand
  // for a space.
  for (char c : out) spaced += c == '+' ? std::string("%20") : std::string(1, c);
  return spaced;
}

// One language entry, used by both the options list and the login flow's language popup. The slot
// handles the tap itself and finds the popups through the handler, so it needs no link to its
// owner.
UILangugeSlot* AddLanguageSlot(eng::GameObject* parent, SystemLanguage language, std::string_view nameKey, Vec2 position) {
  eng::GameObject* object = Child(parent, "Lang_" + std::string(EnumUtil::Name(language)), position, 1);
  auto* slot = object->AddComponent<UILangugeSlot>();
  slot->m_languageType = language;
  AddBox(object, "Back", {}, {300.0f, 70.0f}, ui::Rgb(0xF1F3FA), 20.0f);
  ui::Box* on = AddBox(object, "CheckOn", {-120.0f, 0.0f}, {36.0f, 36.0f}, ui::Rgb(0x27AE60), 18.0f);
  on->gameObject()->depth = 2;
  ui::Box* off = AddBox(object, "CheckOff", {-120.0f, 0.0f}, {36.0f, 36.0f}, ui::Rgb(0xC9CEDC), 18.0f);
  off->gameObject()->depth = 2;
  // The two marks lie on the same spot, and SetCheckOnOff shows one and hides the other. Until it
  // is first called both are active.
  slot->m_checkOn = on->gameObject()->handle();
  slot->m_checkOff = off->gameObject()->handle();
  slot->m_languageName = eng::HandleOf(AddLabel(object, "Name", {20.0f, 0.0f}, {220.0f, 40.0f}, Txt(nameKey), 28.0f,
                                                palette::kInk, true));
  slot->m_languageName->gameObject()->depth = 2;
  // A button without text or style, as large as the slot and above its marks and name, so a tap
  // anywhere on the entry selects the language.
  ui::Button* button = AddButton(object, "Btn", {}, {300.0f, 70.0f}, "", ui::ButtonStyle::None);
  button->gameObject()->depth = 5;
  button->Bind(slot, &UILangugeSlot::OnClick_SelectLanguage);
  return slot;
}

}  // namespace

// ---- UILocalizedText --------------------------------------------------------------------------------

void UILocalizedText::Awake() {
  // The observer keeps a handle, so a notification that comes after this component is gone does
  // nothing.
  const eng::Handle<UILocalizedText> self = eng::HandleOf(this);
  m_observer = LocalizeManager::Get()->AddObserver([self] {
    if (UILocalizedText* text = self.Get()) text->Refresh();
  });
}

void UILocalizedText::OnDestroy() {
  // Uses Find with a null test, as the manager may already be gone when objects are destroyed at
  // shutdown.
  if (LocalizeManager* texts = LocalizeManager::Find()) texts->RemoveObserver(m_observer);
}

// Updates whichever of the two the object carries: a label's text or a popup frame's title. An
// object with neither is left alone.
void UILocalizedText::Refresh() {
  const std::string& text = LocalizeManager::Get()->GetTXT(m_key);
  if (auto* label = GetComponent<ui::Label>()) label->SetText(text);
  if (auto* frame = GetComponent<AppView::PopupFrame>()) frame->title = text;
}

// ---- language entries ---------------------------------------------------------------------------------

void UILangugeSlot::SetCheckOnOff(bool on) {
  Util::SetActiveObject(m_checkOn.Get(), on);
  Util::SetActiveObject(m_checkOff.Get(), !on);
}

// The language is stored first, so that what is rebuilt afterwards reads the new one. The same
// slot type sits in two popups, and the handler is asked for each; one that it does not return is
// skipped.
void UILangugeSlot::OnClick_SelectLanguage() {
  if (PlatformManager* platform = PlatformManager::Get()) platform->SetLanguageType(m_languageType);
  UIPopupHandler* popups = Popups();
  if (!popups) return;
  if (auto* select = popups->GetPopupAs<UIPopup_SelectLanguge>(POPUP_TYPE::SELECT_LANGUAGE)) select->SelectLanguage(m_languageType);
  if (auto* option = popups->GetPopupAs<UIPopup_Option>(POPUP_TYPE::OPTION)) option->SelectLanguage(m_languageType);
  // The screen behind is built again in the new language.
  if (eng::SceneManager::ActiveSceneName() == "Scene_Lobby") eng::SceneManager::LoadScene("Scene_Lobby");
}

void UIOptionSelectLanguage::SelectLanguage(SystemLanguage language) {
  for (auto& handle : m_languageSlots) {
    // Setting each slot, not just the tapped one, clears the previous mark. A language without a
    // slot leaves the list with no mark.
    if (UILangugeSlot* slot = handle.Get()) slot->SetCheckOnOff(slot->m_languageType == language);
  }
}

// Takes the name from the slot's own label, so the language button shows the same words as the
// list. A language without a slot gives an empty string.
std::string UIOptionSelectLanguage::GetSelectLanguageName(SystemLanguage language) const {
  for (const auto& handle : m_languageSlots) {
    const UILangugeSlot* slot = handle.Get();
    if (slot && slot->m_languageType == language && slot->m_languageName.Get()) return slot->m_languageName->text;
  }
  return {};
}

// ---- UIPopup_Option -------------------------------------------------------------------------------------

void UIPopup_Option::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  OptionManager* options = OptionManager::Get();
  // The bar means "off", so it takes the opposite of the option. Without an OptionManager it is
  // hidden, as if the sound were on.
  Util::SetActiveObject(m_muteBGMIcon.Get(), options && !options->GetBGMSoundOption());
  Util::SetActiveObject(m_muteEffectSoundIcon.Get(), options && !options->GetEffectSoundOption());
  const PlatformManager* platform = PlatformManager::Get();
  // Besides marking the language, this closes the list, so the popup opens with it folded away.
  SelectLanguage(platform ? platform->GetLanguageType() : SystemLanguage::English);
  const bool signedIn = SocialServiceManager::Get().Authenticated();
  if (ui::Label* account = m_servieLoginLabel.Get()) {
    account->SetText(Txt(signedIn ? "Common_0036" : "Common_0017"));
    // The key has to change along with the text; otherwise the next language change would bring
    // back the text of the old key.
    if (auto* key = account->GetComponent<UILocalizedText>()) key->m_key = signedIn ? "Common_0036" : "Common_0017";
  }
  // Without a PlatformManager this is false and the non-iOS button is used.
  const bool ios = platform && platform->m_platformType == PLATFORMTYPE::IOS;
  // Both buttons occupy the same place, so at most one may be active; once signed in, neither is.
  Util::SetActiveObject(m_connectGoogleGameGO.Get(), !ios && !signedIn);
  Util::SetActiveObject(m_connectGameCenterGO.Get(), ios && !signedIn);
}

void UIPopup_Option::OnClick_Close() {
  if (UIPopupHandler* popups = Popups()) popups->ClosePopup(GetPopupType());
}

// Opens the list or folds it up again; the language itself does not change here.
void UIPopup_Option::OnClick_SelectLanguage() {
  if (UIOptionSelectLanguage* list = m_selectLanguage.Get()) {
    list->gameObject()->SetActive(!list->gameObject()->activeSelf());
  }
}

// Reached both from OnOpenPopup and from a tapped slot. The marks, the name on the language button
// and the folded list are therefore kept in step in one place.
void UIPopup_Option::SelectLanguage(SystemLanguage language) {
  UIOptionSelectLanguage* list = m_selectLanguage.Get();
  if (!list) return;
  list->SelectLanguage(language);
  if (ui::Label* name = m_languageName.Get()) name->SetText(list->GetSelectLanguageName(language));
  list->gameObject()->SetActive(false);
}

void UIPopup_Option::OnClick_Mute_BackMusic() {
  OptionManager* options = OptionManager::Get();
  if (!options) return;
  options->SetBGMSoundOption(!options->GetBGMSoundOption());
  // The option is read back after the change, so the bar follows what the manager holds.
  Util::SetActiveObject(m_muteBGMIcon.Get(), !options->GetBGMSoundOption());
}

void UIPopup_Option::OnClick_Mute_EffectSound() {
  OptionManager* options = OptionManager::Get();
  if (!options) return;
  options->SetEffectSoundOption(!options->GetEffectSoundOption());
  Util::SetActiveObject(m_muteEffectSoundIcon.Get(), !options->GetEffectSoundOption());
}

void UIPopup_Option::OnClick_GameRule() {
  if (UIPopupHandler* popups = Popups()) popups->OpenPopup(POPUP_TYPE::GAMERULE);
}

// Works only from its arguments, so the result can be checked without a device. Subject and body
// are escaped, because a raw "&" or line break would cut the link short or spoil it; the address
// goes in as given.
std::string UIPopup_Option::SupportMailUrl(const std::string& address, const std::string& deviceModel,
                                           const std::string& operatingSystem) {
  // The empty lines leave the user space to write above the device details.
  const std::string body = "Please fill in here.\n\n\n\n________Device Model : " + deviceModel + "\n\nDevice OS : " +
                           operatingSystem + "\n\n________";
  return "mailto:" + address + "?subject=" + UrlEscape("Bug report / Other inquiries") + "&body=" + UrlEscape(body);
}

void UIPopup_Option::OnClick_Support() {
  const std::string address = StoreLinks::Link(OptionPopups::kSupportMailKey);
  // Without a configured address no mail is opened.
  if (address.empty()) return;
  StoreLinks::Open(SupportMailUrl(address, DeviceInfo::Model(), DeviceInfo::OperatingSystem()));
}

void UIPopup_Option::OnClick_PrivateInfomation() {
  StoreLinks::Open(StoreLinks::Link(OptionPopups::kPrivacyPageKey));
}

void UIPopup_Option::OnClick_Vote() {
  const PlatformManager* platform = PlatformManager::Get();
  if (!platform) return;
  if (platform->m_platformType == PLATFORMTYPE::IOS) StoreLinks::Open(StoreLinks::StorePage());
  else StoreLinks::Open(StoreLinks::ReviewPage());  // Android's store reviews; the desktop's review page
}

// The desktop game service shows its leaderboard and achievements on one popup; it is always signed in
// as the local account, so there is no sign-in question first.
void UIPopup_Option::OnClick_Leaderboard() {
  if (UIPopupHandler* popups = Popups()) popups->OpenPopup(POPUP_TYPE::ACHIEVEMENTS);
}

void UIPopup_Option::OnClick_Archievement() {
  if (UIPopupHandler* popups = Popups()) popups->OpenPopup(POPUP_TYPE::ACHIEVEMENTS);
}

// Leaves the running session in order: the popup closes, the connection is dropped and both
// sign-ins are logged out. The re-login flag is raised before the scene change, so that it is
// already set when the login scene starts.
void UIPopup_Option::OnClick_GoogleService() {
  OnClick_Close();
  if (NetworkHandler* network = NetworkHandler::Get()) network->Close_Socket();
  SocialServiceManager::Get().LogOut();
  FacebookManager::Logout();
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->isReLoginReq = true;
  // The login scene signs in again at once with the stored login type.
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
}

// Both connect buttons, the one for iOS and the one for other platforms, are bound to this method.
void UIPopup_Option::OnClick_ConnectGameCenter() {
  OnClick_Close();
  if (PlatformManager* platform = PlatformManager::Get()) platform->LoginSocialToReconnect();
}

// Creates the fixed layout and stores the handles. The language name and account text are left for
// OnOpenPopup, which also decides which connect button is visible.
IUIPopup* UIPopup_Option::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Option", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Option>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {640.0f, 980.0f}, Txt("Option_Title"), ui::Rgb(0x2F80ED));
  // Put on the frame object, where Refresh finds the PopupFrame and renews its title.
  panel.frame->gameObject()->AddComponent<UILocalizedText>()->m_key = "Option_Title";
  eng::GameObject* c = panel.content;
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Option::OnClick_Close);

  popup->m_muteBGMIcon = AddSoundSwitch(c, "Btn_Music", {-120.0f, -300.0f}, "\u266A", "Option_Music", popup,
                                        &UIPopup_Option::OnClick_Mute_BackMusic)
                             ->handle();
  popup->m_muteEffectSoundIcon = AddSoundSwitch(c, "Btn_Effects", {120.0f, -300.0f}, "\u266B", "Option_Effects",
                                                popup, &UIPopup_Option::OnClick_Mute_EffectSound)
                                     ->handle();

  AddKeyLabel(c, "LanguageTitle", {-150.0f, -140.0f}, {240.0f, 40.0f}, "Option_Language", 28.0f, palette::kInkSoft);
  // Made without a text of its own; the name goes into a separate label that SelectLanguage can
  // rewrite.
  ui::Button* language = AddButton(c, "Btn_Language", {120.0f, -140.0f}, {280.0f, 76.0f}, "", ui::ButtonStyle::White);
  language->Bind(popup, &UIPopup_Option::OnClick_SelectLanguage);
  ui::Label* languageName = AddLabel(language->gameObject(), "Name", {}, {260.0f, 40.0f}, "", 28.0f, palette::kInk, true);
  languageName->gameObject()->depth = 3;
  popup->m_languageName = eng::HandleOf(languageName);

  const float buttonsTop = -30.0f;
  // One row per button, so a name, text key, style and handler stay together. The loop below has a
  // fixed count of 6, which must change with the number of rows.
  struct Row {
    const char* name;
    const char* key;
    ui::ButtonStyle style;
    void (UIPopup_Option::*op)();
  } rows[] = {
      {"Btn_GameRule", "Option_GameRule", ui::ButtonStyle::Green, &UIPopup_Option::OnClick_GameRule},
      {"Btn_Support", "Option_Support", ui::ButtonStyle::Blue, &UIPopup_Option::OnClick_Support},
      {"Btn_Privacy", "Option_Privacy", ui::ButtonStyle::Blue, &UIPopup_Option::OnClick_PrivateInfomation},
      {"Btn_Vote", "Option_Rate", ui::ButtonStyle::Yellow, &UIPopup_Option::OnClick_Vote},
      {"Btn_Leaderboard", "Option_Leaderboard", ui::ButtonStyle::Purple, &UIPopup_Option::OnClick_Leaderboard},
      {"Btn_Achievement", "Option_Achievements", ui::ButtonStyle::Purple, &UIPopup_Option::OnClick_Archievement},
  };
  for (int i = 0; i < 6; ++i) {
    // Fills two columns row by row: even entries go left, odd ones right, and the integer division
    // gives the row. Entry 3 lands at x 140, y -30 + 110 = 80; entry 5 at y 190.
    AddKeyButton(c, rows[i].name, {i % 2 == 0 ? -140.0f : 140.0f, buttonsTop + 110.0f * static_cast<float>(i / 2)},
                 {260.0f, 90.0f}, rows[i].key, rows[i].style)
        ->Bind(popup, rows[i].op);
  }
  // Not made with AddKeyButton, whose key is fixed in its observer: this text switches between two
  // keys with the sign-in state, so it needs a label whose key can be replaced.
  ui::Button* account = AddButton(c, "Btn_Account", {0.0f, 300.0f}, {540.0f, 90.0f}, "", ui::ButtonStyle::Purple);
  account->Bind(popup, &UIPopup_Option::OnClick_GoogleService);
  ui::Label* accountLabel = AddKeyLabel(account->gameObject(), "Label", {}, {500.0f, 44.0f}, "Common_0017", 30.0f,
                                        Color::White());
  accountLabel->gameObject()->depth = 4;
  popup->m_servieLoginLabel = eng::HandleOf(accountLabel);
  // Shares its position with the Game Center button below; OnOpenPopup hides the one that does not
  // apply.
  ui::Button* google = AddKeyButton(c, "Btn_ConnectGoogle", {0.0f, 410.0f}, {540.0f, 90.0f}, "Login_GameService",
                                    ui::ButtonStyle::Green);
  google->Bind(popup, &UIPopup_Option::OnClick_ConnectGameCenter);
  popup->m_connectGoogleGameGO = google->gameObject()->handle();
  ui::Button* gameCenter = AddKeyButton(c, "Btn_ConnectGameCenter", {0.0f, 410.0f}, {540.0f, 90.0f},
                                        "Login_GameService", ui::ButtonStyle::White);
  gameCenter->Bind(popup, &UIPopup_Option::OnClick_ConnectGameCenter);
  popup->m_connectGameCenterGO = gameCenter->gameObject()->handle();

  // The language list, over the buttons below the language button.
  eng::GameObject* listObject = Child(c, "SelectLanguage", {120.0f, 20.0f}, 20);
  auto* list = listObject->AddComponent<UIOptionSelectLanguage>();
  // Sized for two entries: 180 high around y 40 it reaches from -50 to 130, and slots 70 high at 0
  // and 80 cover -35 to 115. A third entry needs a taller box.
  ui::Box* back = AddBox(listObject, "Back", {0.0f, 40.0f}, {330.0f, 180.0f}, Color::White(), 24.0f);
  back->shadowColor = Color{0.0f, 0.0f, 0.2f, 0.3f};
  // Slots are found by their language, not by their place in this vector. A further language also
  // has to be added to the grid in UIPopup_SelectLanguge::Build.
  list->m_languageSlots.push_back(eng::HandleOf(AddLanguageSlot(listObject, SystemLanguage::English, "Language_English", {0.0f, 0.0f})));
  list->m_languageSlots.push_back(eng::HandleOf(AddLanguageSlot(listObject, SystemLanguage::Korean, "Language_Korean", {0.0f, 80.0f})));
  popup->m_selectLanguage = eng::HandleOf(list);
  // Folded away until the language button is tapped.
  listObject->SetActive(false);
  return popup;
}

// ---- login-flow popups ---------------------------------------------------------------------------------

void UIPopup_SelectLanguge::Start() {
  // The slots are gathered from the grid's children instead of being handed over by Build.
  // Clearing first keeps a repeated call from listing them twice.
  m_languageSlotList.clear();
  if (ui::Grid* grid = m_grid.Get()) {
    for (eng::GameObject* child : grid->gameObject()->children()) {
      // Children that are not language slots are passed over.
      if (auto* slot = child->GetComponent<UILangugeSlot>()) m_languageSlotList.push_back(eng::HandleOf(slot));
    }
  }
  const PlatformManager* platform = PlatformManager::Get();
  SelectLanguage(platform ? platform->GetLanguageType() : SystemLanguage::English);
}

// Moves the mark only. Unlike the options list it stays open after a choice, until the user taps
// Continue.
void UIPopup_SelectLanguge::SelectLanguage(SystemLanguage language) {
  for (auto& handle : m_languageSlotList) {
    if (UILangugeSlot* slot = handle.Get()) slot->SetCheckOnOff(slot->m_languageType == language);
  }
}

void UIPopup_SelectLanguge::OnClick_Continue() {
  if (UIPopupHandler* popups = Popups()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_SelectLanguge::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_SelectLanguge", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_SelectLanguge>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {520.0f, 520.0f}, Txt("Option_Language"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;
  eng::GameObject* gridObject = Child(c, "Grid", {0.0f, -90.0f}, 1);
  auto* grid = gridObject->AddComponent<ui::Grid>();
  // Each cell is 20 larger than the 300 by 70 slot in both directions, which leaves a gap between
  // entries.
  grid->cellSize = {320.0f, 90.0f};
  AddLanguageSlot(gridObject, SystemLanguage::English, "Language_English", {});
  AddLanguageSlot(gridObject, SystemLanguage::Korean, "Language_Korean", {});
  // The slots were added without positions, so they would lie on top of each other until the grid
  // arranges them.
  grid->Reposition();
  popup->m_grid = eng::HandleOf(grid);
  AddKeyButton(c, "Btn_Continue", {0.0f, 170.0f}, {300.0f, 90.0f}, "Btn_Continue", ui::ButtonStyle::Green)
      ->Bind(popup, &UIPopup_SelectLanguge::OnClick_Continue);
  return popup;
}

// As in the two methods below, the login type is stored before the callback runs, so the sign-in
// it starts finds the new type. With no callback set, only the type is stored.
void UIPopup_ConnectAccount::OnClick_Guest() {
  if (PlatformManager* platform = PlatformManager::Get()) platform->SetLastLoginPlatformType(PLATFORM_LOGINTYPE::GUEST);
  if (m_loginSocialGuestProc) m_loginSocialGuestProc();
}

void UIPopup_ConnectAccount::OnClick_Google() {
  if (PlatformManager* platform = PlatformManager::Get()) platform->SetLastLoginPlatformType(PLATFORM_LOGINTYPE::GOOGLE);
  if (m_loginSocialProc) m_loginSocialProc();
}

void UIPopup_ConnectAccount::OnClick_FaceBook() {
  if (PlatformManager* platform = PlatformManager::Get()) {
    platform->SetLastLoginPlatformType(PLATFORM_LOGINTYPE::FACEBOOK);
  }
  if (m_loginSocialFaceBookProc) m_loginSocialFaceBookProc();
}

// This popup is not closed, so the account choice is still there after the policy has been read.
void UIPopup_ConnectAccount::OnClick_PrivacyPolicy() {
  if (UIPopupHandler* popups = Popups()) popups->OpenPopup(POPUP_TYPE::PRIVACY_POLICY);
}

IUIPopup* UIPopup_ConnectAccount::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_ConnectAccount", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_ConnectAccount>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {560.0f, 640.0f}, Txt("Common_0017"), ui::Rgb(0x9B51E0));
  eng::GameObject* c = panel.content;
  AddKeyButton(c, "Btn_Google", {0.0f, -150.0f}, {440.0f, 90.0f}, "Login_GameService", ui::ButtonStyle::Green)
      ->Bind(popup, &UIPopup_ConnectAccount::OnClick_Google);
  AddKeyButton(c, "Btn_FaceBook", {0.0f, -40.0f}, {440.0f, 90.0f}, "Login_Social", ui::ButtonStyle::Blue)
      ->Bind(popup, &UIPopup_ConnectAccount::OnClick_FaceBook);
  AddKeyButton(c, "Btn_Guest", {0.0f, 70.0f}, {440.0f, 90.0f}, "Login_Guest", ui::ButtonStyle::White)
      ->Bind(popup, &UIPopup_ConnectAccount::OnClick_Guest);
  AddKeyButton(c, "Btn_PrivacyPolicy", {0.0f, 200.0f}, {440.0f, 70.0f}, "Option_Privacy", ui::ButtonStyle::None)
      ->Bind(popup, &UIPopup_ConnectAccount::OnClick_PrivacyPolicy);
  return popup;
}

void UIPopup_PrivacyPolicy::OnClick_Close() {
  if (UIPopupHandler* popups = Popups()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_PrivacyPolicy::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_PrivacyPolicy", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_PrivacyPolicy>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {580.0f, 700.0f}, Txt("Option_Privacy"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;
  ui::Label* body = AddKeyLabel(c, "Body", {0.0f, -40.0f}, {500.0f, 420.0f}, "Privacy_Body", 24.0f, palette::kInk, false);
  // The policy is long running text, so it is wrapped within the label's width of 500.
  body->overflow = ui::Label::Overflow::Wrap;
  AddKeyButton(c, "Btn_Close", {0.0f, 250.0f}, {300.0f, 90.0f}, "Btn_Close", ui::ButtonStyle::Green)
      ->Bind(popup, &UIPopup_PrivacyPolicy::OnClick_Close);
  return popup;
}

// Pairs each popup type with its name and Build function. Nothing is created here; a popup type
// left out of this list would have no builder from this group.
void OptionPopups::Register() {
  PopupCatalog::Add({POPUP_TYPE::OPTION, "UIPopup_Option", UIPopup_Option::Build});
  PopupCatalog::Add({POPUP_TYPE::SELECT_LANGUAGE, "UIPopup_SelectLanguge", UIPopup_SelectLanguge::Build});
  PopupCatalog::Add({POPUP_TYPE::CONNECT_ACCOUNT, "UIPopup_ConnectAccount", UIPopup_ConnectAccount::Build});
  PopupCatalog::Add({POPUP_TYPE::PRIVACY_POLICY, "UIPopup_PrivacyPolicy", UIPopup_PrivacyPolicy::Build});
}
