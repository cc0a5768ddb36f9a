/*
 * Keeps scene builders by name in the current world's registry and records which scene to load
 * next. LoadScene only stores the request; LoadSceneImmediate stores it the same way and then has
 * the world apply it at once. Without a current world the calls do nothing and return false or an
 * empty result.
 */
#include "engine/scene_manager.h"

#include <cstdlib>

#include "engine/scene_registry.h"
#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

namespace {
detail::SceneRegistry* Registry(const char* what) {
  World* w = World::Current();
  if (!w) {
    DebugUtil::Error(std::string("SceneManager::") + what + ": no current World");
    return nullptr;
  }
  return &w->scenes();
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
  if (auto* r = Registry("Register")) r->builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  auto* r = Registry("IsRegistered");
  return r && r->builders.find(name) != r->builders.end();
}

std::vector<std::string> SceneManager::RegisteredScenes() {
  std::vector<std::string> out;
  if (auto* r = Registry("RegisteredScenes")) {
    for (const auto& [name, builder] : r->builders) out.push_back(name);
  }
  return out;
}

bool SceneManager::LoadScene(std::string_view name) {
  auto* r = Registry("LoadScene");
  if (!r) return false;
  if (r->builders.find(name) == r->builders.end()) {
    DebugUtil::Error("SceneManager::LoadScene: scene '" + std::string(name) + "' is not registered");
    return false;
  }
  // The name is copied, so the caller's view need not outlive the call.
  r->pending = std::string(name);
  r->hasPending = true;
  return true;
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
  World* w = World::Current();
  if (!w) return false;
  // Applying a load destroys objects, which a frame in progress may still be using.
  if (w->phase() != FramePhase::Idle) {
    DebugUtil::Error("SceneManager::LoadSceneImmediate: called during a frame; use LoadScene");
    return false;
  }
  if (!LoadScene(name)) return false;
  w->ApplyPendingSceneLoad();
  return true;
}

std::string SceneManager::ActiveSceneName() {
  auto* r = Registry("ActiveSceneName");
  return r ? r->active : std::string();
}

std::string SceneManager::PendingSceneName() {
  auto* r = Registry("PendingSceneName");
  // The flag, not the text, decides whether a request is waiting.
  return r && r->hasPending ? r->pending : std::string();
}

}  // namespace eng
