#pragma once
// A drawing target for the world: an SDL renderer with its fonts and painter, letterboxing the
// 720 x 1280 logical screen into its pixels. gfx::Window (on screen) and gfx::OffscreenRenderer
// (a memory surface) are canvases.
#include <memory>
#include <optional>
#include <string>

#include "engine/image.h"
#include "render/font_cache.h"
#include "render/letterbox.h"
#include "render/sdl_painter.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {
class World;
}

namespace gfx {

class Canvas {
 public:
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Clears, draws every active object of the world, and finishes the frame (not presented).
  void DrawWorld(eng::World& world);
  // Starts a frame for drawing directly through painter() in logical coordinates.
  void BeginFrame();
  void EndFrame();

  SdlPainter& painter() { return *m_painter; }
  const Letterbox& letterbox() const { return m_letterbox; }
  // The logical screen area of the last frame as an image (the full target when `whole`).
  virtual std::optional<eng::Image> Capture(bool whole = false) = 0;
  // Writes the last frame's logical screen to a PNG (a window writes it at its next frame).
  virtual bool SavePng(const std::string& path, std::string* error = nullptr);

  // The canvas most recently created and still alive (for SaveScreenshotPng).
  static Canvas* Active();

 protected:
  Canvas() = default;
  void Attach(SDL_Renderer* renderer);
  void Detach();
  virtual void TargetSize(int* w, int* h) = 0;
  SDL_Renderer* renderer() const { return m_renderer; }
  std::optional<eng::Image> ReadPixels(bool whole);

 private:
  SDL_Renderer* m_renderer = nullptr;
  std::unique_ptr<FontCache> m_fonts;
  std::unique_ptr<SdlPainter> m_painter;
  Letterbox m_letterbox;
  Canvas* m_previousActive = nullptr;
};

// A canvas on a memory surface with SDL's software renderer: no display or video driver needed.
class OffscreenRenderer : public Canvas {
 public:
  explicit OffscreenRenderer(int width = kLogicalWidth, int height = kLogicalHeight);
  ~OffscreenRenderer() override;
  bool ok() const { return renderer() != nullptr; }
  std::optional<eng::Image> Capture(bool whole = false) override;

 protected:
  void TargetSize(int* w, int* h) override;

 private:
  SDL_Surface* m_surface = nullptr;
};

// Saves the active canvas's last frame (the window's frame is captured at its next draw).
bool SaveScreenshotPng(const std::string& path, std::string* error = nullptr);

}  // namespace gfx
