/*
 * Takes the player from the logo to a connection request on the channel server, and offers offline
 * play when the servers cannot be reached. The logo state waits out its time, the configuration
 * check acts on the remote service status, and the login state picks a sign-in route from the
 * stored login type. A route that succeeds ends in StartLoginRequest with an id, which runs the
 * connection as a routine on the scene. Answers may arrive late, so callbacks hold a handle to the
 * scene and test it before touching the state that the scene owns.
 */
#include "app/scene/login_states.h"

#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "app/scene/ui_scene_login.h"
#include "app/shell/application_manager.h"
#include "app/shell/connection_keeper.h"
#include "app/shell/last_profile.h"
#include "economy/equip_item_manager.h"
#include "data/config_manager.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "data/platform_manager.h"
#include "data/tables/table_loader_manager.h"
#include "engine/time.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"
#include "platform/device_id.h"
#include "platform/sign_in_services.h"
#include "util/build_target.h"
#include "util/constants.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {

// Hands on the manager's own string without a copy. There is no null check here, so the
// LocalizeManager must exist before a state asks for a text.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

// Without a message box nothing is shown and the action is dropped, so no step may count on the
// action having run. The default empty action makes a box that only informs.
void ConfirmBox(const std::string& title, const std::string& message, std::function<void()> action = {}) {
  if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(title, message, std::move(action));
}

void Quit() {
  if (ApplicationManager* app = ApplicationManager::Get()) app->ApplicationQuit();
}

UIHandler_LoadingPopup* Loading() { return UIHandler_LoadingPopup::Get(); }

void CloseConnectAccountPopup() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(POPUP_TYPE::CONNECT_ACCOUNT);
}

PlatformManager* Platform() { return PlatformManager::Get(); }

// The stored type decides which route CheckAutoLogin takes the next time the login state runs.
void StoreLoginType(PLATFORM_LOGINTYPE type) {
  if (PlatformManager* platform = Platform()) platform->SetLastLoginPlatformType(type);
}

}  // namespace

// ---- LogoState ---------------------------------------------------------------------------------

void LogoState::EnterState() {
  // Both fields are set again on every entry, so the state can be entered more than once. Entered
  // at time 10.0, the logo ends at 14.0.
  _state = State::FIRST;
  m_logoEndTime = eng::Time::time() + kLogoSeconds;
}

void LogoState::UpdateEx() {
  switch (_state) {
    case State::FIRST:
      if (eng::Time::time() > m_logoEndTime) _state = State::GOTO_PATCH;
      break;
    case State::GOTO_PATCH:
      if (Scene_Login* login = SceneControlManager::Get()->CurrentSceneAs<Scene_Login>()) login->SetState(LOGINSTATE::PATCH);
      // Set whether or not a login scene was found, so the hand-over is tried once and later
      // frames do nothing.
      _state = State::WAITING_NEXT;
      break;
    case State::WAITING_NEXT:
      break;
  }
}

// ---- PatchState --------------------------------------------------------------------------------

void PatchProc::LoadCDN() {
  ConfigManager* config = ConfigManager::Get();
  if (!config) {
    DebugUtil::Error("[PatchProc] no ConfigManager");
    return;
  }
  config->LoadFromFile();
  // The download outlives a login scene that is left meanwhile; its answer then goes nowhere.
  const eng::Handle<Scene_Login> scene = eng::HandleOf(m_patchState ? m_patchState->m_sceneLogin : nullptr);
  // The callback belongs to a member of the patch state, which dies with the scene. The handle is
  // therefore tested before CompleteLoadCDN touches this object.
  config->StartLoadCDN([this, scene] {
    if (scene.Get()) CompleteLoadCDN();
  });
}

void PatchProc::CompleteLoadCDN() {
  if (m_patchState) m_patchState->Done_LoadCDN();
}

void PatchState::EnterState() {
  if (UIScene_Login* screen = GetLoginUI()) screen->SetStatus(Txt("Login_CheckConfig"));
  SetState(State::LoadTable);
}

// Entering a state runs its work at once: LoadTable starts the download, and GotoLogin makes the
// scene leave this state for the login. Nothing is polled per frame; the download's answer drives
// the next step.
void PatchState::SetState(State state) {
  m_state = state;
  switch (state) {
    case State::LoadTable:
      m_patchProc.LoadCDN();
      break;
    case State::GotoLogin:
      if (m_sceneLogin) m_sceneLogin->SetState(LOGINSTATE::LOGIN);
      break;
  }
}

void PatchState::Done_LoadCDN() {
  ConfigManager* config = ConfigManager::Get();
  if (!config) return;
  // A reference to the manager's data, not a copy: the change made for status 3 has to reach the
  // later connection.
  ConfigXmlData& remote = config->mCDNData;
  switch (remote.ServiceStatus) {
    case 0:
      SetState(State::GotoLogin);
      break;
    case 1:
      // The scene stays in this state behind the box; confirming it quits the application. The
      // check time is filled into the localized text.
      ConfirmBox(Txt("Instpection"), StringUtil::Format(Txt("InstpectionContent"), remote.ServiceCheckTime), Quit);
      break;
    case 2:
      ConfirmBox(Txt("Alert"), Txt("NeedUpdate"), [] {
        if (ApplicationManager* app = ApplicationManager::Get()) app->GoToStoreForUpdate();
      });
      break;
    case 3:
      // This client is newer than the released one: it talks to the check server.
      remote.ChannelServer = remote.CheckServer;
      SetState(State::GotoLogin);
      break;
    case 4:
      // Not reached: the status line says so, and the game still plays offline or tries again.
      if (UIScene_Login* screen = GetLoginUI()) screen->ShowOfflineOffer(Txt("ErrorCDN"));
      break;
    default:
      break;
  }
}

// ---- LoginState --------------------------------------------------------------------------------

void LoginState::EnterState() {
  if (TableLoaderManager* tables = TableLoaderManager::Get()) tables->LoadAllTables();  // once per run
  // Runs on every entry, so a retry through TryAgain initializes the network handler again before
  // it connects.
  if (NetworkHandler* network = NetworkHandler::Get()) network->Initialize();
  // The version comes from the local configuration and has to be set before ProcessLoginRequest
  // sends the connect request. Without local data the sender keeps the version it has.
  if (Channel_Sender* sender = Channel_Sender::Get()) {
    const ConfigManager* config = ConfigManager::Get();
    if (config && config->mLocalData) sender->SetPacketVersion(config->mLocalData->PacketVersion);
  }
  // The stored ids are read later by CheckAutoLogin and by the PC box, so the options are
  // initialized before the wait begins.
  if (OptionManager* options = OptionManager::Get()) options->Initialize();
  // The accessories of a previous sign-in are forgotten; the lobby's answers fill them again.
  EquipItemManger::Get()->InitData();
  // The profile an offline lobby showed is not the server's: the sign-in starts without it (a new
  // account then registers instead of editing the stand-in).
  const ConnectionKeeper* keeper = ConnectionKeeper::Get();
  // Only a run that started offline is reset; after a normal sign-in the profile stays as it is.
  if (MainUserDataInfo* user = MainUserDataInfo::Get(); user && keeper && keeper->StartedOffline()) {
    user->m_basicInfo = USER_BASIC_INFO{};
    user->m_basicInfo.szNationCode = std::string(StringConst::UN);
  }
  if (UIScene_Login* screen = GetLoginUI()) screen->SetStatus(Txt("Loading"));
  state = STATE::WAIT_LOGIN_LOGO;
  m_loginStartTime = eng::Time::time();
}

// Waits until more than 1.2 s have passed since entry, then starts the sign-in once: entered at
// 20.0, it goes on in the first frame past 21.2. WAIT_NEXT keeps later frames from starting a
// second sign-in.
void LoginState::UpdateEx() {
  if (state != STATE::WAIT_LOGIN_LOGO) return;
  if (eng::Time::time() - m_loginStartTime <= m_waitLoginLogoTime) return;
  SetLoginStep(LoginStep::CheckAutoLogin);
  state = STATE::WAIT_NEXT;
}

// Runs the step immediately and stores nothing, so steps can lead into one another, as
// CheckAutoLogin does when it finds no stored type.
void LoginState::SetLoginStep(LoginStep step) {
  switch (step) {
    case LoginStep::CheckAutoLogin:
      CheckAutoLogin();
      break;
    case LoginStep::SelectLanguage:
      SelectedLanguage();
      break;
    case LoginStep::ConnectAccount_PCID:
      if (UIScene_Login* screen = GetLoginUI()) screen->InitPC();
      break;
    case LoginStep::ConnectAccount:
      break;
  }
}

// Maps the stored login type to a route. A missing platform manager counts as NONE, which falls to
// the default branch and the first-time route.
void LoginState::CheckAutoLogin() {
  const PlatformManager* platform = Platform();
  const PLATFORM_LOGINTYPE stored = platform ? platform->GetLastLoginPlatformType() : PLATFORM_LOGINTYPE::NONE;
  switch (stored) {
    // This route does not sign in by itself: it shows the box filled with the last id, and the
    // player confirms it.
    case PLATFORM_LOGINTYPE::PC_ID:
      SetLoginStep(LoginStep::ConnectAccount_PCID);
      break;
    case PLATFORM_LOGINTYPE::GUEST: {
      const OptionManager* options = OptionManager::Get();
      std::string guestId = options ? options->GetLastLoginGuestID() : std::string();
      // A stored route without its id (settings partly lost) signs in with the device id again.
      if (guestId.empty()) guestId = Util::GetUUID();
      // With neither a stored id nor a device id there is nothing to send, so the desktop gets its
      // manual controls instead.
      if (guestId.empty()) {
        OfferDesktopLogin();
        break;
      }
      LoginSocial_GuestID(guestId);
      break;
    }
    case PLATFORM_LOGINTYPE::FACEBOOK:
      LoginSocial_FaceBook();
      break;
    // Both types share one route, since LoginSocial asks the platform manager which game service
    // applies and stores that type anew.
    case PLATFORM_LOGINTYPE::GOOGLE:
    case PLATFORM_LOGINTYPE::GAMECENTER:
      LoginSocial();
      break;
    case PLATFORM_LOGINTYPE::APPLE_LOGIN:
      LoginApple();
      break;
    default:
      SetLoginStep(LoginStep::SelectLanguage);
      break;
  }
}

void LoginState::SelectedLanguage() {
  if (!Util::IsMobileMode()) {
    if (UIScene_Login* screen = GetLoginUI()) screen->InitPC();
  } else if (Util::IsIOS()) {
    if (UIScene_Login* screen = GetLoginUI()) screen->InitIOS();
  } else {
    LoginSocial();
  }
}

// Does nothing in mobile mode, so the routes can call it after a failure without testing the
// platform themselves.
void LoginState::OfferDesktopLogin() {
  if (Util::IsMobileMode()) return;
  if (UIScene_Login* screen = GetLoginUI()) screen->InitPC();
}

// The type is stored before the answer is known, so a failed or interrupted sign-in is tried again
// by the same route at the next login.
void LoginState::LoginSocial() {
  const PlatformManager* platform = Platform();
  StoreLoginType(platform ? platform->GameServiceLoginType() : PLATFORM_LOGINTYPE::GAMECENTER);
  if (UIHandler_LoadingPopup* loading = Loading()) loading->ShowLoadingPopup();
  // The popup opened above is closed first on both outcomes. The user id is read only after
  // success, and a failure shows the platform's own text before the desktop controls return.
  SocialServiceManager::Get().Authenticate([this, scene = SceneHandle()](bool success) {
    if (!scene.Get()) return;  // the login scene was left meanwhile
    if (UIHandler_LoadingPopup* loading = Loading()) loading->CloseLoadingPopup();
    if (success) {
      CloseConnectAccountPopup();
      StartLoginRequest(SocialServiceManager::Get().LocalUserId());
      return;
    }
    const PlatformManager* p = Platform();
    ConfirmBox(Txt("Error"), p ? p->GameServiceSignInFailText() : std::string("Social OnSignInResult FAIL"));
    OfferDesktopLogin();
  });
}

// Uses the device id as guest id. If there is none, nothing is stored and the screen stays as it
// was, so another button can still be chosen.
void LoginState::LoginSocial_Guest() {
  const std::string id = Util::GetUUID();
  if (id.empty()) return;
  LoginSocial_GuestID(id);
}

void LoginState::LoginSocial_FaceBook() {
  StoreLoginType(PLATFORM_LOGINTYPE::FACEBOOK);
  // Unlike the game-service route, this one opens no loading popup and shows no error box. A
  // failure only brings back the desktop controls.
  FacebookManager::LoginSocial_FaceBook([this, scene = SceneHandle()](bool success) {
    if (!scene.Get()) return;
    if (!success) {
      OfferDesktopLogin();
      return;
    }
    CloseConnectAccountPopup();
    StartLoginRequest(FacebookManager::Get().LocalUserId());
  });
}

// Follows the same course as LoginSocial: store the type, show the popup, and on the answer either
// start the login request or report the failure.
void LoginState::LoginApple() {
  StoreLoginType(PLATFORM_LOGINTYPE::APPLE_LOGIN);
  if (UIHandler_LoadingPopup* loading = Loading()) loading->ShowLoadingPopup();
  AppleSignIn::Get().Authenticate([this, scene = SceneHandle()](bool success) {
    if (!scene.Get()) return;
    if (UIHandler_LoadingPopup* loading = Loading()) loading->CloseLoadingPopup();
    if (success) {
      CloseConnectAccountPopup();
      StartLoginRequest(SocialServiceManager::Get().LocalUserId());
      return;
    }
    ConfirmBox(Txt("Error"), "For iphone and ipad users, Fail Apple Login.");
    OfferDesktopLogin();
  });
}

// Type and id are stored together before connecting, so the next login finds both even if this
// connection fails. Hiding the buttons keeps a second click from starting another request.
void LoginState::LoginSocial_GuestID(const std::string& guestId) {
  StoreLoginType(PLATFORM_LOGINTYPE::GUEST);
  if (OptionManager* options = OptionManager::Get()) options->SetLastLoginGuestID(guestId);
  if (UIScene_Login* screen = GetLoginUI()) screen->DisableAllLoginBtn();
  StartLoginRequest(guestId);
}

void LoginState::LoginPC(const std::string& input) {
  // Checked before anything is stored, so an empty field leaves the previous login type and id in
  // place and the box open.
  if (input.empty()) {
    ConfirmBox(Txt("Error"), "LoginPC _userId == empty !!!!!!!!!!!! ");
    return;
  }
  StoreLoginType(PLATFORM_LOGINTYPE::PC_ID);
  if (OptionManager* options = OptionManager::Get()) options->SetLastLoginPCID(input);
  if (UIScene_Login* screen = GetLoginUI()) screen->DisableAllLoginBtn();
  StartLoginRequest(input);
}

void LoginState::TryAgain() {
  if (!m_sceneLogin) return;
  if (UIScene_Login* screen = GetLoginUI()) screen->DisableAllLoginBtn();
  const ConfigManager* config = ConfigManager::Get();
  // Status 4 marks a configuration that was not reached. With status 0 and a channel server set,
  // the retry goes straight to LOGIN; with status 4 or an empty server name it repeats PATCH.
  const bool configLoaded = config && config->mCDNData.ServiceStatus != 4 && !config->mCDNData.ChannelServer.empty();
  m_sceneLogin->SetState(configLoaded ? LOGINSTATE::LOGIN : LOGINSTATE::PATCH);
}

eng::Handle<Scene_Login> LoginState::SceneHandle() const { return eng::HandleOf(m_sceneLogin); }

// The routine is started on the scene, so without a scene there is nothing to run it and the
// request is dropped.
void LoginState::StartLoginRequest(std::string platformID) {
  if (!m_sceneLogin) return;
  m_sceneLogin->StartRoutine(ProcessLoginRequest(std::move(platformID)));
}

// The id is taken by value because the routine outlives its caller: its frame keeps a copy across
// the waits, where a reference could point to a destroyed string.
eng::Routine LoginState::ProcessLoginRequest(std::string platformID) {
  if (UIHandler_LoadingPopup* loading = Loading()) loading->ShowLoadingPopup_Small();
  co_await eng::NextFrame();
  // The advertising service starts here on the phones; the desktop has none.
  co_await eng::NextFrame();
  if (PlatformManager* platform = Platform()) platform->m_platformUserID = platformID;
  if (UIScene_Login* screen = GetLoginUI()) screen->SetStatus(Txt("Login_Connecting"));
  Channel_Sender* sender = Channel_Sender::Get();
  if (!sender || !sender->ConnectChannel_REQ()) {
    // The order matters: InitPC clears the status line, so the offer with its error text must come
    // second or the reason would be wiped at once.
    OfferDesktopLogin();
    if (UIScene_Login* screen = GetLoginUI()) screen->ShowOfflineOffer(Txt("Server_Socket_Error"));
    co_return;
  }
  const PlatformManager* platform = Platform();
  if (platform && platform->GetFriendPlatformType() == PLATFORM_LOGINTYPE::FACEBOOK) {
    // The friends list reads the social network; the channel login does not wait for it.
    m_waittingFBLoginResult = true;
    // The flag is raised before the call, so an answer that comes immediately still clears it.
    // Success and failure both end the wait.
    FacebookManager::LoginSocial_FaceBook([this, scene = SceneHandle()](bool) {
      if (scene.Get()) m_waittingFBLoginResult = false;
    });
    // Limits the wait to 3 s: begun at 50.0, it ends with the answer or in the first frame at 53.0
    // or later.
    const float start = eng::Time::time();
    while (m_waittingFBLoginResult && eng::Time::time() - start < kSocialLoginWaitSeconds) co_await eng::NextFrame();
  }
}

// ---- The scene's states ------------------------------------------------------------------------

namespace LoginStates {

void PrepareLocalUser() {
  if (TableLoaderManager* tables = TableLoaderManager::Get()) tables->LoadAllTables();  // once per run
  if (OptionManager* options = OptionManager::Get()) options->Initialize();
  // An empty nickname is the sign of a user without a profile; a profile that has a name is left
  // untouched.
  if (MainUserDataInfo* user = MainUserDataInfo::Get(); user && user->m_basicInfo.szNickname.empty()) {
    user->m_basicInfo.szNickname = "Guest";
    user->m_basicInfo.bAvatarIcon = 1;
    user->m_basicInfo.iLevel = 1;
    // The level is kept in two places, here and in the basic profile, and both must be set
    // together.
    user->m_level = 1;
  }
}

// StartOffline comes first; LoginState::EnterState later asks the keeper about it to discard this
// local profile before a real sign-in.
void PlayOffline() {
  if (ConnectionKeeper* keeper = ConnectionKeeper::Get()) keeper->StartOffline();
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) {
    if (const std::optional<USER_BASIC_INFO> saved = LastProfile::Load()) {
      user->m_basicInfo = *saved;
      user->m_level = saved->iLevel;
    }
  }
  // Called after the saved profile is copied, so the guest values fill in only when no nickname
  // came with it.
  PrepareLocalUser();
  // A failed connection attempt may have left the small popup open, so both kinds are closed
  // before the lobby appears.
  if (UIHandler_LoadingPopup* loading = Loading()) {
    loading->CloseLoadingPopup();
    loading->CloseLoadingPopup_Small();
  }
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

// Each state sits at the index of its LOGINSTATE value, which is how the scene looks it up. The
// owning scene is not set here; until SetScene is called the states have no scene to switch or to
// run routines on.
LoginStateArray MakeDefault() {
  LoginStateArray states;
  states[static_cast<std::size_t>(LOGINSTATE::LOGO)] = std::make_unique<LogoState>();
  states[static_cast<std::size_t>(LOGINSTATE::PATCH)] = std::make_unique<PatchState>();
  states[static_cast<std::size_t>(LOGINSTATE::LOGIN)] = std::make_unique<LoginState>();
  return states;
}

}  // namespace LoginStates
