#include "app/room/main_user_data_info.h"

#include <algorithm>
#include <string>

#include "app/scene/scene_control_manager.h"
#include "app/scene/ui_scene.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "util/constants.h"

namespace {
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
}

void MainUserDataInfo::Start() { m_basicInfo.szNationCode = std::string(StringConst::UN); }

void MainUserDataInfo::Update() {
  const float dt = eng::Time::deltaTime();
  for (float* timer : {&m_spinNextWaitSec, &m_spinAdsNextWaitSec, &m_adsCrystalNextWaitSec, &m_adsNextWaitSec}) {
    *timer = std::max(0.0f, *timer - dt);
  }
}
