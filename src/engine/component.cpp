/*
 * Passes a component's enable changes and routine calls on to the World that owns its object.
 * Before attachment there is no World to ask, so these calls then only store the flag or do
 * nothing.
 */
#include "engine/component.h"

#include <cstdlib>

#include "engine/game_object.h"
#include "engine/routine_scheduler.h"
#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

Component::~Component() = default;

World& Component::world() const { return m_gameObject->world(); }

void Component::SetEnabled(bool value) {
  if (m_enabled == value) return;
  m_enabled = value;
  if (!m_gameObject) return;
  World& w = world();
  if (!value) {
    w.Disable(this);
  } else if (m_gameObject->activeInHierarchy() && (m_awoken || w.m_buildDepth == 0)) {
    w.AwakeAndEnable(this);
  }
}

bool Component::isActiveAndEnabled() const { return m_enabled && !m_destroyed && m_inActiveHierarchy; }

RoutineId Component::StartRoutine(Routine routine) {
  // An unattached component also fails this test, since m_inActiveHierarchy starts false, so
  // world() below has an object to go through.
  if (!isActiveAndEnabled() || m_destroying) {
    DebugUtil::Warning("StartRoutine: the component is not active and enabled; the routine does not run");
    return 0;
  }
  return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  // Id 0 is what a refused StartRoutine returns, so passing it back here is harmless.
  if (m_gameObject && id != 0) world().routines().Stop(id, this);
}

void Component::StopAllRoutines() {
  if (m_gameObject) world().routines().StopAllOf(this);
}

bool Component::IsRoutineRunning(RoutineId id) const {
  return m_gameObject && id != 0 && m_gameObject->world().routines().IsRunning(id);
}

namespace detail {
void NullHandleAccess() {
  DebugUtil::Error("eng::Handle: access through a handle whose target no longer exists");
  std::abort();
}
}  // namespace detail

}  // namespace eng
