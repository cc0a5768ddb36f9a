/*
 * Checks that a scene change is requested at once but carried out at the end of the frame, which
 * the tests reach with runner.Step(1). The fixture registers two builders, each making one object
 * tagged "Scene", so a lookup by that tag shows which scene is live. Builders belong to the
 * current world, so a runner must exist before they are registered.
 */
#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/dont_destroy.h"
#include "recording_component.h"
#include "util/debug_util.h"

namespace {

using engine_test::Log;
using engine_test::Recorder;

class ReadsFieldInAwake : public eng::Component {
 public:
  int configured = 0;
  // Tells three outcomes apart: -1 if Awake never ran, 0 if it ran before the builder set the
  // field, 42 if after.
  int seen = -1;
  void Awake() override { seen = configured; }
};

class Scenes : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the runner's world is already current here.
  Scenes() {
    eng::SceneManager::Register("Scene_A", [] {
      auto o = eng::GameObject::Create("a-object");
      o->tag = "Scene";
    });
    eng::SceneManager::Register("Scene_B", [this] {
      auto o = eng::GameObject::Create("b-object");
      o->tag = "Scene";
      auto* c = o->AddComponent<ReadsFieldInAwake>();
      c->configured = 42;  // a scene asset's field value, set after AddComponent
      built = c;
    });
  }
  Log log;  // outlives the world
  eng::AppRunner runner;
  ReadsFieldInAwake* built = nullptr;
};

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
  ASSERT_TRUE(runner.LoadFirstScene("Scene_A"));
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_A");
  // A handle, not a pointer, because it turns false once its object is destroyed.
  auto oldScene = eng::GameObject::FindWithTag("Scene")->handle();
  EXPECT_EQ(oldScene->name, "a-object");

  auto kept = eng::GameObject::Create("kept");
  kept->DontDestroyOnLoad();
  // Not marked itself; it survives through its parent.
  auto keptChild = eng::GameObject::Create("kept-child", kept.Get());
  auto byComponent = eng::GameObject::Create("by-component");
  byComponent->AddComponent<eng::DontDestroy>();
  auto plainRoot = eng::GameObject::Create("plain-root");
  plainRoot->localPosition = {10.0f, 20.0f};
  auto liftedChild = eng::GameObject::Create("lifted", plainRoot.Get());
  liftedChild->localPosition = {1.0f, 2.0f};
  // Marking a child detaches it from its parent, which is destroyed, and keeps its world position:
  // 10 + 1 and 20 + 2 give {11, 22}.
  liftedChild->DontDestroyOnLoad();
  auto plain = eng::GameObject::Create("plain");
  plain->AddComponent<Recorder>(&log, "plain");

  ASSERT_TRUE(eng::SceneManager::LoadScene("Scene_B"));
  EXPECT_EQ(eng::SceneManager::PendingSceneName(), "Scene_B");
  EXPECT_TRUE(oldScene);  // applied at the end of the frame, not now
  runner.Step(1);

  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_B");
  EXPECT_FALSE(oldScene);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(plainRoot);
  EXPECT_EQ(log.back(), "plain.OnDestroy");
  EXPECT_TRUE(kept);
  EXPECT_TRUE(keptChild);
  EXPECT_TRUE(byComponent);
  ASSERT_TRUE(liftedChild);
  EXPECT_EQ(liftedChild->parent(), nullptr);
  EXPECT_EQ(liftedChild->WorldPosition(), (eng::Vec2{11.0f, 22.0f}));
  EXPECT_EQ(eng::GameObject::FindWithTag("Scene")->name, "b-object");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->seen, 42);
}

TEST_F(Scenes, AnUnknownSceneIsRefusedAndChangesNothing) {
  ASSERT_TRUE(runner.LoadFirstScene("Scene_A"));
  DebugUtil::ScopedErrorCapture errors;
  EXPECT_FALSE(eng::SceneManager::LoadScene("Scene_Missing"));
  EXPECT_TRUE(errors.Contains("Scene_Missing"));
  runner.Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_A");
  EXPECT_NE(eng::GameObject::FindWithTag("Scene"), nullptr);
}

TEST_F(Scenes, TheLastRequestOfAFrameWins) {
  ASSERT_TRUE(runner.LoadFirstScene("Scene_A"));
  eng::SceneManager::LoadScene("Scene_B");
  eng::SceneManager::LoadScene("Scene_A");
  runner.Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_A");
  // One object: the first scene's is gone, and Scene_B left none behind.
  EXPECT_EQ(eng::GameObject::FindGameObjectsWithTag("Scene").size(), 1u);
}

TEST_F(Scenes, RegistryBelongsToTheWorld) {
  eng::World other;
  // Makes the second world current until the end of the test, hiding the runner's world where
  // Scene_A is registered.
  eng::World::ScopedCurrent current(other);
  EXPECT_FALSE(eng::SceneManager::IsRegistered("Scene_A"));
}

}  // namespace
