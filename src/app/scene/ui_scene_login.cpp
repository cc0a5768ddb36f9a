/*
 * Builds the login screen and switches its controls on and off. Build creates every control once,
 * keeps handles to those that change, binds the clicks to the login state's routes and ends with
 * the sign-in controls hidden. After that the login state drives the screen: InitIOS or InitPC
 * reveals the controls that fit the platform, a chosen route hides them again, and a failed
 * connection adds the offline offer. Revealing one group never hides another, so a clean change of
 * group starts with DisableAllLoginBtn.
 */
#include "app/scene/ui_scene_login.h"

#include "app/scene/login_states.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "engine/object_util.h"
#include "ui/art/palette.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {

using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;

// Accepts null, because a handle yields null when it is unset or its component is gone.
void Show(eng::Component* component, bool active) {
  if (component) Util::SetActiveObject(component->gameObject(), active);
}

}  // namespace

// Leaves the status line alone, so a message stays readable while the controls are hidden.
void UIScene_Login::DisableAllLoginBtn() {
  Show(m_loginBtnGoogle.Get(), false);
  Show(m_loginBtnGameCenter.Get(), false);
  Show(m_loginBtnFaceBook.Get(), false);
  Show(m_loginBtnGuest.Get(), false);
  Util::SetActiveObject(m_loginPC.Get(), false);
  Util::SetActiveObject(m_offlineOffer.Get(), false);
}

// Only adds to what is visible: on the desktop the PC box and the guest button can stay usable
// beside the offer.
void UIScene_Login::ShowOfflineOffer(const std::string& why) {
  SetStatus(why);
  Util::SetActiveObject(m_offlineOffer.Get(), true);
}

bool UIScene_Login::OfflineOfferShown() const {
  // Tests the whole parent chain, so an offer that is active itself but lies under an inactive
  // parent counts as not shown.
  const eng::GameObject* offer = m_offlineOffer.Get();
  return offer && offer->activeInHierarchy();
}

void UIScene_Login::InitIOS() {
  Show(m_loginBtnGameCenter.Get(), true);
  Show(m_loginBtnGuest.Get(), true);
  // Clears the loading text, since the screen now waits for the player. A message meant to stay
  // has to be set after this call.
  SetStatus("");
}

void UIScene_Login::InitPC() {
  Util::SetActiveObject(m_loginPC.Get(), true);
  Show(m_loginBtnGuest.Get(), true);
  // The field is overwritten on each call, so text typed but never submitted is replaced by the
  // last stored id.
  if (ui::TextInput* input = m_inputID.Get()) {
    const OptionManager* options = OptionManager::Get();
    input->value = options ? options->GetLastLoginPCID() : std::string();
  }
  SetStatus("");
}

std::string UIScene_Login::InputID() const {
  const ui::TextInput* input = m_inputID.Get();
  return input ? input->value : std::string();
}

void UIScene_Login::SetStatus(const std::string& text) {
  if (ui::Label* status = m_status.Get()) status->SetText(text);
}

// The login state may be null, which gives a screen without bound clicks. Otherwise the buttons
// keep the plain pointer, so the state must live as long as they can be clicked.
UIScene_Login* UIScene_Login::Build(LoginState* login) {
  LocalizeManager* texts = LocalizeManager::Get();
  eng::GameObject* root = eng::GameObject::Create("UIScene_Login").Get();
  AppView::AddBackdrop(root);
  ui::Label* title = AddLabel(root, "Title", {360.0f, 420.0f}, {640.0f, 130.0f}, texts->GetTXT("Lobby_Title"), 110.0f,
                              Color::White(), true);
  title->style.outline = ui::Rgb(0x3B2C8F);
  title->style.outlineWidth = 6.0f;
  title->style.shadow = Color{0.0f, 0.0f, 0.1f, 0.5f};
  title->style.shadowOffset = {0.0f, 6.0f};
  ui::Label* status = AddLabel(root, "Status", {360.0f, 600.0f}, {640.0f, 110.0f}, texts->GetTXT("Loading"), 30.0f,
                               Color::White(), true);
  // Error messages share this line with short status texts, so it wraps within its width instead
  // of running on.
  status->overflow = ui::Label::Overflow::Wrap;
  auto* view = root->AddComponent<UIScene_Login>();
  view->m_status = eng::HandleOf(status);

  // The PC login box: a panel with the id field and its button.
  eng::GameObject* box = Child(root, "LoginPC", {360.0f, 820.0f}, 10);
  ui::Box* panel = AppView::AddBox(box, "Panel", {0.0f, -10.0f}, {600.0f, 220.0f}, Color{1.0f, 1.0f, 1.0f, 0.94f}, 30.0f);
  panel->shadowColor = ui::art::palette::kShadow;
  // Caption, field and button get depth 1 to lie over the panel. They are children of the box
  // object, so one switch shows or hides them all.
  AddLabel(box, "Caption", {0.0f, -70.0f}, {540.0f, 40.0f}, texts->GetTXT("Login_PCID"), 28.0f,
           ui::art::palette::kInkSoft, true)
      ->gameObject()
      ->depth = 1;
  eng::GameObject* inputObject = Child(box, "InputID", {-80.0f, 10.0f}, 1);
  auto* input = inputObject->AddComponent<ui::TextInput>();
  // Positions are centres relative to the box: the field spans -270 to 110 and the button 120 to
  // 280, which leaves a gap of 10 inside the 600 wide panel.
  input->size = {380.0f, 80.0f};
  input->maxLength = 32;
  input->placeholder = texts->GetTXT("Login_PCID_Hint");
  ui::Button* pcLogin = AddButton(box, "Btn_LoginPC", {200.0f, 10.0f}, {160.0f, 80.0f}, texts->GetTXT("Login_Btn"),
                                  ui::ButtonStyle::Blue);
  pcLogin->gameObject()->depth = 1;
  view->m_loginPC = box->handle();
  view->m_inputID = eng::HandleOf(input);

  ui::Button* guest = AddButton(root, "Btn_LoginGuest", {360.0f, 1030.0f}, {440.0f, 100.0f},
                                texts->GetTXT("Login_Guest"), ui::ButtonStyle::Green, 34.0f);
  ui::Button* google = AddButton(root, "Btn_LoginGoogle", {360.0f, 900.0f}, {440.0f, 100.0f},
                                 texts->GetTXT("Login_GameService"), ui::ButtonStyle::White, 30.0f);
  // Has the same place and caption as the button before it, so only one of the two may be visible
  // at a time; InitIOS shows this one.
  ui::Button* gameCenter = AddButton(root, "Btn_LoginGameCenter", {360.0f, 900.0f}, {440.0f, 100.0f},
                                     texts->GetTXT("Login_GameService"), ui::ButtonStyle::White, 30.0f);
  ui::Button* social = AddButton(root, "Btn_LoginFaceBook", {360.0f, 1160.0f}, {440.0f, 100.0f},
                                 texts->GetTXT("Login_Social"), ui::ButtonStyle::Blue, 30.0f);
  view->m_loginBtnGuest = eng::HandleOf(guest);
  view->m_loginBtnGoogle = eng::HandleOf(google);
  view->m_loginBtnGameCenter = eng::HandleOf(gameCenter);
  view->m_loginBtnFaceBook = eng::HandleOf(social);

  // Without the servers the game still plays offline; "Try again" goes through the check again.
  eng::GameObject* offer = Child(root, "OfflineOffer", {360.0f, 1170.0f}, 10);
  // The two buttons sit side by side around the centre of the offer: -300 to -10 and 10 to 300,
  // with a gap of 20.
  ui::Button* tryAgain = AddButton(offer, "Btn_TryAgain", {-155.0f, 0.0f}, {290.0f, 96.0f},
                                   texts->GetTXT("Net_TryAgain"), ui::ButtonStyle::Green, 30.0f);
  ui::Button* playOffline = AddButton(offer, "Btn_PlayOffline", {155.0f, 0.0f}, {290.0f, 96.0f},
                                      texts->GetTXT("Net_PlayOffline"), ui::ButtonStyle::Blue, 30.0f);
  view->m_offlineOffer = offer->handle();

  if (login) {
    tryAgain->AddOnClick([login] { login->TryAgain(); });
    playOffline->AddOnClick([] { LoginStates::PlayOffline(); });
    // The click reads the id from the screen at that moment, so it holds a handle and does nothing
    // once the screen is gone.
    const eng::Handle<UIScene_Login> self = eng::HandleOf(view);
    pcLogin->AddOnClick([login, self] {
      if (UIScene_Login* screen = self.Get()) login->LoginPC(screen->InputID());
    });
    // Submitting the field takes the same route as the button, with the text passed in directly;
    // LoginPC handles the empty case for both.
    input->onSubmit = [login](const std::string& value) { login->LoginPC(value); };
    guest->AddOnClick([login] { login->LoginSocial_Guest(); });
    google->AddOnClick([login] { login->LoginSocial(); });
    gameCenter->AddOnClick([login] { login->LoginSocial(); });
    social->AddOnClick([login] { login->LoginSocial_FaceBook(); });
  }
  // Comes last because it works through the handles stored above: one not yet set would be skipped
  // and its control left visible.
  view->DisableAllLoginBtn();
  return view;
}
