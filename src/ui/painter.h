#pragma once
// The drawing interface of the toolkit. Widgets and the art draw only through a Painter; the SDL
// backend (render/sdl_painter.h) implements it, and ui::RecordingPainter records calls for tests.
//
// Coordinates given to the shape operations are local: they pass through the current transform
// (PushTransform / SetTransform) to reach target pixels. Every colour is multiplied by the current
// alpha. Shapes are tessellated here into anti-aliased triangles (a one-pixel feathered fringe), so a
// backend only has to draw coloured triangles, images and text. Art that looks the same from frame
// to frame goes through DrawPicture, which a backend may keep as a picture.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 28;  // pixel height of the font in local units
  Color color = Color::White();
  bool bold = false;
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  Color shadow = Color::Clear();  // drop shadow when alpha > 0
  Vec2 shadowOffset{0, 2};
  Color outline = Color::Clear();  // outline when alpha > 0
  float outlineWidth = 2;
};

// A vertex in target pixels.
struct Vertex {
  Vec2 pos;
  Color32 color;
};

class Painter {
 public:
  virtual ~Painter() = default;

  // ---- state -------------------------------------------------------------------------------------
  const Transform2D& transform() const { return m_transform; }
  void SetTransform(const Transform2D& t) { m_transform = t; }
  // current = current * t; PopTransform restores the previous one.
  void PushTransform(const Transform2D& t);
  void PopTransform();
  float alpha() const { return m_alpha; }
  void SetAlpha(float a);
  // Clips to a local rectangle (its bounding box in target space), intersected with the current clip.
  void PushClip(const Rect& local);
  void PopClip();
  // The clip in target pixels, or nullptr when nothing is clipped.
  const Rect* CurrentClip() const { return m_clips.empty() ? nullptr : &m_clips.back(); }

  // ---- shapes (local coordinates) ------------------------------------------------------------------
  virtual void FillRect(const Rect& r, Color c);
  virtual void FillRoundRect(const Rect& r, float radius, Color c);
  virtual void FillRoundRectGradient(const Rect& r, float radius, Color top, Color bottom);
  virtual void StrokeRoundRect(const Rect& r, float radius, float width, Color c);
  virtual void FillEllipse(Vec2 center, Vec2 radii, Color c);
  virtual void FillEllipseGradient(Vec2 center, Vec2 radii, Color top, Color bottom);
  virtual void StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c);
  // A polygon that is star-shaped about its centroid (convex shapes, stars, rounded outlines).
  virtual void FillPolygon(std::span<const Vec2> pts, Color c);
  // The same with a vertical gradient in local space from the topmost to the bottommost point.
  virtual void FillPolygonGradient(std::span<const Vec2> pts, Color top, Color bottom);
  virtual void StrokePolyline(std::span<const Vec2> pts, float width, Color c, bool closed);
  // A ring sector between two radii, angles in degrees clockwise from +x (y down).
  virtual void FillSector(Vec2 center, float innerRadius, float outerRadius, float fromDeg, float toDeg,
                          Color c);

  // ---- images and text ---------------------------------------------------------------------------
  // Draws a registered image (ui::Images) stretched over `dst`; unknown ids draw nothing.
  virtual void DrawImage(std::string_view imageId, const Rect& dst, Color tint) = 0;
  // The same with rounded corners (radius >= half the size: a circle). Default: square corners.
  virtual void DrawImageRounded(std::string_view imageId, const Rect& dst, float radius, Color tint) {
    (void)radius;
    DrawImage(imageId, dst, tint);
  }
  // One line of UTF-8 text aligned inside `box`.
  virtual void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
  // Width and line height of one line of text at `size` local units.
  virtual Vec2 MeasureText(std::string_view utf8, float size, bool bold) = 0;

  // ---- cached layers -----------------------------------------------------------------------------
  // Draws `draw` (which paints inside `localBounds`) through a cache: a backend may keep the result
  // as a picture and redraw it while `key` and `version` stay the same. Use a fresh version
  // (NextCacheVersion) whenever the content changes. The default draws directly.
  virtual void DrawCached(const void* key, std::uint64_t version, const Rect& localBounds,
                          const std::function<void(Painter&)>& draw) {
    (void)key;
    (void)version;
    (void)localBounds;
    draw(*this);
  }
  // Draws `draw` as a shared picture: a backend may paint it once into an image and reuse that for
  // every later draw with the same `key`, under any transform and alpha (moved, scaled, rotated,
  // mirrored, faded). The key must stand for everything `draw` paints relative to the top-left corner
  // of `localBounds` (see PictureKey), and `localBounds` must hold all of it. Translucent pictures
  // compose exactly as if drawn directly. The default draws directly.
  virtual void DrawPicture(std::uint64_t key, const Rect& localBounds, const std::function<void(Painter&)>& draw) {
    (void)key;
    (void)localBounds;
    draw(*this);
  }

  // ---- backend -----------------------------------------------------------------------------------
  // Coloured triangles in target pixels; `indices` index `vertices` three at a time. `opaque` says
  // every vertex is fully opaque, so a backend may skip blending.
  virtual void RenderTriangles(std::span<const Vertex> vertices, std::span<const int> indices, bool opaque) = 0;
  // Called by the backend when the clip changes (target pixels, nullptr = none).
  virtual void ApplyClip(const Rect* clipInTarget) { (void)clipInTarget; }

 protected:
  Color Apply(Color c) const { return m_alpha >= 1.0f ? c : Faded(c, m_alpha); }
  // Fills a local-space outline: transforms, then fills with a feathered edge. `colors` may be
  // empty (use `c`) or give one colour per point.
  void FillOutline(std::span<const Vec2> localPts, Color c, std::span<const Color> colors = {});

 private:
  Transform2D m_transform;
  std::vector<Transform2D> m_transformStack;
  float m_alpha = 1.0f;
  std::vector<Rect> m_clips;
  std::vector<Vertex> m_scratchVerts;
  std::vector<int> m_scratchIdx;
  std::vector<Vec2> m_scratchPts;
};

// A version number never handed out before (for DrawCached).
std::uint64_t NextCacheVersion();

// A 64-bit key for Painter::DrawPicture made from everything the picture depends on:
//   PictureKey("die").Add(face).Add(size).Add(tint).value()
// Start each kind of picture with its own name so different pictures never share a key.
class PictureKey {
 public:
  explicit PictureKey(std::string_view kind) { Add(kind); }
  PictureKey& Add(std::string_view text);
  PictureKey& Add(const char* text) { return Add(std::string_view(text)); }
  PictureKey& Add(float v);
  PictureKey& Add(int v) { return AddBits(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
  PictureKey& Add(bool v) { return AddBits(v ? 1u : 0u); }
  PictureKey& Add(std::uint64_t v) { return AddBits(v); }
  PictureKey& Add(Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
  PictureKey& Add(Vec2 v) { return Add(v.x).Add(v.y); }
  PictureKey& Add(const Rect& r) { return Add(r.x).Add(r.y).Add(r.w).Add(r.h); }
  std::uint64_t value() const { return m_hash; }

 private:
  PictureKey& AddBits(std::uint64_t bits);
  std::uint64_t m_hash = 0x6A09E667F3BCC909ull;
};

// `v` rounded to a multiple of `step` (> 0): animation values quantised so that a picture cache
// sees a few distinct looks instead of a new one every frame.
float Quantize(float v, float step);
// Local units that make `pixels` target pixels at the painter's current scale, with the scale rounded
// up to a quarter octave, so steps derived from it stay the same while a view zooms a little.
float PixelStep(const Painter& p, float pixels);

// Splits text into lines that fit `maxWidth` (breaking at spaces, hard-breaking long words, and at
// '\n'). Used by labels; public for tests.
std::vector<std::string> WrapText(Painter& p, std::string_view text, float size, bool bold, float maxWidth);

}  // namespace ui
