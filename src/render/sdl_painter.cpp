#include "render/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/image_cache.h"
#include "ui/shape_path.h"

namespace gfx {

namespace {
SDL_Color ToSdl(Color32 c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, FontCache& fonts) : m_renderer(renderer), m_fonts(fonts) {
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() { ReleaseTextures(); }

void SdlPainter::ReleaseTextures() {
  for (auto& [id, img] : m_images) {
    if (img.texture) SDL_DestroyTexture(img.texture);
  }
  m_images.clear();
  for (auto& [key, layer] : m_layers) {
    if (layer.texture) SDL_DestroyTexture(layer.texture);
  }
  m_layers.clear();
}

void SdlPainter::BeginFrame(ui::Color clear) {
  SetTransform({});
  SetAlpha(1);
  while (CurrentClip()) PopClip();
  SDL_RenderSetClipRect(m_renderer, nullptr);
  Color32 c = clear.ToColor32();
  SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
  SDL_RenderClear(m_renderer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  m_triangles = 0;
}

void SdlPainter::EndFrame() {
  while (CurrentClip()) PopClip();
  m_fonts.EndFrame();
  ++m_frame;
  // Layers of widgets that stopped drawing (hidden or destroyed) are dropped after a while.
  for (auto it = m_layers.begin(); it != m_layers.end();) {
    if (m_frame - it->second.lastUsed > 120) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = m_layers.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlPainter::DrawCached(const void* key, std::uint64_t version, const ui::Rect& localBounds,
                            const std::function<void(ui::Painter&)>& draw) {
  const ui::Transform2D t = transform();
  bool axisAligned = std::fabs(t.b) < 1e-5f && std::fabs(t.c) < 1e-5f && t.a > 0 && t.d > 0;
  ui::Rect target = t.MapRectBounds(localBounds);
  int x0 = static_cast<int>(std::floor(target.x)), y0 = static_cast<int>(std::floor(target.y));
  int w = static_cast<int>(std::ceil(target.Right())) - x0, h = static_cast<int>(std::ceil(target.Bottom())) - y0;
  if (m_inLayer || !axisAligned || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    draw(*this);
    return;
  }
  float fracX = t.tx - std::floor(t.tx), fracY = t.ty - std::floor(t.ty);
  Layer& layer = m_layers[key];
  layer.lastUsed = m_frame;
  bool stale = !layer.texture || layer.version != version || layer.w != w || layer.h != h ||
               std::fabs(layer.scaleX - t.a) > 1e-5f || std::fabs(layer.scaleY - t.d) > 1e-5f ||
               std::fabs(layer.fracX - fracX) > 0.01f || std::fabs(layer.fracY - fracY) > 0.01f;
  if (stale) {
    if (layer.texture && (layer.w != w || layer.h != h)) {
      SDL_DestroyTexture(layer.texture);
      layer.texture = nullptr;
    }
    if (!layer.texture) {
      layer.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!layer.texture) {
        m_layers.erase(key);
        draw(*this);
        return;
      }
      SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, layer.texture);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    float savedAlpha = alpha();
    SetTransform(ui::Transform2D::Translate({-static_cast<float>(x0), -static_cast<float>(y0)}) * t);
    SetAlpha(1);
    m_inLayer = true;
    draw(*this);
    m_inLayer = false;
    SetTransform(t);
    SetAlpha(savedAlpha);
    SDL_SetRenderTarget(m_renderer, previous);
    ApplyClip(CurrentClip());
    layer.version = version;
    layer.w = w;
    layer.h = h;
    layer.scaleX = t.a;
    layer.scaleY = t.d;
    layer.fracX = fracX;
    layer.fracY = fracY;
  }
  Color32 c = Apply(ui::Color::White()).ToColor32();
  SDL_SetTextureAlphaMod(layer.texture, c.a);
  SDL_Rect dst{x0, y0, w, h};
  SDL_RenderCopy(m_renderer, layer.texture, nullptr, &dst);
}

void SdlPainter::RenderTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, bool opaque) {
  if (vertices.empty() || indices.empty()) return;
  static thread_local std::vector<SDL_Vertex> sv;
  sv.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    sv[i].position = {vertices[i].pos.x, vertices[i].pos.y};
    sv[i].color = ToSdl(vertices[i].color);
    sv[i].tex_coord = {0, 0};
  }
  // Opaque triangles skip blending: much cheaper in the software renderer, the same picture.
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(m_renderer, nullptr, sv.data(), static_cast<int>(sv.size()), indices.data(),
                     static_cast<int>(indices.size()));
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  m_triangles += static_cast<std::int64_t>(indices.size() / 3);
}

void SdlPainter::ApplyClip(const ui::Rect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
  int x1 = static_cast<int>(std::ceil(clip->Right())), y1 = static_cast<int>(std::ceil(clip->Bottom()));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // empty clip: draw nothing visible
  SDL_RenderSetClipRect(m_renderer, &r);
}

const SdlPainter::ImageTexture* SdlPainter::ImageFor(std::string_view id) {
  ui::Images::Entry e = ui::Images::Get(id);
  auto it = m_images.find(id);
  if (!e.image) {
    if (it != m_images.end()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      m_images.erase(it);
    }
    return nullptr;
  }
  if (it != m_images.end() && it->second.version == e.version) return &it->second;
  if (it == m_images.end()) it = m_images.emplace(std::string(id), ImageTexture{}).first;
  ImageTexture& t = it->second;
  if (t.texture && (t.w != e.image->width || t.h != e.image->height)) {
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
  }
  if (!t.texture) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    t.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e.image->width,
                                  e.image->height);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(t.texture, nullptr, e.image->rgba.data(), e.image->width * 4);
  t.version = e.version;
  t.w = e.image->width;
  t.h = e.image->height;
  return &t;
}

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
    float u = uvRect.w != 0 ? (lp.x - uvRect.x) / uvRect.w : 0;
    float w = uvRect.h != 0 ? (lp.y - uvRect.y) / uvRect.h : 0;
    v.push_back({{tp.x, tp.y}, col, {std::clamp(u, 0.0f, 1.0f), std::clamp(w, 0.0f, 1.0f)}});
  };
  add(c);
  for (const auto& p : localPts) add(p);
  auto n = static_cast<int>(localPts.size());
  for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  SDL_RenderGeometry(m_renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  m_triangles += n;
}

void SdlPainter::DrawImage(std::string_view imageId, const ui::Rect& dst, ui::Color tint) {
  const ImageTexture* t = ImageFor(imageId);
  if (!t || dst.Empty()) return;
  std::vector<ui::Vec2> quad = {{dst.x, dst.y}, {dst.Right(), dst.y}, {dst.Right(), dst.Bottom()}, {dst.x, dst.Bottom()}};
  TexturedPolygon(t->texture, quad, dst, tint);
}

void SdlPainter::DrawImageRounded(std::string_view imageId, const ui::Rect& dst, float radius, ui::Color tint) {
  const ImageTexture* t = ImageFor(imageId);
  if (!t || dst.Empty()) return;
  auto path = ui::RoundRectPath(dst, radius, transform().UniformScale());
  TexturedPolygon(t->texture, path, dst, tint);
}

ui::Vec2 SdlPainter::MeasureText(std::string_view utf8, float size, bool bold) {
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(size * scale));
  int w = 0, h = 0;
  if (!m_fonts.Measure(utf8, px, bold, &w, &h)) {
    return {static_cast<float>(utf8.size()) * size * 0.55f, size * 1.2f};
  }
  return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

void SdlPainter::BlitText(const FontCache::Text& t, ui::Vec2 localTopLeft, float invScale, ui::Color c) {
  if (!t.texture || c.a <= 0) return;
  Color32 col = Apply(c).ToColor32();
  SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t.texture, col.a);
  // The text is rasterised at target resolution: its local size is the pixel size / scale.
  float lw = static_cast<float>(t.w) * invScale, lh = static_cast<float>(t.h) * invScale;
  ui::Vec2 p0 = transform().Apply(localTopLeft);
  ui::Vec2 p1 = transform().Apply(localTopLeft + ui::Vec2{lw, 0});
  ui::Vec2 p2 = transform().Apply(localTopLeft + ui::Vec2{lw, lh});
  ui::Vec2 p3 = transform().Apply(localTopLeft + ui::Vec2{0, lh});
  SDL_Color white{255, 255, 255, 255};
  SDL_Vertex v[4] = {{{p0.x, p0.y}, white, {0, 0}},
                     {{p1.x, p1.y}, white, {1, 0}},
                     {{p2.x, p2.y}, white, {1, 1}},
                     {{p3.x, p3.y}, white, {0, 1}}};
  bool axisAligned = std::fabs(p1.y - p0.y) < 0.01f && p1.x > p0.x;
  if (axisAligned) {
    // Snap to whole pixels so glyphs stay crisp.
    SDL_Rect dst{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), t.w, t.h};
    SDL_RenderCopy(m_renderer, t.texture, nullptr, &dst);
  } else {
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, t.texture, v, 4, idx, 6);
  }
}

void SdlPainter::DrawText(std::string_view utf8, const ui::Rect& box, const ui::TextStyle& style) {
  if (utf8.empty() || style.size <= 0) return;
  float scale = std::max(transform().UniformScale(), 1e-3f);
  int px = static_cast<int>(std::lround(style.size * scale));
  if (px < 2) return;
  FontCache::Text t = m_fonts.Get(m_renderer, utf8, px, style.bold);
  if (!t.texture) return;
  float inv = 1.0f / scale;
  float w = static_cast<float>(t.w) * inv, h = static_cast<float>(t.h) * inv;
  ui::Vec2 tl{box.x, box.y};
  if (style.align == ui::HAlign::Center) tl.x = box.x + (box.w - w) * 0.5f;
  if (style.align == ui::HAlign::Right) tl.x = box.Right() - w;
  if (style.valign == ui::VAlign::Middle) tl.y = box.y + (box.h - h) * 0.5f;
  if (style.valign == ui::VAlign::Bottom) tl.y = box.Bottom() - h;
  if (style.shadow.a > 0) BlitText(t, tl + style.shadowOffset, inv, style.shadow);
  if (style.outline.a > 0 && style.outlineWidth > 0) {
    float o = style.outlineWidth;
    for (int i = 0; i < 8; ++i) {
      ui::Vec2 d = ui::Rotated({o, 0}, 45.0f * static_cast<float>(i));
      BlitText(t, tl + d, inv, style.outline);
    }
  }
  BlitText(t, tl, inv, style.color);
}

}  // namespace gfx
