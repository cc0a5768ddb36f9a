#pragma once

// Starting the client in a world: the shell's scenes, the run-long objects (managers found by tag,
// kept across every scene change) and the first scene.

#include <string_view>

namespace eng {
class AppRunner;
}

namespace AppBootstrap {

// Registers every scene of the client in World::Current(): Scene_Init, Scene_Login, Scene_Lobby and
// the stage scenes.
void RegisterScenes();

// Creates the run-long objects that do not exist yet: "Manager" (ApplicationManager, OptionManager),
// "Sound" (SoundManager), "game_info" (MainUserDataInfo, GameDataInfo, PlatformManager), "tables"
// (the game tables) and the popup root.
void EnsureRunLongObjects();

// Everything a run needs before its first frame, then loads `firstScene` (Scene_Init at launch).
// False for a scene name that is not registered.
bool Start(eng::AppRunner& runner, std::string_view firstScene = "Scene_Init");

}  // namespace AppBootstrap
