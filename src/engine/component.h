#pragma once

// Base of every behaviour attached to a GameObject.
//
// Call order, for each component:
//   Awake       once, when the component first is on an active object (at once from AddComponent
//               if the object is active; inside a World::BuildScope, when the scope ends)
//   OnEnable    after Awake, and whenever the component becomes active and enabled again
//   Start       once, in the frame's start phase, before its first Update
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable   when it stops being active and enabled (SetEnabled(false), object deactivated,
//               or just before destruction); its routines end here
//   OnDestroy   once, when destroyed, if it was awoken
// Nothing is called while the object is inactive in the hierarchy.
//
// The frame visits a component only for the calls its type overrides: AddComponent<T> looks at
// whether T (or a class between it and Component) declares Start, Update and LateUpdate, so plain
// data components (board cells and the like) cost nothing per frame. An override that cannot be seen
// from outside (a private one) is assumed to exist.

#include <cstdint>
#include <type_traits>

#include "engine/handle.h"
#include "engine/routine.h"

namespace eng {

class GameObject;
class World;
class Component;

namespace detail {
// Which of the per-frame calls a component type has.
enum FrameCall : std::uint8_t {
  kCallsStart = 1,
  kCallsUpdate = 2,
  kCallsLateUpdate = 4,
  kCallsAll = kCallsStart | kCallsUpdate | kCallsLateUpdate,
};

// Whether T overrides Start / Update / LateUpdate: &T::Update names Component's own function unless a
// class on the way down declares one. Anything that cannot be named (private, ambiguous) counts as
// overridden.
template <class T>
constexpr std::uint8_t FrameCallsOf() {
  std::uint8_t calls = 0;
  if constexpr (requires { &T::Start; }) {
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) calls |= kCallsStart;
  } else {
    calls |= kCallsStart;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) calls |= kCallsUpdate;
  } else {
    calls |= kCallsUpdate;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) calls |= kCallsLateUpdate;
  } else {
    calls |= kCallsLateUpdate;
  }
  return calls;
}
}  // namespace detail

class Component : public TrackedObject {
 public:
  Component() = default;
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // The object this component is attached to (never null once attached).
  GameObject* gameObject() const { return m_gameObject; }
  World& world() const;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool value);
  // Enabled, awoken, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isDestroying() const { return m_destroying; }

  // Starts a routine owned by this component: it runs at once up to its first wait. Starting one on a
  // component that is not active and enabled logs a warning and returns 0.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;

  Handle<Component> handle() { return HandleOf(this); }

  // Shortcuts to the object's components (defined in game_object.h).
  template <class T>
  T* GetComponent() const;

 protected:
  // Called right after attaching, before Awake, even on an inactive object. For engine markers
  // such as DontDestroy; game code uses Awake.
  virtual void OnAttach() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_live = false;  // OnEnable ran and OnDisable has not run since
  bool m_destroying = false;
  bool m_destroyed = false;  // OnDestroy ran
  bool m_inActiveHierarchy = false;  // copy of the object's activeInHierarchy (the frame reads it here)
  // Frame bookkeeping (World): the type's per-frame calls, which phase lists hold the component, and
  // its place in the visit order (its object's creation number, then its own).
  std::uint8_t m_frameCalls = detail::kCallsAll;
  std::uint8_t m_listed = 0;
  std::uint64_t m_objectOrder = 0;
  std::uint64_t m_order = 0;
};

}  // namespace eng
