/*
 * Requests the login scene once; the state change stops later frames repeating it.
 */
#include "app/scene/scene_init.h"

#include "app/scene/scene_control_manager.h"

void Scene_Init::Update() {
  if (state != STATE::FIRST) return;
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Login);
  state = STATE::WAITING_NEXT;
}
