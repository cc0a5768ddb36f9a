/*
 * Draws the world through an SDL painter fitted into a target's pixels, and reads the result back
 * for PNG files. Attach must bind a renderer before a frame can start. BeginFrame works out the
 * letterbox that both the drawing and the later pixel read rely on, so a capture follows a frame.
 * An attached canvas remembers the one active before it, which lets a screenshot find its canvas
 * without being given one.
 */
#include "render/canvas.h"

#include <SDL.h>

#include <algorithm>

#include "render/flag_images.h"
#include "render/png_io.h"
#include "ui/art/art_sprites.h"
#include "ui/draw_system.h"
#include "ui/image_cache.h"
#include "util/debug_util.h"

namespace gfx {

namespace {
Canvas* g_active = nullptr;
constexpr ui::Color kLetterboxColor{0.08f, 0.08f, 0.13f, 1.0f};
}  // namespace

Canvas* Canvas::Active() { return g_active; }

// A derived class that destroys its own renderer must call Detach before that; repeating it here
// then finds nothing left to release.
Canvas::~Canvas() { Detach(); }

void Canvas::Attach(SDL_Renderer* renderer) {
  m_renderer = renderer;
  if (!renderer) return;
  m_fonts = std::make_unique<FontCache>(FindFontFiles());
  m_painter = std::make_unique<SdlPainter>(renderer, *m_fonts);
  ui::art::RegisterArtSprites();
  // Flags come from the system's flag pictures; every other image from the resources.
  ui::Images::SetFileLoader([](std::string_view path) -> std::optional<eng::Image> {
    if (path.starts_with(ui::kFlagImagePrefix)) return LoadFlagImage(path.substr(ui::kFlagImagePrefix.size()));
    return LoadPngResource(path);
  });
  // With a window open, a new offscreen canvas takes over screenshots until it detaches, then the
  // window gets them back.
  m_previousActive = g_active;
  g_active = this;
}

void Canvas::Detach() {
  if (g_active == this) g_active = m_previousActive;
  // The painter holds a reference to the fonts, so it goes first.
  m_painter.reset();
  m_fonts.reset();
  m_renderer = nullptr;
}

void Canvas::BeginFrame() {
  int w = 0, h = 0;
  // Asked anew each frame, so a target that changed size gets a matching letterbox.
  TargetSize(&w, &h);
  m_letterbox = ComputeLetterbox(w, h);
  m_painter->BeginFrame(kLetterboxColor);
}

void Canvas::EndFrame() { m_painter->EndFrame(); }

void Canvas::DrawWorld(eng::World& world) {
  if (!m_painter) return;
  BeginFrame();
  ui::DrawWorld(world, *m_painter, m_letterbox.ToTarget());
  EndFrame();
}

std::optional<eng::Image> Canvas::ReadPixels(bool whole) {
  if (!m_renderer) return std::nullopt;
  int w = 0, h = 0;
  TargetSize(&w, &h);
  SDL_Rect area{0, 0, w, h};
  if (!whole) {
    ui::Rect v = m_letterbox.Viewport();
    // A 1000 x 1280 target has scale 1 and side bars of 140 pixels, so this reads 720 x 1280
    // pixels from (140, 0).
    area = {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
            static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h))};
    area.w = std::clamp(area.w, 1, w - area.x);
    area.h = std::clamp(area.h, 1, h - area.y);
  }
  eng::Image img;
  img.width = area.w;
  img.height = area.h;
  img.rgba.resize(static_cast<size_t>(area.w) * static_cast<size_t>(area.h) * 4);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  if (SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), area.w * 4) != 0) {
    DebugUtil::Error(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
    return std::nullopt;
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the screen is opaque
  return img;
}

bool Canvas::SavePng(const std::string& path, std::string* error) {
  auto img = Capture(false);
  if (!img) {
    if (error) *error = "nothing to capture";
    return false;
  }
  return gfx::SavePng(path, *img, error);
}

// ---- OffscreenRenderer ---------------------------------------------------------------------------

OffscreenRenderer::OffscreenRenderer(int width, int height) {
  // If either SDL call below fails, Attach is never reached: ok() stays false, DrawWorld draws
  // nothing and Capture returns no image.
  width = std::max(width, 1);
  height = std::max(height, 1);
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!m_surface) {
    DebugUtil::Error(std::string("offscreen surface: ") + SDL_GetError());
    return;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(m_surface);
  if (!r) {
    DebugUtil::Error(std::string("software renderer: ") + SDL_GetError());
    return;
  }
  Attach(r);
}

OffscreenRenderer::~OffscreenRenderer() {
  // Fetched before Detach clears it. The painter's textures belong to the renderer and the
  // renderer draws into the surface, so they are released in that order.
  SDL_Renderer* r = renderer();
  Detach();
  if (r) SDL_DestroyRenderer(r);
  if (m_surface) SDL_FreeSurface(m_surface);
}

void OffscreenRenderer::TargetSize(int* w, int* h) {
  *w = m_surface ? m_surface->w : 0;
  *h = m_surface ? m_surface->h : 0;
}

std::optional<eng::Image> OffscreenRenderer::Capture(bool whole) { return ReadPixels(whole); }

bool SaveScreenshotPng(const std::string& path, std::string* error) {
  Canvas* c = Canvas::Active();
  if (!c) {
    if (error) *error = "no window or offscreen renderer is open";
    return false;
  }
  return c->SavePng(path, error);
}

}  // namespace gfx
