/*
 * Implements the painter's drawing calls on top of a Raster. Triangles pass straight to the
 * target; pictures and rotated or unevenly scaled text go through BlendPicture to BlendInto, which
 * chooses between a plain copy-style blend and affine sampling. Upright text is blended directly
 * at whole pixels. The current clip, kept in pixels by ApplyClip, limits all of these.
 */
#include "render/raster_painter.h"

#include <algorithm>
#include <cmath>

#include "ui/image_cache.h"

namespace gfx {

namespace {
bool Near(float v, float to, float eps = 1e-4f) { return std::fabs(v - to) < eps; }
}  // namespace

// Keeps one premultiplied copy per id and converts again when the version changes or the copy is
// empty. An id without an image loses its copy. The returned pointer refers to the cached entry,
// so a later call for the same id may replace its pixels or erase it.
const Raster* RasterImages::Get(std::string_view id) {
  ui::Images::Entry e = ui::Images::Get(id);
  auto it = m_images.find(id);
  if (!e.image) {
    if (it != m_images.end()) m_images.erase(it);
    return nullptr;
  }
  if (it == m_images.end()) it = m_images.emplace(std::string(id), Entry{}).first;
  if (it->second.version != e.version || it->second.raster.empty()) {
    it->second.raster = Raster::FromImage(*e.image);
    it->second.version = e.version;
  }
  return it->second.raster.empty() ? nullptr : &it->second.raster;
}

ui::Vec2 TextTopLeft(const ui::Rect& box, ui::Vec2 size, const ui::TextStyle& style) {
  ui::Vec2 tl{box.x, box.y};
  // Text larger than the box gives a negative offset and sticks out evenly: width 120 in a box of
  // 100 starts 10 to the left.
  if (style.align == ui::HAlign::Center) tl.x = box.x + (box.w - size.x) * 0.5f;
  if (style.align == ui::HAlign::Right) tl.x = box.Right() - size.x;
  if (style.valign == ui::VAlign::Middle) tl.y = box.y + (box.h - size.y) * 0.5f;
  if (style.valign == ui::VAlign::Bottom) tl.y = box.Bottom() - size.y;
  return tl;
}

RasterPainter::RasterPainter(Raster& target, FontCache* fonts, RasterImages* images)
    : m_target(target), m_fonts(fonts), m_images(images), m_clip(target.bounds()) {}

void RasterPainter::ApplyClip(const ui::Rect* clip) {
  // A null clip means the whole target. The intersection keeps m_clip inside the target in either
  // case.
  m_clip = clip ? PixelRect::Covering(*clip).Intersect(m_target.bounds()) : m_target.bounds();
}

void RasterPainter::RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool) {
  m_target.FillTriangles(vertices, indices, m_clip);
  // Counts triangles submitted, including those that the clip or a degenerate shape drops.
  m_triangles += static_cast<std::int64_t>(indices.size() / 3);
}

void BlendInto(Raster& target, const Raster& src, const ui::Rect& dst, const ui::Transform2D& m, Tint t,
               const PixelRect& clip, const Raster* mask, int maskX, int maskY) {
  if (src.empty() || dst.Empty() || t.a == 0) return;
  // Read from right to left: a target pixel goes back to local space, then relative to the corner
  // of dst, then to source pixels. A 64-pixel source drawn 32 wide at x = 10 has scale 2, so local
  // x = 26 samples source x = 32.
  ui::Transform2D srcFromLocal = ui::Transform2D::Scale({static_cast<float>(src.width()) / dst.w,
                                                         static_cast<float>(src.height()) / dst.h}) *
                                 ui::Transform2D::Translate({-dst.x, -dst.y});
  ui::Transform2D srcFromTarget = srcFromLocal * m.Inverse();
  // One source pixel per target pixel at a whole-pixel offset: a plain blend.
  if (!mask && Near(srcFromTarget.a, 1) && Near(srcFromTarget.d, 1) && Near(srcFromTarget.b, 0) &&
      Near(srcFromTarget.c, 0) && Near(srcFromTarget.tx, std::round(srcFromTarget.tx), 1e-3f) &&
      Near(srcFromTarget.ty, std::round(srcFromTarget.ty), 1e-3f)) {
    // The translation maps target to source, so the position in the target is its negative: a
    // picture placed at x = 10 has tx = -10.
    target.Blend(src, -static_cast<int>(std::lround(srcFromTarget.tx)), -static_cast<int>(std::lround(srcFromTarget.ty)),
                 t, clip);
    return;
  }
  ui::Rect b = m.MapRectBounds(dst);
  // One extra pixel on each side leaves room for the soft edge, where the bilinear taps lie partly
  // outside the picture.
  PixelRect area = PixelRect::Covering({b.x - 1, b.y - 1, b.w + 2, b.h + 2});
  target.BlendAffine(src, srcFromTarget, area, t, clip, mask, maskX, maskY);
}

void RasterPainter::BlendPicture(const Raster& src, const ui::Rect& dst, ui::Color tint, const Raster* mask, int maskX,
                                 int maskY) {
  BlendInto(m_target, src, dst, transform(), Tint::From(Apply(tint)), m_clip, mask, maskX, maskY);
}

void RasterPainter::DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) {
  if (!m_images) return;
  if (const Raster* img = m_images->Get(imageId)) BlendPicture(*img, dst, tint);
}

void RasterPainter::DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) {
  if (!m_images || dst.Empty()) return;
  const Raster* img = m_images->Get(imageId);
  if (!img) return;
  // The rounded outline, anti-aliased, as a coverage mask over the image.
  ui::Rect b = transform().MapRectBounds(dst);
  // Cutting the area to the clip first keeps the temporary mask no larger than what can be seen.
  PixelRect area = PixelRect::Covering({b.x - 1, b.y - 1, b.w + 2, b.h + 2}).Intersect(m_clip);
  if (area.Empty()) return;
  Raster mask(area.Width(), area.Height());
  // Fonts and images may be null here because this painter just fills a shape. Its transform is
  // the current one moved by the area's corner, so target pixel (area.x0, area.y0) lands on mask
  // pixel (0, 0).
  RasterPainter mp(mask, nullptr, nullptr);
  mp.SetTransform(ui::Transform2D::Translate({-static_cast<float>(area.x0), -static_cast<float>(area.y0)}) *
                  transform());
  mp.FillRoundRect(dst, radius, ui::Color::White());
  BlendPicture(*img, dst, tint, &mask, area.x0, area.y0);
}

ui::Vec2 RasterPainter::MeasureText(std::string_view utf8, float size, bool bold) {
  // The lower bound avoids dividing by zero when the transform collapses. Text is measured at its
  // size in target pixels and converted back: size 16 at scale 1.5 is measured at 24, and a width
  // of 120 returns as 80.
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(size * scale));
  int w = 0, h = 0;
  if (!m_fonts || !m_fonts->Measure(utf8, px, bold, &w, &h)) {
    // Estimate for when no font can measure the text. It counts bytes, not characters: 10 bytes at
    // size 20 give 110 by 24.
    return {static_cast<float>(utf8.size()) * size * 0.55f, size * 1.2f};
  }
  return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

void RasterPainter::BlendText(const Raster& text, ui::Vec2 localTopLeft, float invScale, ui::Color c) {
  if (c.a <= 0) return;
  const ui::Transform2D& m = transform();
  // The text is rasterised at target resolution: its local size is the pixel size / scale.
  float lw = static_cast<float>(text.width()) * invScale, lh = static_cast<float>(text.height()) * invScale;
  // The text pixels already have target size, so they can be copied one to one if there is no
  // rotation, skew or mirroring and both axes are within 2% of the scale used. Other transforms
  // resample the raster through BlendPicture.
  bool upright = Near(m.b, 0, 1e-3f) && Near(m.c, 0, 1e-3f) && m.a > 0 && Near(m.a * invScale, 1, 0.02f) &&
                 Near(m.d * invScale, 1, 0.02f);
  if (upright) {
    // Snap to whole pixels so glyphs stay crisp.
    ui::Vec2 p = m.Apply(localTopLeft);
    m_target.Blend(text, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), Tint::From(Apply(c)),
                   m_clip);
    return;
  }
  BlendPicture(text, {localTopLeft.x, localTopLeft.y, lw, lh}, c);
}

void RasterPainter::DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) {
  if (utf8.empty() || style.size <= 0 || !m_fonts) return;
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(style.size * scale));
  // Text that would come out smaller than 2 pixels is not drawn.
  if (px < 2) return;
  const Raster* t = m_fonts->Get(utf8, px, style.bold);
  if (!t || t->empty()) return;
  float inv = 1.0f / scale;
  ui::Vec2 tl = TextTopLeft(box, {static_cast<float>(t->width()) * inv, static_cast<float>(t->height()) * inv}, style);
  // Painted from back to front: shadow, outline, then the text itself, all from the same raster
  // with different tints.
  if (style.shadow.a > 0) BlendText(*t, tl + style.shadowOffset, inv, style.shadow);
  if (style.outline.a > 0 && style.outlineWidth > 0) {
    float o = style.outlineWidth;
    // The outline is eight copies shifted by outlineWidth in steps of 45 degrees. The shift is in
    // local units, so it grows with the transform; a width of 2 moves the diagonal copies by about
    // 1.41 on both axes.
    for (int i = 0; i < 8; ++i) {
      ui::Vec2 d = ui::Rotated({o, 0}, 45.0f * static_cast<float>(i));
      BlendText(*t, tl + d, inv, style.outline);
    }
  }
  BlendText(*t, tl, inv, style.color);
}

}  // namespace gfx
