#pragma once
// ui::Painter on an SDL renderer: triangles through SDL_RenderGeometry, text through the font cache,
// images as textures (uploaded from ui::Images on first use and again when their version changes).
#include <cstdint>
#include <map>
#include <string>

#include "render/font_cache.h"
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

  // Clears the whole target and resets transform, alpha and clip.
  void BeginFrame(ui::Color clear);
  void EndFrame();

  void DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) override;
  void DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) override;
  void DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) override;
  ui::Vec2 MeasureText(std::string_view utf8, float size, bool bold) override;
  void RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool opaque) override;
  void ApplyClip(const ui::Rect* clipInTarget) override;
  void DrawCached(const void* key, std::uint64_t version, const ui::Rect& localBounds,
                  const std::function<void(ui::Painter&)>& draw) override;

  // Triangles drawn since BeginFrame (for the benchmark).
  std::int64_t trianglesThisFrame() const { return m_triangles; }
  void ReleaseTextures();

 private:
  struct ImageTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
  };
  const ImageTexture* ImageFor(std::string_view id);
  void TexturedPolygon(SDL_Texture* tex, std::span<const ui::Vec2> localPts, const ui::Rect& uvRect, ui::Color tint);
  void BlitText(const FontCache::Text& t, ui::Vec2 localTopLeft, float invScale, ui::Color c);

  SDL_Renderer* m_renderer;
  FontCache& m_fonts;
  std::map<std::string, ImageTexture, std::less<>> m_images;
  struct Layer {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    float scaleX = 0, scaleY = 0, fracX = 0, fracY = 0;
    std::int64_t lastUsed = 0;
  };
  std::map<const void*, Layer> m_layers;
  std::int64_t m_frame = 0;
  bool m_inLayer = false;
  std::int64_t m_triangles = 0;
};

}  // namespace gfx
