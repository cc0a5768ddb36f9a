/*
 * The two widgets resolve a name in opposite orders. Sprite tries the code-drawn library first and
 * then an image, while Texture tries the pixel image first, then a library picture of that id,
 * then its placeholder.
 */
#include "ui/sprite.h"

#include <algorithm>

#include "ui/image_cache.h"
#include "ui/sprite_library.h"

namespace ui {

void Sprite::Draw(Painter& p) {
  if (spriteName.empty()) return;
  Rect r = LocalRect();
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  // The clip is pushed before the mirror, so a flipped bar still fills from the left.
  if (fill < 1) p.PushClip({r.x, r.y, r.w * fill, r.h});
  if (flipX) p.PushTransform(Transform2D::Scale({-1, 1}));
  if (cached && Sprites::Has(spriteName)) {
    // Version 0 means nothing has been cached yet. Fill and flip are absent from this check
    // because they are applied outside the cached drawing.
    if (m_cacheVersion == 0 || m_cachedName != spriteName || !(m_cachedTint == color) || !(m_cachedSize == size)) {
      m_cachedName = spriteName;
      m_cachedTint = color;
      m_cachedSize = size;
      m_cacheVersion = NextCacheVersion();
    }
    p.DrawCached(this, m_cacheVersion, r, [&](Painter& q) { Sprites::Draw(q, spriteName, r, color); });
  } else if (!Sprites::Draw(p, spriteName, r, color)) {
    p.DrawImage(spriteName, r, color);
  }
  if (flipX) p.PopTransform();
  if (fill < 1) p.PopClip();
}

void Texture::SetImage(const std::string& id, eng::Image image) {
  Images::Put(id, std::move(image));
  imageId = id;
}

void Texture::Draw(Painter& p) {
  Rect r = LocalRect();
  Images::Entry e = Images::Get(imageId);
  if (!e.image) {
    // No pixel image: the id may name a picture drawn in code, else show the placeholder.
    if (!imageId.empty() && Sprites::Draw(p, imageId, r, color)) return;
    if (!placeholderSprite.empty()) Sprites::Draw(p, placeholderSprite, r, color);
    return;
  }
  // Only pixel images are rounded; library pictures and placeholders above are drawn unclipped.
  if (circular) {
    p.DrawImageRounded(imageId, r, std::min(r.w, r.h) * 0.5f, color);
  } else {
    p.DrawImage(imageId, r, color);
  }
}

}  // namespace ui
