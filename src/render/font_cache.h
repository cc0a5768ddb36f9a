#pragma once
// The DejaVu fonts through SDL_ttf, opened per pixel size, and a cache of rendered texts as coverage
// pictures in memory (white premultiplied pixels; the painter tints them). Texts not used for a while
// are dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "render/raster.h"

struct _TTF_Font;

namespace gfx {

// Where the regular and bold font files are: the resources folder ("Fonts/DejaVuSans.ttf"), env
// LUDO_FONT_DIR, then the system's DejaVu folder. Empty strings when not found.
struct FontFiles {
  std::string regular;
  std::string bold;
};
FontFiles FindFontFiles();

class FontCache {
 public:
  explicit FontCache(FontFiles files);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  bool ok() const { return !m_files.regular.empty(); }

  // Size in pixels of one line of text at `pixelSize`; false without a usable font.
  bool Measure(std::string_view utf8, int pixelSize, bool bold, int* w, int* h);

  // One line of text rasterised at `pixelSize` (white, premultiplied), made on first use; null when
  // it cannot be drawn. The pointer stays valid until EndFrame.
  const Raster* Get(std::string_view utf8, int pixelSize, bool bold);

  // Ends a frame: drops texts unused for many frames once the cache is large.
  void EndFrame();
  void Clear();

 private:
  _TTF_Font* Font(int pixelSize, bool bold);

  struct Entry {
    std::unique_ptr<Raster> text;
    std::int64_t lastUsed = 0;
  };
  FontFiles m_files;
  std::map<std::pair<int, bool>, _TTF_Font*> m_fonts;
  std::map<std::tuple<std::string, int, bool>, Entry, std::less<>> m_texts;
  std::int64_t m_frame = 0;
  bool m_warned = false;
};

}  // namespace gfx
