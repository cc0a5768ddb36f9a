#pragma once

// Scenes are code: each scene name has a builder that creates the scene's objects. Loading a scene
// destroys every object not marked DontDestroyOnLoad (with its subtree), then runs the builder inside
// a World::BuildScope. A marked object below an unmarked root is first moved to the top level, keeping
// its place on screen, so it survives too. The registry belongs to World::Current().

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneManager {
 public:
  using Builder = std::function<void()>;

  // Registers (or replaces) the builder of a scene.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> RegisteredScenes();

  // Asks for the scene; it is applied at the end of the current frame (or of the next one when called
  // between frames). An unknown name logs an error, returns false and changes nothing. A later request
  // in the same frame replaces an earlier one.
  static bool LoadScene(std::string_view name);
  // Loads the scene at once; only between frames (used to load the first scene at launch).
  static bool LoadSceneImmediate(std::string_view name);
  // The scene last loaded (empty before the first load).
  static std::string ActiveSceneName();
  // The scene waiting to be loaded at the end of this frame (empty if none).
  static std::string PendingSceneName();
};

}  // namespace eng
