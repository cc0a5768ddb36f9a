// The CPU rasteriser: triangle coverage, compositing, conversions and affine blends.
#include "render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "render/raster_painter.h"

namespace {

// Packs a pixel with red in the lowest byte and alpha in the highest, each colour scaled by alpha
// and rounded to the nearest step. (200, 100, 50, 128) is stored as 100, 50, 25, 128.
std::uint32_t Premul(int r, int g, int b, int a) {
  auto pm = [a](int c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
  return pm(r) | pm(g) << 8 | pm(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

// k counts bytes from the lowest: 0 red, 1 green, 2 blue, 3 alpha.
int Channel(std::uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 0xFF); }

// Walks a's size and reads b at the same positions, so b must be at least as large, and whatever b
// has beyond a is not compared.
int MaxDiff(const gfx::Raster& a, const gfx::Raster& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(Channel(a.pixel(x, y), k) - Channel(b.pixel(x, y), k)));
    }
  }
  return worst;
}

// Two triangles making a square: translucent, so a pixel drawn twice would show.
void FillQuad(gfx::Raster& r, ui::Rect q, Color32 c, const gfx::PixelRect& clip) {
  // The corners run around the square from the top left, so both triangles share the diagonal from
  // corner 0 to corner 2. That is where a gap or a double hit would appear.
  std::vector<ui::Vertex> v = {{{q.x, q.y}, c}, {{q.Right(), q.y}, c}, {{q.Right(), q.Bottom()}, c}, {{q.x, q.Bottom()}, c}};
  std::vector<int> idx = {0, 1, 2, 0, 2, 3};
  r.FillTriangles(v, idx, clip);
}

TEST(Raster, TrianglesSharingAnEdgeCoverEachPixelCentreOnce) {
  // The third square puts pixel centres exactly on its edges: x runs from 0.5 to 7.5, so columns 0
  // to 6 are filled and column 7, centred on 7.5, is not. The last one reaches past the raster on
  // three sides.
  const ui::Rect squares[] = {{2, 2, 10, 10}, {2.3f, 1.7f, 9.4f, 10.6f}, {0.5f, 0.5f, 7, 13}, {-3, -2, 8, 30}};
  for (const auto& q : squares) {
    gfx::Raster r(16, 16);
    FillQuad(r, q, {200, 100, 50, 128}, r.bounds());
    std::uint32_t once = Premul(200, 100, 50, 128);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        // Left and top edges count as inside, right and bottom do not, so squares placed side by
        // side never share a pixel.
        bool inside = cx >= q.x && cx < q.Right() && cy >= q.y && cy < q.Bottom();
        ASSERT_EQ(r.pixel(x, y), inside ? once : 0u) << "square " << q.x << "," << q.y << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(Raster, DrawingStaysInsideTheClipAndTheRaster) {
  gfx::Raster r(20, 20);
  // The clip holds edges, not a width and height as ui::Rect does: columns 5 to 11 and rows 6 to 8
  // are lit, with 12 and 9 excluded.
  FillQuad(r, {-50, -50, 200, 200}, {255, 255, 255, 255}, {5, 6, 12, 9});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 5 && x < 12 && y >= 6 && y < 9;
      EXPECT_EQ(r.pixel(x, y) != 0, inside) << x << "," << y;
    }
  }
  gfx::Raster src(4, 4);
  src.Fill(Premul(0, 255, 0, 255));
  gfx::Raster dst(10, 10);
  // Only columns 0 and 1 of rows 8 and 9 receive pixels: two of the four source columns fall left
  // of x = 0 and two rows fall below y = 9.
  dst.Blend(src, -2, 8, {}, dst.bounds());  // hangs over two edges
  EXPECT_EQ(dst.pixel(0, 8), Premul(0, 255, 0, 255));
  EXPECT_EQ(dst.pixel(1, 9), Premul(0, 255, 0, 255));
  EXPECT_EQ(dst.pixel(2, 9), 0u);
  EXPECT_EQ(dst.pixel(0, 7), 0u);
}

// Shapes drawn into a transparent layer that is then blended give what drawing them directly gives:
// what lets a picture stand in for its drawing.
TEST(Raster, ALayerComposesLikeDrawingDirectly) {
  const Color32 background{40, 90, 200, 255};
  const std::vector<std::pair<ui::Rect, Color32>> shapes = {
      {{1, 1, 20, 12}, {255, 255, 255, 90}}, {{6, 4, 10, 14}, {220, 30, 40, 200}}, {{3.5f, 8.5f, 15, 6}, {10, 200, 60, 30}}};
  // The layer is left unfilled because it must start transparent; the other two start from the
  // same opaque background.
  gfx::Raster direct(24, 24), layered(24, 24), layer(24, 24);
  direct.Fill(Premul(background.r, background.g, background.b, 255));
  layered.Fill(Premul(background.r, background.g, background.b, 255));
  for (const auto& [q, c] : shapes) {
    FillQuad(direct, q, c, direct.bounds());
    FillQuad(layer, q, c, layer.bounds());
  }
  layered.Blend(layer, 0, 0, {}, layered.bounds());
  // The two routes round to 8 bits at different steps, so small differences are allowed.
  EXPECT_LE(MaxDiff(direct, layered), 2);
  // Faded as a whole: the layer at half alpha over the background.
  gfx::Raster half(24, 24);
  half.Fill(Premul(background.r, background.g, background.b, 255));
  half.Blend(layer, 0, 0, gfx::Tint::From({1, 1, 1, 0.5f}), half.bounds());
  // Pixel (10, 10) lies inside all three shapes, so every one of them takes part in the result.
  std::uint32_t p = half.pixel(10, 10), full = layered.pixel(10, 10);
  for (int k = 0; k < 3; ++k) {
    // Halving the layer halves both its colour and the amount of background it hides, which works
    // out as the average of the full result and the bare background.
    int expected = (Channel(full, k) + (k == 0 ? background.r : k == 1 ? background.g : background.b)) / 2;
    EXPECT_NEAR(Channel(p, k), expected, 2) << k;
  }
}

TEST(Raster, DegenerateAndNonFiniteTrianglesDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Color32 c{255, 255, 255, 255}, clear{255, 255, 255, 0};
  const std::vector<std::vector<ui::Vertex>> cases = {
      {{{1, 1}, c}, {{5, 5}, c}, {{9, 9}, c}},               // on a line
      {{{1, 1}, c}, {{nan, 5}, c}, {{9, 2}, c}},             // not a number
      {{{1, 1}, c}, {{inf, 5}, c}, {{9, 2}, c}},             // infinitely far
      {{{1, 1}, clear}, {{12, 3}, clear}, {{4, 12}, clear}},  // fully transparent
      {{{1e9f, 1}, c}, {{-1e9f, 3}, clear}, {{4, 1e9f}, c}},  // huge, steep gradient
      {{{2, 2}, c}, {{2.0001f, 2}, clear}, {{2, 14}, c}},     // a sliver
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    gfx::Raster r(16, 16);
    std::vector<int> idx = {0, 1, 2, 0, 1, 7};  // the second triangle points past the vertices
    r.FillTriangles(cases[i], idx, r.bounds());
    // The order of the cases matters: the first four must leave the raster empty, while the huge
    // triangle and the sliver may colour pixels and are run only to see that the call returns.
    if (i < 4) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(r.pixel(x, y), 0u) << "case " << i;
      }
    }
  }
}

TEST(Raster, StraightAndPremultipliedConversionsRoundTrip) {
  eng::Image img;
  img.width = 5;
  img.height = 1;
  img.rgba = {255, 0, 0, 255, 10, 200, 30, 128, 90, 90, 90, 64, 255, 255, 255, 0, 1, 2, 3, 255};
  gfx::Raster r = gfx::Raster::FromImage(img);
  ASSERT_EQ(r.width(), 5);
  EXPECT_FALSE(r.Opaque());
  eng::Image back = r.ToImage();
  ASSERT_EQ(back.rgba.size(), img.rgba.size());
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    int a = img.rgba[i + 3];
    EXPECT_EQ(back.rgba[i + 3], a);
    for (int k = 0; k < 3; ++k) {
      if (a == 0) {
        EXPECT_EQ(back.rgba[i + static_cast<size_t>(k)], 0);  // fully transparent carries no colour
      } else {
        // Low alpha leaves fewer steps to store colour in, so more is lost: 90 at alpha 64 is kept
        // as about 23, which converts back to about 92.
        EXPECT_NEAR(back.rgba[i + static_cast<size_t>(k)], img.rgba[i + static_cast<size_t>(k)], a >= 128 ? 1 : 2);
      }
    }
  }
  eng::Image bad;
  bad.width = 3;
  bad.height = 3;  // no pixels
  // A size without matching pixel bytes gives an empty raster, not a blank 3 x 3 one.
  EXPECT_TRUE(gfx::Raster::FromImage(bad).empty());
  gfx::Raster solid(3, 2);
  solid.Fill(0xFF102030u);
  EXPECT_TRUE(solid.Opaque());
}

TEST(Raster, AffineBlendsPlaceScaleAndMirror) {
  // A 4 x 4 picture, left half red, right half blue.
  gfx::Raster src(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) src.row(y)[x] = x < 2 ? Premul(255, 0, 0, 255) : Premul(0, 0, 255, 255);
  }
  // Wide limits instead of exact values leave room for resampling to mix neighbouring pixels a
  // little.
  auto red = [](std::uint32_t p) { return Channel(p, 0) > 200 && Channel(p, 2) < 50; };
  auto blue = [](std::uint32_t p) { return Channel(p, 2) > 200 && Channel(p, 0) < 50; };
  // One to one at a whole-pixel offset: exactly a plain blend.
  gfx::Raster a(12, 12), b(12, 12);
  // Here the rectangle itself carries the offset and the transform is left at its default.
  gfx::BlendInto(a, src, {3, 5, 4, 4}, {}, {}, a.bounds());
  b.Blend(src, 3, 5, {}, b.bounds());
  EXPECT_EQ(MaxDiff(a, b), 0);
  // Twice the size: 8 x 8 pixels, red on the left.
  gfx::Raster big(12, 12);
  // Scaling comes first, then the move, so x becomes 2x + 2 and the picture covers 2 to 10 with
  // the colours meeting at 6. Pixel 3 is red, pixel 8 blue, and 11 lies outside.
  gfx::BlendInto(big, src, {0, 0, 4, 4}, ui::Transform2D::Translate({2, 2}) * ui::Transform2D::Scale({2, 2}), {},
                 big.bounds());
  EXPECT_TRUE(red(big.pixel(3, 5)));
  EXPECT_TRUE(blue(big.pixel(8, 5)));
  EXPECT_EQ(big.pixel(11, 5), 0u);
  EXPECT_EQ(big.pixel(5, 11), 0u);
  // Mirrored about x = 6: blue on the left now.
  gfx::Raster flip(12, 12);
  // Here x becomes 8 - x, covering 4 to 8. Pixel 4, centred on 4.5, shows source position 3.5,
  // which is blue; pixel 7 shows 0.5, which is red.
  gfx::BlendInto(flip, src, {0, 0, 4, 4}, ui::Transform2D::Translate({8, 2}) * ui::Transform2D::Scale({-1, 1}), {},
                 flip.bounds());
  EXPECT_TRUE(blue(flip.pixel(4, 3)));
  EXPECT_TRUE(red(flip.pixel(7, 3)));
}

}  // namespace
