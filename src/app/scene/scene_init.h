#pragma once

// The scene the application starts in: on its first frame it asks for the login scene.

#include "app/scene/base_scene.h"

class Scene_Init : public IBaseScene {
 public:
  enum class STATE { FIRST = 0, WAITING_LOGIN = 1, WAITING_NEXT = 2 };

  STATE state = STATE::FIRST;

  SCENE_TYPE GetSceneType() const override { return SCENE_TYPE::Scene_Init; }
  void Update() override;
};
