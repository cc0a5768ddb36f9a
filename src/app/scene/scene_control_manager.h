#pragma once

// Moves between the screens of the game and knows the current scene controller. A plain single
// instance for the whole run.

#include "app/scene/base_scene.h"
#include "engine/handle.h"
#include "engine/services.h"

class SceneControlManager : public eng::Service<SceneControlManager> {
 public:
  // Leaves the current scene (its ExitScene) and asks for the scene named after the value. The scene
  // is replaced at the end of the frame; the run-long objects stay.
  void ChangeScene(SCENE_TYPE type);

  // The current scene controller: the cached one while it exists, otherwise the IBaseScene of the
  // object tagged "Scene" (cached); null when there is none.
  IBaseScene* m_curScene();
  void set_m_curScene(IBaseScene* scene) { m_cached = eng::HandleOf(scene); }

  // The current scene controller as a given class, or null when the current scene is of another class.
  template <class T>
  T* CurrentSceneAs() {
    return dynamic_cast<T*>(m_curScene());
  }

 private:
  friend class eng::Service<SceneControlManager>;
  SceneControlManager() = default;

  eng::Handle<IBaseScene> m_cached;
};
