/*
 * Drives the world frame by frame, either with a fixed step or in real time. Step, RunUntil and
 * Run all go through Frame, which pumps events, runs the world and counts the frame.
 */
#include "engine/app_runner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/application.h"
#include "engine/http_client.h"
#include "engine/random.h"
#include "engine/scene_manager.h"

namespace eng {

AppRunner::AppRunner() : AppRunner(Options{}) {}

// m_world is declared before m_current, so the world exists before it is selected and is destroyed
// after the selection ends.
AppRunner::AppRunner(Options options) : m_options(options), m_current(m_world) {
  // The negated comparison also catches NaN, which "<= 0" would let through.
  if (!(m_options.fixedStep > 0.0f)) m_options.fixedStep = 1.0f / 60.0f;
  Random::Seed(m_options.seed);
  m_world.AddFrameStartHook("http", [] { Http::PollIfCreated(); });
}

AppRunner::~AppRunner() = default;

bool AppRunner::LoadFirstScene(std::string_view name) { return SceneManager::LoadSceneImmediate(name); }

void AppRunner::SetFixedStep(float seconds) {
  if (seconds > 0.0f) m_options.fixedStep = seconds;
}

void AppRunner::Frame(float deltaTime) {
  // Events are pumped first so that the frame about to run sees their input.
  if (m_pump) m_pump();
  m_world.RunFrame(deltaTime);
  ++m_framesRun;
}

void AppRunner::Step(int frames) {
  for (int i = 0; i < frames; ++i) Frame(m_options.fixedStep);
}

bool AppRunner::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // pred is tested before the quit request, so a frame that both satisfies it and quits still
    // counts as success. Without a pred the frames run and the result is false.
    if (pred && pred()) return true;
    if (m_world.quitRequested()) return false;
    Frame(m_options.fixedStep);
  }
  // Tests once more, since the last permitted frame may have made pred true.
  return pred && pred();
}

int AppRunner::Run() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!m_world.quitRequested()) {
    const auto frameStart = Clock::now();
    // A long stall (debugger, suspended window) is not replayed as one huge step.
    const float dt = std::min(std::chrono::duration<float>(frameStart - last).count(), 0.1f);
    last = frameStart;
    Frame(dt);
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    // The deadline counts from the frame's start, so work time is included: at 60 fps it lies
    // 16666 microseconds later. A frame that overruns it continues without sleeping.
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / fps));
  }
  return m_world.exitCode();
}

}  // namespace eng
