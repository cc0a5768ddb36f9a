#pragma once

// The one scene controller each scene has, on that scene's object tagged "Scene".

#include "app/scene_type.h"
#include "engine/component.h"

class IBaseScene : public eng::Component {
 public:
  // The scene's type; the base reports __MAX__. Every stage scene reports Scene_Stage_4player.
  virtual SCENE_TYPE GetSceneType() const { return SCENE_TYPE::__MAX__; }
  // Called once when the controller starts (after the scene has loaded).
  virtual void EnterScene() {}
  // Called by SceneControlManager just before another scene is loaded.
  virtual void ExitScene() {}

  // Runs EnterScene when the controller starts; controllers that need a Start of their own call
  // the base.
  void Start() override { EnterScene(); }

  // Whether this controller is a stage scene (the match).
  bool IsStageScene() const { return GetSceneType() == SCENE_TYPE::Scene_Stage_4player; }
};
