#pragma once

// Runs an application's frames: owns the World (selected as World::Current() while the runner
// lives), steps the clock, polls the HTTP client every frame, and draws through the world's drawer.
//
// Headless (tests, simulations, `ludo --headless`): every frame advances by the fixed step, as fast
// as possible. Windowed: Run() paces frames to Application::targetFrameRate on real time, calling the
// event pump (the renderer's window events into eng::Input) before each frame.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/world.h"

namespace eng {

class AppRunner {
 public:
  struct Options {
    float fixedStep = 1.0f / 60.0f;  // seconds per headless frame
    std::uint64_t seed = 1;          // eng::Random seed
  };

  AppRunner();
  explicit AppRunner(Options options);
  ~AppRunner();
  AppRunner(const AppRunner&) = delete;
  AppRunner& operator=(const AppRunner&) = delete;

  World& world() { return m_world; }

  // Loads the first scene at once (between frames).
  bool LoadFirstScene(std::string_view name);

  // Runs n frames with the fixed step.
  void Step(int frames = 1);
  // Runs frames with the fixed step until pred() is true (tested before each frame) or maxFrames
  // have run, or the application asked to quit. True when pred() became true.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);

  // Real-time loop until Application::Quit; returns the exit code.
  int Run();
  void SetEventPump(std::function<void()> pump) { m_pump = std::move(pump); }
  void SetFixedStep(float seconds);
  float fixedStep() const { return m_options.fixedStep; }
  std::int64_t framesRun() const { return m_framesRun; }

 private:
  void Frame(float deltaTime);

  Options m_options;
  World m_world;
  World::ScopedCurrent m_current;
  std::function<void()> m_pump;
  std::int64_t m_framesRun = 0;
};

}  // namespace eng
