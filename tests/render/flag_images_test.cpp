// Country flags: the system's flag pictures by two-letter code, drawn through the sprite of the
// country table ("Texture/Flags/Flag_DE") and scaled in the picture cache; a code without a picture
// keeps the drawn flag, and nothing but two letters is ever looked up as a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/canvas.h"
#include "render/flag_images.h"
#include "render/png_io.h"
#include "ui/art/art_sprites.h"
#include "ui/sprite_library.h"
#include "support/temp_dir.h"

namespace {

struct Rgb {
  int r, g, b;
};

class FlagImages : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
  void TearDown() override { unsetenv("LUDO_FLAGS_DIR"); }

  // Draws the flag sprite of `code` at 160 x 120 from (100, 100) and samples the picture.
  eng::Image Draw(const std::string& code) {
    gfx::OffscreenRenderer canvas;
    EXPECT_TRUE(canvas.ok());
    canvas.BeginFrame();
    ui::Sprites::Draw(canvas.painter(), "Texture/Flags/Flag_" + code, {100, 100, 160, 120}, ui::Color::White());
    canvas.EndFrame();
    return canvas.Capture().value_or(eng::Image{});
  }
  static Rgb At(const eng::Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
  }
};

TEST_F(FlagImages, AFlagPictureInTheFolderIsDrawnForItsCode) {
  test_support::TempDir dir;
  eng::Image magenta;
  magenta.width = 32;
  magenta.height = 24;
  magenta.rgba.assign(32 * 24 * 4, 255);
  for (std::size_t i = 0; i < magenta.rgba.size(); i += 4) magenta.rgba[i + 1] = 0;
  ASSERT_TRUE(gfx::SavePng((dir.path() / "qx.png").string(), magenta));
  setenv("LUDO_FLAGS_DIR", dir.path().c_str(), 1);
  ui::art::RegisterArtSprites();

  const eng::Image shown = Draw("QX");
  const Rgb centre = At(shown, 180, 160);
  EXPECT_GT(centre.r, 230);
  EXPECT_LT(centre.g, 25);
  EXPECT_GT(centre.b, 230);
  // No picture for this code: the drawn flag, not the folder's.
  const Rgb drawn = At(Draw("QY"), 180, 160);
  EXPECT_FALSE(drawn.r > 230 && drawn.g < 25 && drawn.b > 230);
}

TEST_F(FlagImages, TheShippedFlagsAreTheRealOnes) {
  ASSERT_TRUE(std::filesystem::exists(gfx::FlagDirectory() + "/de.png")) << "scripts/setup installs iso-flags-png-320x240";
  ui::art::RegisterArtSprites();
  // Germany: black, red and gold bands from the top (the picture has a margin of its own).
  const eng::Image de = Draw("DE");
  const Rgb black = At(de, 180, 130), red = At(de, 180, 160), gold = At(de, 180, 192);
  EXPECT_LT(black.r + black.g + black.b, 90);
  EXPECT_GT(red.r, 180);
  EXPECT_LT(red.g, 60);
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 150);
  EXPECT_LT(gold.b, 60);
}

TEST_F(FlagImages, OnlyTwoLettersAreLookedUp) {
  for (const char* code : {"", "d", "deu", "..", "d/", "./", "1a", "de\n"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(gfx::LoadFlagImage(code).has_value());
  }
  if (std::filesystem::exists(gfx::FlagDirectory() + "/kr.png")) {
    EXPECT_TRUE(gfx::LoadFlagImage("KR").has_value());
    EXPECT_TRUE(gfx::LoadFlagImage("kr").has_value());
  }
}

}  // namespace
