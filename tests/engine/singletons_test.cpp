/*
 * Exercises two ways to reach a single shared component. TaggedManager searches for an existing
 * one by tag and returns null if there is none, while MonoSingleton creates its own object on
 * demand. Both cache what they found, so the tests destroy the target, step the runner and ask
 * again to see that the cache does not outlive the object. Each fixture test has its own runner,
 * whose world holds the objects.
 */
#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/singletons.h"
#include "util/debug_util.h"

namespace {

// The class passes itself as a template argument, so each manager type gets its own static cache,
// em.
class NetworkStub : public eng::Component, public eng::TaggedManager<NetworkStub, "manager_network"> {};

class SoundStub : public MonoSingleton<SoundStub> {
 public:
  int id = 0;
};

class SingletonPatterns : public ::testing::Test {
 protected:
  eng::AppRunner runner;
};

TEST_F(SingletonPatterns, TaggedManagerFindsCachesAndNeverDangles) {
  EXPECT_EQ(NetworkStub::Get(), nullptr);

  // Created first, so a lookup that stopped at the first object with the tag would come back
  // empty.
  auto decoy = eng::GameObject::Create("decoy");  // same tag, no manager on it
  decoy->tag = "manager_network";
  auto first = eng::GameObject::Create("network");
  first->tag = "manager_network";
  NetworkStub* manager = first->AddComponent<NetworkStub>();
  EXPECT_EQ(NetworkStub::Get(), manager);
  EXPECT_EQ(NetworkStub::em.Get(), manager);

  // Only the decoy still carries the tag, so a new lookup would give null. Getting the manager
  // shows the cache was used.
  first->tag = "renamed";  // the cache holds while the object exists
  EXPECT_EQ(NetworkStub::Get(), manager);

  eng::GameObject::Destroy(first.Get());
  runner.Step(1);
  EXPECT_EQ(NetworkStub::Get(), nullptr);  // the cached object is gone: looked up again, none

  auto second = eng::GameObject::Create("network 2");
  second->tag = "manager_network";
  NetworkStub* replacement = second->AddComponent<NetworkStub>();
  EXPECT_EQ(NetworkStub::Get(), replacement);
}

TEST_F(SingletonPatterns, TaggedManagerIgnoresInactiveObjects) {
  auto o = eng::GameObject::Create("network");
  o->tag = "manager_network";
  o->AddComponent<NetworkStub>();
  // Switched off before the first Get, so nothing is cached and the lookup itself has to skip the
  // object.
  o->SetActive(false);
  EXPECT_EQ(NetworkStub::Get(), nullptr);
}

TEST_F(SingletonPatterns, MonoSingletonCreatesAKeptObjectWhenNoneExists) {
  SoundStub* s = SoundStub::Get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name, "(singleton) SoundStub");
  EXPECT_TRUE(s->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(SoundStub::Instance(), s);

  eng::SceneManager::Register("Other", [] {});
  eng::SceneManager::LoadScene("Other");
  // The check comes after a step, so the requested scene change has had a frame in which to
  // happen.
  runner.Step(1);
  // Peek only looks. Get would create a replacement and so hide the loss of the original.
  EXPECT_EQ(SoundStub::Peek(), s);  // survived the scene change

  eng::GameObject::Destroy(s->gameObject());
  runner.Step(1);
  EXPECT_EQ(SoundStub::Peek(), nullptr);
  SoundStub* again = SoundStub::Get();
  ASSERT_NE(again, nullptr);
  // One object means the destroyed singleton has left the world and Get made a single replacement.
  EXPECT_EQ(runner.world().ObjectCount(), 1u);
}

TEST_F(SingletonPatterns, MonoSingletonReportsDuplicatesAndKeepsTheFirst) {
  auto a = eng::GameObject::Create("a");
  auto* first = a->AddComponent<SoundStub>();
  first->id = 1;
  auto b = eng::GameObject::Create("b");
  b->AddComponent<SoundStub>()->id = 2;

  // Both components already exist, but the duplicate is reported by the search in the first Get
  // and not when it is added, so the capture can start here.
  DebugUtil::ScopedErrorCapture errors;
  EXPECT_EQ(SoundStub::Get(), first);
  ASSERT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Lines()[0],
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
  EXPECT_EQ(SoundStub::Get(), first);  // cached: no second report
  EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(SingletonPatterns, DontDestroyMarksItsObjectEvenWhenInactive) {
  auto o = eng::GameObject::Create("kept");
  o->SetActive(false);
  o->AddComponent<eng::DontDestroy>();
  EXPECT_TRUE(o->dontDestroyOnLoad());
}

TEST(TypeDisplayName, DropsNamespacesButNotTemplateArguments) {
  EXPECT_EQ(eng::detail::TypeDisplayName(typeid(eng::DontDestroy)), "DontDestroy");
  // Cutting at the last "::" would leave "GameObject>", so only the qualifiers in front of the
  // template name may go.
  EXPECT_EQ(eng::detail::TypeDisplayName(typeid(eng::Handle<eng::GameObject>)), "Handle<eng::GameObject>");
}

}  // namespace
