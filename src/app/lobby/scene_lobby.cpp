#include "app/lobby/scene_lobby.h"

#include "app/economy/economy_popups.h"
#include "app/friends/friend_manager.h"
#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/application_manager.h"
#include "app/shell/connection_keeper.h"
#include "app/shell/store_links.h"
#include "app/shell/stored_data_notice.h"
#include "data/platform_manager.h"
#include "data/localize_manager.h"
#include "data/sound_manager.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"
#include "platform/ad_manager.h"
#include "util/string_util.h"

namespace {
// Opens the popup of a lobby button; a screen that is not in this build yet says so in a short
// notice instead (`featureKey` names the button's text), and the notice goes once the screen exists.
void Open(POPUP_TYPE type, const char* featureKey) {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (popups && popups->OpenPopup(type)) return;
  Scene_Lobby::ShowComingSoon(featureKey);
}
}  // namespace

bool Scene_Lobby::RequireConnection() {
  const ConnectionKeeper* keeper = ConnectionKeeper::Get();
  if (!keeper || !keeper->Offline()) return true;
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!box || !texts) return false;
  box->SetMessageBox(
      texts->GetTXT("Net_OfflineTitle"), texts->GetTXT("Net_NeedsConnection"),
      [] {
        ConnectionKeeper* k = ConnectionKeeper::Get();
        // Signed in earlier in this run: connect and sign in again in place. Never signed in (the
        // servers were out of reach at the start): the login runs again, configuration check first.
        if (k && k->WasSignedIn()) {
          k->TryAgain();
        } else {
          SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
        }
      },
      nullptr);
  return false;
}

void Scene_Lobby::ShowComingSoon(const char* featureKey) {
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!box || !texts) return;
  box->SetConfirmBox(texts->GetTXT("Lobby_ComingSoon"),
                     StringUtil::Format(texts->GetTXT("Lobby_ComingSoonBody"), texts->GetTXT(featureKey)), nullptr);
}

void Scene_Lobby::EnterScene() {
  // A settings file that could not be read was kept aside; the user hears of it here, once.
  StoredDataNotice::ShowIfNeeded();
  if (SoundManager* sound = SoundManager::Get()) {
    sound->PlayBGM(BGM_TYPE::LOBBY);
    m_musicPlaying = true;
  }
}

void Scene_Lobby::ExitScene() { StopMusic(); }

// A scene change that bypasses ExitScene still stops the music.
void Scene_Lobby::OnDestroy() { StopMusic(); }

void Scene_Lobby::StopMusic() {
  if (!m_musicPlaying) return;
  m_musicPlaying = false;
  if (SoundManager* sound = SoundManager::Get()) sound->StopBGM(BGM_TYPE::LOBBY);
}

void Scene_Lobby::Update() {
  if (state != STATE::FIRST) {
    // An invitation that came while a popup covered the lobby shows once nothing covers it.
    if (FriendManager* friends = FriendManager::Get(); friends && friends->m_lastInviteInfo) friends->CheckInviteGameAlram();
    return;
  }
  // Lobby-enter and the accessory inventory go out once per run, while signed in to the channel.
  MainUserDataInfo* user = MainUserDataInfo::Get();
  NetworkHandler* network = NetworkHandler::Get();
  if (user && !user->receiveLobbyInfo && network && network->IsAvailableChannelSocket()) {
    if (Channel_Sender* sender = Channel_Sender::Get()) {
      sender->LOBBY_ENTER_REQ();
      sender->ACCESSORY_INVEN_REQ();
      user->receiveLobbyInfo = true;
    }
  }
  // The server still seats the user in an unfinished online match: ask for its board to re-enter it.
  if (user && network && network->IsAvailableChannelSocket()) user->CheckRejoin();
  // The friends list until one has arrived; then an invitation not shown yet, else a request.
  if (FriendManager* friends = FriendManager::Get()) {
    if (!friends->receivedFriendInfo && network && network->IsAvailableChannelSocket()) {
      if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_LIST_REQ();
    }
    if (!friends->CheckInviteGameAlram()) friends->CheckRequestBuddyAlram();
  }
  state = STATE::WAIT_NEXT;
}

void Scene_Lobby::OnClick_GameExit() {
  if (ApplicationManager* app = ApplicationManager::Get()) app->RequestExitPopup();
}
void Scene_Lobby::OnClick_FriendsInfo() { if (RequireConnection()) Open(POPUP_TYPE::FRIENDS_INFO, "Lobby_Friends"); }
void Scene_Lobby::OnClick_EditProfile() { Open(POPUP_TYPE::STATISTICS, "Lobby_Profile"); }
void Scene_Lobby::OnClick_PlayAI() { Open(POPUP_TYPE::AI_STEP, "Lobby_PlayComputer"); }
void Scene_Lobby::OnClick_PlayLocal() { Open(POPUP_TYPE::SETPLAYER_LOCAL, "Lobby_PlayLocal"); }
void Scene_Lobby::OnClick_PlayOnline() { if (RequireConnection()) Open(POPUP_TYPE::MATCHING_MULTIMODE, "Lobby_PlayOnline"); }
void Scene_Lobby::OnClick_PlayFriend() { if (RequireConnection()) Open(POPUP_TYPE::FRIENDGAME_STEP_01, "Lobby_PlayFriend"); }
void Scene_Lobby::OnClick_Achievements() { Open(POPUP_TYPE::ACHIEVEMENTS, "Lobby_Achievements"); }
void Scene_Lobby::OnClick_EquipShop() { if (RequireConnection()) Open(POPUP_TYPE::EQUIPSHOP, "Lobby_EquipShop"); }
void Scene_Lobby::OnClick_EquipInven() { if (RequireConnection()) Open(POPUP_TYPE::EQUIPINVENTORY, "Lobby_Inventory"); }
void Scene_Lobby::OnClick_Store() { if (RequireConnection()) Open(POPUP_TYPE::STORE, "Lobby_Store"); }
// The store opens on the page of the currency tapped.
void Scene_Lobby::OnClick_CrystalShop() {
  if (!RequireConnection()) return;
  Open(POPUP_TYPE::STORE, "Lobby_Store");
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    if (auto* store = popups->GetPopupAs<UIPopup_Store>(POPUP_TYPE::STORE)) store->OnClick_Crystal();
  }
}
void Scene_Lobby::OnClick_CoinShop() {
  if (!RequireConnection()) return;
  Open(POPUP_TYPE::STORE, "Lobby_Store");
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    if (auto* store = popups->GetPopupAs<UIPopup_Store>(POPUP_TYPE::STORE)) store->OnClick_Coins();
  }
}
void Scene_Lobby::OnClick_Setting() { Open(POPUP_TYPE::OPTION, "Option_Title"); }

void Scene_Lobby::ShowSpinboard() {
  if (!RequireConnection()) return;
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Without free spins the wheel does not open.
  if (user && user->m_spinEnableCount > 0) Open(POPUP_TYPE::SPIN, "Lobby_SpinWheel");
}

void Scene_Lobby::OnClick_RewardVideo() {
  if (!RequireConnection()) return;
  if (AdManager_Reward* ads = AdManager_Reward::Get()) ads->ShowVideo(RewardVideoMsg::REWARDVIDEOTYPE::REWARD_VIDEO_COIN);
}

void Scene_Lobby::GotoVote() {
  const PlatformManager* platform = PlatformManager::Get();
  const bool android = platform && platform->m_platformType == PLATFORMTYPE::ANDROID;
  // Android: the store page with all reviews shown; elsewhere the other platform's store page.
  StoreLinks::Open(android ? StoreLinks::ReviewPage() : StoreLinks::OtherStorePage());
}

void Scene_Lobby::GotoFacebookPage() { StoreLinks::Open(StoreLinks::SocialPage()); }
