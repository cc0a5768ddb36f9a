#pragma once

// The login scene: hosts the login states and switches between them.

#include "app/scene/base_scene.h"
#include "app/scene/login_state.h"
#include "engine/handle.h"

class UIScene_Login;

class Scene_Login : public IBaseScene {
 public:
  eng::Handle<UIScene_Login> m_loginUI;
  LoginStateArray m_states;  // indexed by LOGINSTATE; filled by the scene's builder
  ILoginState* m_curState = nullptr;

  SCENE_TYPE GetSceneType() const override { return SCENE_TYPE::Scene_Login; }

  // Exits the active state (if any) and enters the state at that index (none for an empty entry).
  void SetState(LOGINSTATE state);
  // The active state's index, or __MAX__ while none is active.
  LOGINSTATE currentState() const { return m_curStateIndex; }

  void Start() override;

  // Builds the login scene: its controller with the three states and the login screen.
  static Scene_Login* Build();
  void Update() override;

 private:
  eng::Routine StartStates();

  LOGINSTATE m_curStateIndex = LOGINSTATE::__MAX__;
};
