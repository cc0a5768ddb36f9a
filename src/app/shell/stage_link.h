#pragma once

// Where the shell meets the stage scenes of the match screen: registering them, and how the exit
// confirmation leaves a match for the lobby.

namespace StageLink {

// Registers Scene_Stage_4player, Scene_Stage_5player and Scene_Stage_6player, and installs the stage's
// own way of leaving for the lobby (a running pass-and-play match offers to be saved first).
void RegisterStageScenes();

}  // namespace StageLink
