/*
 * Checks that pixels written by SavePng come back unchanged from DecodePng, and that mismatched
 * images, damaged bytes and an unwritable path give a failure with a message. The round trip goes
 * through a real file under LUDO_BINARY_DIR, while the damaged inputs are decoded straight from
 * memory. Each call gets a string for its error, which the tests print or examine.
 */
#include "render/png_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(PngIo, WritesAndReadsBackTheSamePixels) {
  eng::Image img;
  img.width = 3;
  img.height = 2;
  // Alpha 128 and alpha 0 are included so that a loss of alpha, or colour stored premultiplied,
  // would show.
  img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128, 0, 0, 0, 0, 255, 255, 255, 255};
  auto path = std::filesystem::path(LUDO_BINARY_DIR) / "test_output" / "png_roundtrip.png";
  std::filesystem::create_directories(path.parent_path());
  std::string err;
  ASSERT_TRUE(gfx::SavePng(path.string(), img, &err)) << err;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto back = gfx::DecodePng(bytes, &err);
  ASSERT_TRUE(back.has_value()) << err;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST(PngIo, RejectsBadInput) {
  std::string err;
  eng::Image bad;
  bad.width = 2;
  bad.height = 2;
  bad.rgba.resize(3);  // does not match the size
  EXPECT_FALSE(gfx::SavePng("/tmp/never.png", bad, &err));
  EXPECT_FALSE(err.empty());

  const std::vector<std::vector<uint8_t>> junk = {
      {},
      {0x89, 'P', 'N', 'G'},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0},  // truncated header
      std::vector<uint8_t>(64, 0xAB),
  };
  for (const auto& bytes : junk) {
    // Cleared on each pass, otherwise a message left by the previous input would satisfy the check
    // below.
    err.clear();
    EXPECT_FALSE(gfx::DecodePng(bytes, &err).has_value());
    EXPECT_FALSE(err.empty());
  }
}

TEST(PngIo, UnwritablePathIsAnError) {
  eng::Image img;
  img.width = img.height = 1;
  img.rgba = {1, 2, 3, 255};
  std::string err;
  EXPECT_FALSE(gfx::SavePng("/nonexistent-dir/x/y.png", img, &err));
  EXPECT_NE(err.find("cannot write"), std::string::npos);
}

}  // namespace
