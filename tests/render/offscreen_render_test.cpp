// Draws whole screens offscreen with the SDL software renderer and checks the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/app_runner.h"
#include "render/canvas.h"
#include "render/png_io.h"
#include "render/run_loop.h"
#include "ui/art/art.h"
#include "ui/art/showcase.h"
#include "ui/image_cache.h"

namespace {

// Creates the directory on demand, so tests can write their pictures in any order; an existing
// directory is not an error.
std::filesystem::path OutDir() {
  auto dir = std::filesystem::path(LUDO_BINARY_DIR) / "test_output" / "render";
  std::filesystem::create_directories(dir);
  return dir;
}

// Distinct colours, quantised to 5 bits a channel so anti-aliasing does not inflate the count.
size_t DistinctColors(const eng::Image& img) {
  std::set<uint32_t> colors;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    // Dropping the low 3 bits leaves 0 to 31 per channel, packed into 15 bits. Reds of 248 and 255
    // both become 31 and count as one colour, while alpha is ignored.
    colors.insert((img.rgba[i] >> 3) << 10 | (img.rgba[i + 1] >> 3) << 5 | (img.rgba[i + 2] >> 3));
  }
  return colors.size();
}

eng::Image ReadPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = gfx::DecodePng(bytes);
  EXPECT_TRUE(img.has_value()) << path;
  // A failed decode is recorded above and gives an empty image, so the caller's size checks fail
  // too, with no access to an empty optional.
  return img.value_or(eng::Image{});
}

// The parameter is the number of seats to draw.
class OffscreenRender : public ::testing::TestWithParam<int> {
 protected:
  // The last argument of 0 keeps a driver already chosen in the environment. The variable has to
  // be set before SDL's video starts, since SDL reads it then.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

TEST_P(OffscreenRender, ShowcaseScreenIsAFullColourfulPicture) {
  int seats = GetParam();
  eng::AppRunner runner;
  ui::art::BuildShowcase(seats, false);
  auto path = OutDir() / ("showcase_" + std::to_string(seats) + ".png");
  // Removing the old picture first means a file left by an earlier run cannot satisfy the checks.
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(gfx::RenderToPng(runner, 3, path.string(), &error)) << error;

  eng::Image img = ReadPng(path);
  EXPECT_EQ(img.width, 720);
  EXPECT_EQ(img.height, 1280);
  // Seat colours, board, cells, faces, text: a real picture has many colours.
  EXPECT_GT(DistinctColors(img), 400u);
  // Every seat's colour shows up somewhere (home bases are large areas of it).
  auto near = [&](uint8_t r, uint8_t g, uint8_t b) {
    size_t hits = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
      // The bytes are promoted to int before subtraction, so a difference can be negative and
      // needs abs.
      if (std::abs(img.rgba[i] - r) < 12 && std::abs(img.rgba[i + 1] - g) < 12 && std::abs(img.rgba[i + 2] - b) < 12) {
        ++hits;
      }
    }
    return hits;
  };
  EXPECT_GT(near(0x2F, 0x80, 0xED), 500u) << "blue area";
  EXPECT_GT(near(0xEB, 0x4D, 0x4B), 500u) << "red area";
}

TEST(OffscreenRenderPopup, PopupDimsTheScreenBehindIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto brightness = [](const eng::Image& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
    // The sum covers three channels but the divisor counts alpha too, so pure white gives 765 / 4
    // = 191.25, not 255. Values are comparable with each other as long as they all come from this
    // function.
    return sum / static_cast<double>(img.rgba.size());
  };
  eng::Image plain, popup;
  for (bool withPopup : {false, true}) {
    eng::AppRunner runner;
    ui::art::BuildShowcase(4, withPopup);
    auto path = OutDir() / (withPopup ? "showcase_popup.png" : "showcase_4_plain.png");
    std::string error;
    ASSERT_TRUE(gfx::RenderToPng(runner, 2, path.string(), &error)) << error;
    (withPopup ? popup : plain) = ReadPng(path);
  }
  // Outside the popup the dim overlay darkens the picture; the popup body itself is bright white.
  auto crop = [](const eng::Image& img, int x0, int y0, int w, int h) {
    eng::Image out;
    out.width = w;
    out.height = h;
    for (int y = y0; y < y0 + h; ++y) {
      // Four bytes per pixel: the start is y full rows plus x0 pixels. The rectangle is not
      // clipped, so it must lie inside the image.
      auto start = img.rgba.begin() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x0)) * 4;
      out.rgba.insert(out.rgba.end(), start, start + w * 4);
    }
    return out;
  };
  // Compares the top 300 rows, where the popup picture must be at least a fifth darker than the
  // plain one.
  EXPECT_LT(brightness(crop(popup, 0, 0, 720, 300)), brightness(crop(plain, 0, 0, 720, 300)) * 0.8);
  // The limit follows the same scale as brightness: a grey of 200 in all three channels gives 600
  // / 4 = 150.
  EXPECT_GT(brightness(crop(popup, 200, 720, 300, 60)), 200 * 3 / 4.0);
}

// Each seat count becomes its own test and writes its own picture, as the number is part of the
// file name.
INSTANTIATE_TEST_SUITE_P(Seats, OffscreenRender, ::testing::Values(4, 5, 6));

TEST(OffscreenRenderText, TextIsRasterisedWithTheDejaVuFont) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::OffscreenRenderer canvas(360, 640);
  ASSERT_TRUE(canvas.ok());
  canvas.BeginFrame();
  auto& p = canvas.painter();
  // Drawing uses 720 x 1280 logical units; on this 360 x 640 canvas the transform halves them.
  p.SetTransform(canvas.letterbox().ToTarget());
  // Both strings have eight letters, so a width computed from the character count alone would make
  // them equal.
  ui::Vec2 wide = p.MeasureText("WWWWWWWW", 40, true);
  ui::Vec2 narrow = p.MeasureText("iiiiiiii", 40, true);
  EXPECT_GT(wide.x, narrow.x * 1.5f) << "a proportional font measures per glyph";
  ui::TextStyle ts;
  ts.size = 200;
  ts.color = ui::Color::White();
  p.DrawText("Ludo", {0, 0, 720, 1280}, ts);
  canvas.EndFrame();
  auto img = canvas.Capture(true);
  ASSERT_TRUE(img.has_value());
  size_t white = 0;
  // Adds 1 for each pixel whose red and blue both exceed 200, which picks out the white letters.
  for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) white += img->rgba[i] > 200 && img->rgba[i + 2] > 200;
  EXPECT_GT(white, 200u);
}

// Draws the same image name twice with different contents. A renderer that kept its first upload
// would still show red the second time.
TEST(OffscreenRenderImages, CachedImagesAreDrawnAndReuploadedWhenChanged) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::OffscreenRenderer canvas(72, 128);
  ASSERT_TRUE(canvas.ok());
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    eng::Image img;
    img.width = img.height = 4;
    for (int i = 0; i < 16; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
    return img;
  };
  // Draws one full frame and returns its middle pixel. On the 72 x 128 canvas that is row 64,
  // column 36, so byte (64 * 72 + 36) * 4 = 18576.
  auto centre = [&] {
    canvas.BeginFrame();
    canvas.painter().SetTransform(canvas.letterbox().ToTarget());
    canvas.painter().DrawImage("test/solid", {0, 0, 720, 1280}, ui::Color::White());
    canvas.EndFrame();
    auto img = canvas.Capture(true);
    size_t mid = (static_cast<size_t>(img->height / 2) * static_cast<size_t>(img->width) + static_cast<size_t>(img->width / 2)) * 4;
    return std::array<uint8_t, 3>{img->rgba[mid], img->rgba[mid + 1], img->rgba[mid + 2]};
  };
  ui::Images::Put("test/solid", solid(255, 0, 0));
  EXPECT_EQ(centre(), (std::array<uint8_t, 3>{255, 0, 0}));
  // Reuses the name on purpose: the change has to be noticed from the stored image, not from a new
  // key.
  ui::Images::Put("test/solid", solid(0, 0, 255));
  EXPECT_EQ(centre(), (std::array<uint8_t, 3>{0, 0, 255}));
  // The image store is reached through static calls and outlives this canvas, so the entry is
  // taken out again for later tests.
  ui::Images::Remove("test/solid");
}

}  // namespace

namespace {

// Draws the characters large: every pose, with and without accessories, and the six die faces.
TEST(OffscreenRenderArt, PosesAndFacesAreDistinctPictures) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::OffscreenRenderer canvas(720, 1280);
  ASSERT_TRUE(canvas.ok());
  using ui::art::Pose;
  const Pose poses[] = {Pose::Idle, Pose::Moving, Pose::Victory, Pose::Dead};
  canvas.BeginFrame();
  auto& p = canvas.painter();
  p.SetTransform(canvas.letterbox().ToTarget());
  ui::art::DrawBackdrop(p, {0, 0, 720, 1280});
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 4; ++i) {
      ui::art::MarkerLook look;
      look.body = ui::art::SeatColor(i);
      look.pose = poses[i];
      look.time = 0.3f;
      // The first row stays plain; the second adds a number and accessories, and its first marker
      // is also selectable.
      look.selectable = row == 1 && i == 0;
      look.number = row == 1 ? i + 1 : 0;
      if (row == 1) {
        look.wear.head = static_cast<ui::art::HeadWear>(1 + i);
        look.wear.face = static_cast<ui::art::FaceWear>(1 + i);
        look.wear.neck = static_cast<ui::art::NeckWear>(1 + i);
      }
      // The x values 90, 270, 450 and 630 are the middles of four columns 180 wide, which the cell
      // comparison below relies on.
      ui::art::DrawMarker(p, {90.0f + 180.0f * static_cast<float>(i), 330.0f + 330.0f * static_cast<float>(row)}, 200, look);
    }
  }
  for (int f = 1; f <= 6; ++f) {
    ui::art::DieLook die;
    die.face = f;
    // Six dice share four seat colours, so the index wraps: faces 1 to 6 use seats 1, 2, 3, 0, 1
    // and 2.
    die.tint = ui::art::SeatColor(f % 4);
    ui::art::DrawDie(p, {60.0f + 120.0f * static_cast<float>(f - 1), 820}, 90, die);
  }
  for (int r = 1; r <= 3; ++r) ui::art::DrawRankBadge(p, {40.0f + 130.0f * static_cast<float>(r - 1), 920, 110, 130}, r);
  ui::art::DrawCoin(p, {470, 990}, 40);
  ui::art::DrawCrystal(p, {570, 990}, 80);
  ui::art::DrawFlag(p, {630, 960, 80, 54}, "KR");
  const char* glyphs[] = {"close", "back", "check", "plus", "gear", "play", "chat", "smile"};
  for (int g = 0; g < 8; ++g) {
    // Eight 76-wide buttons at steps of 88 end at 20 + 7 * 88 + 76 = 712, just inside the 720-wide
    // screen.
    ui::Rect r{20.0f + 88.0f * static_cast<float>(g), 1110, 76, 76};
    ui::art::DrawButtonFace(p, r, ui::Rgb(0x3D8BFD), 20, false, true);
    ui::art::DrawGlyph(p, glyphs[g], r.Inset(14), ui::Color::White());
  }
  canvas.EndFrame();
  auto img = canvas.Capture(false);
  ASSERT_TRUE(img.has_value());
  // The sheet is saved for viewing; the comparisons below work on the captured image in memory.
  gfx::SavePng((OutDir() / "art_sheet.png").string(), *img);

  // Each pose cell of the first row differs from the others (same size, same place in its cell).
  auto cell = [&](int i) {
    std::vector<uint8_t> px;
    for (int y = 120; y < 360; ++y) {
      // The row length 720 is the canvas width chosen above, so the two must change together. Cell
      // 1 starts at x = 180, and each cell covers rows 120 to 359.
      auto start = img->rgba.begin() + (static_cast<size_t>(y) * 720 + static_cast<size_t>(180 * i)) * 4;
      px.insert(px.end(), start, start + 180 * 4);
    }
    return px;
  };
  for (int a = 0; a < 4; ++a) {
    // Starting b after a compares each of the six pairs once and never a cell with itself.
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(cell(a), cell(b)) << a << " vs " << b;
  }
}

}  // namespace

namespace {

// The windowed run loop on SDL's dummy video driver (a window with a software framebuffer and no
// display): frames run, the screenshot is written and the loop ends by itself after maxFrames.
TEST(WindowedRun, RunsFramesAndWritesTheScreenshot) {
  // The last argument of 1 replaces any earlier value, including the offscreen driver that other
  // tests in this process may have set.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  eng::AppRunner runner;
  ui::art::BuildShowcase(6, false);
  gfx::RunOptions options;
  options.window.width = 360;
  options.window.height = 640;
  options.window.vsync = false;
  options.audio = false;
  options.maxFrames = 4;
  // The screenshot must fall due before maxFrames ends the loop, otherwise no file would be
  // written.
  options.screenshotAfterFrames = 2;
  options.screenshotPath = (OutDir() / "windowed.png").string();
  std::filesystem::remove(options.screenshotPath);
  std::string error;
  int rc = gfx::RunWindowed(runner, options, &error);
  // A return of 1 with an error text is treated as a missing video driver and skips the test; any
  // other non-zero result fails below.
  if (rc == 1 && !error.empty()) GTEST_SKIP() << "no offscreen video driver: " << error;
  EXPECT_EQ(rc, 0);
  EXPECT_GE(runner.framesRun(), 4);
  eng::Image img = ReadPng(options.screenshotPath);
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 640);
  // The limit is lower than for the full-size showcase because this picture has half the width and
  // height.
  EXPECT_GT(DistinctColors(img), 200u);
}

}  // namespace
