#pragma once

// The states the login scene runs in turn: the logo, the configuration check and the login proper.

#include <array>
#include <memory>

#include "util/enum_util.h"

class Scene_Login;
class UIScene_Login;

enum class LOGINSTATE { LOGO = 0, PATCH = 1, LOGIN = 2, __MAX__ = 3 };
LUDO_ENUM_NAMES(LOGINSTATE, "LOGO", "PATCH", "LOGIN", "__MAX__")

class ILoginState {
 public:
  virtual ~ILoginState() = default;

  // The owning scene; it owns its states, so the pointer lives as long as the state.
  Scene_Login* m_sceneLogin = nullptr;
  void SetScene(Scene_Login* scene) { m_sceneLogin = scene; }

  virtual void EnterState() {}
  virtual void ExitState() {}
  // Called every frame while the state is active.
  virtual void UpdateEx() {}

  // The login screen of the owning scene (null without one).
  UIScene_Login* GetLoginUI() const;
};

using LoginStateArray = std::array<std::unique_ptr<ILoginState>, static_cast<std::size_t>(LOGINSTATE::__MAX__)>;
