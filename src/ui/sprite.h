#pragma once
// Pictures. A Sprite draws a named picture from the sprite library (procedural vector art, see
// ui/sprite_library.h) and falls back to an image of that name (ui/image_cache.h). A Texture draws
// an image: a resource path ("Texture/ProfilePic/3") or an image put into the cache at run time
// (downloaded pictures).
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "ui/widget.h"

namespace ui {

class Sprite : public Widget {
 public:
  std::string spriteName;
  bool flipX = false;
  // Horizontal fill from the left, 0..1 (bars); 1 draws the whole picture.
  float fillAmount = 1.0f;
  // Keep the drawn picture and reuse it while name, tint and size stay (large static art such as
  // backdrops; the picture should be opaque).
  bool cached = false;

  void Draw(Painter& painter) override;

 private:
  std::string m_cachedName;
  Color m_cachedTint;
  Vec2 m_cachedSize;
  std::uint64_t m_cacheVersion = 0;
};

class Texture : public Widget {
 public:
  // Image id in the cache; a resource path is painted or loaded on first use.
  std::string imageId;
  // Sprite drawn while the image is missing (empty: nothing).
  std::string placeholderSprite;
  // Clips the picture to a circle (profile pictures).
  bool circular = false;

  // Puts a decoded image into the cache under `id` and shows it.
  void SetImage(const std::string& id, eng::Image image);
  void Draw(Painter& painter) override;
};

}  // namespace ui
