// What the Start, Update and LateUpdate phases visit when components and objects change during a
// phase: enabling, disabling, activating, deactivating, reparenting and adding. Also the visit order,
// components that have only some of the per-frame calls, the cached active-in-hierarchy state, hooks
// changed by hooks and the draw order.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace {

using Log = std::vector<std::string>;

// Logs its calls; each on* action runs once, right after the call it belongs to is logged.
class Actor : public eng::Component {
 public:
  Actor(Log* log, std::string label) : m_log(log), m_label(std::move(label)) {}

  // Set by a test to change the world from inside a phase. An empty one does nothing.
  std::function<void()> onStart, onUpdate, onLateUpdate;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    RunOnce(onStart);
  }
  void Update() override {
    Note("Update");
    RunOnce(onUpdate);
  }
  void LateUpdate() override {
    Note("LateUpdate");
    RunOnce(onLateUpdate);
  }
  void OnDisable() override { Note("OnDisable"); }

 private:
  void Note(const char* what) { m_log->push_back(m_label + "." + what); }
  static void RunOnce(std::function<void()>& action) {
    // The action is moved out and its slot emptied before the call, so it runs once and may even
    // store a new action in the same slot without destroying the function being executed. The
    // explicit nullptr is needed because a moved-from std::function may hold anything.
    std::function<void()> f = std::move(action);
    action = nullptr;
    if (f) f();
  }

  Log* m_log;
  std::string m_label;
};

class FramePhases : public ::testing::Test {
 protected:
  // Create is given no world, so the actor lands in the current one; tests that open a second
  // runner rely on this.
  Actor* Make(const std::string& label, eng::GameObject* parent = nullptr) {
    auto o = eng::GameObject::Create(label, parent);
    return o->AddComponent<Actor>(&log, label);
  }
  // Runs one frame and returns what it logged.
  Log Frame() {
    // Clearing first drops whatever was logged between frames, such as the Awake and OnEnable of a
    // new actor or the OnDisable of one switched off by the test. The returned list therefore
    // holds only calls made during the frame.
    log.clear();
    runner.Step(1);
    return log;
  }

  Log log;  // outlives the world
  eng::AppRunner runner;
};

TEST_F(FramePhases, EnablingDuringUpdateReachesLaterComponentsThisFrameAndEarlierOnesNext) {
  Actor* a = Make("a");
  Actor* b = Make("b");
  Actor* c = Make("c");
  // Uses up the Start calls, so later frames show only what the change under test causes.
  Frame();
  a->SetEnabled(false);
  c->SetEnabled(false);
  b->onUpdate = [&] {
    a->SetEnabled(true);
    c->SetEnabled(true);
  };
  // The Update pass has already gone by a when b enables it, so a has no Update in this frame,
  // while c is still ahead and gets one. LateUpdate is a pass of its own that begins later and
  // reaches all three.
  EXPECT_EQ(Frame(), (Log{"b.Update", "a.OnEnable", "c.OnEnable", "c.Update", "a.LateUpdate", "b.LateUpdate",
                          "c.LateUpdate"}));
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(FramePhases, DisablingDuringUpdateSkipsTheRestOfTheFrame) {
  Actor* a = Make("a");
  Actor* b = Make("b");
  Actor* c = Make("c");
  Frame();
  // a has had its Update and loses only its LateUpdate; c is still ahead and loses both.
  b->onUpdate = [&] {
    a->SetEnabled(false);
    c->SetEnabled(false);
  };
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "a.OnDisable", "c.OnDisable", "b.LateUpdate"}));
  EXPECT_EQ(Frame(), (Log{"b.Update", "b.LateUpdate"}));
}

TEST_F(FramePhases, AComponentDisabledAndReEnabledInOnePhaseIsVisitedOnce) {
  Actor* a = Make("a");
  Actor* b = Make("b");
  Make("c");
  Frame();
  // a switches itself off in its own turn and b switches it on again after that turn. The pass
  // does not go back, so a has one Update, but it is enabled in time for LateUpdate.
  a->onUpdate = [&] { a->SetEnabled(false); };
  b->onUpdate = [&] { a->SetEnabled(true); };
  EXPECT_EQ(Frame(), (Log{"a.Update", "a.OnDisable", "b.Update", "a.OnEnable", "c.Update", "a.LateUpdate",
                          "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(FramePhases, EnablingANeverStartedComponentStartsItNextFrameBeforeItsFirstUpdate) {
  Actor* a = Make("a");
  Actor* b = Make("b");
  // Switched off before its first frame, so b is awake but its Start is still owed.
  b->SetEnabled(false);
  EXPECT_EQ(Frame(), (Log{"a.Start", "a.Update", "a.LateUpdate"}));
  // The Start phase is over by the time b is enabled, and without Start it gets no Update although
  // its turn is still to come. It is switched off again in a's LateUpdate, so a whole enabled
  // spell passes without Start.
  a->onUpdate = [&] { b->SetEnabled(true); };
  a->onLateUpdate = [&] { b->SetEnabled(false); };
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.OnEnable", "a.LateUpdate", "b.OnDisable"}));
  // Enabled between frames this time: OnEnable is cleared from the log by Frame, and Start comes
  // before the first Update.
  b->SetEnabled(true);
  EXPECT_EQ(Frame(), (Log{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FramePhases, ActivatingAParentDuringUpdateReachesItsStartedComponentsThisFrame) {
  Actor* a = Make("a");
  auto parent = eng::GameObject::Create("parent");
  Actor* started = Make("started", parent.Get());
  Make("z");
  Frame();
  // started has run a frame already, so it owes no Start when it is activated again.
  parent->SetActive(false);
  started->gameObject()->AddComponent<Actor>(&log, "fresh");  // waits for the activation
  a->onUpdate = [&] { parent->SetActive(true); };
  // Activation wakes and enables both components of the object, but only started gets Update and
  // LateUpdate now; fresh must pass through a Start phase first.
  EXPECT_EQ(Frame(), (Log{"a.Update", "started.OnEnable", "fresh.Awake", "fresh.OnEnable",
                          "started.Update", "z.Update", "a.LateUpdate", "started.LateUpdate", "z.LateUpdate"}));
  EXPECT_EQ(Frame(), (Log{"fresh.Start", "a.Update", "started.Update", "fresh.Update", "z.Update", "a.LateUpdate",
                          "started.LateUpdate", "fresh.LateUpdate", "z.LateUpdate"}));
}

TEST_F(FramePhases, DeactivatingOrReparentingDuringUpdateTakesEffectAtOnce) {
  // One change of the tree made from a's Update, before c has its turn, with the calls the whole
  // frame should log.
  struct Case {
    const char* name;
    // What `a` does during its Update to the object of `c` (a child of `parent`) and `hidden`.
    void (*act)(eng::GameObject* parent, eng::GameObject* cObject, eng::GameObject* hidden);
    // Expected for the object's activeInHierarchy and, since c itself is never disabled, for its
    // isActiveAndEnabled too.
    bool cInHierarchyAfter;
    Log expected;
  };
  const Case cases[] = {
      {"parent deactivated", [](eng::GameObject* p, eng::GameObject*, eng::GameObject*) { p->SetActive(false); },
       false, {"a.Update", "c.OnDisable", "z.Update", "a.LateUpdate", "z.LateUpdate"}},
      {"moved under an inactive object",
       [](eng::GameObject*, eng::GameObject* c, eng::GameObject* hidden) { c->SetParent(hidden); }, false,
       {"a.Update", "c.OnDisable", "z.Update", "a.LateUpdate", "z.LateUpdate"}},
      {"moved to the top", [](eng::GameObject*, eng::GameObject* c, eng::GameObject*) { c->SetParent(nullptr); },
       true, {"a.Update", "c.Update", "z.Update", "a.LateUpdate", "c.LateUpdate", "z.LateUpdate"}},
      {"deactivated and activated again",
       [](eng::GameObject* p, eng::GameObject*, eng::GameObject*) {
         // Both changes act on c at once, giving OnDisable and then OnEnable. c's turn has not
         // come yet, so it still gets its Update in this frame.
         p->SetActive(false);
         p->SetActive(true);
       },
       true, {"a.Update", "c.OnDisable", "c.OnEnable", "c.Update", "z.Update", "a.LateUpdate", "c.LateUpdate",
              "z.LateUpdate"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A world for each case, so no objects are left from the one before. The creation order a,
    // parent, c, hidden, z fixes the order of the entries.
    eng::AppRunner local;
    // Also removes what the previous case's world logged while it was torn down.
    log.clear();
    Actor* a = Make("a");
    auto parent = eng::GameObject::Create("parent");
    Actor* c = Make("c", parent.Get());
    auto hidden = eng::GameObject::Create("hidden");
    hidden->SetActive(false);
    Make("z");
    local.Step(1);
    log.clear();
    // Capturing by reference works because the action runs in the Step below, while these locals
    // are alive.
    a->onUpdate = [&] { k.act(parent.Get(), c->gameObject(), hidden.Get()); };
    local.Step(1);
    EXPECT_EQ(log, k.expected);
    EXPECT_EQ(c->gameObject()->activeInHierarchy(), k.cInHierarchyAfter);
    EXPECT_EQ(c->isActiveAndEnabled(), k.cInHierarchyAfter);
    log.clear();
  }
}

TEST_F(FramePhases, ActivationDuringStartStartsTheComponentInTheSamePhase) {
  Actor* a = Make("a");
  auto hidden = eng::GameObject::Create("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Actor>(&log, "b");
  // b was attached before the frame and waited only for its object to become active, so the
  // running Start phase still takes it in, and its Update follows in the same frame.
  a->onStart = [&] { hidden->SetActive(true); };
  EXPECT_EQ(Frame(), (Log{"a.Start", "b.Awake", "b.OnEnable", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                          "b.LateUpdate"}));
}

TEST_F(FramePhases, ComponentAddedDuringStartWaitsForTheNextFrame) {
  Actor* a = Make("a");
  // Here the component itself is new. Unlike one that was merely waiting for activation, it wakes
  // at once but is left out of the running Start phase, and so has no Update until the next frame.
  a->onStart = [&] { Make("late"); };
  EXPECT_EQ(Frame(), (Log{"a.Start", "late.Awake", "late.OnEnable", "a.Update", "a.LateUpdate"}));
  EXPECT_EQ(Frame(), (Log{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

TEST_F(FramePhases, ComponentAddedDuringLateUpdateStartsNextFrame) {
  Actor* a = Make("a");
  Frame();
  // Added in the last pass over the components, it only wakes in this frame; Start comes first in
  // the next one.
  a->onLateUpdate = [&] { a->gameObject()->AddComponent<Actor>(&log, "late"); };
  EXPECT_EQ(Frame(), (Log{"a.Update", "a.LateUpdate", "late.Awake", "late.OnEnable"}));
  EXPECT_EQ(Frame(), (Log{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

TEST_F(FramePhases, VisitsFollowObjectCreationThenComponentOrderWhateverTheEnableHistory) {
  auto x = eng::GameObject::Create("x");
  auto y = eng::GameObject::Create("y");
  // The components are attached in the order y1, x1, y2, but x was created before y, so x1 is
  // visited first. Between y1 and y2 the order of attaching decides.
  Actor* y1 = y->AddComponent<Actor>(&log, "y1");
  Actor* x1 = x->AddComponent<Actor>(&log, "x1");
  Actor* y2 = y->AddComponent<Actor>(&log, "y2");
  EXPECT_EQ(Frame(), (Log{"x1.Start", "y1.Start", "y2.Start", "x1.Update", "y1.Update", "y2.Update",
                          "x1.LateUpdate", "y1.LateUpdate", "y2.LateUpdate"}));
  y1->SetEnabled(false);
  x1->SetEnabled(false);
  y2->SetEnabled(false);
  // Enabling again in the order y2, y1, x1, the reverse of the visit order, would show up below if
  // the enable history mattered.
  y2->SetEnabled(true);
  y1->SetEnabled(true);
  x1->SetEnabled(true);
  x->SetParent(y.Get());  // the tree does not decide the order
  log.clear();
  runner.Step(1);
  EXPECT_EQ(log, (Log{"x1.Update", "y1.Update", "y2.Update", "x1.LateUpdate", "y1.LateUpdate", "y2.LateUpdate"}));
}

// Components that have only some of the per-frame calls, or inherit them.
class StartOnly : public eng::Component {
 public:
  explicit StartOnly(Log* log) : m_log(log) {}
  void Start() override { m_log->push_back("StartOnly.Start"); }

 private:
  Log* m_log;
};

class LateOnly : public eng::Component {
 public:
  explicit LateOnly(Log* log) : m_log(log) {}
  void LateUpdate() override { m_log->push_back("LateOnly.LateUpdate"); }

 private:
  Log* m_log;
};

// Update is written here once and logs a name that derived classes replace, so an entry shows
// which class was visited.
class UpdatingBase : public eng::Component {
 public:
  explicit UpdatingBase(Log* log) : m_log(log) {}
  void Update() override { m_log->push_back(Name() + ".Update"); }
  virtual std::string Name() const { return "UpdatingBase"; }

 protected:
  Log* m_log;
};

// Declares no Update of its own; the per-frame calls must be found through the base class.
class InheritsUpdate : public UpdatingBase {
 public:
  using UpdatingBase::UpdatingBase;
  std::string Name() const override { return "InheritsUpdate"; }
};

class PrivateUpdate : public eng::Component {
 public:
  explicit PrivateUpdate(Log* log) : m_log(log) {}

 private:
  // Being private does not stop a virtual call made through the base class, since access is
  // checked on the static type used for the call.
  void Update() override { m_log->push_back("PrivateUpdate.Update"); }
  Log* m_log;
};

// Overrides none of the per-frame calls, so it must be left out of every pass; the counter shows
// that it is still woken.
class NoFrameWork : public eng::Component {
 public:
  void Awake() override { ++awakes; }
  int awakes = 0;
};

// Checked at compile time, and for equality, so a call wrongly added to a class's set fails as
// surely as a missing one.
static_assert(eng::detail::FrameCallsOf<NoFrameWork>() == 0);
static_assert(eng::detail::FrameCallsOf<StartOnly>() == eng::detail::kCallsStart);
static_assert(eng::detail::FrameCallsOf<LateOnly>() == eng::detail::kCallsLateUpdate);
static_assert(eng::detail::FrameCallsOf<InheritsUpdate>() == eng::detail::kCallsUpdate);
static_assert(eng::detail::FrameCallsOf<PrivateUpdate>() == eng::detail::kCallsUpdate);  // private: assumed

TEST_F(FramePhases, ComponentsGetExactlyThePerFrameCallsTheyHave) {
  auto o = eng::GameObject::Create("o");
  o->AddComponent<StartOnly>(&log);
  o->AddComponent<LateOnly>(&log);
  o->AddComponent<InheritsUpdate>(&log);
  o->AddComponent<PrivateUpdate>(&log);
  auto* idle = o->AddComponent<NoFrameWork>();
  // The phase comes before the order of attaching: LateOnly was attached second but is logged
  // last. Start is gone from the second frame.
  const Log frame{"StartOnly.Start", "InheritsUpdate.Update", "PrivateUpdate.Update", "LateOnly.LateUpdate"};
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Frame(), (Log{"InheritsUpdate.Update", "PrivateUpdate.Update", "LateOnly.LateUpdate"}));
  EXPECT_EQ(idle->awakes, 1);

  // One of each added during an Update: nothing until the next frame's Start phase.
  auto spawner = eng::GameObject::Create("spawner");
  Actor* s = spawner->AddComponent<Actor>(&log, "s");
  // Uses up the Start of s and its first frame, so that its Update below is an ordinary one.
  Frame();
  s->onUpdate = [&] {
    auto late = eng::GameObject::Create("late");
    late->AddComponent<StartOnly>(&log);
    late->AddComponent<LateOnly>(&log);
    late->AddComponent<InheritsUpdate>(&log);
  };
  EXPECT_EQ(Frame(), (Log{"InheritsUpdate.Update", "PrivateUpdate.Update", "s.Update", "LateOnly.LateUpdate",
                          "s.LateUpdate"}));
  // The only Start belongs to the late object, because the first StartOnly had its own long ago.
  // Late was created after the spawner, so its Update and LateUpdate entries come after those of
  // s.
  EXPECT_EQ(Frame(), (Log{"StartOnly.Start", "InheritsUpdate.Update", "PrivateUpdate.Update", "s.Update",
                          "InheritsUpdate.Update", "LateOnly.LateUpdate", "s.LateUpdate", "LateOnly.LateUpdate"}));
}

TEST_F(FramePhases, DestroyedDuringUpdateStillGetsItsLateUpdateThenGoes) {
  Actor* a = Make("a");
  Actor* b = Make("b");
  // Asked after the frame, when the pointer b may no longer be used.
  auto bHandle = eng::HandleOf(b);
  Frame();
  a->onUpdate = [&] { eng::GameObject::Destroy(b->gameObject()); };
  // Marking b for destruction does not disable it: it keeps its turn in both passes, and OnDisable
  // comes only when the destruction is carried out.
  EXPECT_EQ(Frame(), (Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable"}));
  EXPECT_FALSE(bHandle);
  EXPECT_EQ(Frame(), (Log{"a.Update", "a.LateUpdate"}));
}

// On destruction, adds an updating component to its own (dying) object.
class AddsOnDestroy : public eng::Component {
 public:
  AddsOnDestroy(Log* log, eng::Handle<Actor>* added) : m_log(log), m_added(added) {}
  // The handle is stored through a pointer to a variable of the test, because this component is
  // gone by the time the test looks at it. That variable must outlive the destruction.
  void OnDestroy() override { *m_added = eng::HandleOf(gameObject()->AddComponent<Actor>(m_log, "added")); }

 private:
  Log* m_log;
  eng::Handle<Actor>* m_added;
};

TEST_F(FramePhases, AComponentAddedToADyingObjectGoesWithIt) {
  eng::Handle<Actor> added;
  auto dying = eng::GameObject::Create("dying");
  dying->AddComponent<AddsOnDestroy>(&log, &added);
  Make("other");
  Frame();
  eng::GameObject::Destroy(dying.Get());
  // The dying object is still active, so the new component wakes and is enabled at once, but it
  // logs nothing after that, neither Start nor OnDisable.
  EXPECT_EQ(Frame(), (Log{"other.Update", "other.LateUpdate", "added.Awake", "added.OnEnable"}));
  EXPECT_FALSE(dying);
  EXPECT_FALSE(added);
  EXPECT_EQ(Frame(), (Log{"other.Update", "other.LateUpdate"}));
}

// activeInHierarchy must equal the walk up the parent chain after any change of the tree.
bool WalkedActive(const eng::GameObject* o) {
  // Starts with the object itself and goes up to the top, reading only the objects' own flags, so
  // it does not depend on the cached state it is compared with.
  for (; o; o = o->parent()) {
    if (!o->activeSelf()) return false;
  }
  return true;
}

TEST_F(FramePhases, ActiveInHierarchyFollowsEveryChangeOfTheTree) {
  // A fixed seed, so a failure comes back at the same step when the test is run again with the
  // same standard library.
  std::mt19937 random(20240611);
  std::vector<eng::Handle<eng::GameObject>> objects;
  auto pick = [&]() -> eng::GameObject* {
    if (objects.empty()) return nullptr;
    return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)].Get();
  };
  for (int step = 0; step < 2000; ++step) {
    // Drops handles whose objects were destroyed in an earlier step, so that pick returns null
    // only when nothing is left.
    std::erase_if(objects, [](const auto& h) { return !h; });
    const int op = std::uniform_int_distribution<int>(0, 9)(random);
    eng::GameObject* o = pick();
    // Of the ten equally likely values, 0 creates a top-level object and 1 a child of o; 2 to 5
    // toggle activity, 6 and 7 reparent, 8 destroys and 9 runs a frame. With no object to work on,
    // any value creates one at the top.
    if (op <= 1 || !o) {
      eng::GameObject* parent = op == 0 ? nullptr : o;
      auto made = eng::GameObject::Create("o", parent);
      made->AddComponent<NoFrameWork>();
      objects.push_back(made);
    } else if (op <= 5) {
      o->SetActive(!o->activeSelf());
    } else if (op <= 7) {
      // One time in four the object moves to the top level, otherwise under a random object.
      eng::GameObject* target = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? nullptr : pick();
      if (target && (target == o || target->IsDescendantOf(o))) target = nullptr;  // that would be refused
      o->SetParent(target, false);
    } else if (op == 8) {
      // Destroying only while more than 20 objects are listed keeps the tree large enough to be
      // worth changing. The objects stay in place, and are still checked, until a frame runs.
      if (objects.size() > 20) eng::GameObject::Destroy(o);
    } else {
      runner.Step(1);
    }
    for (const auto& h : objects) {
      const eng::GameObject* g = h.Get();
      // A frame run in this same step may have destroyed objects whose handles are still listed.
      if (!g) continue;
      ASSERT_EQ(g->activeInHierarchy(), WalkedActive(g)) << "step " << step;
      // These components are never disabled themselves, so their state must equal that of their
      // object.
      for (eng::Component* c : g->components()) ASSERT_EQ(c->isActiveAndEnabled(), WalkedActive(g));
    }
  }
}

TEST_F(FramePhases, HooksChangedByAHookTakeEffectNextFrame) {
  eng::World& world = runner.world();
  Log calls;
  const std::string label = "one";  // read through the capture after the hook replaced itself
  world.AddEndOfFrameHook("one", [&world, &calls, label] {
    // Replaces the hook that is running. Its function must stay alive until it returns, since
    // label, a copy held in its capture, is read further down.
    world.AddEndOfFrameHook("one", [&] { calls.push_back("one again"); });
    // The running phase is not affected: two, and the old version of four replaced below, are
    // still called in this frame.
    world.RemoveHook("two");
    world.AddEndOfFrameHook("three", [&] { calls.push_back("three"); });
    world.AddEndOfFrameHook("four", [&] { calls.push_back("new four"); });
    calls.push_back(label);
  });
  world.AddEndOfFrameHook("two", [&] { calls.push_back("two"); });
  world.AddEndOfFrameHook("four", [&] { calls.push_back("four"); });
  runner.Step(1);
  EXPECT_EQ(calls, (Log{"one", "two", "four"}));  // the hooks registered when the phase began
  calls.clear();
  runner.Step(1);
  EXPECT_EQ(calls, (Log{"one again", "new four", "three"}));  // replaced in place, added at the end
}

TEST_F(FramePhases, DrawOrderIsDepthThenCreationAndSkipsInactiveSubtrees) {
  auto back = eng::GameObject::Create("back");
  auto front = eng::GameObject::Create("front");
  auto middle = eng::GameObject::Create("middle");
  back->depth = 0;
  front->depth = 5;
  middle->depth = 0;  // ties keep creation order: back, middle
  auto child2 = eng::GameObject::Create("child2", back.Get());
  auto child1 = eng::GameObject::Create("child1", back.Get());
  // child2 was created first but lies deeper, so child1 and its grandchild are listed before it.
  child2->depth = 2;
  child1->depth = 1;
  auto grandchild = eng::GameObject::Create("grandchild", child1.Get());
  auto hidden = eng::GameObject::Create("hidden", middle.Get());
  eng::GameObject::Create("under hidden", hidden.Get());
  hidden->SetActive(false);
  std::vector<std::string> names;
  for (eng::GameObject* o : runner.world().ObjectsInDrawOrder()) names.push_back(o->name);
  // Depth is compared between siblings only and a subtree stays together: child2 with depth 2
  // comes before middle with depth 0, because its parent back precedes middle. Both hidden objects
  // are missing, the lower one only because of its parent.
  EXPECT_EQ(names, (std::vector<std::string>{"back", "child1", "grandchild", "child2", "middle", "front"}));

  // Many siblings in mixed depths: stable by depth, like std::stable_sort; the buffer form agrees.
  for (int count : {5, 40}) {
    SCOPED_TRACE(count);
    // A separate world, so the list holds just the parent and its children.
    eng::AppRunner local;
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<eng::GameObject*> expected;
    auto parent = eng::GameObject::Create("parent");
    for (int i = 0; i < count; ++i) {
      auto o = eng::GameObject::Create(std::to_string(i), parent.Get());
      // Only five different depths, so with 40 siblings some must be equal and the order among
      // equals is put to the test.
      o->depth = std::uniform_int_distribution<int>(0, 4)(random);
      expected.push_back(o.Get());
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const eng::GameObject* a, const eng::GameObject* b) { return a->depth < b->depth; });
    // A parent is drawn before its children, so it goes in front of the sorted siblings.
    expected.insert(expected.begin(), parent.Get());
    std::vector<eng::GameObject*> reused{parent.Get()};  // cleared first
    local.world().ObjectsInDrawOrder(reused);
    EXPECT_EQ(reused, expected);
    EXPECT_EQ(local.world().ObjectsInDrawOrder(), expected);
  }
}

}  // namespace
