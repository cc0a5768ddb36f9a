#pragma once

// Frame time of World::Current(). The runner chooses the step: a fixed step when headless, the real
// frame time in the window.

#include <cstdint>

namespace eng {

class Time {
 public:
  static float deltaTime();          // seconds of this frame, scaled by timeScale
  static float unscaledDeltaTime();
  static float time();               // scaled seconds since the world started
  static float unscaledTime();
  static std::int64_t frameCount();  // 1 during the first frame

  // Game-time speed (0 pauses timed waits and scaled time). Applies from the next frame.
  static inline float timeScale = 1.0f;
};

}  // namespace eng
