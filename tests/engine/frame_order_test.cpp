/*
 * Fixes the order of the phases in a frame: callbacks placed along the frame log a label together
 * with the phase the world reports at that moment. The first test sets up a tap target, hooks, a
 * scene builder, a drawer and components, lets one frame settle, then records exactly one frame
 * and compares the whole list. The second ties a hook to a component and counts its calls before
 * and after the component is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene_manager.h"
#include "engine/world.h"

namespace {

using Log = std::vector<std::string>;

// The switch has no default, so a compiler that checks switches over enums can point out a phase
// missing here. The last return serves values outside the listed ones.
const char* PhaseName(eng::FramePhase p) {
  switch (p) {
    case eng::FramePhase::Idle: return "Idle";
    case eng::FramePhase::Input: return "Input";
    case eng::FramePhase::FrameStart: return "FrameStart";
    case eng::FramePhase::Start: return "Start";
    case eng::FramePhase::Update: return "Update";
    case eng::FramePhase::Routines: return "Routines";
    case eng::FramePhase::LateUpdate: return "LateUpdate";
    case eng::FramePhase::EndOfFrame: return "EndOfFrame";
    case eng::FramePhase::SceneLoad: return "SceneLoad";
    case eng::FramePhase::Destruction: return "Destruction";
    case eng::FramePhase::Draw: return "Draw";
  }
  return "?";
}

// Every entry is "<what> in <phase the world reported>".
void Note(Log* log, const std::string& what) {
  // Reads the phase at the moment of the call, so a world must be current.
  log->push_back(what + " in " + PhaseName(eng::World::Current()->phase()));
}

// Produces the component and routine entries, and from its Update asks for a destruction and a
// scene load so that both fall into the recorded frame.
class Probe : public eng::Component {
 public:
  Probe(Log* log, eng::GameObject* victim) : m_log(log), m_victim(victim ? victim->handle() : nullptr) {}
  void Start() override { Note(m_log, "Start"); }
  void Update() override {
    Note(m_log, "Update");
    // Neither request is carried out here: the log shows OnDestroy and the scene builder only
    // after the end-of-frame work, with the destruction first.
    eng::GameObject::Destroy(m_victim.Get());
    eng::SceneManager::LoadScene("Next");
  }
  void LateUpdate() override { Note(m_log, "LateUpdate"); }
  void OnEnable() override {
    // Both routines wait before their first note, so starting them logs nothing.
    StartRoutine(EveryFrame());
    StartRoutine(EveryEndOfFrame());
  }

 private:
  eng::Routine EveryFrame() {
    for (;;) {
      co_await eng::NextFrame();
      Note(m_log, "Routine");
    }
  }
  eng::Routine EveryEndOfFrame() {
    for (;;) {
      // Resumes after the end-of-frame hooks, in the same phase, as the expected list shows.
      co_await eng::EndOfFrame();
      Note(m_log, "EndOfFrameRoutine");
    }
  }
  Log* m_log;
  eng::Handle<eng::GameObject> m_victim;
};

class Victim : public eng::Component {
 public:
  explicit Victim(Log* log) : m_log(log) {}
  void OnDestroy() override { Note(m_log, "OnDestroy"); }

 private:
  Log* m_log;
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
  Log log;
  // Silences the hooks, the builder and the drawer during the settling frame. The components write
  // to the log directly, but Victim has nothing to log then and Probe does not exist yet.
  bool recording = false;
  eng::AppRunner runner;
  eng::World& world = runner.world();
  auto note = [&](const char* what) {
    if (recording) Note(&log, what);
  };

  eng::SceneManager::Register("Next", [&] { note("SceneBuilder"); });
  world.AddFrameStartHook("frame start", [&] { note("FrameStartHook"); });
  world.AddEndOfFrameHook("match events", [&] { note("Hook:events"); });
  world.AddEndOfFrameHook("back key", [&] { note("Hook:back"); });
  world.AddEndOfFrameHook("main thread queue", [&] { note("Hook:queue"); });
  world.SetDrawer([&](eng::World&) { note("Draw"); });

  auto screen = eng::GameObject::Create("screen");
  screen->localPosition = {360.0f, 640.0f};
  // The object sits at (360, 640), so a centred 720 by 1280 area spans 0 to 720 and 0 to 1280; the
  // tap at (100, 100) falls inside.
  screen->AddComponent<eng::TapTarget>(eng::Rect::Centered(720.0f, 1280.0f))->onTap = [&] { note("Tap"); };
  auto victim = eng::GameObject::Create("victim");
  victim->AddComponent<Victim>(&log);
  runner.Step(1);  // settle: nothing recorded yet

  recording = true;
  auto probe = eng::GameObject::Create("probe");
  probe->AddComponent<Probe>(&log, victim.Get());  // Start comes in the next frame
  eng::Input::PushTap({100.0f, 100.0f});
  runner.Step(1);

  EXPECT_EQ(log, (Log{
                     "Tap in Input",
                     "FrameStartHook in FrameStart",
                     "Start in Start",
                     "Update in Update",
                     "Routine in Routines",
                     "LateUpdate in LateUpdate",
                     "Hook:events in EndOfFrame",
                     "Hook:back in EndOfFrame",
                     "Hook:queue in EndOfFrame",
                     "EndOfFrameRoutine in EndOfFrame",
                     "OnDestroy in Destruction",
                     "SceneBuilder in SceneLoad",
                     "Draw in Draw",
                 }));
  EXPECT_EQ(world.phase(), eng::FramePhase::Idle);
  EXPECT_FALSE(probe);  // the scene load removed the old scene's objects
}

TEST(FrameOrder, HookWithAnOwnerIsDroppedWithIt) {
  eng::AppRunner runner;
  int calls = 0;
  auto owner = eng::GameObject::Create("owner");
  auto* c = owner->AddComponent<eng::TapTarget>();
  // The last argument names the owner, whose destruction removes the hook.
  runner.world().AddEndOfFrameHook("owned", [&] { ++calls; }, c);
  runner.Step(2);
  eng::GameObject::Destroy(owner.Get());
  runner.Step(3);  // runs in the frame of the destruction, not after
  // Two calls from the first two frames and one from the frame that destroys the owner, whose
  // end-of-frame hooks run before the destruction; the last two frames add none.
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(runner.world().RemoveHook("owned"));  // already gone
}

}  // namespace
