#include "app/shell/stage_link.h"

#include "app/shell/application_manager.h"
#include "app/stage/stage_scenes.h"

namespace StageLink {

void RegisterStageScenes() {
  StageScenes::RegisterStageScenes();
  ApplicationManager::s_stageLeave = [](IBaseScene& stage) { StageScenes::ExcuteGoToLobby(stage); };
}

}  // namespace StageLink
