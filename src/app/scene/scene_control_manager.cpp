/*
 * Leaves the current scene, requests the next one by name, and finds the active controller through
 * a cached handle backed by a tag search.
 */
#include "app/scene/scene_control_manager.h"

#include <string>

#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "util/constants.h"
#include "util/debug_util.h"

void SceneControlManager::ChangeScene(SCENE_TYPE type) {
  if (IBaseScene* current = m_curScene()) {
    current->ExitScene();
    m_cached.Reset();
  }
  const std::string_view name = SceneTypes::Name(type);
  if (name.empty() || type == SCENE_TYPE::__MAX__) {
    DebugUtil::Error("ChangeScene: no scene for value " + std::to_string(static_cast<int>(type)));
    return;
  }
  eng::SceneManager::LoadScene(name);
}

IBaseScene* SceneControlManager::m_curScene() {
  // A controller that is being destroyed counts as gone even while the handle still resolves, so
  // the tag search runs again.
  if (IBaseScene* cached = m_cached.Get(); cached && !cached->isDestroying()) return cached;
  m_cached.Reset();
  if (!eng::World::Current()) return nullptr;
  eng::GameObject* object = eng::GameObject::FindWithTag(SW_TAG::Scene);
  if (!object) return nullptr;
  IBaseScene* scene = object->GetComponent<IBaseScene>();
  m_cached = eng::HandleOf(scene);
  return scene;
}
