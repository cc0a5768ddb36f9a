// Pictures: painted once and reused, repainted when their content or scale changes, and drawn the
// way the same drawing would look directly (moved, faded, rotated, mirrored).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "render/canvas.h"
#include "render/font_cache.h"
#include "render/picture_cache.h"
#include "render/raster_painter.h"
#include "ui/art/art.h"

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

// An asymmetric little picture: a red bar on the left of a white square.
void Emblem(ui::Painter& p) {
  p.FillRect({0, 0, 40, 40}, ui::Color::White());
  p.FillRect({4, 4, 10, 32}, ui::Rgb(0xE03A3E));
}
constexpr ui::Rect kEmblem{0, 0, 40, 40};

// Draws one frame: `draw` gets the painter set to logical coordinates.
eng::Image Frame(gfx::OffscreenRenderer& canvas, const std::function<void(ui::Painter&)>& draw) {
  canvas.BeginFrame();
  canvas.painter().SetTransform(canvas.letterbox().ToTarget());
  draw(canvas.painter());
  canvas.EndFrame();
  return canvas.Capture(true).value_or(eng::Image{});
}

struct Diff {
  double mean = 0;
  int max = 0;
};
Diff Compare(const eng::Image& a, const eng::Image& b) {
  Diff d;
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return {1e9, 255};
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    int v = std::abs(a.rgba[i] - b.rgba[i]);
    d.mean += v;
    d.max = std::max(d.max, v);
  }
  d.mean /= static_cast<double>(a.rgba.size()) * 0.75;
  return d;
}

// Centre of the red pixels, to check where a picture landed.
std::optional<ui::Vec2> RedCentre(const eng::Image& img) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
      if (p[0] > p[1] + 50 && p[0] > p[2]) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  if (n == 0) return std::nullopt;
  return ui::Vec2{static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

TEST_F(Pictures, ArePaintedOnceAndReusedUntilTheirKeyChanges) {
  gfx::OffscreenRenderer canvas(720, 1280);
  ASSERT_TRUE(canvas.ok());
  int paints = 0;
  auto draw = [&](std::uint64_t key) {
    return [&paints, key](ui::Painter& p) {
      for (float x : {50.0f, 300.0f}) {
        p.PushTransform(ui::Transform2D::Translate({x, 100}));
        p.DrawPicture(key, kEmblem, [&](ui::Painter& q) {
          ++paints;
          Emblem(q);
        });
        p.PopTransform();
      }
    };
  };
  Frame(canvas, draw(1));
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(canvas.painter().pictureStats().drawn, 2);
  EXPECT_EQ(canvas.painter().pictureStats().painted, 1);
  Frame(canvas, draw(1));
  Frame(canvas, draw(1));
  EXPECT_EQ(paints, 1) << "reused while the key stays";
  EXPECT_EQ(canvas.painter().pictureStats().painted, 0);
  Frame(canvas, draw(2));
  EXPECT_EQ(paints, 2) << "a new key paints again";

  // DrawCached: the same for a widget's own layer with a version.
  int layerPaints = 0;
  int owner = 0;
  auto cached = [&](std::uint64_t version) {
    return [&, version](ui::Painter& p) {
      p.DrawCached(&owner, version, kEmblem, [&](ui::Painter& q) {
        ++layerPaints;
        Emblem(q);
      });
    };
  };
  Frame(canvas, cached(7));
  Frame(canvas, cached(7));
  EXPECT_EQ(layerPaints, 1);
  Frame(canvas, cached(8));
  EXPECT_EQ(layerPaints, 2);
}

TEST_F(Pictures, LookLikeDrawingDirectly) {
  gfx::OffscreenRenderer canvas(720, 1280);
  ASSERT_TRUE(canvas.ok());
  struct Case {
    const char* what;
    ui::Transform2D place;
    float alpha;
  };
  const Case cases[] = {
      {"moved", ui::Transform2D::Translate({200, 300}), 1.0f},
      {"faded", ui::Transform2D::Translate({200, 300}), 0.5f},
      {"scaled", ui::Transform2D::Translate({200, 300}) * ui::Transform2D::Scale({1.5f, 1.5f}), 1.0f},
      {"rotated", ui::Transform2D::Translate({200, 300}) * ui::Transform2D::Rotate(90), 1.0f},
      {"mirrored", ui::Transform2D::Translate({200, 300}) * ui::Transform2D::Scale({-1, 1}), 1.0f},
  };
  for (const auto& c : cases) {
    auto scene = [&](bool asPicture, bool withEmblem, float alpha) {
      return [&, asPicture, withEmblem, alpha](ui::Painter& p) {
        p.FillRect({0, 0, 720, 1280}, ui::Rgb(0x3050C0));
        if (!withEmblem) return;
        p.PushTransform(c.place);
        p.SetAlpha(alpha);
        if (asPicture) {
          p.DrawPicture(ui::PictureKey("emblem").value(), kEmblem, Emblem);
        } else {
          Emblem(p);
        }
        p.SetAlpha(1);
        p.PopTransform();
      };
    };
    eng::Image direct = Frame(canvas, scene(false, true, 1));
    if (c.alpha < 1) {
      // A picture fades as a whole: the background and the unfaded drawing mixed.
      eng::Image empty = Frame(canvas, scene(false, false, 1));
      for (size_t i = 0; i < direct.rgba.size(); ++i) {
        direct.rgba[i] = static_cast<std::uint8_t>(std::lround(direct.rgba[i] * c.alpha + empty.rgba[i] * (1 - c.alpha)));
      }
    }
    eng::Image picture = Frame(canvas, scene(true, true, c.alpha));
    Diff d = Compare(direct, picture);
    EXPECT_LT(d.mean, 0.02) << c.what;
    auto a = RedCentre(direct), b = RedCentre(picture);
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_NEAR(a->x, b->x, 0.6) << c.what;
    EXPECT_NEAR(a->y, b->y, 0.6) << c.what;
  }
}

TEST_F(Pictures, TranslucentArtOnABackgroundMatchesDirectDrawing) {
  gfx::OffscreenRenderer canvas(720, 1280);
  ASSERT_TRUE(canvas.ok());
  // A marker (soft shadow, translucent highlights) and a card with a shadow, drawn through their
  // pictures, against the same shapes drawn straight into a raster.
  auto art = [](ui::Painter& p) {
    p.FillRect({0, 0, 720, 1280}, ui::Rgb(0x4F7CF7));
    ui::art::MarkerLook look;
    look.selectable = true;
    look.wear.head = ui::art::HeadWear::Crown;
    ui::art::DrawMarker(p, {200, 400}, 120, look);
    ui::art::DrawPlayerCard(p, {300, 600, 300, 96}, ui::art::SeatColor(2), false, 0);
  };
  eng::Image viaPictures = Frame(canvas, art);
  gfx::Raster direct(720, 1280);
  gfx::RasterPainter rp(direct, nullptr, nullptr);
  art(rp);
  Diff d = Compare(direct.ToImage(), viaPictures);
  EXPECT_LT(d.mean, 0.05);
  EXPECT_LT(d.max, 90);  // only edges shifted by sub-pixel placement differ noticeably
}

// Text pictures are sized from the measured line: the rasterised line must be exactly that size.
TEST(FontCacheText, RasterisedLinesHaveTheMeasuredSize) {
  gfx::FontCache fonts(gfx::FindFontFiles());
  if (!fonts.ok()) GTEST_SKIP() << "no DejaVu font";
  for (const char* text : {"Save the game?", "12,500", "W", "jump qg", "\xC3\xA9t\xC3\xA9"}) {
    for (int px : {9, 24, 61}) {
      for (bool bold : {false, true}) {
        int w = 0, h = 0;
        ASSERT_TRUE(fonts.Measure(text, px, bold, &w, &h));
        const gfx::Raster* r = fonts.Get(text, px, bold);
        ASSERT_NE(r, nullptr) << text;
        EXPECT_EQ(r->width(), w) << text << " " << px;
        EXPECT_EQ(r->height(), h) << text << " " << px;
      }
    }
  }
  EXPECT_EQ(fonts.Get("", 20, false), nullptr);
}

TEST(PictureCache, StretchesWhileTheScaleChangesAndRepaintsWhenItHoldsStill) {
  gfx::PictureCache cache(nullptr);  // rasters, no renderer
  int paints = 0;
  auto paint = [&](float sx, float sy) {
    ++paints;
    return gfx::Raster(static_cast<int>(10 * sx) + 4, static_cast<int>(10 * sy) + 4);
  };
  auto get = [&](float s, double pixels = 100) { return cache.Get(42, s, s, pixels, paint); };
  ASSERT_NE(get(1.0f), nullptr);
  EXPECT_EQ(paints, 1);
  cache.EndFrame();
  // A zoom: each frame a new scale, near the painted one: stretched, not repainted.
  for (float s : {1.02f, 1.04f, 1.06f}) {
    gfx::PictureCache::Picture* pic = get(s);
    ASSERT_NE(pic, nullptr);
    EXPECT_FLOAT_EQ(pic->scaleX, 1.0f);
    cache.EndFrame();
  }
  EXPECT_EQ(paints, 1);
  // The zoom stops at 1.06: the next frame asks again and gets a sharp picture.
  EXPECT_FLOAT_EQ(get(1.06f)->scaleX, 1.06f);
  EXPECT_EQ(paints, 2);
  cache.EndFrame();
  // Far from every kept scale: painted at once.
  EXPECT_FLOAT_EQ(get(2.0f)->scaleX, 2.0f);
  EXPECT_EQ(paints, 3);
  // Two copies at two scales in the same frames both end up sharp.
  cache.EndFrame();
  for (int f = 0; f < 3; ++f) {
    get(1.0f);
    get(1.3f);
    cache.EndFrame();
  }
  EXPECT_FLOAT_EQ(get(1.0f)->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(get(1.3f)->scaleX, 1.3f);
  cache.EndFrame();
  EXPECT_GT(cache.stats().pictures, 0u);
  // Unused pictures are dropped after a while.
  for (int f = 0; f < 200; ++f) cache.EndFrame();
  EXPECT_EQ(cache.stats().pictures, 0u);
  EXPECT_EQ(cache.stats().bytes, 0u);
  // A paint that fails gives no picture.
  EXPECT_EQ(cache.Get(43, 1, 1, 100, [](float, float) { return gfx::Raster(); }), nullptr);
}

TEST(PictureCache, StaysWithinItsMemoryBudget) {
  gfx::PictureCache cache(nullptr, 64 * 64 * 4 * 3);  // room for three 64 x 64 pictures
  auto paint = [](float, float) { return gfx::Raster(64, 64); };
  for (std::uint64_t key = 0; key < 10; ++key) {
    ASSERT_NE(cache.Get(key, 1, 1, 4096, paint), nullptr);
    cache.EndFrame();
  }
  EXPECT_LE(cache.stats().bytes, 64u * 64u * 4u * 3u);
  EXPECT_GT(cache.stats().pictures, 0u);
}

}  // namespace
