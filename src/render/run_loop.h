#pragma once
// Running an application with pictures: in a window at 60 frames per second, or headless with the
// last frame written to a PNG.
#include <string>

#include "render/window.h"

namespace eng {
class AppRunner;
}

namespace gfx {

struct RunOptions {
  WindowOptions window;
  bool audio = true;               // SDL_mixer sounds (falls back to silence without a device)
  std::string screenshotPath;      // write this PNG ...
  int screenshotAfterFrames = 0;   // ... after this many frames (0: never)
  int maxFrames = 0;               // > 0: quit after this many frames
};

// Opens the window, installs the sound backend and the drawer, and runs runner.Run() until the game
// quits or the window closes. Returns the game's exit code, or 1 (with `error`) when no window could
// be opened.
int RunWindowed(eng::AppRunner& runner, const RunOptions& options, std::string* error = nullptr);

// Steps `frames` frames headless (fixed step), draws the last one on an offscreen canvas of the
// logical size and writes it to `path`. Needs no display.
bool RenderToPng(eng::AppRunner& runner, int frames, const std::string& path, std::string* error = nullptr);

}  // namespace gfx
