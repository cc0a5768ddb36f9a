/*
 * Connects the stage scenes with the shell, the match setup and the matchmaking by filling static
 * hooks with functions, then lets the online and local parts register themselves.
 */
#include "app/shell/stage_link.h"

#include "app/matchmaking/matchmaking_popups.h"
#include "app/matchmaking/online_script.h"
#include "app/shell/application_manager.h"
#include "app/setup/local_script.h"
#include "app/setup/match_launch.h"
#include "app/stage/online_match_link.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_scenes.h"

namespace StageLink {

void RegisterStageScenes() {
  StageScenes::RegisterStageScenes();
  // These hooks are plain assignments, so a function installed earlier is replaced, not chained.
  ApplicationManager::s_stageLeave = [](IBaseScene& stage) { StageScenes::ExcuteGoToLobby(stage); };
  ApplicationManager::s_stageLeaveText = &Scene_Stage::LeaveBody;
  Scene_Stage::startDeviceMatch = &MatchLaunch::StartDeviceMatch;
  Scene_Stage::queueOnlineAgain = &UIPopup_Matching_MultiStep02::RequestMatch;
  OnlineStage::Register();
  OnlineScript::Register();
  LocalScript::Register();
}

}  // namespace StageLink
