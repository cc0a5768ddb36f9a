/*
 * Fills the sprite library with named callbacks, each drawing one picture into the rectangle it is
 * given. Callbacks translate that rectangle, the tint and any number or code in the name into the
 * arguments of the drawing functions in art.h. Exact names cover fixed pictures; prefixes cover
 * open-ended sets such as flags, avatars and glyphs, where the rest of the name selects the
 * picture.
 */
#include "ui/art/art_sprites.h"

#include <string>

#include "ui/art/art.h"
#include "ui/image_cache.h"
#include "ui/sprite_library.h"

namespace ui::art {

namespace {
// Leading zeros are fine: "02" gives 2. Empty text, a non-digit or a value above 100000 gives 0;
// checking the limit at every digit stops v from overflowing.
int ParseIndex(std::string_view text) {
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
    if (v > 100000) return 0;
  }
  return v;
}
}  // namespace

void RegisterArtSprites() {
  for (int f = 1; f <= 6; ++f) {
    // The loop number is captured by value because the callback runs long after the loop has
    // ended.
    Sprites::Register("dice_0" + std::to_string(f), [f](Painter& p, const Rect& r, Color tint) {
      DieLook look;
      look.face = f;
      // White means no tint was asked for; a white rim would vanish on the white die, so grey
      // replaces it.
      look.tint = tint == Color::White() ? Rgb(0x9AA3B5) : tint;
      DrawDie(p, r.Center(), std::min(r.w, r.h) * 0.8f, look);
    });
  }
  for (int c = 1; c <= kSeatColorCount; ++c) {
    Sprites::Register("Marker_0" + std::to_string(c), [c](Painter& p, const Rect& r, Color tint) {
      MarkerLook look;
      // Names count from 1 and seat colours from 0. Multiplying by a white tint leaves the seat
      // colour unchanged.
      look.body = SeatColor(c - 1) * tint;
      look.emblem = EmblemOfColor(c - 1);
      float size = std::min(r.w, r.h) * 0.86f;
      // In a 100 x 100 rectangle the character is 86 tall with its feet at y = 92, leaving 6 above
      // the head.
      DrawMarker(p, {r.Center().x, r.Bottom() - r.h * 0.08f}, size, look);
    });
    Sprites::Register("MarkerBG_0" + std::to_string(c), [c](Painter& p, const Rect& r, Color tint) {
      Color base = SeatColor(c - 1) * tint;
      float rad = std::min(r.w, r.h) * 0.5f;
      // Taller than the disc because the dark copy sits 0.08 rad lower and reaches 1.08 rad below
      // the centre; the bounds reach 1.1 rad plus 2.
      Rect bounds = Rect::Centered(r.Center(), {rad * 2 + 4, rad * 2.2f + 4});
      p.DrawPicture(PictureKey("marker bg").Add(rad).Add(base).value(), bounds, [&](Painter& q) {
        q.FillEllipse(r.Center() + Vec2{0, rad * 0.08f}, {rad, rad}, Darker(base, 0.3f));
        q.FillEllipseGradient(r.Center(), {rad, rad}, Lighter(base, 0.35f), base);
        q.StrokeEllipse(r.Center(), {rad * 0.82f, rad * 0.82f}, std::max(1.0f, rad * 0.08f), Color{1, 1, 1, 0.6f});
        // The seat's shape, faint, at the top of the disc (the character stands in front of it).
        DrawEmblem(q, EmblemOfColor(c - 1), r.Center() + Vec2{0, -rad * 0.62f}, rad * 0.2f, Color{1, 1, 1, 0.85f},
                   Darker(base, 0.35f));
      });
    });
  }
  for (int rank = 1; rank <= 3; ++rank) {
    Sprites::Register("Texture/UI_Texture/RankBG_0" + std::to_string(rank),
                      [rank](Painter& p, const Rect& r, Color) { DrawRankBadge(p, r, rank); });
  }
  // The tables name these pictures "Flag_KR" and "ProfilePic_02"; bare codes and numbers work too.
  Sprites::RegisterPrefix("Texture/Flags/", [](Painter& p, const Rect& r, Color, std::string_view code) {
    if (code.starts_with("Flag_")) code.remove_prefix(5);
    Rect f = Rect::Centered(r.Center(), {r.w, std::min(r.h, r.w * 0.75f)});
    // The country's real flag where the system has its picture, kept scaled in the picture cache;
    // otherwise the drawn one.
    std::string id = std::string(kFlagImagePrefix);
    // Image ids use lower case, so "KR" ends in "kr"; other characters pass unchanged.
    for (char c : code) id += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Only two-character codes are looked up; other lengths get an empty entry and fall through to
    // the drawn flag.
    const Images::Entry flag = code.size() == 2 ? Images::Get(id) : Images::Entry{};
    if (!flag.image) {
      DrawFlag(p, Rect::Centered(r.Center(), {r.w, std::min(r.h, r.w * 0.68f)}), code);
      return;
    }
    // The pictures bring their own rounded, glossy look and margin.
    p.DrawPicture(PictureKey("flag image").Add(id).Add(flag.version).Add(f.w).Add(f.h).value(), f,
                  [&](Painter& q) { q.DrawImage(id, f, Color::White()); });
  });
  Sprites::RegisterPrefix("Texture/ProfilePic/", [](Painter& p, const Rect& r, Color, std::string_view rest) {
    // "ProfilePic_02" becomes "02" and then avatar 2; text that isn't a number draws avatar 0.
    if (rest.starts_with("ProfilePic_")) rest.remove_prefix(11);
    DrawAvatar(p, r, ParseIndex(rest));
  });
  Sprites::Register("coin", [](Painter& p, const Rect& r, Color) {
    DrawCoin(p, r.Center(), std::min(r.w, r.h) * 0.45f);
  });
  Sprites::Register("crystal", [](Painter& p, const Rect& r, Color) { DrawCrystal(p, r.Center(), std::min(r.w, r.h)); });
  Sprites::Register("star", [](Painter& p, const Rect& r, Color tint) {
    Color fill = palette::kGold * tint;
    DrawStar(p, r.Center(), std::min(r.w, r.h) * 0.5f, fill, Darker(fill, 0.3f));
  });
  Sprites::RegisterPrefix("glyph_", [](Painter& p, const Rect& r, Color tint, std::string_view name) {
    DrawGlyph(p, name, r, tint);
  });
  Sprites::Register("panel", [](Painter& p, const Rect& r, Color tint) {
    PanelLook look;
    look.fill = tint;
    DrawPanel(p, r, look);
  });
  Sprites::Register("popup", [](Painter& p, const Rect& r, Color tint) {
    // White again stands for untinted and selects the standard header colour.
    DrawPopupFrame(p, r, "", tint == Color::White() ? palette::kPopupHeader : tint);
  });
  Sprites::Register("backdrop", [](Painter& p, const Rect& r, Color) { DrawBackdrop(p, r); });
}

}  // namespace ui::art
