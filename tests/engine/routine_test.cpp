/*
 * Checks when coroutine routines run, wait, nest and end. A component starts a routine, which runs
 * at once up to its first wait; after that the runner's frames resume it. Every frame advances
 * time by a fixed 0.25, so the frame numbers written to the log can be worked out exactly. The
 * other half concerns endings: a routine stops with its owner, on request or by an exception, and
 * its frame is then destroyed without running the rest of its body.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "util/debug_util.h"

namespace {

using Log = std::vector<std::string>;

// Marks in the log when a routine's frame is destroyed (its locals go with it).
struct Sentinel {
  Log* log;
  ~Sentinel() { log->push_back("frame destroyed"); }
};

// Adds nothing to the base class; it only gives the routines an owner.
class Host : public eng::Component {};

class Routines : public ::testing::Test {
 protected:
  Routines() : runner(Options()) {
    object = eng::GameObject::Create("host");
    host = object->AddComponent<Host>();
  }
  static eng::AppRunner::Options Options() {
    eng::AppRunner::Options o;
    o.fixedStep = 0.25f;  // exact in binary, so time thresholds are exact
    return o;
  }

  Log log;  // outlives the world: routine frames destroyed in its teardown still log
  eng::AppRunner runner;
  eng::Handle<eng::GameObject> object;
  Host* host = nullptr;
};

// The arguments are copied into the coroutine's frame, but the log is reached through a pointer
// and must outlive it.
eng::Routine Waiter(Log* log, float seconds) {
  log->push_back("before");
  co_await eng::Wait(seconds);
  log->push_back("after@" + std::to_string(eng::Time::frameCount()));
}

TEST_F(Routines, RunsAtOnceUpToTheFirstWaitThenResumesWhenTheTimeHasPassed) {
  runner.Step(1);  // time 0.25
  host->StartRoutine(Waiter(&log, 0.5f));
  EXPECT_EQ(log, (Log{"before"}));
  runner.Step(1);  // 0.5
  // Started at 0.25, the wait is due at 0.75, so time 0.5 is still too early.
  EXPECT_EQ(log.size(), 1u);
  runner.Step(1);  // 0.75 = 0.25 + 0.5
  EXPECT_EQ(log, (Log{"before", "after@3"}));
}

TEST_F(Routines, ZeroWaitAndNextFrameResumeInTheNextFrame) {
  // The log is passed as a parameter because parameters are copied into the coroutine's frame,
  // while captures would stay in the lambda object.
  auto counter = [](Log* l) -> eng::Routine {
    for (int i = 0; i < 3; ++i) {
      l->push_back("tick@" + std::to_string(eng::Time::frameCount()));
      co_await eng::NextFrame();
    }
    // The third NextFrame resumes in frame 3, and a wait of zero still costs one more frame, hence
    // "done@4".
    co_await eng::Wait(0.0f);
    l->push_back("done@" + std::to_string(eng::Time::frameCount()));
  };
  host->StartRoutine(counter(&log));
  runner.Step(5);
  EXPECT_EQ(log, (Log{"tick@0", "tick@1", "tick@2", "done@4"}));
}

TEST_F(Routines, UntilContinuesAtOnceWhenTrueOtherwiseTheFrameAfterItBecameTrue) {
  bool flag = true;
  auto r = [](Log* l, bool* f) -> eng::Routine {
    // The condition already holds, so the routine does not suspend and logs before any frame has
    // run.
    co_await eng::Until([f] { return *f; });
    l->push_back("first@" + std::to_string(eng::Time::frameCount()));
    *f = false;
    co_await eng::Until([f] { return *f; });
    l->push_back("second@" + std::to_string(eng::Time::frameCount()));
  };
  host->StartRoutine(r(&log, &flag));
  EXPECT_EQ(log, (Log{"first@0"}));
  runner.Step(3);
  EXPECT_EQ(log.size(), 1u);
  // Set between frames 3 and 4, so frame 4 is the first to see it.
  flag = true;
  runner.Step(1);
  EXPECT_EQ(log, (Log{"first@0", "second@4"}));
}

eng::Routine Child(Log* log) {
  log->push_back("child start");
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  log->push_back("child end@" + std::to_string(eng::Time::frameCount()));
}

eng::Routine Parent(Log* log) {
  log->push_back("parent start");
  // The child starts in frame 0 and waits two frames. The parent goes on in frame 2, the same
  // frame in which the child ends, so the second child runs from frame 2 to 4.
  co_await Child(log);
  log->push_back("parent after child@" + std::to_string(eng::Time::frameCount()));
  eng::Routine again = Child(log);
  co_await again;  // an lvalue routine works too
  log->push_back("parent end");
}

TEST_F(Routines, AwaitingANestedRoutineRunsItToItsEndFirst) {
  const eng::RoutineId id = host->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (Log{"parent start", "child start"}));
  EXPECT_TRUE(host->IsRoutineRunning(id));
  runner.Step(4);
  EXPECT_EQ(log, (Log{"parent start", "child start", "child end@2", "parent after child@2", "child start",
                      "child end@4", "parent end"}));
  EXPECT_FALSE(host->IsRoutineRunning(id));
}

eng::Routine LongChild(Log* log) {
  log->push_back("child start");
  co_await eng::Wait(100.0f);
  log->push_back("must not run");
}

eng::Routine Guarded(Log* log) {
  // Lives in the outer routine's frame, so its entry shows that this frame was destroyed although
  // the routine was waiting on another one.
  Sentinel s{log};
  co_await LongChild(log);  // the owner goes away while the nested routine waits
  log->push_back("must not run");
}

// One way for a routine to lose its owner or be stopped; the test below runs once for each.
struct OwnerEnd {
  const char* name;
  void (*end)(eng::GameObject* object, Host* host);
};

class RoutineOwnerEnds : public Routines, public ::testing::WithParamInterface<OwnerEnd> {};

TEST_P(RoutineOwnerEnds, StopsTheRoutineAndDestroysItsFrame) {
  const eng::RoutineId id = host->StartRoutine(Guarded(&log));
  // A handle is needed because some cases destroy the host, and a plain pointer could not be
  // tested afterwards.
  auto hostHandle = eng::HandleOf(host);
  runner.Step(1);
  GetParam().end(object.Get(), host);
  runner.Step(3);
  // The three further frames would have resumed anything left over, and the single sentinel entry
  // shows the frame was destroyed once.
  EXPECT_EQ(log, (Log{"child start", "frame destroyed"}));
  if (Host* h = hostHandle.Get()) {
    EXPECT_FALSE(h->IsRoutineRunning(id));
  }
}

// The names become part of the test names, so they hold letters only. "ParentDeactivated" never
// switches the object itself off; it moves it below a parent that is then deactivated.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineOwnerEnds,
    ::testing::Values(
        OwnerEnd{"ObjectDestroyed", [](eng::GameObject* o, Host*) { eng::GameObject::Destroy(o); }},
        OwnerEnd{"ComponentDestroyed", [](eng::GameObject*, Host* h) { eng::GameObject::Destroy(h); }},
        OwnerEnd{"ComponentDisabled", [](eng::GameObject*, Host* h) { h->SetEnabled(false); }},
        OwnerEnd{"ObjectDeactivated", [](eng::GameObject* o, Host*) { o->SetActive(false); }},
        OwnerEnd{"ParentDeactivated",
                 [](eng::GameObject* o, Host*) {
                   auto parent = eng::GameObject::Create("parent");
                   o->SetParent(parent.Get());
                   parent->SetActive(false);
                 }},
        OwnerEnd{"StoppedAll", [](eng::GameObject*, Host* h) { h->StopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
  const auto a = host->StartRoutine(Waiter(&log, 1.0f));
  const auto b = host->StartRoutine(Waiter(&log, 1.0f));
  host->StopRoutine(a);
  EXPECT_FALSE(host->IsRoutineRunning(a));
  EXPECT_TRUE(host->IsRoutineRunning(b));
  runner.Step(5);
  // Both got as far as "before"; only the second finishes, in frame 4, as 4 x 0.25 makes up its
  // 1.0 seconds.
  EXPECT_EQ(log, (Log{"before", "before", "after@4"}));
}

TEST_F(Routines, ARoutineMayStopItselfWhileRunning) {
  auto self = [](Host* h, Log* l) -> eng::Routine {
    Sentinel s{l};
    // The routine is running at this moment, and a coroutine may only be destroyed while
    // suspended, so its frame has to last until the co_await below.
    h->StopAllRoutines();
    co_await eng::NextFrame();
    l->push_back("must not run");
  };
  host->StartRoutine(self(host, &log));
  runner.Step(2);
  EXPECT_EQ(log, (Log{"frame destroyed"}));
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  auto thrower = []() -> eng::Routine {
    co_await eng::NextFrame();
    throw std::runtime_error("boom");
  };
  DebugUtil::ScopedErrorCapture errors;
  // Throws in frame 1, when the runner and not the test is resuming it; the exception must not
  // leave Step or hold up the routine started next.
  host->StartRoutine(thrower());
  const auto other = host->StartRoutine(Waiter(&log, 0.5f));
  runner.Step(3);
  EXPECT_TRUE(errors.Contains("boom"));
  EXPECT_EQ(log, (Log{"before", "after@2"}));
  // It has ended normally by now, having finished its wait in frame 2.
  EXPECT_FALSE(host->IsRoutineRunning(other));
}

TEST_F(Routines, ScaledWaitsPauseWithTimeScaleButRealtimeWaitsDoNot) {
  auto real = [](Log* l) -> eng::Routine {
    co_await eng::WaitRealtime(0.5f);
    l->push_back("realtime");
  };
  eng::Time::timeScale = 0.0f;
  host->StartRoutine(Waiter(&log, 0.5f));
  host->StartRoutine(real(&log));
  // Scaled time stands still during these four frames while unscaled time passes 0.5, so only the
  // realtime wait ends.
  runner.Step(4);
  eng::Time::timeScale = 1.0f;
  EXPECT_EQ(log, (Log{"before", "realtime"}));
  // The scaled wait still has its full 0.5 seconds to go, which takes two frames and ends in frame
  // 6.
  runner.Step(2);
  EXPECT_EQ(log, (Log{"before", "realtime", "after@6"}));
}

TEST_F(Routines, EndOfFrameResumesAfterTheEndOfFrameHooksOfTheSameFrame) {
  runner.world().AddEndOfFrameHook("hook", [this] { log.push_back("hook"); });
  auto r = [](Log* l) -> eng::Routine {
    co_await eng::EndOfFrame();
    l->push_back("end of frame " + std::to_string(eng::Time::frameCount()));
    // Awaited during the end of a frame, this waits for the end of the next one and does not
    // resume again in the same frame.
    co_await eng::EndOfFrame();
    l->push_back("end of frame " + std::to_string(eng::Time::frameCount()));
  };
  host->StartRoutine(r(&log));
  runner.Step(2);
  EXPECT_EQ(log, (Log{"hook", "end of frame 1", "hook", "end of frame 2"}));
}

TEST_F(Routines, StartingOnAnInactiveComponentDoesNothing) {
  host->SetEnabled(false);
  // An id of 0 means that nothing was started. The empty log shows that creating the coroutine
  // does not run its body, not even the part before the first wait.
  EXPECT_EQ(host->StartRoutine(Waiter(&log, 0.0f)), 0u);
  EXPECT_TRUE(log.empty());
}

}  // namespace
