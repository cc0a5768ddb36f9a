/*
 * Runs the application either in a window, where hooks on the world and the runner draw frames and
 * pump events until the run ends, or headless, where it steps a number of frames and saves one
 * picture.
 */
#include "render/run_loop.h"

#include <SDL.h>

#include "engine/app_runner.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "render/sdl_audio.h"
#include "render/url_opener.h"
#include "util/debug_util.h"

namespace gfx {

int RunWindowed(eng::AppRunner& runner, const RunOptions& options, std::string* error) {
  std::string why;
  std::unique_ptr<Window> window = Window::Open(options.window, &why);
  if (!window) {
    if (error) *error = why;
    return 1;
  }
  if (options.audio) {
    std::string audioWhy;
    if (auto audio = SdlAudio::Open(&audioWhy)) {
      eng::Audio::Set(std::move(audio));
    } else {
      DebugUtil::Error("no sound: " + audioWhy);
    }
  }
  // Links (support mail, privacy and store pages) open in the system's mail client or browser.
  eng::Application::SetUrlOpener([](const std::string& url) { OpenUrlWithSystem(url); });
  eng::World& world = runner.world();
  int frames = 0;
  Window* w = window.get();
  // The screenshot is requested before Frame because the window writes it at its next draw: with
  // screenshotAfterFrames at 3, the third call asks and then draws the third frame.
  world.SetDrawer([&, w](eng::World& wd) {
    ++frames;
    if (options.screenshotAfterFrames > 0 && frames == options.screenshotAfterFrames && !options.screenshotPath.empty()) {
      w->SavePng(options.screenshotPath);
    }
    w->Frame(wd);
    if (options.maxFrames > 0 && frames >= options.maxFrames) eng::Application::Quit(0);
  });
  runner.SetEventPump([w] { w->PumpEvents(); });
  int rc = runner.Run();
  // The hooks hold the raw window pointer and references to locals of this function, while the
  // runner outlives both, so they are removed before the window is destroyed.
  runner.SetEventPump({});
  world.SetDrawer({});
  eng::Application::SetUrlOpener({});
  if (options.audio) eng::Audio::Set(nullptr);  // close the device before SDL goes
  window.reset();
  return rc;
}

bool RenderToPng(eng::AppRunner& runner, int frames, const std::string& path, std::string* error) {
  // With zero frames the world is drawn as it stands.
  if (frames > 0) runner.Step(frames);
  OffscreenRenderer canvas(kLogicalWidth, kLogicalHeight);
  if (!canvas.ok()) {
    if (error) *error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return false;
  }
  canvas.DrawWorld(runner.world());
  return canvas.SavePng(path, error);
}

}  // namespace gfx
