/*
 * Runs the login scene as a small state machine. Build creates the controller, its states and the
 * screen whose buttons call into the login state. Start launches a routine that picks the first
 * state, and Update then drives whichever state is active.
 */
#include "app/scene/scene_login.h"

#include "app/room/main_user_data_info.h"
#include "app/scene/login_network.h"
#include "app/scene/login_states.h"
#include "app/scene/ui_scene_login.h"
#include "engine/game_object.h"
#include "util/constants.h"
#include "util/build_target.h"

UIScene_Login* ILoginState::GetLoginUI() const { return m_sceneLogin ? m_sceneLogin->m_loginUI.Get() : nullptr; }

void Scene_Login::Start() {
  IBaseScene::Start();
  StartRoutine(StartStates());
}

eng::Routine Scene_Login::StartStates() {
  co_await eng::EndOfFrame();
  // The scene must be set before the first SetState, because GetLoginUI reaches the screen through
  // it.
  for (auto& state : m_states) {
    if (state) state->SetScene(this);
  }
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (user && user->isReLoginReq) {
    SetState(LOGINSTATE::LOGIN);  // an account switch skips the logo and the configuration check
  } else {
    SetState(Util::IsMobileMode() ? LOGINSTATE::LOGO : LOGINSTATE::PATCH);
  }
}

void Scene_Login::SetState(LOGINSTATE state) {
  if (m_curState) m_curState->ExitState();
  const auto index = static_cast<std::size_t>(state);
  m_curState = index < m_states.size() ? m_states[index].get() : nullptr;
  // Both members are updated before EnterState, so a state that switches again from inside it
  // exits the right one.
  m_curStateIndex = m_curState ? state : LOGINSTATE::__MAX__;
  if (m_curState) m_curState->EnterState();
}

void Scene_Login::Update() {
  if (m_curState) m_curState->UpdateEx();
}

Scene_Login* Scene_Login::Build() {
  LoginNetwork::EnsureObjects();
  eng::GameObject* object = eng::GameObject::Create("Scene_Login").Get();
  object->tag = std::string(SW_TAG::Scene);
  auto* scene = object->AddComponent<Scene_Login>();
  scene->m_states = LoginStates::MakeDefault();
  auto* login = dynamic_cast<LoginState*>(scene->m_states[static_cast<std::size_t>(LOGINSTATE::LOGIN)].get());
  scene->m_loginUI = eng::HandleOf(UIScene_Login::Build(login));
  return scene;
}
