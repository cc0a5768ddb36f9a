/*
 * Checks which lifecycle calls a component receives, and when, as its object is activated,
 * disabled or destroyed. The tests build small object trees, attach components that record what
 * reaches them, advance the runner by whole frames and compare the result with an exact list.
 * Calls made at once are checked before the next step, those that belong to a frame after it.
 * Handles stand in for raw pointers wherever a test asks whether something is gone, because a
 * handle turns false when its target is freed.
 */
#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "recording_component.h"

namespace {

using engine_test::Log;
using engine_test::Recorder;

class ComponentLifecycle : public ::testing::Test {
 protected:
  Log log;  // declared first: it outlives the world, whose teardown still logs
  eng::AppRunner runner;
};

TEST_F(ComponentLifecycle, CallsEveryStageInOrderOnAnActiveObject) {
  auto go = eng::GameObject::Create("a");
  go->AddComponent<Recorder>(&log, "");
  EXPECT_EQ(log, (Log{"Awake", "OnEnable"}));  // at once, before the first frame
  runner.Step(2);
  // Only marks the object: the third frame still runs Update and LateUpdate, so the log holds
  // three such pairs, and OnDisable and OnDestroy close it.
  eng::GameObject::Destroy(go.Get());
  runner.Step(1);
  EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate", "Update",
                      "LateUpdate", "OnDisable", "OnDestroy"}));
  EXPECT_FALSE(go);
}

TEST_F(ComponentLifecycle, InactiveObjectWaitsForActivation) {
  auto go = eng::GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Recorder>(&log, "");
  runner.Step(2);
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  EXPECT_EQ(log, (Log{"Awake", "OnEnable"}));
  runner.Step(1);
  // OnDisable is logged at once and the inactive frame after it adds nothing. Activating again
  // brings OnEnable alone, because Awake runs only on the first activation.
  go->SetActive(false);
  runner.Step(1);
  go->SetActive(true);
  EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnEnable"}));
}

TEST_F(ComponentLifecycle, ParentActivationReachesChildrenButNotInactiveOnes) {
  auto parent = eng::GameObject::Create("parent");
  auto child = eng::GameObject::Create("child", parent.Get());
  auto hidden = eng::GameObject::Create("hidden", parent.Get());
  hidden->SetActive(false);
  child->AddComponent<Recorder>(&log, "child");
  hidden->AddComponent<Recorder>(&log, "hidden");
  // Drops the Awake and OnEnable that child logged on being attached; hidden has logged nothing
  // yet.
  log.clear();

  parent->SetActive(false);
  // activeSelf is the object's own flag, which the parent leaves alone; activeInHierarchy also
  // needs every ancestor to be active.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  // No entry of hidden appears, not even Awake: its own flag is still off, so toggling the parent
  // changes nothing for it.
  EXPECT_EQ(log, (Log{"child.OnDisable", "child.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(ComponentLifecycle, DisabledComponentSkipsUpdatesAndStartsOnlyOnce) {
  auto go = eng::GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>(&log, "");
  runner.Step(1);
  r->SetEnabled(false);
  runner.Step(1);
  r->SetEnabled(true);
  runner.Step(1);
  // Three frames give two Update and LateUpdate pairs, since the middle one ran while the
  // component was disabled. The second enabling adds no Start.
  EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnEnable", "Update",
                      "LateUpdate"}));
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(ComponentLifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  auto root = eng::GameObject::Create("root");
  root->tag = "T";
  auto child = eng::GameObject::Create("child", root.Get());
  child->AddComponent<Recorder>(&log, "child");
  runner.Step(1);
  log.clear();

  eng::GameObject::Destroy(root.Get());
  EXPECT_TRUE(root);  // still there during this frame
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(eng::GameObject::FindWithTag("T"), nullptr);  // but no longer found
  runner.Step(1);
  EXPECT_FALSE(root);
  EXPECT_FALSE(child);
  // Destroying the root takes the child along, yet the child gets a last Update and LateUpdate in
  // the frame that ends with the destruction.
  EXPECT_EQ(log, (Log{"child.Update", "child.LateUpdate", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_EQ(runner.world().ObjectCount(), 0u);
}

TEST_F(ComponentLifecycle, NeverAwokenComponentGetsNoOnDestroy) {
  auto go = eng::GameObject::Create("a");
  // Switched off before the component is attached, so Awake never becomes due. With no Awake there
  // is no OnDisable or OnDestroy to balance it, while the object itself is still removed.
  go->SetActive(false);
  go->AddComponent<Recorder>(&log, "");
  eng::GameObject::Destroy(go.Get());
  runner.Step(1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(go);
}

TEST_F(ComponentLifecycle, DestroyingOneComponentKeepsTheOthers) {
  auto go = eng::GameObject::Create("a");
  auto* first = go->AddComponent<Recorder>(&log, "first");
  go->AddComponent<Recorder>(&log, "second");
  // Taken while the component is alive; the raw pointer must not be used once the destruction has
  // run.
  auto firstHandle = eng::HandleOf(first);
  runner.Step(1);
  log.clear();
  eng::GameObject::Destroy(first);
  runner.Step(1);
  EXPECT_FALSE(firstHandle);
  // An ASSERT, because the lines below dereference go.
  ASSERT_TRUE(go);
  ASSERT_EQ(go->components().size(), 1u);
  EXPECT_EQ(go->GetComponent<Recorder>()->label(), "second");
  runner.Step(1);
  EXPECT_EQ(log.back(), "second.LateUpdate");
}

// A component whose Awake reads a field the builder sets after AddComponent.
class NeedsField : public eng::Component {
 public:
  int value = 0;
  // Starts at -1 so that a test can tell an Awake that has not run from one that ran too early and
  // saw the default 0.
  int seenInAwake = -1;
  void Awake() override { seenInAwake = value; }
};

TEST_F(ComponentLifecycle, BuildScopeRunsAwakeAfterTheBuilderSetFields) {
  NeedsField* c = nullptr;
  {
    // Holds Awake back until the scope closes, so fields set after AddComponent are in place when
    // it runs: seenInAwake is -1 inside the braces and 7 after them. The pointer is declared
    // outside so it can be read then.
    eng::World::BuildScope scope(runner.world());
    auto go = eng::GameObject::Create("a");
    c = go->AddComponent<NeedsField>();
    c->value = 7;
    EXPECT_EQ(c->seenInAwake, -1);
  }
  EXPECT_EQ(c->seenInAwake, 7);
}

// Adds a Recorder to its object during its first Update.
class Spawner : public eng::Component {
 public:
  explicit Spawner(Log* log) : m_log(log) {}
  void Update() override {
    if (!m_spawned) gameObject()->AddComponent<Recorder>(m_log, "late");
    m_spawned = true;
  }

 private:
  Log* m_log;
  bool m_spawned = false;
};

TEST_F(ComponentLifecycle, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  auto go = eng::GameObject::Create("a");
  go->AddComponent<Spawner>(&log);
  runner.Step(1);
  // The new component wakes at once but gets no LateUpdate in this frame either, because it has
  // not been started.
  EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable"}));
  runner.Step(1);
  EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(ComponentLifecycle, GetComponentInChildrenSkipsInactiveUnlessAsked) {
  auto root = eng::GameObject::Create("root");
  auto a = eng::GameObject::Create("a", root.Get());
  auto b = eng::GameObject::Create("b", a.Get());
  b->AddComponent<Recorder>(&log, "b");
  EXPECT_NE(root->GetComponentInChildren<Recorder>(), nullptr);
  // b keeps its own flag, but an inactive ancestor is enough to hide it from the default search.
  // FindChild below still reaches it by its path of names.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
  EXPECT_EQ(root->FindChild("a/b"), b.Get());
  EXPECT_EQ(root->FindChild("a/x"), nullptr);
}

}  // namespace

namespace {

// On destruction, pulls another object under itself and creates a child: neither may be left
// pointing at freed memory.
class Grabber : public eng::Component {
 public:
  eng::Handle<eng::GameObject> other;
  eng::Handle<eng::GameObject> created;
  void OnDestroy() override {
    // Runs while the owner is already being destroyed, so both the moved object and the new one
    // join a subtree that is on its way out.
    if (other) other->SetParent(gameObject());
    created = eng::GameObject::Create("made in OnDestroy", gameObject());
  }
};

TEST_F(ComponentLifecycle, ObjectsAttachedToADyingObjectByItsHandlersGoToo) {
  auto dying = eng::GameObject::Create("dying");
  auto bystander = eng::GameObject::Create("bystander");
  auto* g = dying->AddComponent<Grabber>();
  g->other = bystander;
  eng::GameObject::Destroy(dying.Get());
  runner.Step(1);
  EXPECT_FALSE(dying);
  EXPECT_FALSE(bystander);  // it had become part of the destroyed subtree
  runner.Step(1);
  // The component g was freed with its object, so its created handle cannot be read here; the
  // count of zero covers the child it made.
  EXPECT_EQ(runner.world().ObjectCount(), 0u);
}

}  // namespace
