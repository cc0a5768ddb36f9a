/*
 * Registers one builder per stage scene under the scene type's name, then the demo scenes, and
 * passes a leave request on to the stage behind a scene interface.
 */
#include "app/stage/stage_scenes.h"

#include "app/scene_type.h"
#include "engine/scene_manager.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_demo.h"
#include "app/stage/stage_builder.h"

namespace StageScenes {

void RegisterStageScenes() {
  struct Entry {
    SCENE_TYPE type;
    int seats;
  };
  for (Entry e : {Entry{SCENE_TYPE::Scene_Stage_4player, 4}, Entry{SCENE_TYPE::Scene_Stage_5player, 5},
                  Entry{SCENE_TYPE::Scene_Stage_6player, 6}}) {
    // Captured by value, since the builder can run long after this loop.
    const int seats = e.seats;
    eng::SceneManager::Register(std::string(SceneTypes::Name(e.type)), [seats] { StageBuilder::Build(seats); });
  }
  StageDemo::RegisterScenes();
}

void ExcuteGoToLobby(IBaseScene& stage) {
  if (auto* s = dynamic_cast<Scene_Stage*>(&stage)) s->ExcuteGoToLobby();
}

}  // namespace StageScenes
