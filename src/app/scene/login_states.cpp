#include "app/scene/login_states.h"

#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "data/option_manager.h"
#include "data/tables/table_loader_manager.h"

namespace {

// Hands over to the next state as soon as it is entered.
class PassOnState : public ILoginState {
 public:
  explicit PassOnState(LOGINSTATE next) : m_next(next) {}
  void EnterState() override {
    if (m_sceneLogin) m_sceneLogin->SetState(m_next);
  }

 private:
  LOGINSTATE m_next;
};

class LocalLoginState : public ILoginState {
 public:
  void EnterState() override {
    LoginStates::PrepareLocalUser();
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  }
};

}  // namespace

namespace LoginStates {

void PrepareLocalUser() {
  if (TableLoaderManager* tables = TableLoaderManager::Get()) tables->LoadAllTables();  // once per run
  if (OptionManager* options = OptionManager::Get()) options->Initialize();
  if (MainUserDataInfo* user = MainUserDataInfo::Get(); user && user->m_basicInfo.szNickname.empty()) {
    user->m_basicInfo.szNickname = "Guest";
    user->m_basicInfo.bAvatarIcon = 1;
    user->m_basicInfo.iLevel = 1;
    user->m_level = 1;
  }
}

LoginStateArray MakeDefault() {
  LoginStateArray states;
  states[static_cast<std::size_t>(LOGINSTATE::LOGO)] = std::make_unique<PassOnState>(LOGINSTATE::PATCH);
  states[static_cast<std::size_t>(LOGINSTATE::PATCH)] = std::make_unique<PassOnState>(LOGINSTATE::LOGIN);
  states[static_cast<std::size_t>(LOGINSTATE::LOGIN)] = std::make_unique<LocalLoginState>();
  return states;
}

}  // namespace LoginStates
