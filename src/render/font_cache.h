#pragma once
// The DejaVu fonts through SDL_ttf, opened per pixel size, and a cache of rendered text textures
// (white; the painter tints them). Texts not used for a while are dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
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

  struct Text {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  // The texture of a text (white), created on first use for this renderer.
  Text Get(SDL_Renderer* renderer, std::string_view utf8, int pixelSize, bool bold);

  // Ends a frame: drops texts unused for many frames once the cache is large.
  void EndFrame();
  // Destroys every texture (before the renderer goes away).
  void ReleaseTextures();

 private:
  _TTF_Font* Font(int pixelSize, bool bold);

  struct Entry {
    Text text;
    std::int64_t lastUsed = 0;
  };
  FontFiles m_files;
  std::map<std::pair<int, bool>, _TTF_Font*> m_fonts;
  std::map<std::tuple<std::string, int, bool>, Entry, std::less<>> m_texts;
  std::int64_t m_frame = 0;
  bool m_warned = false;
};

}  // namespace gfx
