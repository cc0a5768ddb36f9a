#include "render/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/resources.h"
#include "util/debug_util.h"

namespace gfx {

namespace {
constexpr int kMinPixel = 4;
constexpr int kMaxPixel = 400;
constexpr size_t kKeepTexts = 600;
constexpr std::int64_t kStaleFrames = 90;

std::string FindFont(const char* name) {
  std::string res = std::string("Fonts/") + name;
  if (auto p = eng::Resources::ResolvePath(res)) return p->string();
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("LUDO_FONT_DIR")) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  dirs.emplace_back("/usr/share/fonts/dejavu");
  for (const auto& d : dirs) {
    std::error_code ec;
    auto p = d / name;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}
}  // namespace

FontFiles FindFontFiles() {
  FontFiles f{FindFont("DejaVuSans.ttf"), FindFont("DejaVuSans-Bold.ttf")};
  if (f.bold.empty()) f.bold = f.regular;
  return f;
}

FontCache::FontCache(FontFiles files) : m_files(std::move(files)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    DebugUtil::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    m_files = {};
  }
  if (m_files.regular.empty()) DebugUtil::Error("no DejaVu font found: text will not be drawn");
}

FontCache::~FontCache() {
  Clear();
  for (auto& [key, font] : m_fonts) {
    if (font) TTF_CloseFont(font);
  }
}

_TTF_Font* FontCache::Font(int pixelSize, bool bold) {
  if (!ok()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixel, kMaxPixel);
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
  const std::string& path = bold ? m_files.bold : m_files.regular;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font && !m_warned) {
    m_warned = true;
    DebugUtil::Error(std::string("cannot open font ") + path + ": " + TTF_GetError());
  }
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  m_fonts[key] = font;
  return font;
}

bool FontCache::Measure(std::string_view utf8, int pixelSize, bool bold, int* w, int* h) {
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return false;
  std::string s(utf8);
  int tw = 0, th = 0;
  if (s.empty()) {
    tw = 0;
    th = TTF_FontHeight(font);
  } else if (TTF_SizeUTF8(font, s.c_str(), &tw, &th) != 0) {
    return false;
  }
  *w = tw;
  *h = th;
  return true;
}

const Raster* FontCache::Get(std::string_view utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixel, kMaxPixel);
  auto key = std::make_tuple(std::string(utf8), pixelSize, bold);
  if (auto it = m_texts.find(key); it != m_texts.end()) {
    it->second.lastUsed = m_frame;
    return it->second.text.get();
  }
  TTF_Font* font = Font(pixelSize, bold);
  std::unique_ptr<Raster> text;
  if (font) {
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, std::get<0>(key).c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (argb && SDL_LockSurface(argb) == 0) {
      // The glyphs are white: the alpha channel is the coverage.
      std::vector<std::uint8_t> coverage(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) coverage[static_cast<size_t>(y * argb->w + x)] = static_cast<std::uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      text = std::make_unique<Raster>(Raster::FromCoverage(coverage.data(), argb->w, argb->h, argb->w));
    }
    if (argb) SDL_FreeSurface(argb);
    if (surf) SDL_FreeSurface(surf);
  }
  const Raster* out = text.get();
  m_texts[std::move(key)] = {std::move(text), m_frame};
  return out;
}

void FontCache::EndFrame() {
  ++m_frame;
  if (m_texts.size() <= kKeepTexts) return;
  for (auto it = m_texts.begin(); it != m_texts.end();) {
    if (m_frame - it->second.lastUsed > kStaleFrames) {
      it = m_texts.erase(it);
    } else {
      ++it;
    }
  }
}

void FontCache::Clear() { m_texts.clear(); }

}  // namespace gfx
