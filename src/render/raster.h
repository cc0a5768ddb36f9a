#pragma once
// A pixel buffer in memory with the few drawing operations the art needs, done on the CPU:
// coloured triangles (the painter's anti-aliased tessellation), pictures blended at whole-pixel
// positions, and pictures blended through an affine map with bilinear filtering.
//
// Pixels are premultiplied RGBA, one std::uint32_t each with the bytes R, G, B, A in memory order
// (SDL_PIXELFORMAT_RGBA32 / eng::Image byte order, little-endian). Everything composes with
// "source over": drawing translucent shapes into a transparent raster and then blending the raster
// over a picture gives the same result as drawing the shapes over the picture directly, so a raster
// can be kept as a cached picture.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/image.h"
#include "ui/geometry.h"
#include "ui/painter.h"

namespace gfx {

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(Width()) * Height(); }
  PixelRect Intersect(const PixelRect& o) const;
  PixelRect Union(const PixelRect& o) const;
  // The pixels whose centres lie inside `r` (a rectangle in pixel units).
  static PixelRect Covering(const ui::Rect& r);
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A multiplier for every channel of a premultiplied colour: straight tint (r, g, b, a) becomes
// (r*a, g*a, b*a, a) in 0..256 fixed point.
struct Tint {
  std::uint32_t r = 256, g = 256, b = 256, a = 256;
  static Tint From(Color c);
  bool Identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

class Raster {
 public:
  Raster() = default;
  Raster(int width, int height);  // transparent

  int width() const { return m_w; }
  int height() const { return m_h; }
  bool empty() const { return m_w <= 0 || m_h <= 0; }
  PixelRect bounds() const { return {0, 0, m_w, m_h}; }
  std::uint32_t* row(int y) { return m_px.data() + static_cast<size_t>(y) * static_cast<size_t>(m_w); }
  const std::uint32_t* row(int y) const { return m_px.data() + static_cast<size_t>(y) * static_cast<size_t>(m_w); }
  std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
  size_t bytes() const { return m_px.size() * 4; }

  // Resizes to `width` x `height`, all transparent.
  void Reset(int width, int height);
  void Clear(const PixelRect& area);
  void Fill(std::uint32_t premultiplied);

  // Triangles in pixel coordinates with straight-alpha vertex colours interpolated across each
  // triangle, blended over the raster inside `clip`. A pixel belongs to a triangle when its centre
  // does (top-left rule), so triangles sharing an edge never blend a pixel twice.
  void FillTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, const PixelRect& clip);

  // Blends `src` with its top-left pixel at (x, y), each pixel multiplied by `tint`.
  void Blend(const Raster& src, int x, int y, Tint tint, const PixelRect& clip);
  // Blends `src` through an affine map: the pixel centre p of this raster samples `src` at
  // srcFromDst(p) (bilinear; outside `src` is transparent), over `area` only. `mask` (optional, with
  // its top-left pixel at (maskX, maskY) of this raster) multiplies each pixel by its alpha.
  void BlendAffine(const Raster& src, const ui::Transform2D& srcFromDst, const PixelRect& area, Tint tint,
                   const PixelRect& clip, const Raster* mask = nullptr, int maskX = 0, int maskY = 0);

  // True when every pixel is fully opaque.
  bool Opaque() const;
  // Straight-alpha RGBA bytes of `area` into `out` (rows `pitch` bytes apart).
  void ToStraight(const PixelRect& area, std::uint8_t* out, int pitch) const;
  eng::Image ToImage() const;
  static Raster FromImage(const eng::Image& img);
  // An 8-bit coverage mask as white premultiplied pixels (text).
  static Raster FromCoverage(const std::uint8_t* coverage, int width, int height, int pitch);

 private:
  int m_w = 0, m_h = 0;
  std::vector<std::uint32_t> m_px;
};

}  // namespace gfx
