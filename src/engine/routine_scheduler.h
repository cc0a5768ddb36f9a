#pragma once

// Internal: the started routines of one world and when each may continue.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace eng {
class World;
}

namespace eng::detail {

enum class WaitKind { None, Time, Realtime, NextFrame, EndOfFrame, Until };

struct RoutineRecord {
  RoutineId id = 0;
  World* world = nullptr;
  const Component* ownerKey = nullptr;  // identity only; liveness through `owner`
  Handle<Component> owner;
  Routine::CoHandle top;          // the started routine's frame (owns nested frames)
  std::coroutine_handle<> leaf;   // the innermost frame, the one to resume
  WaitKind wait = WaitKind::None;
  double resumeAt = 0.0;
  std::int64_t suspendFrame = 0;
  std::function<bool()> pred;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  bool failed = false;  // an exception escaped; the routine ends

  // Records the wait the routine is suspending on.
  void Suspend(WaitKind kind, double at = 0.0);
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : m_world(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId Start(Component* owner, Routine routine);
  // Stops the routine if `owner` started it.
  void Stop(RoutineId id, const Component* owner);
  void StopAllOf(const Component* owner);
  bool IsRunning(RoutineId id) const;
  std::size_t RunningCount() const;

  // The routine phase: timed waits, NextFrame and Until.
  void ResumeFrame();
  // After the end-of-frame hooks: routines waiting for EndOfFrame.
  void ResumeEndOfFrame();

 private:
  bool Due(const RoutineRecord& r) const;
  void Resume(RoutineRecord& r);
  void Finish(RoutineRecord& r);
  void Compact();

  World& m_world;
  std::vector<std::unique_ptr<RoutineRecord>> m_records;
  RoutineId m_nextId = 1;
  std::size_t m_finishedWaiting = 0;  // finished records not yet compacted away
  int m_iterating = 0;
};

}  // namespace eng::detail
