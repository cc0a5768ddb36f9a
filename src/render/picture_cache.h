#pragma once
// Pictures painted once on the CPU (gfx::Raster) and kept, as SDL textures for a GPU renderer or as
// the rasters themselves when frames are composed on the CPU, so a frame mostly copies pictures. Each picture is keyed by its content (ui::Painter::DrawPicture's key) and remembers the
// scale (pixels per local unit) it was painted at. A request at a different scale is served from the
// nearest picture, stretched, while the scale keeps changing (a zoom or a squash animation) and
// repainted sharp once the scale holds still. Pictures unused for a while, or beyond the memory
// budget, are dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "render/raster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace gfx {

class PictureCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;  // with a renderer
    Raster raster;                   // without one
    int w = 0, h = 0;
    float scaleX = 1, scaleY = 1;  // pixels per local unit it was painted at
    bool opaque = false;
    std::uint8_t alphaMod = 255;
    int blendMode = -1;
    std::int64_t lastUsed = 0;
    size_t bytes = 0;
  };
  struct Stats {
    int drawn = 0;    // pictures handed out this frame
    int painted = 0;  // of which newly painted
    size_t pictures = 0;
    size_t bytes = 0;
  };
  // Paints the picture at a scale into a raster (empty raster: cannot).
  using PaintFn = std::function<Raster(float scaleX, float scaleY)>;

  // With a renderer pictures become its textures; with none they stay rasters.
  explicit PictureCache(SDL_Renderer* renderer, size_t budgetBytes = 192u << 20);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture for `key` at (scaleX, scaleY): an exact one, a near one while the scale is changing,
  // or a new one painted with `paint`. Null when painting failed. `pixels` estimates the picture's
  // size at this scale (large pictures are stretched further before they are repainted).
  Picture* Get(std::uint64_t key, float scaleX, float scaleY, double pixels, const PaintFn& paint);

  void EndFrame();
  void Clear();
  // Counts of the last finished frame.
  const Stats& stats() const { return m_last; }
  // The texture format pictures are uploaded in.
  static std::uint32_t TextureFormat();

 private:
  struct Scale {
    float x, y;
  };
  struct Slot {
    std::vector<Picture> pictures;
    // Scales asked for in the previous frame and in this one (several copies may differ).
    std::vector<Scale> previous, current;
    std::int64_t lastRequest = -10;
  };
  bool Keep(Raster&& raster, Picture& out);
  void Destroy(Picture& p);

  SDL_Renderer* m_renderer;
  size_t m_budget;
  size_t m_bytes = 0;
  std::unordered_map<std::uint64_t, Slot> m_slots;
  std::vector<std::uint8_t> m_staging;
  std::int64_t m_frame = 0;
  Stats m_stats;
  Stats m_last;
};

}  // namespace gfx
