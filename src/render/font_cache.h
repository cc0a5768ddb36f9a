#pragma once
// The DejaVu fonts through SDL_ttf, opened per pixel size, and a cache of rendered texts as coverage
// pictures in memory (white premultiplied pixels; the painter tints them). Characters the main font
// lacks (Hangul, for the Korean texts and typed names) are drawn with a fallback font (Nanum Gothic).
// Texts not used for a while are dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "render/raster.h"

struct _TTF_Font;

namespace gfx {

// Where the regular and bold font files are: the resources folder ("Fonts/DejaVuSans.ttf"), env
// LUDO_FONT_DIR, then the system's DejaVu folder. Empty strings when not found.
// The fallback files come from "Fonts/NanumGothic.ttf", LUDO_FONT_DIR, then the system's Nanum folder.
struct FontFiles {
  std::string regular;
  std::string bold;
  std::string fallbackRegular;
  std::string fallbackBold;
};
FontFiles FindFontFiles();

class FontCache {
 public:
  explicit FontCache(FontFiles files);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  bool ok() const { return !m_files.regular.empty(); }

  bool hasFallback() const { return !m_files.fallbackRegular.empty(); }

  // Size in pixels of one line of text at `pixelSize`; false without a usable font.
  bool Measure(std::string_view utf8, int pixelSize, bool bold, int* w, int* h);

  // One line of text rasterised at `pixelSize` (white, premultiplied), made on first use; null when
  // it cannot be drawn. The pointer stays valid until EndFrame.
  const Raster* Get(std::string_view utf8, int pixelSize, bool bold);

  // Ends a frame: drops texts unused for many frames once the cache is large.
  void EndFrame();
  void Clear();

 private:
  _TTF_Font* Font(int pixelSize, bool bold, bool fallback = false);
  // Pieces of a line that one font draws: the main font, or the fallback for what the main one lacks.
  struct Run {
    std::string text;
    _TTF_Font* font;
  };
  std::vector<Run> Runs(std::string_view utf8, int pixelSize, bool bold);

  struct Entry {
    std::unique_ptr<Raster> text;
    std::int64_t lastUsed = 0;
  };
  FontFiles m_files;
  std::map<std::tuple<int, bool, bool>, _TTF_Font*> m_fonts;
  std::map<std::tuple<std::string, int, bool>, Entry, std::less<>> m_texts;
  std::int64_t m_frame = 0;
  bool m_warned = false;
};

}  // namespace gfx
