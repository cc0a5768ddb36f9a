#include "app/shell/connection_keeper.h"

#include <algorithm>
#include <utility>

#include "app/friends/friend_manager.h"
#include "app/lobby/scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/popup_root.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "app/scene/ui_scene_login.h"
#include "app/stage/scene_stage.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "match/ingame_manager.h"
#include "net/channel_sender.h"
#include "net/net_reconnect.h"
#include "net/network_handler.h"
#include "net/server_info.h"
#include "net/tcp_socket.h"
#include "net/wire/close_notice.h"
#include "ui/art/palette.h"
#include "ui/button.h"
#include "ui/label.h"
#include "util/debug_util.h"

namespace {

constexpr int kOverlayDepth = AppView::kLoadingDepth + 100;  // above the loading overlays it replaces
constexpr float kLandDelay = 0.25f;  // the pushes behind the login reply (coins, the rejoin) arrive meanwhile

const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

float Now() { return eng::Time::time(); }

}  // namespace

float ConnectionKeeper::RetryDelay(int attempt) {
  if (attempt < 0) attempt = 0;
  if (attempt >= 5) return 30.0f;
  return static_cast<float>(1 << attempt);  // 1, 2, 4, 8, 16
}

std::string ConnectionKeeper::RefusalTextKey(int closeCode, int16_t serverNotice) {
  switch (serverNotice) {
    case wire::close_notice::kSignedInElsewhere:
      return "Net_SignedInElsewhere";
    case wire::close_notice::kMaintenance:
      return "Net_Maintenance";
    case wire::close_notice::kProtocolFault:
      return "Net_ProtocolFault";
    default:
      break;
  }
  // The client itself closed a stream it could not read: connecting again would only repeat it.
  switch (static_cast<SOCKET_ERROR>(closeCode)) {
    case SOCKET_ERROR::receive_head_size_wrong:
    case SOCKET_ERROR::packet_id_invalid:
    case SOCKET_ERROR::packet_parsing_error:
    case SOCKET_ERROR::message_wrong_for_state:
      return "Net_ProtocolFault";
    default:
      return {};
  }
}

bool ConnectionKeeper::InOnlineMatch() {
  Scene_Stage* stage = Scene_Stage::Current();
  const IngameManager* match = stage ? stage->match() : nullptr;
  return match && !match->isLocalPlay();
}

bool ConnectionKeeper::OverlayShown() const {
  const eng::GameObject* overlay = m_overlay.Get();
  return overlay && overlay->activeSelf();
}

bool ConnectionKeeper::OnSignedIn() {
  const bool again = m_phase == Phase::SigningIn;
  m_signedInOnce = true;
  m_startedOffline = false;
  if (!again) {
    m_phase = Phase::Idle;
    return false;
  }
  m_landAt = Now() + kLandDelay;
  return true;
}

void ConnectionKeeper::OnConnectionLost(int closeCode, int16_t serverNotice) {
  ClearPendingUi();
  if (!m_signedInOnce) {
    // Lost during the login: the login screen offers to try again or to play offline.
    if (Scene_Login* login = SceneControlManager::Get()->CurrentSceneAs<Scene_Login>()) {
      if (UIScene_Login* screen = login->m_loginUI.Get()) screen->ShowOfflineOffer(Txt("Server_Socket_Error"));
    }
    return;
  }
  const std::string refusal = RefusalTextKey(closeCode, serverNotice);
  if (Moving() && m_phase == Phase::SigningIn) {
    // The other channel dropped or refused the move (whatever its reason): back to the player's own.
    ScheduleNext();
    return;
  }
  if (!refusal.empty()) {
    DebugUtil::Warning("[ConnectionKeeper] closed on purpose (code {0}, notice {1}): not connecting again", closeCode,
                       serverNotice);
    if (Moving()) MoveFailed();  // the channel being left closed first: the move ends with it
    m_phase = Phase::Refused;
    m_landAt = -1.0f;
    HideOverlay();
    // The player reads why; an online match is left for the lobby, where everything offline works.
    if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) {
      box->SetConfirmBox(Txt("Net_Disconnected"), Txt(refusal), [] {
        if (InOnlineMatch()) SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
      });
    }
    return;
  }
  if (m_phase == Phase::SigningIn) {
    // The new connection went too: the next attempt after the next wait.
    ScheduleNext();
    return;
  }
  if (Reconnecting()) return;
  DebugUtil::Warning("[ConnectionKeeper] connection lost (code {0}): reconnecting", closeCode);
  m_attempt = 0;
  m_lostAt = Now();
  m_landAt = -1.0f;
  m_overlayDismissed = false;
  m_phase = Phase::Waiting;
  m_nextAttemptAt = m_lostAt + RetryDelay(0);
  ShowOverlay(false);
}

void ConnectionKeeper::TryAgain() {
  if (!m_signedInOnce) return;
  if (NetworkHandler* network = NetworkHandler::Get(); network && network->IsAvailableChannelSocket()) return;
  m_attempt = 0;
  m_lostAt = Now();
  m_overlayDismissed = false;
  m_phase = Phase::Waiting;
  m_nextAttemptAt = Now();
  ShowOverlay(false);
}

void ConnectionKeeper::PlayOffline() {
  m_overlayDismissed = true;
  HideOverlay();
  if (InOnlineMatch()) SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

bool ConnectionKeeper::MoveChannel(std::function<void()> arrived, std::function<void()> failed) {
  NetworkHandler* network = NetworkHandler::Get();
  if (!m_signedInOnce || m_phase != Phase::Idle || m_landAt >= 0.0f || Moving() || !network ||
      !network->IsAvailableChannelSocket()) {
    return false;
  }
  DebugUtil::Log("[ConnectionKeeper] moving to another channel");
  m_moveArrived = std::move(arrived);
  m_moveFailed = std::move(failed);
  // The attempt (and the close of this connection) waits for the next Update: the move is asked
  // for from inside this connection's packet handling.
  m_attempt = 0;
  m_lostAt = Now();
  m_overlayDismissed = false;
  m_phase = Phase::Waiting;
  m_nextAttemptAt = Now();
  ShowOverlay(false, true);
  return true;
}

void ConnectionKeeper::MoveFailed() {
  DebugUtil::Warning("[ConnectionKeeper] the other channel could not be reached: back to this run's channel");
  m_moveArrived = nullptr;
  if (auto failed = std::exchange(m_moveFailed, nullptr)) failed();
}

void ConnectionKeeper::ScheduleNext() {
  if (Moving()) {
    // One try at the other channel; then back to the channel the player came from, at once.
    MoveFailed();
    m_phase = Phase::Waiting;
    m_nextAttemptAt = Now();
    ShowOverlay(false);
    return;
  }
  ++m_attempt;
  if (Now() - m_lostAt >= kGiveUpSeconds) {
    DebugUtil::Warning("[ConnectionKeeper] no connection for {0} s: giving up until the player asks", kGiveUpSeconds);
    m_phase = Phase::GaveUp;
    // A friend room's channel that stays away: "Try again" goes to the player's configured channel.
    if (NetworkHandler* network = NetworkHandler::Get()) {
      if (ServerInfo* servers = network->ConnectServerInfo()) servers->RestoreSelection(std::nullopt);
    }
    if (!m_overlayDismissed) ShowOverlay(true);
    return;
  }
  m_phase = Phase::Waiting;
  m_nextAttemptAt = Now() + RetryDelay(m_attempt);
}

void ConnectionKeeper::Attempt() {
  NetworkHandler* network = NetworkHandler::Get();
  Channel_Sender* sender = Channel_Sender::Get();
  if (!network || !sender) {
    ScheduleNext();
    return;
  }
  DebugUtil::Log("[ConnectionKeeper] attempt {0}", m_attempt + 1);
  if (Moving()) network->Close_Socket();  // the connection to the channel being left
  network->Initialize();
  if (!sender->ConnectChannel_REQ(false)) {
    ScheduleNext();
    return;
  }
  // The key exchange answers with the login, whose reply comes back through OnSignedIn.
  m_phase = Phase::SigningIn;
  m_signInStartedAt = Now();
}

void ConnectionKeeper::Land() {
  m_landAt = -1.0f;
  m_phase = Phase::Idle;
  m_attempt = 0;
  HideOverlay();
  ClearPendingUi();
  MainUserDataInfo* user = MainUserDataInfo::Get();
  // The next lobby asks for fresh counters and friends again.
  if (user) user->receiveLobbyInfo = false;
  if (FriendManager* friends = FriendManager::Get()) friends->receivedFriendInfo = false;
  SceneControlManager* scenes = SceneControlManager::Get();
  if (InOnlineMatch()) {
    // Still seated: the server's board takes the player back into the match; otherwise the match
    // ended meanwhile and the lobby shows what it left.
    if (user && user->CheckRejoin()) return;
    scenes->ChangeScene(SCENE_TYPE::Scene_Lobby);
    return;
  }
  if (Scene_Lobby* lobby = scenes->CurrentSceneAs<Scene_Lobby>()) lobby->state = Scene_Lobby::STATE::FIRST;
  m_moveFailed = nullptr;
  if (auto arrived = std::exchange(m_moveArrived, nullptr)) arrived();
}

void ConnectionKeeper::ClearPendingUi() {
  if (UIHandler_LoadingPopup* loading = UIHandler_LoadingPopup::Get()) {
    loading->CloseLoadingPopup();
    loading->CloseLoadingPopup_Small();
  }
  // Popups that wait for the server: their room is gone with the connection.
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    popups->ClosePopup(POPUP_TYPE::MATCHING_MULTIPLAYER);
    popups->ClosePopup(POPUP_TYPE::FRIENDGAME_STEP_02);
  }
}

void ConnectionKeeper::Update() {
  const float now = Now();
  if (m_landAt >= 0.0f) {
    if (now >= m_landAt) Land();
    return;
  }
  switch (m_phase) {
    case Phase::Waiting:
      if (now >= m_nextAttemptAt) Attempt();
      break;
    case Phase::SigningIn:
      if (now - m_signInStartedAt > kSignInSeconds) {
        DebugUtil::Warning("[ConnectionKeeper] the login did not answer in {0} s", kSignInSeconds);
        if (NetworkHandler* network = NetworkHandler::Get()) network->Close_Socket();
        ScheduleNext();
      }
      break;
    default:
      break;
  }
}

// --- the overlay ------------------------------------------------------------------------------------

void ConnectionKeeper::EnsureOverlay() {
  if (m_overlay.Get()) return;
  eng::GameObject* root = PopupRoot::Ensure();
  eng::GameObject* object = AppView::Child(root, "ReconnectOverlay", AppView::kScreenCenter, kOverlayDepth);
  ui::Box* dim = AppView::AddBox(object, "Dim", {}, {AppView::kScreenW, AppView::kScreenH},
                                 Color{0.02f, 0.02f, 0.1f, 0.55f}, 0.0f);
  dim->gameObject()->AddComponent<eng::TapTarget>()->rect = eng::Rect::Centered(AppView::kScreenW, AppView::kScreenH);
  ui::Box* card = AppView::AddBox(object, "Card", {}, {600.0f, 400.0f}, Color{1.0f, 1.0f, 1.0f, 0.97f}, 30.0f);
  card->shadowColor = ui::art::palette::kShadow;
  card->gameObject()->depth = 1;
  ui::Label* title = AppView::AddLabel(object, "Title", {0.0f, -120.0f}, {540.0f, 60.0f}, Txt("Net_ConnectionLost"),
                                       36.0f, ui::art::palette::kInk, true);
  title->overflow = ui::Label::Overflow::Shrink;
  title->gameObject()->depth = 2;
  ui::Label* message = AppView::AddLabel(object, "Message", {0.0f, -30.0f}, {520.0f, 110.0f}, "", 28.0f,
                                         ui::art::palette::kInkSoft);
  message->overflow = ui::Label::Overflow::Wrap;
  message->gameObject()->depth = 2;
  ui::Button* offline = AppView::AddButton(object, "Btn_ReconnectOffline", {-140.0f, 120.0f}, {250.0f, 84.0f},
                                           Txt("Net_PlayOffline"), ui::ButtonStyle::Blue, 28.0f);
  offline->gameObject()->depth = 2;
  ui::Button* retry = AppView::AddButton(object, "Btn_ReconnectRetry", {140.0f, 120.0f}, {250.0f, 84.0f},
                                         Txt("Net_TryAgain"), ui::ButtonStyle::Green, 28.0f);
  retry->gameObject()->depth = 2;
  const eng::Handle<ConnectionKeeper> self = eng::HandleOf(this);
  offline->AddOnClick([self] {
    if (ConnectionKeeper* keeper = self.Get()) keeper->PlayOffline();
  });
  retry->AddOnClick([self] {
    if (ConnectionKeeper* keeper = self.Get()) keeper->TryAgain();
  });
  m_overlay = object->handle();
  m_title = eng::HandleOf(title);
  m_message = eng::HandleOf(message);
  m_retryButton = retry->gameObject()->handle();
  m_offlineButton = offline->gameObject()->handle();
  object->SetActive(false);
}

void ConnectionKeeper::ShowOverlay(bool failed, bool moving) {
  EnsureOverlay();
  ClearPendingUi();
  const std::string_view titleKey = moving   ? LocKey("Net_MovingTitle")
                                    : failed ? LocKey("Net_ReconnectFailedTitle")
                                             : LocKey("Net_ConnectionLost");
  const std::string_view messageKey = moving   ? LocKey("Net_MovingToRoom")
                                      : failed ? LocKey("Net_ReconnectFailed")
                                               : LocKey("Net_ReconnectWait");
  if (ui::Label* title = m_title.Get()) title->SetText(Txt(titleKey));
  if (ui::Label* message = m_message.Get()) message->SetText(Txt(messageKey));
  Util::SetActiveObject(m_retryButton.Get(), failed);
  // A move takes a few seconds at most (one connect, one sign-in): nothing to choose meanwhile.
  Util::SetActiveObject(m_offlineButton.Get(), !moving);
  // Alone, "Play offline" stands in the middle; beside "Try again" on the left.
  if (eng::GameObject* offline = m_offlineButton.Get()) offline->localPosition.x = failed ? -140.0f : 0.0f;
  Util::SetActiveObject(m_overlay.Get(), true);
}

void ConnectionKeeper::HideOverlay() { Util::SetActiveObject(m_overlay.Get(), false); }
