/*
 * Each getter looks up the current world on every call and reads its frame clock, so the values
 * follow whichever world is current and are zero when there is none.
 */
#include "engine/time.h"

#include "engine/world.h"

namespace eng {

namespace {
const FrameClock* Clock() {
  World* w = World::Current();
  return w ? &w->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() { return Clock() ? Clock()->deltaTime : 0.0f; }
float Time::unscaledDeltaTime() { return Clock() ? Clock()->unscaledDeltaTime : 0.0f; }
float Time::time() { return Clock() ? static_cast<float>(Clock()->time) : 0.0f; }
float Time::unscaledTime() { return Clock() ? static_cast<float>(Clock()->unscaledTime) : 0.0f; }
std::int64_t Time::frameCount() { return Clock() ? Clock()->frameCount : 0; }

}  // namespace eng
