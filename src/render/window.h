#pragma once
// The desktop window: resizable, the logical screen letterboxed into it, SDL events turned into
// engine input (mouse and touch as one pointer, keys with Escape / Android back as the back key,
// text for the focused field, the wheel for the scroll view under the pointer).
#include <memory>
#include <string>
#include <vector>

#include "render/canvas.h"

struct SDL_Window;

namespace gfx {

struct WindowOptions {
  int width = 450;   // initial size in screen points (a 720 x 1280 portrait at 0.625)
  int height = 800;
  std::string title = "Ludo";
  bool vsync = true;
  bool hidden = false;    // for tests under a virtual display
  bool software = false;  // force SDL's software renderer
};

class Window : public Canvas {
 public:
  // Initialises SDL video (needs a display or SDL_VIDEODRIVER) and opens the window; null with a
  // reason on failure.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window() override;

  // Drains SDL's event queue into eng::Input (call once per frame, before the frame runs).
  void PumpEvents();
  // Draws the world, writes any queued screenshots, and presents.
  void Frame(eng::World& world);

  bool SavePng(const std::string& path, std::string* error = nullptr) override;
  std::optional<eng::Image> Capture(bool whole = false) override;
  // Window coordinates (points) -> logical screen.
  ui::Vec2 WindowToLogical(float x, float y) const;

 protected:
  void TargetSize(int* w, int* h) override;

 private:
  Window() = default;
  void HandlePointer(int kind, ui::Vec2 logical);

  SDL_Window* m_window = nullptr;
  bool m_textInput = false;
  bool m_pointerDown = false;
  long long m_finger = -1;
  std::vector<std::string> m_pendingShots;
  bool m_ownsVideo = false;
};

}  // namespace gfx
