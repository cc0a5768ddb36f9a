#pragma once

// Routines: C++20 coroutines owned by a component and resumed by the world's frame loop.
//
//   eng::Routine Blink() {
//     co_await eng::Wait(0.5f);          // scaled game time
//     co_await eng::NextFrame();         // the routine phase of the next frame
//     co_await eng::EndOfFrame();        // the end-of-frame phase (this frame, if not yet passed)
//     co_await eng::Until([&] { return done; });   // checked once per frame; no wait if already true
//     co_await OtherRoutine();           // runs the nested routine to its end, then continues
//   }
//   RoutineId id = StartRoutine(Blink());   // runs at once up to the first wait
//
// A routine ends with its owner: when the owning component is destroyed or disabled, or its object is
// deactivated, the coroutine frame is destroyed at its current wait (locals are destroyed normally).
// An exception escaping a routine is logged with DebugUtil::Error and ends that routine only.
// A Routine value that is never started or awaited does nothing and frees its frame.
// GCC 12 destroys a temporary awaiter twice when it owns something with a destructor, so a predicate
// that captures by value anything but plain values must be awaited as a named local:
//   eng::Until arrived([request] { return request->done; });  co_await arrived;
// Write routines as member functions or free functions taking what they need as parameters; a
// capturing lambda would leave its captures in the (temporary) lambda object, not in the routine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

using RoutineId = std::uint64_t;  // 0 is never a valid id

namespace detail {
struct RoutineRecord;
}

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(CoHandle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineRecord* record = nullptr;  // the started routine this frame runs under
    std::coroutine_handle<> continuation;     // the routine awaiting this one, if nested

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept;
  };

  // Awaiting a routine from inside another runs it as part of the awaiting routine.
  struct NestedAwaiter {
    CoHandle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
    void await_resume() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(m_handle); }

  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{m_handle}; }
  NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{m_handle}; }

  // Hands the coroutine frame over (the scheduler takes it when the routine is started).
  CoHandle Release() { return std::exchange(m_handle, {}); }

 private:
  explicit Routine(CoHandle h) : m_handle(h) {}
  void Destroy() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  CoHandle m_handle;
};

// co_await eng::Wait(seconds): resumes in the routine phase of the first frame whose game time
// (scaled by Time::timeScale) has advanced by at least `seconds`; never in the same frame.
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await eng::WaitRealtime(seconds): like Wait, on unscaled time.
struct WaitRealtime {
  explicit WaitRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await eng::NextFrame(): resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await eng::EndOfFrame(): resumes in the end-of-frame phase, after the end-of-frame hooks.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await eng::Until(pred): continues at once if pred() is true, otherwise tests it in the routine
// phase of every later frame.
struct Until {
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const { return !pred || pred(); }  // an empty predicate never waits
  void await_suspend(Routine::CoHandle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
