/*
 * Paints the panel's cards, bubbles, ribbons, icons and picture effects from shape calls laid out
 * in proportion to LocalRect(). The card, bubble, ribbon and teasing face go through DrawPicture
 * under a key built from the values that shape them, so a new input to one of those lambdas has to
 * be added to its key as well. The tear and teasing effects add frame time to m_time in Update(),
 * and Draw() derives every position and fade from that one clock. Within a picture, later shapes
 * cover earlier ones, so shadows and edges come first.
 */
#include "app/stage/online_panel_art.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "ui/art/art.h"
#include "ui/painter.h"

namespace stage {

namespace {

constexpr float kPi = 3.14159265f;

// Blends all four channels, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped, so
// callers keep it within 0 to 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A tear drop with its point up, centred on c.
void DrawDrop(ui::Painter& p, ui::Vec2 c, float r, Color fill) {
  // The outline is the tip, 2.1 radii above the centre, followed by 13 points on a circle. The arc
  // runs from -27 to 207 degrees, and since y grows downwards it passes through the bottom and
  // leaves a gap at the top, which the tip closes.
  std::vector<ui::Vec2> pts;
  pts.push_back({c.x, c.y - r * 2.1f});
  for (int i = 0; i <= 12; ++i) {
    const float a = -kPi * 0.15f + (kPi * 1.3f) * static_cast<float>(i) / 12.0f;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  p.FillPolygon(pts, fill);
  p.FillEllipse({c.x - r * 0.35f, c.y - r * 0.1f}, {r * 0.22f, r * 0.32f}, Color{1, 1, 1, 0.7f});
}

// A negative frame time counts as zero, so the effect clocks never run backwards and the fmod
// phases stay at or above 0.
float Step() { return std::max(0.0f, eng::Time::deltaTime()); }

}  // namespace

void OnlinePanelCard::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const std::uint64_t key =
      ui::PictureKey("online_card").Add(r.w).Add(r.h).Add(seatColor).Add(pictureOnLeft).value();
  // The picture area is larger than the card because the shadow reaches 5 below it and the outline
  // straddles its edge. It leaves 8 on the top and sides and 10 at the bottom.
  const ui::Rect bounds{r.x - 8, r.y - 8, r.w + 16, r.h + 18};
  painter.DrawPicture(key, bounds, [r, c = seatColor, left = pictureOnLeft](ui::Painter& p) {
    const float radius = 22.0f;
    p.FillRoundRect({r.x + 1, r.y + 5, r.w, r.h}, radius, Color{0.05f, 0.08f, 0.2f, 0.28f});
    p.FillRoundRectGradient(r, radius, Color{1, 1, 1, 1}, Color{0.9f, 0.93f, 0.98f, 1});
    // The seat's colour behind the picture, as a rounded band on the picture side.
    const float band = r.h * 0.72f;
    // The band is as wide as 72% of the card's height, so a card 100 high gets a band of 72. On
    // the right side it is measured back from the right edge.
    const ui::Rect stripe = left ? ui::Rect{r.x, r.y, band, r.h} : ui::Rect{r.x + r.w - band, r.y, band, r.h};
    p.FillRoundRectGradient(stripe, radius, Mix(c, Color::White(), 0.25f), c);
    p.StrokeRoundRect(r, radius, 3.0f, Mix(c, Color{0, 0, 0, 1}, 0.15f));
  });
}

void TearEffect::Update() { m_time += Step(); }

void TearEffect::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const float w = r.w, h = r.h;
  // Alpha is taken out of the tint here because each shape below multiplies color.a into its own
  // opacity; leaving it in would invite applying it twice.
  const Color tint{color.r, color.g, color.b, 1.0f};
  const Color edge = Mix(tint, Color{0.05f, 0.12f, 0.3f, 1.0f}, 0.55f);
  // Two streams under the eyes; each drop slides down and fades, then starts over.
  for (int side = 0; side < 2; ++side) {
    const float x = r.x + w * (side == 0 ? 0.32f : 0.68f);
    const ui::Rect stream{x - w * 0.055f, r.y + h * 0.4f, w * 0.11f, h * 0.4f};
    // The darker shape is 1.5 larger on every side and is painted first, so what remains visible
    // of it forms the stream's outline.
    painter.FillRoundRect({stream.x - 1.5f, stream.y - 1.5f, stream.w + 3, stream.h + 3}, w * 0.07f,
                          Color{edge.r, edge.g, edge.b, 0.8f * color.a});
    painter.FillRoundRect(stream, w * 0.055f, Color{tint.r, tint.g, tint.b, 0.95f * color.a});
    for (int k = 0; k < 2; ++k) {
      // A drop's cycle lasts about 1.1 seconds (0.9 per second). The offsets of 0.5 per drop and
      // 0.25 per side start the four drops at 0, 0.5, 0.25 and 0.75, so no two of them move in
      // step.
      const float phase = std::fmod(m_time * 0.9f + static_cast<float>(k) * 0.5f + side * 0.25f, 1.0f);
      // The drop travels from 48% to 94% of the height while its opacity falls to 40% of color.a,
      // then the phase wraps to the top.
      const float y = r.y + h * (0.48f + 0.46f * phase);
      const float fade = color.a * (1.0f - phase * 0.6f);
      DrawDrop(painter, {x, y}, w * 0.1f, Color{edge.r, edge.g, edge.b, fade});
      DrawDrop(painter, {x, y - w * 0.012f}, w * 0.075f, Color{tint.r, tint.g, tint.b, fade});
    }
  }
}

void TeasingEffect::Update() { m_time += Step(); }

void TeasingEffect::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const float s = std::min(r.w, r.h);
  const float bob = std::sin(m_time * 7.0f) * s * 0.04f;
  // Only the size is in the key: the position and the bob are applied by the transform, so the
  // same face picture serves every frame. Adding the bob here would ask for a new picture each
  // time it changed.
  const std::uint64_t key = ui::PictureKey("teasing_face").Add(s).value();
  // The face is laid out around the origin, which the translation below puts at the widget's
  // centre.
  const ui::Rect face{-s * 0.5f, -s * 0.5f, s, s};
  painter.PushTransform(ui::Transform2D::Translate({r.x + r.w * 0.5f, r.y + r.h * 0.5f + bob}));
  painter.DrawPicture(key, {face.x - 4, face.y - 4, face.w + 8, face.h + 8}, [s](ui::Painter& p) {
    const float R = s * 0.42f;
    p.FillEllipse({0, s * 0.03f}, {R, R}, Color{0.2f, 0.1f, 0.0f, 0.25f});
    p.FillEllipseGradient({0, 0}, {R, R}, Color{1.0f, 0.9f, 0.35f, 1}, Color{0.98f, 0.66f, 0.12f, 1});
    p.StrokeEllipse({0, 0}, {R, R}, s * 0.03f, Color{0.75f, 0.45f, 0.05f, 1});
    // Squinting eyes.
    const ui::Vec2 eyeL[] = {{-R * 0.55f, -R * 0.35f}, {-R * 0.25f, -R * 0.2f}, {-R * 0.55f, -R * 0.05f}};
    const ui::Vec2 eyeR[] = {{R * 0.55f, -R * 0.35f}, {R * 0.25f, -R * 0.2f}, {R * 0.55f, -R * 0.05f}};
    p.StrokePolyline(eyeL, s * 0.045f, Color{0.3f, 0.16f, 0.05f, 1}, false);
    p.StrokePolyline(eyeR, s * 0.045f, Color{0.3f, 0.16f, 0.05f, 1}, false);
    // A wide grin and the tongue.
    p.FillSector({0, R * 0.12f}, 0, R * 0.6f, 0, 180, Color{0.45f, 0.1f, 0.08f, 1});
    p.FillEllipse({R * 0.12f, R * 0.52f}, {R * 0.24f, R * 0.2f}, Color{0.95f, 0.38f, 0.45f, 1});
  });
  // The transform has to be popped before the sparks, whose coordinates are already in LocalRect()
  // space and which do not bob.
  painter.PopTransform();
  // "Ha" sparks popping around the face.
  ui::TextStyle ha;
  ha.size = s * 0.26f;
  ha.bold = true;
  ha.color = Color{1.0f, 0.35f, 0.2f, 1};
  ha.outline = Color::White();
  ha.outlineWidth = 2.0f;
  for (int k = 0; k < 2; ++k) {
    const float phase = std::fmod(m_time * 1.3f + static_cast<float>(k) * 0.5f, 1.0f);
    const float x = r.x + (k == 0 ? r.w * 0.05f : r.w * 0.95f);
    const float y = r.y + r.h * (0.25f - phase * 0.25f);
    // A spark starts opaque at a quarter of the height and is fully transparent on reaching the
    // top edge, so its jump back down is not seen.
    ha.color.a = 1.0f - phase;
    painter.DrawText("ha", ui::Rect::Centered({x, y}, {s * 0.5f, s * 0.3f}), ha);
  }
}

void BalloonBubble::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const std::uint64_t key = ui::PictureKey("balloon").Add(r.w).Add(r.h).Add(tailUp).value();
  // The area leaves 20 above and 24 below, enough for the tail's 16 in either direction and for
  // the shadow.
  painter.DrawPicture(key, {r.x - 4, r.y - 20, r.w + 8, r.h + 44}, [r, up = tailUp](ui::Painter& p) {
    const Color edge{0.2f, 0.3f, 0.5f, 1};
    const float cx = r.x + r.w * 0.5f;
    // The tail's base lies 2 inside the body so that the two shapes overlap without a seam.
    const ui::Vec2 tail[] = {up ? ui::Vec2{cx - 14, r.y + 2} : ui::Vec2{cx - 14, r.y + r.h - 2},
                             up ? ui::Vec2{cx, r.y - 16} : ui::Vec2{cx, r.y + r.h + 16},
                             up ? ui::Vec2{cx + 14, r.y + 2} : ui::Vec2{cx + 14, r.y + r.h - 2}};
    p.FillRoundRect({r.x, r.y + 4, r.w, r.h}, r.h * 0.45f, Color{0, 0, 0, 0.18f});
    p.FillPolygon(tail, edge);
    p.FillRoundRect(r, r.h * 0.45f, edge);
    // The white fill is inset by 3 on each side, leaving an even rim of the edge colour; the
    // corner radius shrinks by the same 3 to stay parallel.
    p.FillRoundRect({r.x + 3, r.y + 3, r.w - 6, r.h - 6}, r.h * 0.45f - 3, Color::White());
    // Painted after the white body, this smaller tail reaches further into it than the outer one,
    // which wipes out the rim where body and tail meet and makes them one shape.
    const ui::Vec2 inner[] = {{tail[0].x + 4, tail[0].y + (up ? 3.0f : -3.0f)},
                              {tail[1].x, tail[1].y + (up ? 5.0f : -5.0f)},
                              {tail[2].x - 4, tail[2].y + (up ? 3.0f : -3.0f)}};
    p.FillPolygon(inner, Color::White());
  });
}

void PrizeRibbon::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const std::uint64_t key = ui::PictureKey("prize_ribbon").Add(r.w).Add(r.h).value();
  painter.DrawPicture(key, {r.x - 6, r.y - 6, r.w + 12, r.h + 16}, [r](ui::Painter& p) {
    p.FillRoundRect({r.x, r.y + 5, r.w, r.h}, r.h * 0.5f, Color{0.02f, 0.05f, 0.15f, 0.35f});
    p.FillRoundRectGradient(r, r.h * 0.5f, Color{0.2f, 0.32f, 0.62f, 1}, Color{0.11f, 0.18f, 0.42f, 1});
    p.StrokeRoundRect(r, r.h * 0.5f, 3.0f, Color{1.0f, 0.8f, 0.3f, 1});
    p.FillRect({r.x + r.w * 0.5f - 1.5f, r.y + 10, 3, r.h - 20}, Color{1, 1, 1, 0.35f});
  });
}

void CurrencyIcon::Draw(ui::Painter& painter) {
  const ui::Rect r = LocalRect();
  const ui::Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // The two helpers take different measures: for a 28 by 28 icon the crystal call gets 28 and the
  // coin call gets 14.
  if (crystal) {
    ui::art::DrawCrystal(painter, c, std::min(r.w, r.h));
  } else {
    ui::art::DrawCoin(painter, c, std::min(r.w, r.h) * 0.5f);
  }
}

}  // namespace stage
