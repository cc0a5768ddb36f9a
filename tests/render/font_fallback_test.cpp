// Texts with characters the main font lacks (Hangul) are drawn with the fallback font.
#include <gtest/gtest.h>

#include <string>

#include "render/font_cache.h"
#include "render/raster.h"

namespace {

// A copy of a rendered text's pixels, or empty.
std::vector<std::uint32_t> Pixels(gfx::FontCache& fonts, const std::string& text) {
  const gfx::Raster* r = fonts.Get(text, 28, false);
  if (!r) return {};
  std::vector<std::uint32_t> out;
  // Rows are copied one at a time through row(), so the result holds only the visible pixels and
  // makes no assumption about how rows are spaced in memory.
  for (int y = 0; y < r->height(); ++y) out.insert(out.end(), r->row(y), r->row(y) + r->width());
  return out;
}

class FontFallback : public ::testing::Test {
 protected:
  // A machine without the main font skips these tests, but a missing Hangul font is a failure,
  // because the fallback is what they check.
  void SetUp() override {
    files = gfx::FindFontFiles();
    if (files.regular.empty()) GTEST_SKIP() << "no DejaVu font on this machine";
    ASSERT_FALSE(files.fallbackRegular.empty()) << "the Hangul fallback font (fonts-nanum) is not installed";
  }
  gfx::FontFiles files;
};

TEST_F(FontFallback, HangulSyllablesDrawAsDistinctGlyphs) {
  gfx::FontCache fonts(files);
  // Without a Hangul font every syllable draws as the same empty box.
  const auto ga = Pixels(fonts, "가");
  const auto na = Pixels(fonts, "나");
  ASSERT_FALSE(ga.empty());
  ASSERT_FALSE(na.empty());
  EXPECT_NE(ga, na);

  // The counter-check: with the fallback paths cleared, both syllables must look alike, which
  // shows that the difference above comes from the fallback font.
  gfx::FontFiles mainOnly = files;
  mainOnly.fallbackRegular.clear();
  mainOnly.fallbackBold.clear();
  gfx::FontCache boxes(mainOnly);
  EXPECT_EQ(Pixels(boxes, "가"), Pixels(boxes, "나")) << "the main font is expected to lack Hangul";
}

TEST_F(FontFallback, MixedLineIsAsWideAsItsPieces) {
  gfx::FontCache fonts(files);
  int latinW = 0, hangulW = 0, mixedW = 0, h = 0;
  ASSERT_TRUE(fonts.Measure("Ann", 28, true, &latinW, &h));
  ASSERT_TRUE(fonts.Measure("한국", 28, true, &hangulW, &h));
  ASSERT_TRUE(fonts.Measure("Ann한국", 28, true, &mixedW, &h));
  EXPECT_GT(hangulW, 0);
  // Widths must add up exactly across the change of font. Each Measure call overwrites h, so it
  // now holds the mixed line's height.
  EXPECT_EQ(mixedW, latinW + hangulW);
  const gfx::Raster* r = fonts.Get("Ann한국", 28, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width(), mixedW);
  EXPECT_GE(r->height(), h);
}

TEST_F(FontFallback, MalformedUtf8DoesNotStopTheLine) {
  gfx::FontCache fonts(files);
  int w = 0, h = 0;
  // The byte ff never occurs in UTF-8, and e1 80 lacks the last byte of its three. The "b" is a
  // separate literal because it would otherwise be read as another hex digit of \x80.
  EXPECT_TRUE(fonts.Measure(std::string("a\xff\xe1\x80") + "b", 28, false, &w, &h));
  EXPECT_GT(w, 0);
}

}  // namespace
