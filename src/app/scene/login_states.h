#pragma once

// The three states of the login scene: the logo, the configuration check and the login proper with
// its sign-in routes and the channel login.

#include <string>

#include "app/scene/login_state.h"
#include "engine/handle.h"
#include "engine/routine.h"

// Shows the logo for 4 s (plus one frame), then hands over to the configuration check.
class LogoState : public ILoginState {
 public:
  enum class State { FIRST = 0, GOTO_PATCH = 1, WAITING_NEXT = 2 };
  static constexpr float kLogoSeconds = 4.0f;

  State _state = State::FIRST;
  float m_logoEndTime = 0.0f;

  void EnterState() override;
  void UpdateEx() override;
};

class PatchState;

// Loads the local configuration and starts the remote one.
class PatchProc {
 public:
  PatchState* m_patchState = nullptr;
  void LoadCDN();
  void CompleteLoadCDN();
};

// The configuration check: acts on the remote configuration's service status.
class PatchState : public ILoginState {
 public:
  enum class State { LoadTable = 0, GotoLogin = 1 };

  PatchState() { m_patchProc.m_patchState = this; }

  State m_state = State::LoadTable;
  PatchProc m_patchProc;

  void EnterState() override;
  void SetState(State state);
  // Called when the remote configuration has loaded (or failed to).
  void Done_LoadCDN();
};

// The login: game tables, a fresh channel socket, the stored options, then the sign-in route of the
// stored login type and the channel login.
class LoginState : public ILoginState {
 public:
  enum class STATE { WAIT_LOGIN_LOGO = 0, WAIT_NEXT = 1 };
  enum class LoginStep { CheckAutoLogin = 0, SelectLanguage = 1, ConnectAccount = 2, ConnectAccount_PCID = 3 };
  static constexpr float kSocialLoginWaitSeconds = 3.0f;

  STATE state = STATE::WAIT_LOGIN_LOGO;
  float m_loginStartTime = 0.0f;
  float m_waitLoginLogoTime = 1.2f;
  bool m_waittingFBLoginResult = false;

  void EnterState() override;
  void UpdateEx() override;

  void SetLoginStep(LoginStep step);
  // The first-time route: the PC box on the desktop, the game-service and guest buttons on iOS, the
  // game-service sign-in at once on Android.
  void SelectedLanguage();

  // The sign-in routes, bound to the login screen's buttons.
  void LoginSocial();            // the platform game service
  void LoginSocial_Guest();      // the device identifier
  void LoginSocial_FaceBook();   // the social network
  void LoginApple();             // the platform account
  void LoginSocial_GuestID(const std::string& guestId);
  void LoginPC(const std::string& input);

  // "Try again" after the configuration or the channel could not be reached: the configuration
  // check again when it never loaded, else the login with the stored route.
  void TryAgain();

  // Connects to the channel server and logs in with that platform id (a routine across frames).
  eng::Routine ProcessLoginRequest(std::string platformID);

 private:
  void CheckAutoLogin();
  // Sign-in answers may come after the scene is gone; they check this first.
  eng::Handle<Scene_Login> SceneHandle() const;
  void StartLoginRequest(std::string platformID);
  // After a route failed on the desktop: the PC box and the guest button again, so the player can
  // always go on.
  void OfferDesktopLogin();
};

namespace LoginStates {

// The login scene's states: LOGO, PATCH and LOGIN.
LoginStateArray MakeDefault();

// What the login state sets up, for runs that start past the login (tests, screenshots): the game
// tables (once per run), the stored options, and a local profile for a user without one.
void PrepareLocalUser();

// "Play offline": the lobby with the last profile seen from the server (a guest profile before the
// first sign-in); computer and pass-and-play matches work, the online entries ask to connect.
void PlayOffline();

}  // namespace LoginStates
