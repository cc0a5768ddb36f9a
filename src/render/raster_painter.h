#pragma once
// ui::Painter drawing into a gfx::Raster on the CPU: the triangles of the shared tessellation,
// text from the font cache and images from ui::Images. The SDL painter uses it to paint pictures
// (and, with SDL's software renderer, every shape), so only finished pictures reach SDL.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "render/font_cache.h"
#include "render/raster.h"
#include "ui/painter.h"

namespace gfx {

// Premultiplied copies of the images in ui::Images, made on first use and again when an image
// changes.
class RasterImages {
 public:
  const Raster* Get(std::string_view id);
  void Clear() { m_images.clear(); }

 private:
  struct Entry {
    std::uint64_t version = 0;
    Raster raster;
  };
  std::map<std::string, Entry, std::less<>> m_images;
};

// Blends `src`, whose pixels cover the local rectangle `dst`, into `target` through `toTarget`
// (bilinear, unless it lands one source pixel per target pixel at a whole-pixel offset), each pixel
// multiplied by `tint`, inside `clip`. `mask` (optional, top-left at (maskX, maskY) of the target)
// multiplies by its alpha.
void BlendInto(Raster& target, const Raster& src, const ui::Rect& dst, const ui::Transform2D& toTarget, Tint tint,
               const PixelRect& clip, const Raster* mask = nullptr, int maskX = 0, int maskY = 0);

// Where one line of text `textSize` (local units) wide and high is placed in `box` for `style`.
ui::Vec2 TextTopLeft(const ui::Rect& box, ui::Vec2 textSize, const ui::TextStyle& style);

class RasterPainter : public ui::Painter {
 public:
  // `fonts` and `images` may be null (no text / no images).
  RasterPainter(Raster& target, FontCache* fonts, RasterImages* images);

  void DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) override;
  void DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) override;
  void DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) override;
  ui::Vec2 MeasureText(std::string_view utf8, float size, bool bold) override;
  void RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool opaque) override;
  void ApplyClip(const ui::Rect* clipInTarget) override;

  // Pixels the current clip leaves drawable.
  const PixelRect& clip() const { return m_clip; }
  std::int64_t triangles() const { return m_triangles; }

 private:
  void BlendPicture(const Raster& src, const ui::Rect& dst, ui::Color tint, const Raster* mask = nullptr,
                    int maskX = 0, int maskY = 0);
  void BlendText(const Raster& text, ui::Vec2 localTopLeft, float invScale, ui::Color c);

  Raster& m_target;
  FontCache* m_fonts;
  RasterImages* m_images;
  PixelRect m_clip;
  std::int64_t m_triangles = 0;
};

}  // namespace gfx
