// Interface pieces: panels, popup frames, buttons, player cards, badges, avatars, flags, icons.
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/art/art.h"
#include "ui/shape_path.h"

namespace ui::art {

namespace {

// Stacks four translucent rounded rectangles, the widest first, so the shadow is densest where
// they all overlap. A spread of 18 grows them by 9, 6.75, 4.5 and 2.25 on each side. The corner
// radius grows by the same amount, which keeps the outlines parallel. Callers draw it before the
// piece that casts it.
void SoftShadow(Painter& p, const Rect& r, float radius, float spread, Vec2 offset, Color c) {
  const int layers = 4;
  for (int i = layers; i >= 1; --i) {
    float g = spread * static_cast<float>(i) / layers;
    p.FillRoundRect(r.Offset(offset).Inset(-g * 0.5f), radius + g * 0.5f, Faded(c, 1.0f / (layers + 1)));
  }
}

// 32-bit FNV-1a: each byte is mixed in by xor and then multiplied, with unsigned wrap-around.
// Reading the bytes as unsigned char gives the same result whether or not plain char is signed.
uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

void PaintPanel(Painter& p, const Rect& r, const PanelLook& look) {
  if (look.shadow) SoftShadow(p, r, look.radius, 18, {0, 8}, palette::kShadow);
  // A fillBottom with zero alpha means a flat fill in look.fill rather than a gradient that fades
  // out.
  if (look.fillBottom.a > 0) {
    p.FillRoundRectGradient(r, look.radius, look.fill, look.fillBottom);
  } else {
    p.FillRoundRect(r, look.radius, look.fill);
  }
  if (look.border.a > 0 && look.borderWidth > 0) {
    // Moved in by half its width, so the border stays inside r instead of straddling its edge.
    p.StrokeRoundRect(r.Inset(look.borderWidth * 0.5f), look.radius, look.borderWidth, look.border);
  }
}

void PaintPopupFrame(Painter& p, const Rect& r, std::string_view title, Color header) {
  float radius = 34;
  SoftShadow(p, r, radius, 26, {0, 12}, Color{0, 0, 0.1f, 0.35f});
  p.FillRoundRect(r, radius, Darker(header, 0.25f));
  // The face is 8 shorter than the dark shape beneath it, which leaves a lip along the bottom
  // edge.
  Rect face{r.x, r.y, r.w, r.h - 8};
  p.FillRoundRectGradient(face, radius, Color::White(), Rgb(0xF4F6FB));
  // The title band takes 30% of the height up to a cap: a popup 300 high gets 90, and from about
  // 347 upwards it stays at 104.
  float bandH = std::min(104.0f, r.h * 0.3f);
  Rect band{r.x + 12, r.y + 12, r.w - 24, bandH};
  // The band sits 12 inside the frame, so it uses a smaller radius to follow the frame's corners.
  p.FillRoundRectGradient(band, radius - 10, Lighter(header, 0.15f), header);
  p.FillRoundRect({band.x + 18, band.y + 8, band.w - 36, bandH * 0.28f}, bandH * 0.14f, Color{1, 1, 1, 0.2f});
  if (!title.empty()) {
    TextStyle ts;
    ts.size = 42;
    ts.bold = true;
    ts.color = Color::White();
    ts.shadow = Color{0, 0, 0.2f, 0.35f};
    ts.shadowOffset = {0, 3};
    p.DrawText(title, band, ts);
  }
}

// Draws a shadow, a dark body of the full size and a lighter top face over it. The part of the
// body left uncovered is the lip that makes the button look raised.
void PaintButtonFace(Painter& p, const Rect& r, Color face, float radius, bool pressed, bool enabled) {
  // The disabled look comes from the face colour alone, so the later shades derived from it are
  // greyed as well.
  if (!enabled) face = Lighter(Greyed(face, 0.85f), 0.15f);
  float lip = r.h * 0.08f;
  // A radius above half the height is cut down, so a large value simply gives a pill shape.
  radius = std::min(radius, r.h * 0.5f);
  p.FillRoundRect(r.Offset({0, r.h * 0.04f}), radius, Color{0, 0, 0.1f, 0.18f});
  p.FillRoundRect(r, radius, Darker(face, 0.3f));
  // At a height of 100 the lip is 8: a raised face covers 0 to 92, while a pressed one covers 5.6
  // to 100 and hides the lip. The bottom edge of the button itself does not move.
  Rect top = pressed ? Rect{r.x, r.y + lip * 0.7f, r.w, r.h - lip * 0.7f} : Rect{r.x, r.y, r.w, r.h - lip};
  p.FillRoundRectGradient(top, radius, Lighter(face, 0.18f), face);
  float gh = top.h * 0.42f;
  // The gloss is placed relative to the top face, so it moves down with a pressed button.
  p.FillRoundRect({top.x + radius * 0.45f, top.y + top.h * 0.07f, top.w - radius * 0.9f, gh},
                  std::min(radius * 0.8f, gh * 0.5f), Color{1, 1, 1, 0.22f});
  p.StrokeRoundRect(top.Inset(1), radius, 2, Color{1, 1, 1, 0.25f});
}

// The card without its pulsing turn glow (drawn separately).
void PaintPlayerCard(Painter& p, const Rect& r, Color seat, bool turn) {
  float radius = 24;
  SoftShadow(p, r, radius, 12, {0, 6}, palette::kShadow);
  p.FillRoundRect(r, radius, Darker(seat, 0.25f));
  // As with the popup frame, a slightly shorter face leaves a lip, here 6 high and in the seat's
  // darker colour.
  Rect face{r.x, r.y, r.w, r.h - 6};
  p.FillRoundRectGradient(face, radius, Color::White(), Rgb(0xEEF1F7));
  p.FillRoundRect({face.x + 8, face.y + 8, 14, face.h - 16}, 7, seat);
  // A stroke of 4 on an outline moved in by 2 keeps the turn ring within the face.
  if (turn) p.StrokeRoundRect(face.Inset(2), radius - 2, 4, seat);
}

void PaintBackdrop(Painter& p, const Rect& screen) {
  p.FillRoundRectGradient(screen, 0, palette::kBackdropTop, palette::kBackdropBottom);
  // Large soft circles give the flat gradient some depth.
  p.FillEllipse({screen.x + screen.w * 0.1f, screen.y + screen.h * 0.15f}, {screen.w * 0.45f, screen.w * 0.45f},
                Color{1, 1, 1, 0.05f});
  // Centred on the right edge, so only its left half falls on the screen. Both radii come from the
  // width, which keeps it round on any screen shape.
  p.FillEllipse({screen.Right(), screen.y + screen.h * 0.55f}, {screen.w * 0.55f, screen.w * 0.55f},
                Color{1, 1, 1, 0.04f});
  p.FillEllipse({screen.x + screen.w * 0.3f, screen.Bottom()}, {screen.w * 0.5f, screen.w * 0.4f},
                Color{0, 0, 0.2f, 0.06f});
}

void PaintRankBadge(Painter& p, const Rect& r, int rank) {
  // Medals for the first three; a plain steel plaque, without ribbons, for every later rank.
  const bool medal = rank >= 1 && rank <= 3;
  Color c = rank == 1 ? palette::kGold : rank == 2 ? palette::kSilver : medal ? palette::kBronze : Rgb(0x7D889C);
  // In a 100 x 100 rectangle the radius is 36 and the centre lies 40 below the top, so the disc
  // ends at 76 and the ribbons have 24 left to hang below it.
  float rad = std::min(r.w, r.h) * 0.36f;
  Vec2 center{r.Center().x, r.y + rad + r.h * 0.04f};
  // Ribbon tails.
  for (int side = -1; side <= 1 && medal; side += 2) {
    float x = center.x + side * rad * 0.45f;
    std::vector<Vec2> tail = {{x - rad * 0.3f, center.y}, {x + rad * 0.3f, center.y},
                              {x + rad * 0.3f, r.Bottom()}, {x, r.Bottom() - rad * 0.3f},
                              {x - rad * 0.3f, r.Bottom()}};
    // The tail has a notch at its lower end, so it is filled as two convex pieces that share the
    // line from the top left corner to the notch.
    p.FillPolygon(std::vector<Vec2>{tail[0], tail[1], tail[2], tail[3]}, side < 0 ? Rgb(0xE8455A) : Rgb(0x3D7BF0));
    p.FillPolygon(std::vector<Vec2>{tail[0], tail[3], tail[4]}, side < 0 ? Rgb(0xE8455A) : Rgb(0x3D7BF0));
  }
  // The disc and its darker copy below come after the ribbons, so they hide the ribbons' upper
  // ends.
  p.FillEllipse(center + Vec2{0, rad * 0.08f}, {rad, rad}, Darker(c, 0.35f));
  p.FillEllipseGradient(center, {rad, rad}, Lighter(c, 0.35f), c);
  p.StrokeEllipse(center, {rad * 0.8f, rad * 0.8f}, std::max(1.0f, rad * 0.07f), Faded(Darker(c, 0.2f), 0.7f));
  TextStyle ts;
  ts.size = rad * 1.05f;
  ts.bold = true;
  ts.color = Color::White();
  ts.outline = Darker(c, 0.45f);
  ts.outlineWidth = std::max(1.0f, rad * 0.08f);
  p.DrawText(std::to_string(rank), Rect::Centered(center, {rad * 2, rad * 2}), ts);
}

// Builds a face from the index alone, so the same index gives the same picture. Background, skin
// and hair advance at different rates: index 10 takes background 2, skin 1 and hair 3. The whole
// sequence repeats after 480 indices.
void PaintAvatar(Painter& p, const Rect& r, int index) {
  static constexpr Color kBacks[] = {Rgb(0x7FB3FF), Rgb(0xFF9F9F), Rgb(0x8FE0A8), Rgb(0xFFD98A),
                                     Rgb(0xC7A3FF), Rgb(0xFFB97A), Rgb(0x9EE6E6), Rgb(0xF5A3D6)};
  static constexpr Color kSkins[] = {Rgb(0xFFDDC1), Rgb(0xF1C27D), Rgb(0xC68642), Rgb(0x8D5524)};
  static constexpr Color kHair[] = {Rgb(0x3B2A20), Rgb(0x6B4226), Rgb(0xE0B050), Rgb(0x1E1E28), Rgb(0xB8442A)};
  // Negative indices all use the face of index 0, which also keeps the table lookups in range.
  auto i = static_cast<unsigned>(std::max(index, 0));
  float rad = std::min(r.w, r.h) * 0.5f;
  Vec2 c = r.Center();
  p.FillEllipseGradient(c, {rad, rad}, Lighter(kBacks[i % 8], 0.2f), kBacks[i % 8]);
  // The shoulders reach 1.45 radii below the centre, so in a square rectangle the clip cuts them
  // off at the bottom edge.
  p.PushClip(r);
  Color skin = kSkins[(i / 8) % 4], hair = kHair[(i / 3) % 5];
  // Shoulders, head, hair.
  p.FillEllipse({c.x, c.y + rad * 0.95f}, {rad * 0.72f, rad * 0.5f}, Darker(kBacks[(i + 3) % 8], 0.2f));
  p.FillEllipse({c.x, c.y - rad * 0.05f}, {rad * 0.42f, rad * 0.46f}, skin);
  std::vector<Vec2> fringe;
  // With y downwards, 180 to 360 degrees is the upper half of the ellipse, which makes a cap of
  // hair; the smile uses 30 to 150 for a lower arc.
  AppendArc(fringe, {c.x, c.y - rad * 0.12f}, {rad * 0.46f, rad * 0.44f}, 180, 360, 16);
  p.FillPolygon(fringe, hair);
  for (int side = -1; side <= 1; side += 2) {
    p.FillEllipse({c.x + side * rad * 0.16f, c.y + rad * 0.02f}, {rad * 0.05f, rad * 0.065f}, Rgb(0x2B2D42));
  }
  std::vector<Vec2> smile;
  AppendArc(smile, {c.x, c.y + rad * 0.08f}, {rad * 0.14f, rad * 0.12f}, 30, 150, 8);
  p.StrokePolyline(smile, std::max(1.0f, rad * 0.05f), Rgb(0x9C3D3D), false);
  p.PopClip();
  // The rim is drawn after the clip is popped and over the figure, so it closes the edge of the
  // disc.
  p.StrokeEllipse(c, {rad - 1, rad - 1}, std::max(1.5f, rad * 0.06f), Color{1, 1, 1, 0.9f});
}

// Draws three stripes whose colours and direction come from a hash of the code, so a code keeps
// the same flag each time. The stripes are not the real flag of a country. An empty code and "UN"
// share one plain design with a ring.
void PaintFlag(Painter& p, const Rect& r, std::string_view code) {
  static constexpr Color kFlagColors[] = {Rgb(0xD52B1E), Rgb(0xFFFFFF), Rgb(0x0052B4), Rgb(0x009A44),
                                          Rgb(0xFFCE00), Rgb(0x000000), Rgb(0xEF7D00), Rgb(0x6CACE4)};
  float rad = std::min(r.w, r.h) * 0.12f;
  p.FillRoundRect(r.Offset({0, 2}), rad, Color{0, 0, 0, 0.2f});
  if (code.empty() || code == "UN") {
    p.FillRoundRect(r, rad, Rgb(0x6CACE4));
    p.StrokeEllipse(r.Center(), {r.h * 0.28f, r.h * 0.28f}, std::max(1.0f, r.h * 0.06f), Color::White());
    return;
  }
  uint32_t h = Hash(code);
  // Three separate groups of three bits pick the colours. For h = 74 they are entries 2, 1 and 1;
  // the last equals the middle one and moves on to entry 3.
  Color c0 = kFlagColors[h % 8], c1 = kFlagColors[(h / 8) % 8], c2 = kFlagColors[(h / 64) % 8];
  // The table has no repeated colour, so moving on by one or two entries is sure to make
  // neighbouring stripes differ. The first and last stripe may still match.
  if (c1 == c0) c1 = kFlagColors[(h / 8 + 1) % 8];
  if (c2 == c1) c2 = kFlagColors[(h / 64 + 2) % 8];
  p.PushClip(r);
  p.FillRoundRect(r, rad, c0);
  bool vertical = (h >> 20) & 1u;
  // The first colour already fills the whole flag, so only stripes 1 and 2 are laid over it. The
  // last one is 1 longer to cover any rounding gap at the far edge, and the clip cuts off the
  // excess.
  for (int i = 1; i < 3; ++i) {
    Color c = i == 1 ? c1 : c2;
    Rect s = vertical ? Rect{r.x + r.w * i / 3.0f, r.y, r.w / 3.0f + (i == 2 ? 1 : 0), r.h}
                      : Rect{r.x, r.y + r.h * i / 3.0f, r.w, r.h / 3.0f + (i == 2 ? 1 : 0)};
    p.FillRect(s, c);
  }
  p.PopClip();
  p.StrokeRoundRect(r, rad, 1.5f, Color{0, 0, 0, 0.15f});
}

// Declared early because PaintCoin uses it above its definition.
void PaintStar(Painter& p, Vec2 c, float radius, Color fill, Color edge);

void PaintCoin(Painter& p, Vec2 c, float radius, float spin) {
  // The cosine narrows the coin as it turns; the lower limit keeps a thin sliver visible when it
  // is edge-on. At spin 0 the factor is 1, at a quarter turn 0.12.
  float sx = std::max(0.12f, std::fabs(std::cos(spin)));
  Vec2 rr{radius * sx, radius};
  p.FillEllipse(c + Vec2{0, radius * 0.12f}, rr, Darker(palette::kCoin, 0.35f));
  p.FillEllipseGradient(c, rr, Lighter(palette::kCoin, 0.35f), palette::kCoin);
  p.StrokeEllipse(c, rr * 0.72f, std::max(1.0f, radius * 0.1f), Darker(palette::kCoin, 0.18f));
  // The star shrinks with the coin and is left out on a narrow one. A clear edge colour makes
  // PaintStar skip the outline.
  if (sx > 0.4f) PaintStar(p, c, radius * 0.38f * sx, Lighter(palette::kCoin, 0.45f), Color::Clear());
}

// The size is the full width of the gem: at 40 it spans 20 to each side, 16 above c and 20 below
// it.
void PaintCrystal(Painter& p, Vec2 c, float size) {
  float w = size * 0.5f, h = size * 0.5f;
  std::vector<Vec2> gem = {{c.x - w, c.y - h * 0.3f}, {c.x - w * 0.5f, c.y - h * 0.8f}, {c.x + w * 0.5f, c.y - h * 0.8f},
                           {c.x + w, c.y - h * 0.3f}, {c.x, c.y + h}};
  p.FillPolygonGradient(gem, Lighter(palette::kCrystal, 0.4f), Darker(palette::kCrystal, 0.2f));
  std::vector<Vec2> facet = {{c.x - w * 0.5f, c.y - h * 0.3f}, {c.x + w * 0.5f, c.y - h * 0.3f}, {c.x, c.y + h * 0.9f}};
  p.FillPolygon(facet, Faded(Lighter(palette::kCrystal, 0.6f), 0.6f));
  p.StrokePolyline(gem, std::max(1.0f, size * 0.05f), Darker(palette::kCrystal, 0.4f), true);
}

void PaintStar(Painter& p, Vec2 c, float radius, Color fill, Color edge) {
  auto star = StarPath(c, radius, radius * 0.48f, 5);
  p.FillPolygon(star, fill);
  if (edge.a > 0) p.StrokePolyline(star, std::max(1.0f, radius * 0.1f), edge, true);
}

// Shapes are given as fractions of the shorter side, measured from the centre, so a glyph keeps
// its proportions in a rectangle of any shape. An unknown name gives a plain dot.
void PaintGlyph(Painter& p, std::string_view name, const Rect& r, Color c) {
  Vec2 o = r.Center();
  float s = std::min(r.w, r.h);
  float w = std::max(1.5f, s * 0.14f);
  auto line = [&](Vec2 a, Vec2 b) { p.StrokePolyline(std::vector<Vec2>{o + a * s, o + b * s}, w, c, false); };
  if (name == "close") {
    line({-0.28f, -0.28f}, {0.28f, 0.28f});
    line({-0.28f, 0.28f}, {0.28f, -0.28f});
  } else if (name == "back") {
    p.StrokePolyline(std::vector<Vec2>{o + Vec2{0.12f, -0.3f} * s, o + Vec2{-0.2f, 0} * s, o + Vec2{0.12f, 0.3f} * s},
                     w, c, false);
  } else if (name == "check") {
    p.StrokePolyline(std::vector<Vec2>{o + Vec2{-0.3f, 0} * s, o + Vec2{-0.08f, 0.24f} * s, o + Vec2{0.32f, -0.24f} * s},
                     w, c, false);
  } else if (name == "plus") {
    line({-0.3f, 0}, {0.3f, 0});
    line({0, -0.3f}, {0, 0.3f});
  } else if (name == "gear") {
    // A star with eight points and a shallow inner radius serves as the toothed wheel; the hub is
    // a dark translucent disc over it, not a hole.
    auto teeth = StarPath(o, s * 0.42f, s * 0.32f, 8);
    p.FillPolygon(teeth, c);
    p.FillEllipse(o, {s * 0.14f, s * 0.14f}, Color{0, 0, 0, 0.35f});
  } else if (name == "play") {
    p.FillPolygon(std::vector<Vec2>{o + Vec2{-0.22f, -0.3f} * s, o + Vec2{0.32f, 0} * s, o + Vec2{-0.22f, 0.3f} * s}, c);
  } else if (name == "chat") {
    p.FillRoundRect(Rect::Centered(o + Vec2{0, -0.05f * s}, {s * 0.8f, s * 0.55f}), s * 0.18f, c);
    // The tail starts at 0.15, above the bubble's lower edge at 0.225, so the two shapes join
    // without a gap.
    p.FillPolygon(std::vector<Vec2>{o + Vec2{-0.2f, 0.15f} * s, o + Vec2{0.02f, 0.15f} * s, o + Vec2{-0.24f, 0.38f} * s}, c);
  } else if (name == "smile") {
    p.StrokeEllipse(o, {s * 0.38f, s * 0.38f}, w * 0.8f, c);
    p.FillEllipse(o + Vec2{-0.13f, -0.1f} * s, {s * 0.05f, s * 0.06f}, c);
    p.FillEllipse(o + Vec2{0.13f, -0.1f} * s, {s * 0.05f, s * 0.06f}, c);
    std::vector<Vec2> m;
    AppendArc(m, o + Vec2{0, 0.02f * s}, {s * 0.2f, s * 0.18f}, 25, 155, 10);
    p.StrokePolyline(m, w * 0.7f, c, false);
  } else {
    p.FillEllipse(o, {s * 0.2f, s * 0.2f}, c);
  }
}


// Every piece is kept as a picture keyed by what it depends on; the key covers the content relative
// to the picture's bounds, so moved copies share one picture.
Rect Grown(const Rect& r, float l, float t, float rr, float b) { return {r.x - l, r.y - t, r.w + l + rr, r.h + t + b}; }

}  // namespace

// The key has to hold every value PaintPanel reads except the position; a new PanelLook field that
// changes the drawing must be added here too. The bounds must take in the shadow, which reaches 9
// to each side and 9 + 8 = 17 below, within the margins of 14 and 22.
void DrawPanel(Painter& p, const Rect& r, const PanelLook& look) {
  std::uint64_t key = PictureKey("panel").Add(r.w).Add(r.h).Add(look.fill).Add(look.fillBottom).Add(look.border)
                          .Add(look.borderWidth).Add(look.radius).Add(look.shadow).value();
  p.DrawPicture(key, Grown(r, 14, 14, 14, 22), [&](Painter& q) { PaintPanel(q, r, look); });
}

void DrawPopupFrame(Painter& p, const Rect& r, std::string_view title, Color header) {
  std::uint64_t key = PictureKey("popup frame").Add(r.w).Add(r.h).Add(title).Add(header).value();
  // The shadow grows by 13 and moves down by 12, so it reaches 25 below the frame and needs the
  // larger bottom margin.
  p.DrawPicture(key, Grown(r, 18, 18, 18, 32), [&](Painter& q) { PaintPopupFrame(q, r, title, header); });
}

void DrawButtonFace(Painter& p, const Rect& r, Color face, float radius, bool pressed, bool enabled) {
  std::uint64_t key = PictureKey("button face").Add(r.w).Add(r.h).Add(face).Add(radius).Add(pressed).Add(enabled).value();
  // The bottom margin follows the height because the shadow is offset by 4% of it.
  p.DrawPicture(key, Grown(r, 3, 3, 3, r.h * 0.04f + 3),
                [&](Painter& q) { PaintButtonFace(q, r, face, radius, pressed, enabled); });
}

void DrawPlayerCard(Painter& p, const Rect& r, Color seat, bool turn, float time) {
  if (turn) {
    // The turn glow pulses: its own small set of pictures.
    float fine = PixelStep(p, 0.2f);
    // The pulse runs from 0 to 1 and back in about 1.26 units of time. It moves the glow's edge by
    // 4, so a step of fine / 4 in the pulse shifts that edge by one step of fine, which limits how
    // many different pictures are made.
    float pulse = Quantize(0.5f + 0.5f * std::sin(time * 5.0f), fine / 4.0f);
    std::uint64_t key = PictureKey("card glow").Add(r.w).Add(r.h).Add(seat).Add(pulse).value();
    p.DrawPicture(key, Grown(r, 16, 16, 16, 16), [&](Painter& q) {
      // Grows the card by 10 to 14, inside the margin of 16. The glow is drawn before the card,
      // which covers its middle.
      q.FillRoundRect(r.Inset(-10 - 4 * pulse), 24 + 10, Faded(Lighter(seat, 0.3f), 0.35f + 0.3f * pulse));
    });
  }
  std::uint64_t key = PictureKey("player card").Add(r.w).Add(r.h).Add(seat).Add(turn).value();
  p.DrawPicture(key, Grown(r, 10, 10, 10, 16), [&](Painter& q) { PaintPlayerCard(q, r, seat, turn); });
}

void DrawBackdrop(Painter& p, const Rect& screen) {
  // Nothing is added around the bounds, since the backdrop has no shadow outside the screen
  // rectangle.
  p.DrawPicture(PictureKey("backdrop").Add(screen.w).Add(screen.h).value(), screen,
                [&](Painter& q) { PaintBackdrop(q, screen); });
}

void DrawRankBadge(Painter& p, const Rect& r, int rank) {
  p.DrawPicture(PictureKey("rank badge").Add(r.w).Add(r.h).Add(rank).value(), Grown(r, 3, 3, 3, 3),
                [&](Painter& q) { PaintRankBadge(q, r, rank); });
}

void DrawAvatar(Painter& p, const Rect& r, int index) {
  p.DrawPicture(PictureKey("avatar").Add(r.w).Add(r.h).Add(index).value(), Grown(r, 3, 3, 3, 3),
                [&](Painter& q) { PaintAvatar(q, r, index); });
}

void DrawFlag(Painter& p, const Rect& r, std::string_view code) {
  p.DrawPicture(PictureKey("flag").Add(r.w).Add(r.h).Add(code).value(), Grown(r, 3, 3, 3, 5),
                [&](Painter& q) { PaintFlag(q, r, code); });
}

void DrawCoin(Painter& p, Vec2 c, float radius, float spin) {
  // The spin only narrows the coin: quantised to a fifth of a pixel of its width.
  float fine = PixelStep(p, 0.2f);
  // The key holds the narrowed width rather than the spin, so angles that look alike share a
  // picture. The lower limit on the radius avoids a division by zero.
  float sx = Quantize(std::max(0.12f, std::fabs(std::cos(spin))), fine / std::max(radius, 1e-3f));
  p.DrawPicture(PictureKey("coin").Add(radius).Add(sx).value(), Rect::Centered(c, {radius * 2 + 4, radius * 2.3f + 4}),
                [&](Painter& q) { PaintCoin(q, c, radius, std::acos(std::min(sx, 1.0f))); });
}

void DrawCrystal(Painter& p, Vec2 c, float size) {
  p.DrawPicture(PictureKey("crystal").Add(size).value(), Rect::Centered(c, {size * 1.2f + 4, size * 1.2f + 4}),
                [&](Painter& q) { PaintCrystal(q, c, size); });
}

void DrawStar(Painter& p, Vec2 c, float radius, Color fill, Color edge) {
  // The bounds reach 1.15 radii plus 2 from the centre, which leaves room for an outline drawn on
  // the star's tips.
  p.DrawPicture(PictureKey("star").Add(radius).Add(fill).Add(edge).value(),
                Rect::Centered(c, {radius * 2.3f + 4, radius * 2.3f + 4}), [&](Painter& q) { PaintStar(q, c, radius, fill, edge); });
}

void DrawGlyph(Painter& p, std::string_view name, const Rect& r, Color c) {
  // The margin leaves room for thick strokes near the edge and does not drop below 3 for small
  // glyphs.
  float m = std::max(3.0f, std::min(r.w, r.h) * 0.12f);
  p.DrawPicture(PictureKey("glyph").Add(name).Add(r.w).Add(r.h).Add(c).value(), Grown(r, m, m, m, m),
                [&](Painter& q) { PaintGlyph(q, name, r, c); });
}

}  // namespace ui::art
