/*
 * Draws the ui::Painter calls of a frame through an SDL renderer, on one of two paths fixed at
 * construction. With a software renderer, shapes, images and pictures are blended into m_frame,
 * and EndFrame hands that raster over as one texture; otherwise they go to SDL as they come. Text,
 * rounded images and cached layers pass through DrawPicture, which has the cache paint them with a
 * RasterPainter, and BlitPicture places the result. BeginFrame must come before drawing, because
 * it sets the target size and clip that the other methods read.
 */
#include "render/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/image_cache.h"

namespace gfx {

namespace {

constexpr int kPad = 2;              // transparent pixels around a picture for its anti-aliased edge
constexpr float kMaxPicture = 4096;  // larger pictures are drawn directly

SDL_Color ToSdl(Color32 c) { return {c.r, c.g, c.b, c.a}; }

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  // A renderer that cannot be queried counts as software, so its frames are composed on the CPU.
  if (SDL_GetRendererInfo(r, &info) != 0) return true;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
}

}  // namespace

// m_software is declared before m_pictures and so is set first, which the cache's argument relies
// on. On the software path the cache gets no renderer, and BlitPicture reads a picture's raster
// instead of its texture.
SdlPainter::SdlPainter(SDL_Renderer* renderer, FontCache& fonts)
    : m_renderer(renderer), m_fonts(fonts), m_software(IsSoftware(renderer)),
      m_pictures(std::make_unique<PictureCache>(m_software ? nullptr : renderer)),
      m_frameFormat(SDL_PIXELFORMAT_RGBA32) {
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() { ReleaseTextures(); }

// The textures belong to the renderer, so this has to run while the renderer still exists. Drawing
// can go on afterwards: images are uploaded again on use, and the next BeginFrame rebuilds the
// frame raster because m_frameTexture is null.
void SdlPainter::ReleaseTextures() {
  for (auto& [id, img] : m_images) {
    if (img.texture) SDL_DestroyTexture(img.texture);
  }
  m_images.clear();
  m_pictures->Clear();
  m_rasterImages.Clear();
  if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
  m_frameTexture = nullptr;
  m_frame = Raster();
}

void SdlPainter::SetTargetFormat(std::uint32_t format) {
  // Formats with the bytes B, G, R, A / X are filled by swapping two channels; anything else gets
  // RGBA and SDL converts.
  bool bgra = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  std::uint32_t chosen = bgra ? format : static_cast<std::uint32_t>(SDL_PIXELFORMAT_RGBA32);
  if (chosen == m_frameFormat) return;
  m_frameFormat = chosen;
  // Without a texture, EnsureFrameRaster makes a new one in the new format at the next BeginFrame.
  // Call this between frames, since EndFrame copies the composed frame only when the texture
  // exists.
  if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
  m_frameTexture = nullptr;
}

void SdlPainter::BeginFrame(ui::Color clear) {
  SetTransform({});
  SetAlpha(1);
  while (CurrentClip()) PopClip();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  m_targetW = w;
  m_targetH = h;
  m_clipPx = {0, 0, w, h};
  m_clipped = false;
  SDL_RenderSetClipRect(m_renderer, nullptr);
  Color32 c = clear.ToColor32();
  if (m_software) {
    EnsureFrameRaster(w, h);
    // Raster pixels hold red in the low byte and alpha in the high one: red 0x10, green 0x20, blue
    // 0x30 gives 0xFF302010. Alpha is forced to 255 whatever the clear colour says, because
    // EndFrame relies on an opaque frame.
    m_frame.Fill(static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
                 static_cast<std::uint32_t>(c.b) << 16 | 0xFF000000u);
  }
  if (!m_software || !m_frameTexture) {  // a composed frame covers the whole target anyway
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_renderer);
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  m_triangles = 0;
}

void SdlPainter::EndFrame() {
  while (CurrentClip()) PopClip();
  if (m_software && m_frameTexture) {
    // The frame is opaque, so its premultiplied pixels are its straight ones.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_frameTexture, nullptr, &pixels, &pitch) == 0) {
      bool swap = m_frameFormat != SDL_PIXELFORMAT_RGBA32;  // B, G, R, A / X in memory
      for (int y = 0; y < m_frame.height(); ++y) {
        const std::uint32_t* src = m_frame.row(y);
        // Rows are stepped by the texture's pitch, which may be larger than width * 4.
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        if (!swap) {
          std::memcpy(dst, src, static_cast<size_t>(m_frame.width()) * 4);
          continue;
        }
        for (int x = 0; x < m_frame.width(); ++x) {
          std::uint32_t p = src[x];
          // Green and alpha stay in place while red and blue trade places: 0xFF302010 becomes
          // 0xFF102030.
          dst[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
      }
      SDL_UnlockTexture(m_frameTexture);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderCopy(m_renderer, m_frameTexture, nullptr, nullptr);
  }
  m_fonts.EndFrame();
  m_pictures->EndFrame();
}

// ---- pictures ------------------------------------------------------------------------------------

void SdlPainter::DrawCached(const void* key, std::uint64_t version, const ui::Rect& localBounds,
                            const std::function<void(ui::Painter&)>& draw) {
  // The object's address and its version together name the layer, so content that changes under
  // the same address needs a new version, or the old picture is shown. The "cached layer" text
  // keeps these keys apart from those for text and rounded images.
  auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  DrawPicture(ui::PictureKey("cached layer").Add(id).Add(version).value(), localBounds, draw);
}

void SdlPainter::DrawPicture(std::uint64_t key, const ui::Rect& bounds, const std::function<void(ui::Painter&)>& draw) {
  if (bounds.Empty() || alpha() <= 0.0f) return;
  const ui::Transform2D t = transform();
  // The lengths of the transformed x and y axes are the scales. A scale of 2 turned by 90 degrees
  // has a = 0, b = 2, c = -2, d = 0, which gives sx = sy = 2.
  float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
  if (sx < 1e-4f || sy < 1e-4f) return;  // collapsed to nothing
  // The transform must be a rotation (maybe mirrored) times a scale; a sheared one draws directly.
  bool mirrored = t.Determinant() < 0;
  // (rx, ry) is the direction of the x axis, with a mirror's flip taken out first. For a pure
  // rotation the y axis must then be (-ry, rx), which the next test checks within a small
  // tolerance. In the 90 degree example (rx, ry) is (0, 1) and the y axis is (-1, 0), so it
  // passes.
  float rx = (mirrored ? -t.a : t.a) / sx, ry = (mirrored ? -t.b : t.b) / sx;
  if (std::fabs(t.c / sy + ry) > 2e-3f || std::fabs(t.d / sy - rx) > 2e-3f) {
    draw(*this);
    return;
  }
  // Size in target pixels, with the padding on both sides.
  float pw = bounds.w * sx + 2 * kPad, ph = bounds.h * sy + 2 * kPad;
  if (pw > kMaxPicture || ph > kMaxPicture) {
    draw(*this);
    return;
  }
  // Nothing to paint when the picture lies outside the target or the clip.
  ui::Rect tb = t.MapRectBounds(bounds);
  // The test area includes the padding, so an edge that just reaches into the clip still counts.
  // Returning here also spares painting a picture that would not be seen.
  if (PixelRect::Covering({tb.x - kPad, tb.y - kPad, tb.w + 2 * kPad, tb.h + 2 * kPad}).Intersect(m_clipPx).Empty()) {
    return;
  }
  auto paint = [&](float psx, float psy) {
    // The size is rounded up so that a part pixel at the right or bottom is kept: a width of 100.3
    // at scale 1.5 is 150.45, giving 151 + 4 = 155 pixels.
    Raster r(static_cast<int>(std::ceil(bounds.w * psx)) + 2 * kPad, static_cast<int>(std::ceil(bounds.h * psy)) + 2 * kPad);
    RasterPainter rp(r, &m_fonts, &m_rasterImages);
    // Read from right to left: move the corner of the bounds to the origin, scale to pixels, then
    // step in by the padding. Rotation, mirroring and the painter's alpha are left out of the
    // picture, and BlitPicture applies them, so turning or fading needs no repaint for their sake.
    rp.SetTransform(ui::Transform2D::Translate({static_cast<float>(kPad), static_cast<float>(kPad)}) *
                    ui::Transform2D::Scale({psx, psy}) * ui::Transform2D::Translate({-bounds.x, -bounds.y}));
    draw(rp);
    return r;
  };
  PictureCache::Picture* pic = m_pictures->Get(key, sx, sy, static_cast<double>(pw) * ph, paint);
  if (!pic) {
    draw(*this);
    return;
  }
  BlitPicture(*pic, bounds);
}

void SdlPainter::BlitPicture(PictureCache::Picture& pic, const ui::Rect& bounds) {
  // Applying the painter's state to white yields its fade as a byte.
  std::uint8_t a = Apply(ui::Color::White()).ToColor32().a;
  if (a == 0) return;
  const ui::Transform2D& t = transform();
  float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
  bool mirrored = t.Determinant() < 0;
  float rx = (mirrored ? -t.a : t.a) / sx, ry = (mirrored ? -t.b : t.b) / sx;
  // How much the stored picture must be stretched: painted at scale 2 and wanted at 3, the factor
  // is 1.5.
  float kx = sx / pic.scaleX, ky = sy / pic.scaleY;
  bool upright = !mirrored && std::fabs(ry) < 1e-4f && rx > 0;
  // The tolerance of 0.001 amounts to at most half a pixel across a picture 500 pixels wide, so
  // copying without stretching is close enough.
  bool exact = upright && std::fabs(kx - 1) < 1e-3f && std::fabs(ky - 1) < 1e-3f;
  // The common case: one picture pixel per target pixel, placed at a whole pixel.
  ui::Vec2 o = t.Apply({bounds.x, bounds.y});
  // The padding is subtracted because the picture starts that many pixels before its bounds: a
  // corner at 10.4 rounds to 10 and the picture goes to 8.
  int ox = static_cast<int>(std::lround(o.x)) - kPad, oy = static_cast<int>(std::lround(o.y)) - kPad;
  if (m_software) {
    Tint tint = Tint::From(ui::Color{1, 1, 1, static_cast<float>(a) / 255.0f});
    if (exact) {
      m_frame.Blend(pic.raster, ox, oy, tint, m_clipPx);
    } else {
      // The local rectangle covered by the whole raster, padding included. At a picture scale of
      // 2, the 2 padding pixels are 1 local unit.
      ui::Rect covered{bounds.x - kPad / pic.scaleX, bounds.y - kPad / pic.scaleY, static_cast<float>(pic.w) / pic.scaleX,
                       static_cast<float>(pic.h) / pic.scaleY};
      BlendInto(m_frame, pic.raster, covered, t, tint, m_clipPx);
    }
    return;
  }
  // The picture remembers the alpha and blend mode last set on its texture, so the SDL calls are
  // made only on a change. Other code that sets them on the texture must update these fields too.
  if (pic.alphaMod != a) {
    SDL_SetTextureAlphaMod(pic.texture, a);
    pic.alphaMod = a;
  }
  // An opaque picture drawn unfaded needs no blending at all.
  int mode = pic.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (pic.blendMode != mode) {
    SDL_SetTextureBlendMode(pic.texture, static_cast<SDL_BlendMode>(mode));
    pic.blendMode = mode;
  }
  if (exact) {
    SDL_Rect dst{ox, oy, pic.w, pic.h};
    SDL_RenderCopy(m_renderer, pic.texture, nullptr, &dst);
    return;
  }
  // Stretched, rotated or mirrored about the picture's centre.
  ui::Vec2 centreLocal{bounds.x + (static_cast<float>(pic.w) * 0.5f - kPad) / pic.scaleX,
                       bounds.y + (static_cast<float>(pic.h) * 0.5f - kPad) / pic.scaleY};
  // The centre comes from the picture's pixel size and not from the bounds, because rounding up
  // may have added part of a pixel at the right and bottom. SDL turns the copy about the centre of
  // dst, so this point has to land exactly.
  ui::Vec2 c = t.Apply(centreLocal);
  float dw = static_cast<float>(pic.w) * kx, dh = static_cast<float>(pic.h) * ky;
  SDL_FRect dst{c.x - dw * 0.5f, c.y - dh * 0.5f, dw, dh};
  if (upright) {
    SDL_RenderCopyF(m_renderer, pic.texture, nullptr, &dst);
  } else {
    // SDL wants degrees, clockwise on screen, which matches atan2 with y pointing down: (rx, ry) =
    // (0, 1) gives 90. SDL flips the texture before turning it, which fits the mirror having been
    // taken out of the x axis.
    double angle = std::atan2(ry, rx) / ui::kDegToRad;
    SDL_RenderCopyExF(m_renderer, pic.texture, nullptr, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

// ---- triangles -----------------------------------------------------------------------------------

void SdlPainter::EnsureFrameRaster(int w, int h) {
  if (w <= 0 || h <= 0) return;
  // A missing texture also leads to a rebuild, so a failed creation is tried again at the next
  // BeginFrame.
  if (m_frame.width() == w && m_frame.height() == h && m_frameTexture) return;
  if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
  m_frameTexture = SDL_CreateTexture(m_renderer, m_frameFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
  // The frame is opaque, so the copy can overwrite the target without blending.
  if (m_frameTexture) SDL_SetTextureBlendMode(m_frameTexture, SDL_BLENDMODE_NONE);
  m_frame.Reset(w, h);
}

void SdlPainter::RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool opaque) {
  if (vertices.empty() || indices.empty()) return;
  m_triangles += static_cast<std::int64_t>(indices.size() / 3);
  if (m_software) {
    m_frame.FillTriangles(vertices, indices, m_clipPx);
    return;
  }
  // The buffer is kept between calls so that its memory is reused instead of allocated for each
  // batch.
  static thread_local std::vector<SDL_Vertex> sv;
  sv.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    sv[i].position = {vertices[i].pos.x, vertices[i].pos.y};
    sv[i].color = ToSdl(vertices[i].color);
    sv[i].tex_coord = {0, 0};
  }
  // Opaque triangles skip blending: the same picture for less work.
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(m_renderer, nullptr, sv.data(), static_cast<int>(sv.size()), indices.data(),
                     static_cast<int>(indices.size()));
  // The other drawing expects blending to be on, so the mode set in the constructor and BeginFrame
  // is restored.
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlPainter::SetSdlClip() {
  if (m_software) return;  // the frame raster clips by itself
  if (!m_clipped) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  SDL_Rect r{m_clipPx.x0, m_clipPx.y0, m_clipPx.Width(), m_clipPx.Height()};
  if (m_clipPx.Empty()) r = {-10, -10, 1, 1};  // empty clip: draw nothing visible
  SDL_RenderSetClipRect(m_renderer, &r);
}

void SdlPainter::ApplyClip(const ui::Rect* clip) {
  PixelRect whole{0, 0, m_targetW, m_targetH};
  m_clipped = clip != nullptr;
  // Cutting the clip to the target keeps m_clipPx inside it even when the requested rectangle
  // reaches past an edge. A null clip opens the whole target.
  m_clipPx = clip ? PixelRect::Covering(*clip).Intersect(whole) : whole;
  SetSdlClip();
}

// ---- images --------------------------------------------------------------------------------------

const SdlPainter::ImageTexture* SdlPainter::ImageFor(std::string_view id) {
  ui::Images::Entry e = ui::Images::Get(id);
  auto it = m_images.find(id);
  if (!e.image) {
    // The image has left ui::Images, so its texture goes too.
    if (it != m_images.end()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      m_images.erase(it);
    }
    return nullptr;
  }
  if (it != m_images.end() && it->second.version == e.version) return &it->second;
  if (it == m_images.end()) it = m_images.emplace(std::string(id), ImageTexture{}).first;
  ImageTexture& t = it->second;
  // A texture's size is fixed at creation, so an image that changed size needs a new one. With the
  // same size, only the pixels are uploaded again below.
  if (t.texture && (t.w != e.image->width || t.h != e.image->height)) {
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
  }
  if (!t.texture) {
    t.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e.image->width,
                                  e.image->height);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  // The pitch is width * 4 because the RGBA rows are packed without gaps.
  SDL_UpdateTexture(t.texture, nullptr, e.image->rgba.data(), e.image->width * 4);
  t.version = e.version;
  t.w = e.image->width;
  t.h = e.image->height;
  return &t;
}

// Draws a fan of triangles from the average of the points to each edge, so the outline should be
// convex, or at least have every edge visible from that centre. Texture coordinates come from the
// untransformed points, which makes the image turn and stretch along with the shape.
void SdlPainter::TexturedPolygon(SDL_Texture* tex, std::span<const ui::Vec2> localPts, const ui::Rect& uvRect,
                                 ui::Color tint) {
  if (localPts.size() < 3) return;
  SDL_Color col = ToSdl(Apply(tint).ToColor32());
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  ui::Vec2 c{0, 0};
  for (const auto& p : localPts) c = c + p;
  c = c / static_cast<float>(localPts.size());
  auto add = [&](ui::Vec2 lp) {
    ui::Vec2 tp = transform().Apply(lp);
    // A rectangle without width or height maps to 0 instead of dividing by zero.
    float u = uvRect.w != 0 ? (lp.x - uvRect.x) / uvRect.w : 0;
    float w = uvRect.h != 0 ? (lp.y - uvRect.y) / uvRect.h : 0;
    v.push_back({{tp.x, tp.y}, col, {std::clamp(u, 0.0f, 1.0f), std::clamp(w, 0.0f, 1.0f)}});
  };
  add(c);
  for (const auto& p : localPts) add(p);
  auto n = static_cast<int>(localPts.size());
  // Vertex 0 is the centre and the outline starts at 1. The modulo closes the ring: with four
  // points the last triangle is 0, 4, 1.
  for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  SDL_RenderGeometry(m_renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlPainter::DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) {
  if (dst.Empty()) return;
  if (m_software) {
    if (const Raster* img = m_rasterImages.Get(imageId)) {
      BlendInto(m_frame, *img, dst, transform(), Tint::From(Apply(tint)), m_clipPx);
    }
    return;
  }
  const ImageTexture* t = ImageFor(imageId);
  if (!t) return;
  Color32 c = Apply(tint).ToColor32();
  if (c.a == 0) return;
  const ui::Transform2D& m = transform();
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  // Without rotation, shear or mirroring the image stays an upright rectangle, and two transformed
  // corners describe it.
  if (std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d > 0) {
    ui::Vec2 p0 = m.Apply({dst.x, dst.y}), p1 = m.Apply({dst.Right(), dst.Bottom()});
    SDL_FRect r{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
    SDL_RenderCopyF(m_renderer, t->texture, nullptr, &r);
  } else {
    std::vector<ui::Vec2> quad = {{dst.x, dst.y}, {dst.Right(), dst.y}, {dst.Right(), dst.Bottom()}, {dst.x, dst.Bottom()}};
    // SDL_RenderGeometry ignores the colour and alpha set on the texture and uses the vertex
    // colours, so the tint is passed along.
    TexturedPolygon(t->texture, quad, dst, tint);
  }
}

void SdlPainter::DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) {
  if (dst.Empty()) return;
  ui::Images::Entry e = ui::Images::Get(imageId);
  if (!e.image) return;
  std::string id(imageId);
  // The image version is part of the key, so a changed image gets a fresh picture. Only the size
  // of dst is included, not its position, so an image that moves keeps its picture.
  std::uint64_t key = ui::PictureKey("rounded image").Add(imageId).Add(e.version).Add(dst.w).Add(dst.h).Add(radius)
                          .Add(tint).value();
  DrawPicture(key, dst, [&](ui::Painter& q) { q.DrawImageRounded(id, dst, radius, tint); });
}

// ---- text ----------------------------------------------------------------------------------------

ui::Vec2 SdlPainter::MeasureText(std::string_view utf8, float size, bool bold) {
  // The font is measured at its real pixel size and the result converted back to local units: size
  // 16 at scale 1.5 is 24 pixels, and a width of 90 pixels returns 60. The lower limit keeps the
  // divisions below away from zero.
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(size * scale));
  int w = 0, h = 0;
  if (!m_fonts.Measure(utf8, px, bold, &w, &h)) {
    // When the font cannot measure, the size is estimated from the byte count: 10 bytes at size 20
    // give 110 by 24.
    return {static_cast<float>(utf8.size()) * size * 0.55f, size * 1.2f};
  }
  return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

void SdlPainter::DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) {
  if (utf8.empty() || style.size <= 0) return;
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(style.size * scale));
  if (px < 2) return;
  int w = 0, h = 0;
  if (!m_fonts.Measure(utf8, px, style.bold, &w, &h) || w <= 0 || h <= 0) return;
  // The line with its shadow and outline as one picture, placed where the line goes in the box.
  float inv = 1.0f / scale;
  ui::Vec2 size{static_cast<float>(w) * inv, static_cast<float>(h) * inv};
  ui::Vec2 tl = TextTopLeft(box, size, style);
  // The edges of the painted area relative to the text's top left, widened for shadow and outline.
  // Text of 100 by 20 with a shadow at (2, 3) and an outline of 1 ends up with l = -1, t = -1, r =
  // 102, b = 23.
  float l = 0, t = 0, r = size.x, b = size.y;
  if (style.shadow.a > 0) {
    l = std::min(l, style.shadowOffset.x);
    t = std::min(t, style.shadowOffset.y);
    r = std::max(r, size.x + style.shadowOffset.x);
    b = std::max(b, size.y + style.shadowOffset.y);
  }
  if (style.outline.a > 0 && style.outlineWidth > 0) {
    l = std::min(l, -style.outlineWidth);
    t = std::min(t, -style.outlineWidth);
    r = std::max(r, size.x + style.outlineWidth);
    b = std::max(b, size.y + style.outlineWidth);
  }
  // One more target pixel, inv in local units, is added on each side.
  ui::Rect bounds{tl.x + l - inv, tl.y + t - inv, r - l + 2 * inv, b - t + 2 * inv};
  ui::TextStyle s = style;
  // Offsets and widths that have no visible effect are zeroed, so styles differing only in those
  // share one picture.
  if (s.shadow.a <= 0) s.shadowOffset = {};
  if (s.outline.a <= 0) s.outlineWidth = 0;
  // The key leaves out the box and the alignment, which only decide where the line goes. The same
  // text drawn elsewhere therefore finds its picture again. A new style field that changes how the
  // line looks has to be added here, or an outdated picture would be reused.
  std::uint64_t key = ui::PictureKey("text")
                          .Add(utf8)
                          .Add(px)
                          .Add(s.bold)
                          .Add(s.color)
                          .Add(s.shadow)
                          .Add(s.shadowOffset)
                          .Add(s.outline)
                          .Add(s.outlineWidth)
                          .value();
  DrawPicture(key, bounds, [&](ui::Painter& q) { q.DrawText(utf8, box, style); });
}

}  // namespace gfx
