// Shared services (engine/services.h): plain ones owned by the world's registry, components that
// register themselves on attach, and the dont-destroy marker.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/app_runner.h"
#include "engine/dont_destroy.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/services.h"
#include "util/debug_util.h"

namespace {

int g_constructed = 0;
int g_destroyed = 0;

// A plain service with a private constructor, as the game's managers have.
class Counter : public eng::Service<Counter> {
 public:
  int value = 0;
  ~Counter() { ++g_destroyed; }

 private:
  friend class eng::Service<Counter>;
  Counter() { ++g_constructed; }
};

class Settings : public eng::Service<Settings> {
 public:
  Settings() = default;
  explicit Settings(int v) : value(v) {}
  int value = 5;
};

class NetworkStub : public eng::Component, public eng::Service<NetworkStub, "manager_network"> {};

// Reaches itself as a service from its own Awake.
class SelfFinder : public eng::Component, public eng::Service<SelfFinder, "Manager"> {
 public:
  void Awake() override { foundInAwake = SelfFinder::Get(); }
  SelfFinder* foundInAwake = nullptr;
};

class SoundStub : public eng::Component, public eng::Service<SoundStub> {
 public:
  int id = 0;
};

// A subclass provides the service it derives from (a test's stand-in for a manager).
class QuietSound : public SoundStub {};

// Reads a plain service while the world tears its objects down.
class CounterReader : public eng::Component {
 public:
  void OnDestroy() override { *seen = Counter::Get()->value; }
  int* seen = nullptr;
};

eng::Handle<eng::GameObject> Tagged(const char* name, const char* tag) {
  auto o = eng::GameObject::Create(name);
  o->tag = tag;
  return o;
}

class PlainServices : public ::testing::Test {
 protected:
  void SetUp() override { g_constructed = g_destroyed = 0; }
};

TEST_F(PlainServices, GetMakesOneInstanceAndDeleteMakesTheNextOneFresh) {
  eng::AppRunner runner;
  EXPECT_EQ(Counter::Find(), nullptr);  // Find never creates
  EXPECT_EQ(g_constructed, 0);

  Counter* first = Counter::Get();
  first->value = 11;
  EXPECT_EQ(Counter::Get(), first);
  EXPECT_EQ(Counter::Find(), first);
  EXPECT_EQ(g_constructed, 1);

  Counter::Delete();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(Counter::Find(), nullptr);
  Counter::Delete();  // deleting nothing is harmless
  EXPECT_EQ(g_destroyed, 1);

  EXPECT_EQ(Counter::Get()->value, 0);  // a fresh default-constructed instance
  EXPECT_EQ(g_constructed, 2);
}

TEST_F(PlainServices, ProvideReplacesTheInstanceForATest) {
  eng::AppRunner runner;
  Settings::Get()->value = 9;
  Settings* mine = Settings::Provide(std::make_unique<Settings>(42));
  EXPECT_EQ(Settings::Get(), mine);
  EXPECT_EQ(Settings::Get()->value, 42);
  Settings::Delete();
  EXPECT_EQ(Settings::Get()->value, 5);
}

TEST_F(PlainServices, EachWorldHasItsOwnAndDestroysItAfterItsObjects) {
  int seenWhileTearingDown = -1;
  {
    eng::AppRunner first;
    Counter::Get()->value = 7;
    eng::GameObject::Create("reader")->AddComponent<CounterReader>()->seen = &seenWhileTearingDown;
  }
  EXPECT_EQ(seenWhileTearingDown, 7);  // the object's OnDestroy still saw its world's service
  EXPECT_EQ(g_constructed, 1);         // ... and did not make another one
  EXPECT_EQ(g_destroyed, 1);           // gone with its world

  eng::AppRunner second;
  EXPECT_EQ(Counter::Get()->value, 0);  // the next application starts with a fresh one
  EXPECT_EQ(g_constructed, 2);
}

TEST_F(PlainServices, TwoLiveWorldsNeverShareOne) {
  eng::AppRunner a;
  Counter::Get()->value = 1;
  {
    eng::AppRunner b;  // selected while it lives
    EXPECT_EQ(Counter::Get()->value, 0);
    Counter::Get()->value = 2;
  }
  EXPECT_EQ(Counter::Get()->value, 1);  // back in a, whose instance was never touched
}

class ComponentServices : public ::testing::Test {
 protected:
  eng::AppRunner runner;
  eng::ServiceRegistry& registry() { return runner.world().services(); }
};

TEST_F(ComponentServices, RegisteredOnAttachAndGoneOnDestroy) {
  EXPECT_EQ(NetworkStub::Get(), nullptr);
  auto decoy = Tagged("decoy", "manager_network");  // the tag without the component
  auto first = Tagged("network", "manager_network");
  NetworkStub* manager = first->AddComponent<NetworkStub>();
  EXPECT_EQ(registry().ProviderCount(typeid(NetworkStub)), 1u);
  EXPECT_EQ(NetworkStub::Get(), manager);

  first->tag = "renamed";  // the choice holds while the component lives
  EXPECT_EQ(NetworkStub::Get(), manager);

  eng::GameObject::Destroy(first.Get());
  EXPECT_EQ(NetworkStub::Get(), manager);  // destruction is at the end of the frame
  runner.Step(1);
  EXPECT_EQ(NetworkStub::Get(), nullptr);
  EXPECT_EQ(registry().ProviderCount(typeid(NetworkStub)), 0u);

  auto second = Tagged("network 2", "manager_network");
  NetworkStub* replacement = second->AddComponent<NetworkStub>();
  EXPECT_EQ(NetworkStub::Get(), replacement);
}

TEST_F(ComponentServices, ReachableFromItsOwnAwake) {
  auto o = Tagged("manager", "Manager");
  SelfFinder* finder = o->AddComponent<SelfFinder>();
  EXPECT_EQ(finder->foundInAwake, finder);
}

TEST_F(ComponentServices, OnlyActiveObjectsWithTheTagProvide) {
  auto untagged = eng::GameObject::Create("untagged");
  untagged->AddComponent<NetworkStub>();
  auto inactive = Tagged("inactive", "manager_network");
  inactive->AddComponent<NetworkStub>();
  inactive->SetActive(false);
  EXPECT_EQ(NetworkStub::Get(), nullptr);

  inactive->SetActive(true);
  EXPECT_EQ(NetworkStub::Get(), inactive->GetComponent<NetworkStub>());
}

TEST_F(ComponentServices, TheFirstObjectInCreationOrderWinsWithoutAReport) {
  auto early = Tagged("early", "manager_network");
  auto late = Tagged("late", "manager_network");
  late->AddComponent<NetworkStub>();
  NetworkStub* fromEarly = early->AddComponent<NetworkStub>();  // attached second, created first
  DebugUtil::ScopedErrorCapture errors;
  EXPECT_EQ(NetworkStub::Get(), fromEarly);
  EXPECT_EQ(errors.Count(), 0u);  // several tagged providers are allowed; the first is used
}

TEST_F(ComponentServices, ASceneChangeFindsTheNewScenesInstance) {
  NetworkStub* built = nullptr;
  eng::SceneManager::Register("A", [&] { built = Tagged("network", "manager_network")->AddComponent<NetworkStub>(); });
  eng::SceneManager::Register("B", [&] { built = Tagged("network", "manager_network")->AddComponent<NetworkStub>(); });
  ASSERT_TRUE(runner.LoadFirstScene("A"));
  NetworkStub* inA = NetworkStub::Get();
  ASSERT_NE(inA, nullptr);
  EXPECT_EQ(inA, built);

  eng::SceneManager::LoadScene("B");
  runner.Step(1);
  NetworkStub* inB = NetworkStub::Get();
  ASSERT_NE(inB, nullptr);
  EXPECT_EQ(inB, built);
  EXPECT_EQ(registry().ProviderCount(typeid(NetworkStub)), 1u);  // A's is gone, not just hidden
}

TEST_F(ComponentServices, AComponentOfAFinishedWorldIsNeverReturned) {
  {
    eng::AppRunner other;  // selected while it lives
    Tagged("network", "manager_network")->AddComponent<NetworkStub>();
    SoundStub::Get()->id = 3;
    ASSERT_NE(NetworkStub::Get(), nullptr);
  }
  EXPECT_EQ(NetworkStub::Get(), nullptr);  // back in this test's world: it never had one
  EXPECT_EQ(SoundStub::Get()->id, 0);      // a new one, made in this world
}

TEST_F(ComponentServices, WithoutATagOneIsCreatedOnAKeptObjectWhenNoneExists) {
  SoundStub* s = SoundStub::Get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name, "(singleton) SoundStub");
  EXPECT_TRUE(s->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(SoundStub::Find(), s);

  eng::SceneManager::Register("Other", [] {});
  eng::SceneManager::LoadScene("Other");
  runner.Step(1);
  EXPECT_EQ(SoundStub::Find(), s);  // survived the scene change

  eng::GameObject::Destroy(s->gameObject());
  runner.Step(1);
  EXPECT_EQ(SoundStub::Find(), nullptr);  // Find never creates
  SoundStub* again = SoundStub::Get();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(runner.world().ObjectCount(), 1u);
}

TEST_F(ComponentServices, WithoutATagDuplicatesAreReportedAndTheFirstKept) {
  auto a = eng::GameObject::Create("a");
  auto* first = a->AddComponent<SoundStub>();
  first->id = 1;
  auto b = eng::GameObject::Create("b");
  b->AddComponent<SoundStub>()->id = 2;

  DebugUtil::ScopedErrorCapture errors;
  EXPECT_EQ(SoundStub::Get(), first);
  ASSERT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Lines()[0],
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
  EXPECT_EQ(SoundStub::Get(), first);  // kept: no second report
  EXPECT_EQ(errors.Count(), 1u);
  EXPECT_EQ(runner.world().ObjectCount(), 2u);  // nothing created
}

TEST_F(ComponentServices, ASubclassProvidesItsBaseService) {
  auto o = eng::GameObject::Create("quiet");
  QuietSound* quiet = o->AddComponent<QuietSound>();
  EXPECT_EQ(registry().ProviderCount(typeid(SoundStub)), 1u);
  EXPECT_EQ(SoundStub::Get(), quiet);
  EXPECT_EQ(runner.world().ObjectCount(), 1u);  // found, not created
}

TEST(PlainServicesOutsideAWorld, LiveInTheProcessRegistry) {
  ASSERT_EQ(eng::World::Current(), nullptr);
  Settings::Get()->value = 8;
  EXPECT_EQ(Settings::Get()->value, 8);
  {
    eng::AppRunner runner;
    EXPECT_EQ(Settings::Get()->value, 5);  // a world has its own
  }
  EXPECT_EQ(Settings::Get()->value, 8);
  Settings::Delete();
}

TEST(DontDestroy, MarksItsObjectEvenWhenInactive) {
  eng::AppRunner runner;
  auto o = eng::GameObject::Create("kept");
  o->SetActive(false);
  o->AddComponent<eng::DontDestroy>();
  EXPECT_TRUE(o->dontDestroyOnLoad());
}

TEST(TypeDisplayName, DropsNamespacesButNotTemplateArguments) {
  EXPECT_EQ(eng::detail::TypeDisplayName(typeid(eng::DontDestroy)), "DontDestroy");
  EXPECT_EQ(eng::detail::TypeDisplayName(typeid(eng::Handle<eng::GameObject>)), "Handle<eng::GameObject>");
}

}  // namespace
