/*
 * Turns lines of UTF-8 text into coverage pictures and keeps them for later frames. Get looks a
 * text up by content, size and weight; on a miss it measures the line, splits it into runs by font
 * and blends each run into one buffer on a shared baseline. Fonts are opened on demand and stay
 * open until the cache is destroyed, while texts carry the frame of their last use. EndFrame
 * advances that frame count and drops stale texts, so it belongs at the end of each frame.
 */
#include "render/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/resources.h"
#include "util/debug_util.h"

namespace gfx {

namespace {
constexpr int kMinPixel = 4;
constexpr int kMaxPixel = 400;
constexpr size_t kKeepTexts = 600;
constexpr std::int64_t kStaleFrames = 90;

// The first existing file wins: resources, then the environment's folder, then the system folders
// in order. An empty result means not found.
std::string FindFont(const char* name, std::initializer_list<const char*> systemDirs) {
  std::string res = std::string("Fonts/") + name;
  if (auto p = eng::Resources::ResolvePath(res)) return p->string();
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("LUDO_FONT_DIR")) dirs.emplace_back(env);
  for (const char* d : systemDirs) dirs.emplace_back(d);
  for (const auto& d : dirs) {
    // The error_code overload makes an unreadable folder count as a miss instead of throwing.
    std::error_code ec;
    auto p = d / name;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

constexpr std::initializer_list<const char*> kDejaVuDirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu"};
constexpr std::initializer_list<const char*> kNanumDirs = {"/usr/share/fonts/truetype/nanum", "/usr/share/fonts/nanum"};

// The next code point of a UTF-8 text; a malformed byte counts as one replacement character.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
  // 11110xxx is 4. A stray continuation byte (10xxxxxx) matches none and gives 0.
  const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload. For C3 A9 the length is 2, C3 & 1F = 3, and (3 << 6) |
  // 29 = E9, which is é.
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: E2 41
      // 42 gives a replacement, then A, then B.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(len);
  return cp;
}
}  // namespace

FontFiles FindFontFiles() {
  FontFiles f{FindFont("DejaVuSans.ttf", kDejaVuDirs), FindFont("DejaVuSans-Bold.ttf", kDejaVuDirs),
              FindFont("NanumGothic.ttf", kNanumDirs), FindFont("NanumGothicBold.ttf", kNanumDirs)};
  // A missing bold file borrows the regular one, so ok() and hasFallback() need to look at the
  // regular paths only.
  if (f.bold.empty()) f.bold = f.regular;
  if (f.fallbackBold.empty()) f.fallbackBold = f.fallbackRegular;
  return f;
}

FontCache::FontCache(FontFiles files) : m_files(std::move(files)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    DebugUtil::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    // Emptying the paths makes ok() false, which stops Font from touching a library that did not
    // start.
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

_TTF_Font* FontCache::Font(int pixelSize, bool bold, bool fallback) {
  if (!ok() || (fallback && !hasFallback())) return nullptr;
  // Clamped before the key is made, so sizes 1 and 4 share one opened font.
  pixelSize = std::clamp(pixelSize, kMinPixel, kMaxPixel);
  auto key = std::make_tuple(pixelSize, bold, fallback);
  if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
  const std::string& path = fallback ? (bold ? m_files.fallbackBold : m_files.fallbackRegular)
                                     : (bold ? m_files.bold : m_files.regular);
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font && !m_warned) {
    m_warned = true;
    DebugUtil::Error(std::string("cannot open font ") + path + ": " + TTF_GetError());
  }
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // A failed open is stored as null too, so the file is not tried again for each text.
  m_fonts[key] = font;
  return font;
}

std::vector<FontCache::Run> FontCache::Runs(std::string_view utf8, int pixelSize, bool bold) {
  std::vector<Run> runs;
  TTF_Font* main = Font(pixelSize, bold);
  if (!main) return runs;
  TTF_Font* fallback = Font(pixelSize, bold, true);
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(utf8, i);
    TTF_Font* font = main;
    // The fallback is chosen only when it has the glyph and the main font lacks it; a character
    // missing from both stays with the main font.
    if (fallback && !TTF_GlyphIsProvided32(main, cp) && TTF_GlyphIsProvided32(fallback, cp)) font = fallback;
    // Neighbouring characters of one font join a run: two Latin letters, two Hangul ones and a
    // Latin one make three runs.
    if (runs.empty() || runs.back().font != font) runs.push_back({{}, font});
    runs.back().text.append(utf8.substr(start, i - start));
  }
  return runs;
}

bool FontCache::Measure(std::string_view utf8, int pixelSize, bool bold, int* w, int* h) {
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return false;
  const std::vector<Run> runs = Runs(utf8, pixelSize, bold);
  // Example: a main font of ascent 19 and height 24 beside a fallback of ascent 22 and height 28.
  // The main run starts 3 pixels down and ends at 27, the fallback run ends at 28, so the line is
  // 28 high.
  int ascent = TTF_FontAscent(font);
  for (const Run& run : runs) ascent = std::max(ascent, TTF_FontAscent(run.font));
  // Every run stands on the shared baseline, so the line is as tall as its lowest-reaching run.
  int tw = 0, th = TTF_FontHeight(font) + ascent - TTF_FontAscent(font);
  for (const Run& run : runs) {
    int rw = 0, rh = 0;
    if (TTF_SizeUTF8(run.font, run.text.c_str(), &rw, &rh) != 0) return false;
    tw += rw;
    th = std::max(th, ascent - TTF_FontAscent(run.font) + rh);
  }
  *w = tw;
  *h = th;
  return true;
}

namespace {
// The coverage (alpha) of a run rendered white, copied into `out` (width `outW`) at (x, y).
int BlitRun(TTF_Font* font, const std::string& text, std::vector<std::uint8_t>& out, int outW, int outH, int x, int y) {
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  int width = 0;
  if (argb && SDL_LockSurface(argb) == 0) {
    width = argb->w;
    for (int sy = 0; sy < argb->h; ++sy) {
      const int dy = y + sy;
      // Pixels outside the buffer are skipped, since a rendered run may reach past the measured
      // box.
      if (dy < 0 || dy >= outH) continue;
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                               static_cast<ptrdiff_t>(sy) * argb->pitch);
      for (int sx = 0; sx < argb->w; ++sx) {
        const int dx = x + sx;
        if (dx < 0 || dx >= outW) continue;
        auto& px = out[static_cast<size_t>(dy * outW + dx)];
        // Alpha is the top byte of an ARGB8888 pixel. Taking the maximum keeps what an earlier run
        // drew where two runs overlap.
        px = std::max(px, static_cast<std::uint8_t>(row[sx] >> 24));
      }
    }
    SDL_UnlockSurface(argb);
  }
  if (argb) SDL_FreeSurface(argb);
  if (surf) SDL_FreeSurface(surf);
  return width;
}
}  // namespace

const Raster* FontCache::Get(std::string_view utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixel, kMaxPixel);
  auto key = std::make_tuple(std::string(utf8), pixelSize, bold);
  // A hit refreshes the frame stamp, which keeps a text in use from going stale.
  if (auto it = m_texts.find(key); it != m_texts.end()) {
    it->second.lastUsed = m_frame;
    return it->second.text.get();
  }
  std::unique_ptr<Raster> text;
  int w = 0, h = 0;
  if (Measure(utf8, pixelSize, bold, &w, &h) && w > 0 && h > 0) {
    // The runs share one baseline: the tallest ascent of the fonts used.
    const std::vector<Run> runs = Runs(utf8, pixelSize, bold);
    int ascent = TTF_FontAscent(Font(pixelSize, bold));
    for (const Run& run : runs) ascent = std::max(ascent, TTF_FontAscent(run.font));
    std::vector<std::uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    int x = 0;
    // Each run is lowered by the difference between the line's ascent and its own, 22 - 19 = 3 in
    // the example above, and x moves on by the width drawn.
    for (const Run& run : runs) x += BlitRun(run.font, run.text, coverage, w, h, x, ascent - TTF_FontAscent(run.font));
    text = std::make_unique<Raster>(Raster::FromCoverage(coverage.data(), w, h, w));
  }
  const Raster* out = text.get();
  // A null picture is stored as well, so a text that cannot be drawn is not measured again on
  // every request. Moving the owner leaves the picture where it is, so `out` still points to it.
  m_texts[std::move(key)] = {std::move(text), m_frame};
  return out;
}

void FontCache::EndFrame() {
  ++m_frame;
  // Up to 600 texts nothing is dropped, however old.
  if (m_texts.size() <= kKeepTexts) return;
  for (auto it = m_texts.begin(); it != m_texts.end();) {
    // A text last used in frame 10 goes once the count reaches 101, as 91 is the first age above
    // 90.
    if (m_frame - it->second.lastUsed > kStaleFrames) {
      it = m_texts.erase(it);
    } else {
      ++it;
    }
  }
}

// Drops the pictures only; opened fonts stay for reuse.
void FontCache::Clear() { m_texts.clear(); }

}  // namespace gfx
