#pragma once

// The login screen: the game's title over the backdrop, a status line, the sign-in buttons and the
// PC login box (a text field for the id with its confirm button). Every sign-in control starts hidden;
// the login state shows the ones the build offers.

#include <string>

#include "app/scene/ui_scene.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Button;
class Label;
class TextInput;
}  // namespace ui

class LoginState;

class UIScene_Login : public IUIScene {
 public:
  eng::Handle<ui::Button> m_loginBtnGoogle;
  eng::Handle<ui::Button> m_loginBtnGameCenter;
  eng::Handle<ui::Button> m_loginBtnFaceBook;
  eng::Handle<ui::Button> m_loginBtnGuest;
  eng::Handle<eng::GameObject> m_loginPC;  // the PC login box
  eng::Handle<ui::TextInput> m_inputID;    // its id field
  eng::Handle<ui::Label> m_status;         // the status line under the title
  // "Try again" and "Play offline" (Btn_TryAgain, Btn_PlayOffline): shown when the configuration or
  // the channel server cannot be reached.
  eng::Handle<eng::GameObject> m_offlineOffer;

  // Hides the four sign-in buttons, the PC box and the offline offer.
  void DisableAllLoginBtn();
  // Shows why the servers cannot be reached on the status line, with "Try again" and "Play offline".
  void ShowOfflineOffer(const std::string& why);
  bool OfflineOfferShown() const;
  // Shows the game-service and guest buttons.
  void InitIOS();
  // Shows the PC box with its field pre-filled with the stored "LastLoginPCID" (empty if none), and
  // the guest button beside it: on a computer nobody should have to type an id to start.
  void InitPC();
  // The id typed into the PC box.
  std::string InputID() const;
  void SetStatus(const std::string& text);

  void Start() override { DisableAllLoginBtn(); }

  // Builds the screen with its buttons bound to the login state's routes.
  static UIScene_Login* Build(LoginState* login);
};
