#pragma once

// The three stage scenes, registered with the engine's scene manager by the application at start-up:
// "Scene_Stage_4player", "Scene_Stage_5player" and "Scene_Stage_6player".

class IBaseScene;

namespace StageScenes {

// Registers the builders of the three stage scenes (and the demonstration stages of stage_demo.h).
void RegisterStageScenes();
// Leaves a stage for the lobby as its leave button's confirmation does (a running pass-and-play match
// offers to be saved first). Nothing for a scene that is not a stage.
void ExcuteGoToLobby(IBaseScene& stage);

}  // namespace StageScenes
