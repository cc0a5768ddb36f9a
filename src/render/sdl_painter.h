#pragma once
// ui::Painter on an SDL renderer.
//
// Pictures (DrawPicture, DrawCached, every line of text, rounded images) are painted once on the CPU
// by a gfx::RasterPainter and kept (render/picture_cache.h), so a frame mostly copies pictures.
// With a GPU renderer the pictures are textures, the remaining shapes go as triangles through
// SDL_RenderGeometry and images as textures. With SDL's software renderer (which blends every
// translucent triangle through a temporary surface, and blends faded textures slowly) the whole
// frame is composed on the CPU instead: pictures, shapes and images are blended into one frame
// raster, which reaches SDL as one opaque texture copy per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/font_cache.h"
#include "render/picture_cache.h"
#include "render/raster.h"
#include "render/raster_painter.h"
#include "ui/painter.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace gfx {

class SdlPainter : public ui::Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, FontCache& fonts);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // The pixel format of what the renderer draws into (a window's surface): a frame composed on the CPU
  // is handed over in it, so SDL copies it without converting. Default: SDL_PIXELFORMAT_RGBA32.
  void SetTargetFormat(std::uint32_t sdlPixelFormat);

  // Clears the whole target and resets transform, alpha and clip.
  void BeginFrame(ui::Color clear);
  // Finishes the frame's drawing (before presenting or reading pixels).
  void EndFrame();

  void DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) override;
  void DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) override;
  void DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) override;
  ui::Vec2 MeasureText(std::string_view utf8, float size, bool bold) override;
  void RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool opaque) override;
  void ApplyClip(const ui::Rect* clipInTarget) override;
  void DrawCached(const void* key, std::uint64_t version, const ui::Rect& localBounds,
                  const std::function<void(ui::Painter&)>& draw) override;
  void DrawPicture(std::uint64_t key, const ui::Rect& localBounds,
                   const std::function<void(ui::Painter&)>& draw) override;

  // Triangles drawn since BeginFrame outside pictures (for the benchmark).
  std::int64_t trianglesThisFrame() const { return m_triangles; }
  // Pictures of the last finished frame: drawn, newly painted, kept, bytes kept.
  const PictureCache::Stats& pictureStats() const { return m_pictures->stats(); }
  // True when frames are composed on the CPU (SDL's software renderer).
  bool composesOnCpu() const { return m_software; }
  void ReleaseTextures();

 private:
  struct ImageTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
  };
  const ImageTexture* ImageFor(std::string_view id);
  void TexturedPolygon(SDL_Texture* tex, std::span<const ui::Vec2> localPts, const ui::Rect& uvRect, ui::Color tint);
  void BlitPicture(PictureCache::Picture& pic, const ui::Rect& bounds);
  void EnsureFrameRaster(int w, int h);
  void SetSdlClip();

  SDL_Renderer* m_renderer;
  FontCache& m_fonts;
  bool m_software = false;
  int m_targetW = 0, m_targetH = 0;
  PixelRect m_clipPx;  // the current clip in target pixels (the whole target when unclipped)
  bool m_clipped = false;
  std::map<std::string, ImageTexture, std::less<>> m_images;
  RasterImages m_rasterImages;
  std::unique_ptr<PictureCache> m_pictures;
  // Software renderer: the frame being composed, in target pixels, and its texture.
  Raster m_frame;
  SDL_Texture* m_frameTexture = nullptr;
  std::uint32_t m_frameFormat;
  std::int64_t m_triangles = 0;
};

}  // namespace gfx
