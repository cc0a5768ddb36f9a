/*
 * Keeps painted pictures by content key, each at a few scales, and decides on a request whether to
 * reuse, stretch or repaint. Get finds the nearest kept scale and checks whether the wanted one
 * was also asked for in the previous frame; if a new picture is needed, the caller's function
 * paints it and Keep stores it as a texture or a raster. EndFrame has to run once per frame,
 * because the stillness test and the ageing both count in its frames.
 */
#include "render/picture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
constexpr std::int64_t kStaleFrames = 180;  // three seconds unused
constexpr size_t kPerKey = 3;               // scales kept for one picture
constexpr double kLargePixels = 256.0 * 256.0;
// How far a picture is stretched while its scale keeps changing before it is repainted (log ratio).
constexpr float kStretchSmall = 0.15f;
// As log ratios, 0.15 allows a stretch of about 16 % and 0.4 one of about 49 %.
constexpr float kStretchLarge = 0.4f;

// How far apart two scales are (0: the same), as a log ratio of the larger axis difference.
float ScaleDistance(float ax, float ay, float bx, float by) {
  // Logarithms make growing and shrinking count alike: from 1 to 2 and from 1 to 0.5 are both
  // 0.69.
  return std::max(std::fabs(std::log(ax / bx)), std::fabs(std::log(ay / by)));
}
}  // namespace

std::uint32_t PictureCache::TextureFormat() { return SDL_PIXELFORMAT_RGBA32; }

PictureCache::PictureCache(SDL_Renderer* renderer, size_t budgetBytes) : m_renderer(renderer), m_budget(budgetBytes) {}

PictureCache::~PictureCache() { Clear(); }

// Frees the contents and their share of m_bytes but leaves the element in its slot; callers erase
// or overwrite it.
void PictureCache::Destroy(Picture& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  p.texture = nullptr;
  p.raster = Raster();
  // The minimum stops the unsigned total from wrapping below zero.
  m_bytes -= std::min(m_bytes, p.bytes);
  p.bytes = 0;
}

void PictureCache::Clear() {
  for (auto& [key, slot] : m_slots) {
    for (auto& p : slot.pictures) Destroy(p);
  }
  m_slots.clear();
  m_bytes = 0;
}

bool PictureCache::Keep(Raster&& raster, Picture& out) {
  if (raster.empty()) return false;
  out.w = raster.width();
  out.h = raster.height();
  out.opaque = raster.Opaque();
  out.alphaMod = 255;
  out.bytes = raster.bytes();
  if (!m_renderer) {
    out.raster = std::move(raster);
  } else {
    SDL_Texture* tex =
        SDL_CreateTexture(m_renderer, TextureFormat(), SDL_TEXTUREACCESS_STATIC, raster.width(), raster.height());
    if (!tex) return false;
    m_staging.resize(raster.bytes());
    // SDL's blend mode multiplies colour by alpha itself, so the premultiplied pixels are
    // converted first; otherwise soft edges would be darkened twice.
    raster.ToStraight(raster.bounds(), m_staging.data(), raster.width() * 4);
    SDL_UpdateTexture(tex, nullptr, m_staging.data(), raster.width() * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    out.texture = tex;
    out.blendMode = SDL_BLENDMODE_BLEND;
  }
  // Counted only once storing has succeeded, so a failed Keep leaves the total unchanged.
  m_bytes += out.bytes;
  return true;
}

PictureCache::Picture* PictureCache::Get(std::uint64_t key, float sx, float sy, double pixels, const PaintFn& paint) {
  Slot& slot = m_slots[key];
  Picture* best = nullptr;
  float bestDist = 1e30f;
  for (auto& p : slot.pictures) {
    float d = ScaleDistance(sx, sy, p.scaleX, p.scaleY);
    if (d < bestDist) {
      bestDist = d;
      best = &p;
    }
  }
  // A scale holds still when it was asked for in the previous frame too.
  if (slot.lastRequest != m_frame) {
    // On the key's first request in a frame, the last set of scales becomes `previous` only if it
    // dates from the frame just before; after a gap nothing counts as still.
    if (slot.lastRequest == m_frame - 1) {
      slot.previous.swap(slot.current);
    } else {
      slot.previous.clear();
    }
    slot.current.clear();
    slot.lastRequest = m_frame;
  }
  auto near = [&](const Scale& q) { return ScaleDistance(sx, sy, q.x, q.y) < 1e-3f; };
  bool still = std::any_of(slot.previous.begin(), slot.previous.end(), near);
  // Several copies may ask for different scales in one frame; up to 8 distinct ones are
  // remembered, and further ones do not count as still next frame.
  if (std::none_of(slot.current.begin(), slot.current.end(), near) && slot.current.size() < 8) {
    slot.current.push_back({sx, sy});
  }
  ++m_stats.drawn;
  if (best && bestDist < 1e-3f) {
    best->lastUsed = m_frame;
    return best;
  }
  // With a small picture kept at 1.0, a request at 1.1 is 0.095 away and gets stretched; the same
  // request in the next frame is still and repaints. A request at 1.2 is 0.18 away and repaints at
  // once.
  bool paintNow = !best || still || bestDist > (pixels < kLargePixels ? kStretchSmall : kStretchLarge);
  if (!paintNow) {
    best->lastUsed = m_frame;
    return best;
  }
  Picture fresh;
  // When painting or storing fails, the nearest old picture is served instead, or null if there is
  // none.
  if (!Keep(paint(sx, sy), fresh)) {
    if (best) best->lastUsed = m_frame;
    return best;
  }
  fresh.scaleX = sx;
  fresh.scaleY = sy;
  fresh.lastUsed = m_frame;
  ++m_stats.painted;
  if (slot.pictures.size() >= kPerKey) {
    auto lru = std::min_element(slot.pictures.begin(), slot.pictures.end(),
                                [](const Picture& a, const Picture& b) { return a.lastUsed < b.lastUsed; });
    // The least recently used scale is replaced in place, which keeps a key at three pictures.
    Destroy(*lru);
    *lru = std::move(fresh);
    return &*lru;
  }
  // Appending may move the slot's other pictures, so a pointer from Get holds only until the next
  // Get for that key or EndFrame.
  slot.pictures.push_back(std::move(fresh));
  return &slot.pictures.back();
}

void PictureCache::EndFrame() {
  // Age out pictures unused for a while, then the least recently used ones beyond the budget.
  for (auto it = m_slots.begin(); it != m_slots.end();) {
    auto& pics = it->second.pictures;
    for (auto p = pics.begin(); p != pics.end();) {
      if (m_frame - p->lastUsed > kStaleFrames) {
        Destroy(*p);
        p = pics.erase(p);
      } else {
        ++p;
      }
    }
    // An empty slot outlives its pictures while requests continue, since it holds the scale
    // history the stillness test needs.
    if (pics.empty() && m_frame - it->second.lastRequest > kStaleFrames) {
      it = m_slots.erase(it);
    } else {
      ++it;
    }
  }
  if (m_bytes > m_budget) {
    std::vector<std::pair<std::int64_t, std::pair<std::uint64_t, size_t>>> order;
    for (auto& [key, slot] : m_slots) {
      for (size_t i = 0; i < slot.pictures.size(); ++i) order.push_back({slot.pictures[i].lastUsed, {key, i}});
    }
    std::sort(order.begin(), order.end());
    std::vector<std::pair<std::uint64_t, size_t>> drop;
    // A running estimate: the victims are chosen first and destroyed later, so the indices
    // gathered in `order` stay correct meanwhile.
    size_t bytes = m_bytes;
    for (const auto& [used, where] : order) {
      // Pictures used in this frame are kept even over budget; as the list is sorted by last use,
      // the first such one ends the search.
      if (bytes <= m_budget || used >= m_frame) break;
      bytes -= std::min(bytes, m_slots[where.first].pictures[where.second].bytes);
      drop.push_back(where);
    }
    // Erase from the back of each slot so the remembered indices stay valid.
    std::sort(drop.begin(), drop.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    for (const auto& [key, index] : drop) {
      auto& pics = m_slots[key].pictures;
      Destroy(pics[index]);
      pics.erase(pics.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  m_stats.pictures = 0;
  for (const auto& [key, slot] : m_slots) m_stats.pictures += slot.pictures.size();
  m_stats.bytes = m_bytes;
  // The finished counts are published before the reset, so stats() stays constant while the next
  // frame is drawn.
  m_last = m_stats;
  m_stats = {};
  ++m_frame;
}

}  // namespace gfx
