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

#include "engine/handle.h"
#include "engine/routine.h"

namespace eng {

class GameObject;
class World;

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
};

}  // namespace eng
