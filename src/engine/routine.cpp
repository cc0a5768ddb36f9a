/*
 * Runs coroutines across frames on behalf of owner components. Start gives a routine a
 * RoutineRecord and resumes it up to its first wait; the awaiters write into that record what it
 * waits for. ResumeFrame and ResumeEndOfFrame later read the record and resume its leaf, the
 * innermost suspended frame. Nested routines share the record of the started one, so entering or
 * leaving them only moves the leaf. Finished records stay listed until Compact runs, because a
 * loop higher up the stack may be walking the list by index.
 */
#include "engine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/routine_scheduler.h"
#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

// ---- coroutine plumbing -------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle finished) noexcept {
  promise_type& p = finished.promise();
  // A nested routine that finished normally hands control back to the routine awaiting it. After an
  // exception the whole started routine ends, so control goes back to the scheduler.
  if (p.continuation && !(p.record && p.record->failed)) {
    // Resume() goes through leaf, so it must point at the parent before the parent runs; left on
    // the child, the next resume would hit a coroutine that is already done.
    if (p.record) p.record->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  DebugUtil::Error("routine ended by an exception: " + what);
  // Resume() reads this flag and destroys the chain from the top; top.done() alone would miss a
  // failure in a nested frame.
  if (record) record->failed = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(CoHandle parent) noexcept {
  detail::RoutineRecord* record = parent.promise().record;
  child.promise().record = record;
  child.promise().continuation = parent;
  if (record) {
    record->leaf = child;
    record->wait = detail::WaitKind::None;
  }
  return child;  // run the nested routine at once, up to its first wait
}

namespace {
detail::RoutineRecord* RecordOf(Routine::CoHandle h) { return h.promise().record; }
}  // namespace

void Wait::await_suspend(Routine::CoHandle h) const noexcept {
  // The deadline is absolute: Wait(0.5f) at game time 10.0 is stored as 10.5.
  if (auto* r = RecordOf(h)) r->Suspend(detail::WaitKind::Time, r->world->clock().time + seconds);
}

void WaitRealtime::await_suspend(Routine::CoHandle h) const noexcept {
  if (auto* r = RecordOf(h)) {
    r->Suspend(detail::WaitKind::Realtime, r->world->clock().unscaledTime + seconds);
  }
}

void NextFrame::await_suspend(Routine::CoHandle h) const noexcept {
  if (auto* r = RecordOf(h)) r->Suspend(detail::WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(Routine::CoHandle h) const noexcept {
  if (auto* r = RecordOf(h)) r->Suspend(detail::WaitKind::EndOfFrame);
}

void Until::await_suspend(Routine::CoHandle h) noexcept {
  if (auto* r = RecordOf(h)) {
    // Suspend() clears pred, so the predicate has to be stored after it.
    r->Suspend(detail::WaitKind::Until);
    r->pred = std::move(pred);
  }
}

// ---- scheduler ----------------------------------------------------------------------------------

namespace detail {

void RoutineRecord::Suspend(WaitKind kind, double at) {
  wait = kind;
  resumeAt = at;
  suspendFrame = world->clock().frameCount;
  pred = nullptr;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : m_records) {
    if (r->top) r->top.destroy();
    r->top = {};
  }
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto record = std::make_unique<RoutineRecord>();
  // The record lives on the heap, so this reference and the promise's pointer survive m_records
  // growing when the routine starts another one.
  RoutineRecord& r = *record;
  r.id = m_nextId++;
  r.world = &m_world;
  r.ownerKey = owner;
  r.owner = HandleOf(owner);
  r.top = routine.Release();
  r.top.promise().record = &r;
  r.leaf = r.top;
  r.suspendFrame = m_world.clock().frameCount;
  const RoutineId id = r.id;
  m_records.push_back(std::move(record));
  Resume(r);  // `r` may be gone after the Compact below
  if (m_iterating == 0) Compact();
  return id;
}

void RoutineScheduler::Stop(RoutineId id, const Component* owner) {
  for (auto& r : m_records) {
    if (r->id == id && r->ownerKey == owner && !r->finished) {
      // A running coroutine is still on the call stack and may not be destroyed; Resume() finishes
      // it when control comes back.
      if (r->running) {
        r->stopRequested = true;  // destroyed once it suspends
      } else {
        Finish(*r);
      }
      return;
    }
  }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  // Finish() can run destructors of routine locals, which may start or stop routines; go by index.
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    RoutineRecord& r = *m_records[i];
    if (r.ownerKey != owner || r.finished) continue;
    if (r.running) {
      r.stopRequested = true;
    } else {
      Finish(r);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(m_records.begin(), m_records.end(),
                     [&](const auto& r) { return r->id == id && !r->finished && !r->stopRequested; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(
      m_records.begin(), m_records.end(), [](const auto& r) { return !r->finished && !r->stopRequested; }));
}

bool RoutineScheduler::Due(const RoutineRecord& r) const {
  const FrameClock& clock = m_world.clock();
  // A routine suspended in frame 7 is due in frame 8 at the earliest, even after Wait(0). This is
  // tested first, so pred is not called in the frame of the suspension.
  const bool laterFrame = clock.frameCount > r.suspendFrame;
  switch (r.wait) {
    case WaitKind::Time:
      return laterFrame && clock.time >= r.resumeAt;
    case WaitKind::Realtime:
      return laterFrame && clock.unscaledTime >= r.resumeAt;
    case WaitKind::NextFrame:
      return laterFrame;
    case WaitKind::Until:
      return laterFrame && (!r.pred || r.pred());
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineRecord& r) {
  // While this is set, Stop() and StopAllOf() only leave a request, so r.top is still valid for
  // the done() test below.
  r.running = true;
  r.wait = WaitKind::None;
  r.pred = nullptr;
  r.leaf.resume();
  r.running = false;
  if (r.top.done() || r.stopRequested || r.failed) Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
  if (r.finished) return;
  r.finished = true;
  ++m_finishedWaiting;
  r.wait = WaitKind::None;
  r.pred = nullptr;
  // The handle is taken out of the record first and destroyed last: a destructor in the frame may
  // start a routine, whose Compact() can free r.
  Routine::CoHandle top = std::exchange(r.top, {});
  r.leaf = {};
  if (top) top.destroy();  // destroys nested frames and the routine's locals
}

void RoutineScheduler::ResumeFrame() {
  ++m_iterating;
  // Routines started during the loop have already run to their first wait in Start(), so they are
  // left for a later pass.
  const std::size_t count = m_records.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *m_records[i];
    if (r.finished || r.running) continue;
    // The owner is checked before Due(), so a predicate that uses its owner is not called once the
    // owner is gone.
    Component* owner = r.owner.Get();
    if (!owner || !owner->isActiveAndEnabled()) {
      Finish(r);
      continue;
    }
    if (Due(r)) Resume(r);
  }
  --m_iterating;
  if (m_iterating == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  ++m_iterating;
  const std::size_t count = m_records.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *m_records[i];
    // There is no later-frame test here: a routine that began this wait in the routine phase
    // continues in the same frame.
    if (r.finished || r.running || r.wait != WaitKind::EndOfFrame) continue;
    Component* owner = r.owner.Get();
    if (!owner || !owner->isActiveAndEnabled()) {
      Finish(r);
      continue;
    }
    Resume(r);
  }
  --m_iterating;
  if (m_iterating == 0) Compact();
}

void RoutineScheduler::Compact() {
  if (m_finishedWaiting == 0) return;
  std::erase_if(m_records, [](const auto& r) { return r->finished; });
  m_finishedWaiting = 0;
}

}  // namespace detail
}  // namespace eng
