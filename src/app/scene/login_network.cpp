/*
 * Connects the network layer to the rest of the application. EnsureObjects creates the
 * configuration and the network object when they are absent, and WireNetworkManager then gives the
 * network components their callbacks. Two adapters that live for the whole run receive those
 * calls: one passes loading screens and message boxes to the popups, the other applies account
 * replies to the user data, the room, the match and the scenes. Both look up their targets at each
 * call. Endpoint overrides are read during creation, so they have to be set before EnsureObjects.
 */
#include "app/scene/login_network.h"

#include "app/economy/economy_shell.h"
#include "app/matchmaking/room_shell.h"
#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/application_manager.h"
#include "app/shell/connection_keeper.h"
#include "app/shell/last_profile.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/player_ui.h"
#include "app/stage/scene_stage.h"
#include "data/config_manager.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "economy/equip_item_manager.h"
#include "engine/game_object.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/account_shell.h"
#include "net/channel_receiver.h"
#include "net/channel_sender.h"
#include "net/net_reconnect.h"
#include "net/network_handler.h"
#include "net/server_info.h"
#include "platform/sign_in_services.h"
#include "util/constants.h"

namespace {

// A static inside the function is made on first use, so the overrides can be set at any point of
// start-up without depending on the order of globals.
LoginNetwork::Endpoints& Overrides() {
  static LoginNetwork::Endpoints endpoints;
  return endpoints;
}

// The popup framework as the network layer sees it. Looked up on every use: the popup root may be
// rebuilt.
class PopupAdapter final : public ILoadingOverlay, public IMessageBox {
 public:
  void ShowLoadingPopup() override {
    if (auto* l = UIHandler_LoadingPopup::Get()) l->ShowLoadingPopup();
  }
  void CloseLoadingPopup() override {
    if (auto* l = UIHandler_LoadingPopup::Get()) l->CloseLoadingPopup();
  }
  void ShowLoadingPopup_Small() override {
    if (auto* l = UIHandler_LoadingPopup::Get()) l->ShowLoadingPopup_Small();
  }
  void CloseLoadingPopup_Small() override {
    if (auto* l = UIHandler_LoadingPopup::Get()) l->CloseLoadingPopup_Small();
  }
  void SetConfirmBox(const std::string& title, const std::string& message, std::function<void()> confirmEvent) override {
    if (auto* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(title, message, std::move(confirmEvent));
  }
};

// In a match, the user's own player panel shows the new amounts.
void SetMatchPanelMoney(std::int32_t uid, std::int32_t gameMoney, std::int32_t cash) {
  Scene_Stage* stage = Scene_Stage::Current();
  IngameManager* match = stage ? stage->match() : nullptr;
  IngameUIHandler* view = stage ? stage->uiHandler.Get() : nullptr;
  // Outside a match, or before its view or player controller exists, there is no panel to change.
  if (!match || !view || !match->playerController) return;
  const auto& players = match->playerController->playerList;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (!players[i] || players[i]->userId != uid) continue;
    PlayerUI* panel = nullptr;
    if (match->isLocalPlay()) {
      // A panel is found by the player's position in playerList, so both panel lists must keep
      // that order. The bounds check covers a list shorter than the number of players.
      if (i < view->localUiList.size()) panel = view->localUiList[i].Get();
    } else if (i < view->onlineUiList.size()) {
      panel = view->onlineUiList[i].Get();
    }
    if (panel && panel->targetPlayer) {
      // The amounts are written to the panel's player first, because UpdateUI takes no values of
      // its own.
      panel->targetPlayer->gameMoney = gameMoney;
      panel->targetPlayer->cash = cash;
      panel->UpdateUI();
    }
    return;
  }
}

// The reactions' effects in the shell.
class ShellAccount final : public IAccountShell {
 public:
  void ApplicationQuit() override {
    if (ApplicationManager* app = ApplicationManager::Get()) app->ApplicationQuit();
  }
  void SetBasicInfo(const USER_BASIC_INFO& info) override {
    // Replaces the whole record held for the user, then stores the same record as the last
    // profile, even when there is no user object.
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->m_basicInfo = info;
    LastProfile::Save(info);
  }
  // OnSignedIn decides: when it answers true it has taken over and no scene is loaded here. The
  // lobby follows when it answers false or there is no keeper.
  void EnterLobby() override {
    // Signed in again after a lost connection: the player goes back to where they were instead.
    if (ConnectionKeeper* keeper = ConnectionKeeper::Get(); keeper && keeper->OnSignedIn()) return;
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  }
  void OpenProfilePopup() override {
    if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::SET_PROFILE);
  }
  void CloseProfilePopup() override {
    if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(POPUP_TYPE::SET_PROFILE);
  }
  void UserPhotoComplete() override {
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->UserPhotoComplete();
  }
  void SetUserGameInfo(const SC_USER_GAME_INFO& info) override {
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->SetUserGameInfo(info);
  }
  void SetMoney(std::int32_t gameMoney, std::int32_t cash) override {
    MainUserDataInfo* user = MainUserDataInfo::Get();
    if (!user) return;
    // Set before the profile is saved and before the copies below are updated. The same amounts
    // are held in several places, and one that is left out would go on showing the old money.
    user->SetAssetInfo(gameMoney, cash);
    LastProfile::Save(user->m_basicInfo);
    // The room list holds its own copies of the records, so the user's entry is changed in place
    // through the reference. Outside a room no entry matches and nothing happens.
    for (USER_INFO_RECORD& player : RoomManager::Get()->m_lstPlayers) {
      if (player.iUid != user->m_basicInfo.iUid) continue;
      player.iGameMoney = gameMoney;
      player.iCash = cash;
      break;
    }
    SetMatchPanelMoney(user->m_basicInfo.iUid, gameMoney, cash);
  }
  void SetLobbyInfo(const SC_LOBBY_ENTER_RES& info) override {
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->SetLobbyInfo(info);
    EquipItemManger::Get()->SetEquipData(info.iEquipHead, info.iEquipFace, info.iEquipNeck);
  }
  void OpenDailyBonus(std::int16_t day, std::int32_t coin, std::int32_t nextCoin) override {
    EconomyShell::OpenDailyBonus(day, coin, nextCoin);
  }
  void ReLogin() override {
    // Both sign-ins are ended and the flag is set before the scene changes, so the login scene
    // starts with no session and can see that a new login was asked for.
    SocialServiceManager::Get().LogOut();
    FacebookManager::Logout();
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->isReLoginReq = true;
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
  }
};

// One adapter for the whole run, so the pointers given to the network layer stay valid; it keeps
// no state of its own.
PopupAdapter& Popups() {
  static PopupAdapter adapter;
  return adapter;
}

ShellAccount& Account() {
  static ShellAccount account;
  return account;
}

void WireNetworkManager(eng::GameObject& object) {
  // This has to come first: the components fetched below are used without a null check, so each
  // must already be on the object.
  net::AddNetworkManager(object);
  ConnectionKeeper* keeper = object.AddComponent<ConnectionKeeper>();
  const eng::Handle<ConnectionKeeper> keeperHandle = eng::HandleOf(keeper);
  // The handler holds a handle, not the pointer, so a loss reported after the keeper is destroyed
  // does nothing.
  object.GetComponent<NetReconnect>()->SetLostHandler([keeperHandle](int closeCode, int16_t notice) {
    if (ConnectionKeeper* k = keeperHandle.Get()) k->OnConnectionLost(closeCode, notice);
  });
  ServerInfo* servers = object.GetComponent<ServerInfo>();
  ChannelInfo channel;
  channel.serverName = LoginNetwork::kChannelName;
  channel.serverid = 1;
  channel.ip = "127.0.0.1";
  // An override counts only when it is above 0; with 0 the standard port is used. It is read once,
  // so a later override does not change this channel.
  channel.port = Overrides().channelPort > 0 ? Overrides().channelPort : LoginNetwork::kChannelPort;
  channel.active = true;
  servers->m_selectServerType = SERVERTYPE::Dev;
  servers->list_channelinfo = {channel};
  // Asked for at the time of use, so a configuration that arrives after this wiring is still
  // picked up. Without one the host is an empty string.
  servers->SetChannelServerHostSource([] {
    const ConfigManager* config = ConfigManager::Get();
    return config ? config->mCDNData.ChannelServer : std::string();
  });
  // The game's channels as the remote configuration lists them: where a friend room on another
  // channel is reached.
  servers->SetServedChannelsSource([] {
    // Built anew on each call from the current configuration; with none loaded the list is empty.
    std::vector<ChannelInfo> channels;
    if (const ConfigManager* config = ConfigManager::Get()) {
      for (const ConfigChannel& c : config->mCDNData.ChannelList) {
        channels.push_back({c.serverName, c.serverid, c.ip, c.port, c.active});
      }
    }
    return channels;
  });
  object.GetComponent<NetworkHandler>()->SetUi(NetUi{
      // The adapter has two interfaces as bases, so each getter converts it to the one that is
      // wanted.
      [] { return static_cast<ILoadingOverlay*>(&Popups()); },
      [] { return static_cast<IMessageBox*>(&Popups()); },
      [](std::string_view key) { return LocalizeManager::Get()->GetTXT(key); },
  });
  Channel_Sender* sender = object.GetComponent<Channel_Sender>();
  // The identity is read when it is needed, not now, since the player may sign in with another
  // account later. Without a platform object the default identity is returned.
  sender->SetLoginIdentitySource([] {
    LoginIdentity identity;
    if (const PlatformManager* platform = PlatformManager::Get()) {
      identity.platformType = static_cast<std::uint8_t>(platform->GetLastLoginPlatformType());
      identity.platformUserId = platform->m_platformUserID;
    }
    return identity;
  });
  object.GetComponent<Channel_Receiver>()->SetAccountShell([] { return static_cast<IAccountShell*>(&Account()); });
  RoomShell::Install(*object.GetComponent<Channel_Receiver>());
  EconomyShell::WireReceiver(object);
}

}  // namespace

namespace LoginNetwork {

void SetEndpointOverrides(Endpoints endpoints) { Overrides() = std::move(endpoints); }
const Endpoints& EndpointOverrides() { return Overrides(); }

void EnsureObjects() {
  // Each part is created only when it is absent, so calling this again is harmless. The
  // configuration needs the application object and is skipped without it, but the network object
  // is still made.
  if (!ConfigManager::Get()) {
    if (ApplicationManager* app = ApplicationManager::Get()) {
      ConfigManager* config = app->gameObject()->AddComponent<ConfigManager>();
      config->LoadFromFile();
      // Applied after the file is loaded, so that the override replaces the address from the file
      // and not the other way round.
      if (config->mLocalData && !Overrides().configUrl.empty()) config->mLocalData->CdnUrl = Overrides().configUrl;
    }
  }
  if (!NetworkHandler::Get()) {
    eng::GameObject* object = eng::GameObject::Create("NetworkManager").Get();
    // Keeps the connection and its components alive through scene changes, such as the one from
    // login to lobby.
    object->DontDestroyOnLoad();
    WireNetworkManager(*object);
  }
}

}  // namespace LoginNetwork
