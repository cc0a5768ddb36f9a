#include "app/lobby/scene_lobby.h"

#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/shell/application_manager.h"
#include "app/shell/store_links.h"
#include "data/platform_manager.h"
#include "data/sound_manager.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"

namespace {
void Open(POPUP_TYPE type) {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(type);
}
}  // namespace

void Scene_Lobby::EnterScene() {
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
  if (state != STATE::FIRST) return;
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
  // The buddy list, invitation banners and rejoining a running online match join with their flows.
  state = STATE::WAIT_NEXT;
}

void Scene_Lobby::OnClick_GameExit() {
  if (ApplicationManager* app = ApplicationManager::Get()) app->RequestExitPopup();
}
void Scene_Lobby::OnClick_FriendsInfo() { Open(POPUP_TYPE::FRIENDS_INFO); }
void Scene_Lobby::OnClick_EditProfile() { Open(POPUP_TYPE::STATISTICS); }
void Scene_Lobby::OnClick_PlayAI() { Open(POPUP_TYPE::AI_STEP); }
void Scene_Lobby::OnClick_PlayLocal() { Open(POPUP_TYPE::SETPLAYER_LOCAL); }
void Scene_Lobby::OnClick_PlayOnline() { Open(POPUP_TYPE::MATCHING_MULTIMODE); }
void Scene_Lobby::OnClick_PlayFriend() { Open(POPUP_TYPE::FRIENDGAME_STEP_01); }
void Scene_Lobby::OnClick_EquipShop() { Open(POPUP_TYPE::EQUIPSHOP); }
void Scene_Lobby::OnClick_EquipInven() { Open(POPUP_TYPE::EQUIPINVENTORY); }
void Scene_Lobby::OnClick_Store() { Open(POPUP_TYPE::STORE); }
// The store's page switch joins with the store popup; without it these open nothing.
void Scene_Lobby::OnClick_CrystalShop() { Open(POPUP_TYPE::STORE); }
void Scene_Lobby::OnClick_CoinShop() { Open(POPUP_TYPE::STORE); }
void Scene_Lobby::OnClick_Setting() { Open(POPUP_TYPE::OPTION); }

void Scene_Lobby::ShowSpinboard() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (user && user->m_spinEnableCount > 0) Open(POPUP_TYPE::SPIN);
}

void Scene_Lobby::GotoVote() {
  const PlatformManager* platform = PlatformManager::Get();
  const bool android = platform && platform->m_platformType == PLATFORMTYPE::ANDROID;
  // Android: the store page with all reviews shown; elsewhere the other platform's store page.
  StoreLinks::Open(android ? StoreLinks::ReviewPage() : StoreLinks::OtherStorePage());
}

void Scene_Lobby::GotoFacebookPage() { StoreLinks::Open(StoreLinks::SocialPage()); }
