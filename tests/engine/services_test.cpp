// Small engine services: random, time, the main-thread queue, audio, handles.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/app_runner.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/time.h"

namespace {

// The draw mixes the int range, the float range and Value, so a reseed must reset whatever state
// all three consume. The comparison is exact, across 150 floats, because equal seeds have to
// repeat bit for bit.
TEST(Random, TheSameSeedGivesTheSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      // The cast loses nothing: floats hold the whole numbers 0 to 999 exactly, so two different
      // ints never compare equal here.
      out.push_back(static_cast<float>(eng::Random::Range(0, 1000)));
      out.push_back(eng::Random::Range(-1.0f, 1.0f));
      out.push_back(eng::Random::Value());
    }
    return out;
  };
  eng::Random::Seed(1234);
  const auto first = draw();
  eng::Random::Seed(1234);
  EXPECT_EQ(draw(), first);
  eng::Random::Seed(4321);
  EXPECT_NE(draw(), first);
}

TEST(Random, RangesFollowTheirBounds) {
  eng::Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = eng::Random::Range(1, 7);  // a die: 1..6
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 7);
    seen.insert(v);
    const float f = eng::Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    const float u = eng::Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  // Missing one face in 2000 rolls has a chance of about (5/6)^2000, practically zero, so a size
  // of six means each of 1 to 6 turned up and the upper bound 7 did not.
  EXPECT_EQ(seen.size(), 6u);
  // An int range that is empty or reversed returns its first argument: both Range(5, 5) and
  // Range(5, 2) give 5.
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  EXPECT_EQ(eng::Random::Range(5, 2), 5);
  EXPECT_EQ(eng::Random::Range(4.0f, 4.0f), 4.0f);
  // The width of this range is 2^32 - 1, which does not fit in an int, so max - min must not be
  // computed in int arithmetic.
  const int wide = eng::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Time, FollowsTheRunnersFixedStep) {
  eng::AppRunner::Options o;
  o.fixedStep = 0.5f;
  eng::AppRunner runner(o);
  EXPECT_EQ(eng::Time::frameCount(), 0);
  runner.Step(3);
  EXPECT_EQ(eng::Time::frameCount(), 3);
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(eng::Time::time(), 1.5f);
  // The scale is static state that other tests also see, so it goes back to 1 right after the
  // step. The reads below still describe the scaled frame: its delta is 0.5 * 2 = 1.0 and the
  // scaled clock goes from 1.5 to 2.5, while the unscaled one reaches 4 * 0.5 = 2.0.
  eng::Time::timeScale = 2.0f;
  runner.Step(1);
  eng::Time::timeScale = 1.0f;
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(eng::Time::time(), 2.5f);
  EXPECT_FLOAT_EQ(eng::Time::unscaledTime(), 2.0f);
}

TEST(AppRunner, RunUntilStopsWhenThePredicateHoldsOrTheLimitIsReached) {
  eng::AppRunner runner;
  EXPECT_TRUE(runner.RunUntil([] { return eng::Time::frameCount() >= 5; }, 100));
  EXPECT_EQ(runner.framesRun(), 5);
  // The limit counts the frames of this call, while framesRun adds up over both calls: 5 + 10 =
  // 15.
  EXPECT_FALSE(runner.RunUntil([] { return false; }, 10));
  EXPECT_EQ(runner.framesRun(), 15);
}

TEST(MainThreadQueue, CollectsFromManyThreadsInPerThreadOrder) {
  eng::MainThreadQueue<std::pair<int, int>> queue;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&queue, t] {
      for (int i = 0; i < 500; ++i) queue.Enqueue({t, i});
    });
  }
  // next[t] is the message number due from thread t. Order is promised within one producer only,
  // so messages of different threads may interleave freely.
  std::vector<int> next(4, 0);
  std::size_t total = 0;
  auto drain = [&] {
    total += queue.Drain([&](const std::pair<int, int>& m) {
      EXPECT_EQ(m.second, next[static_cast<std::size_t>(m.first)]);
      ++next[static_cast<std::size_t>(m.first)];
    });
  };
  // Draining starts while the producers may still be running, so Enqueue and Drain overlap. The
  // loop ends once 4 * 500 = 2000 messages have been handled.
  while (total < 2000) {
    drain();
    std::this_thread::yield();
  }
  for (auto& t : threads) t.join();
  // With all producers joined, one more drain would expose a surplus message by pushing the total
  // past 2000.
  drain();
  EXPECT_EQ(total, 2000u);
  EXPECT_TRUE(queue.Empty());
}

TEST(MainThreadQueue, MessagesQueuedByTheHandlerWaitForTheNextDrain) {
  eng::MainThreadQueue<int> queue;
  queue.Enqueue(1);
  std::vector<int> seen;
  // The handler queues 2 while 1 is being handled. If Drain also took messages added during its
  // own run, this handler would feed it without end.
  queue.Drain([&](int v) {
    seen.push_back(v);
    queue.Enqueue(v + 1);
  });
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(queue.Size(), 1u);
}

TEST(Audio, SilentBackendRemembersWhatItWasAskedToPlay) {
  eng::Audio::Set(nullptr);
  eng::IAudio& audio = eng::Audio::Get();
  audio.PlayMusic("bgm_lobby", true);
  audio.PlayEffect("dice");
  audio.PlayEffect("move");
  // Volumes are clamped to the range 0 to 1: 3.0 is stored as 1.0 and -1.0 as 0.0.
  audio.SetMusicVolume(3.0f);
  audio.SetEffectVolume(-1.0f);
  const eng::SilentAudio* silent = eng::Audio::Silent();
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->music(), "bgm_lobby");
  EXPECT_TRUE(silent->musicLoops());
  EXPECT_EQ(silent->lastEffect(), "move");
  EXPECT_EQ(silent->effectCount(), 2u);
  EXPECT_EQ(silent->musicVolume(), 1.0f);
  EXPECT_EQ(silent->effectVolume(), 0.0f);
  audio.StopMusic();
  EXPECT_EQ(silent->music(), "");
}

class Base : public eng::Component {};
class Derived : public Base {};
// Not derived from Component, so a handle to it has to learn of the object's destruction through
// the component it was made from.
struct Interface {
  virtual ~Interface() = default;
};
class Implements : public eng::Component, public Interface {};

TEST(Handle, TurnsNullWhenTheTargetIsDestroyed) {
  eng::AppRunner runner;
  auto o = eng::GameObject::Create("o");
  auto* d = o->AddComponent<Derived>();
  auto* impl = o->AddComponent<Implements>();
  eng::Handle<Base> base = eng::HandleOf<Base>(d);
  eng::Handle<Derived> back = eng::DynamicHandleCast<Derived>(base);
  eng::Handle<Interface> iface = eng::HandleOf<Interface>(impl);
  eng::Handle<eng::GameObject> copy = o;
  EXPECT_EQ(back.Get(), d);
  EXPECT_EQ(iface.Get(), static_cast<Interface*>(impl));
  // The cast checks the real type: the object behind base is a Derived, not an Implements, so the
  // result is a null handle.
  EXPECT_EQ(eng::DynamicHandleCast<Implements>(base).Get(), nullptr);
  eng::GameObject::Destroy(o.Get());
  // The handles are checked only after a full step has followed Destroy, so nothing here relies on
  // them turning null within the Destroy call itself.
  runner.Step(1);
  EXPECT_FALSE(base);
  EXPECT_FALSE(back);
  EXPECT_FALSE(iface);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(copy == nullptr);
}

TEST(Handle, DereferencingANullHandleStopsTheProgram) {
  eng::Handle<eng::GameObject> none;
  // EXPECT_DEATH runs the statement in a child process and matches the text against its error
  // output, so the test program itself goes on.
  EXPECT_DEATH(static_cast<void>(none->name), "no longer exists");
}

}  // namespace
