/*
 * Keeps the signed-in user's data current: server replies are copied into plain fields, and the
 * views that show them are then marked dirty rather than redrawn here. The lobby screen is marked
 * only while the lobby is the current scene, whereas the statistics popup is told in whatever
 * scene is running. Between replies, the wait timers are counted down locally each frame.
 */
#include "app/room/main_user_data_info.h"

#include <algorithm>
#include <string>

#include "app/popup/ui_popup_handler.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/ui_scene.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "match/online/ingame_packet_manager.h"
#include "net/channel_sender.h"
#include "util/constants.h"

namespace {
// Null when there is no current scene or it is not the lobby, so callers must test the answer. The
// scene type is checked before the search, so another scene's screen is not marked.
IUIScene* LobbyScreen() {
  IBaseScene* scene = SceneControlManager::Get()->m_curScene();
  if (!scene || scene->GetSceneType() != SCENE_TYPE::Scene_Lobby) return nullptr;
  return eng::GameObject::FindObjectOfType<IUIScene>();
}
}  // namespace

USER_INFO_RECORD MainUserDataInfo::GetUserInfoRecord() const {
  USER_INFO_RECORD record;
  record.Parse(m_basicInfo);
  return record;
}

void MainUserDataInfo::SetAssetInfo(std::int32_t gameMoney, std::int32_t cash) {
  m_basicInfo.iGameMoney = gameMoney;
  m_basicInfo.iCash = cash;
  RefreshPlayerInfo();
}

void MainUserDataInfo::RefreshPlayerInfo() {
  if (IUIScene* lobby = LobbyScreen()) lobby->MarkPlayerInfoDirty();
}

void MainUserDataInfo::UserPhotoComplete() {
  if (IUIScene* lobby = LobbyScreen()) lobby->MarkProfileDirty();
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->UpdateDirtyInfo(POPUP_TYPE::STATISTICS);
}

// The popup is notified separately because RefreshPlayerInfo() reaches only the lobby screen.
void MainUserDataInfo::SetUserGameInfo(const SC_USER_GAME_INFO& info) {
  m_level = info.sLevel;
  m_exp = info.iExp;
  m_expMinThisLevel = info.iExpMinThisLevel;
  m_expMaxThisLevel = info.iExpMaxThisLevel;
  iWinCount = info.iWinCount;
  iLoseCount = info.iLoseCount;
  iWinCountAI = info.iWinCountAI;
  iLoseCountAI = info.iLoseCountAI;
  RefreshPlayerInfo();
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->UpdateDirtyInfo(POPUP_TYPE::STATISTICS);
}

void MainUserDataInfo::SetLobbyInfo(const SC_LOBBY_ENTER_RES& info) {
  m_maxBuddyCount = info.sMaxBuddiesCount;
  m_adsEnableCount = info.byAdsFreeCount;
  m_adsNextWaitSec = static_cast<float>(info.iAdsNextWaitSec);
  m_adsCrystalEnableCount = info.byAdsCrystalFreeCount;
  m_adsCrystalNextWaitSec = static_cast<float>(info.iAdsCrystalNextWaitSec);
  m_spinEnableCount = info.bySpinFreeCount;
  m_spinNextWaitSec = static_cast<float>(info.iSpinNextWaitSec);
  m_spinAdsEnableCount = info.bySpinAdsCount;
  m_spinAdsNextWaitSec = static_cast<float>(info.iSpinAdsNextWaitSec);
  m_equipHead = info.iEquipHead;
  m_equipFace = info.iEquipFace;
  m_equipNeck = info.iEquipNeck;
  RefreshPlayerInfo();
}

// Replaces whatever code is there, so a profile stored before Start runs would lose its country.
void MainUserDataInfo::Start() { m_basicInfo.szNationCode = std::string(StringConst::UN); }

void MainUserDataInfo::Update() {
  const float dt = eng::Time::deltaTime();
  // The clamp matters on the last frame: 0.01 s left and a frame of 0.02 s give 0, not -0.01. A
  // timer reaching 0 changes no free count here.
  for (float* timer : {&m_spinNextWaitSec, &m_spinAdsNextWaitSec, &m_adsCrystalNextWaitSec, &m_adsNextWaitSec}) {
    *timer = std::max(0.0f, *timer - dt);
  }
}

bool MainUserDataInfo::CheckRejoin() {
  if (rejoinInfo.iRoomNumber == 0) return false;
  // The sender is checked before the queue is told to ignore packets. Otherwise a missing sender
  // would leave the queue ignoring messages with no board requested.
  Channel_Sender* sender = Channel_Sender::Get();
  if (!sender) return false;
  // Until the board arrives every match message is dropped: the rebuilt board starts from it.
  IngamePacketManager::Get()->IgnorePacket();
  sender->ROOM_PLAY_INFO_ALL();
  return true;
}
