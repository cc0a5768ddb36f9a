// The die: a rounded white cube face with pips, tinted rim, and a tumbling throw.
#include <algorithm>
#include <cmath>

#include "ui/art/art.h"

namespace ui::art {

int DiePips(int face, Vec2 out[6]) {
  const float a = 0.27f;
  switch (std::clamp(face, 1, 6)) {
    case 1: out[0] = {0, 0}; return 1;
    case 2: out[0] = {-a, -a}; out[1] = {a, a}; return 2;
    case 3: out[0] = {-a, -a}; out[1] = {0, 0}; out[2] = {a, a}; return 3;
    case 4: out[0] = {-a, -a}; out[1] = {a, -a}; out[2] = {-a, a}; out[3] = {a, a}; return 4;
    case 5: out[0] = {-a, -a}; out[1] = {a, -a}; out[2] = {0, 0}; out[3] = {-a, a}; out[4] = {a, a}; return 5;
    default:
      out[0] = {-a, -a}; out[1] = {a, -a}; out[2] = {-a, 0}; out[3] = {a, 0}; out[4] = {-a, a}; out[5] = {a, a};
      return 6;
  }
}

void DrawDie(Painter& p, Vec2 center, float S, const DieLook& look) {
  int face = (look.face >= 1 && look.face <= 6) ? look.face : 1;
  float rot = 0, lift = 0, scale = 1;
  if (look.rolling) {
    float t = std::max(0.0f, look.rollTime);
    // Faces flicker while the die tumbles; the spin and hops die down over the throw.
    auto step = static_cast<unsigned>(t / 0.07f);
    face = static_cast<int>((step * 2654435761u >> 7) % 6u) + 1;
    float decay = std::exp(-t * 2.5f);
    rot = std::sin(t * 17.0f) * 35.0f * decay + t * 220.0f * decay;
    lift = std::fabs(std::sin(t * 11.0f)) * 0.22f * S * decay;
    scale = 1.0f + 0.06f * std::sin(t * 23.0f) * decay;
  }
  float fine = PixelStep(p, 0.2f);  // a fifth of a target pixel
  p.PushTransform(Transform2D::Translate(center));
  // Shadow on the ground, smaller while the die is in the air.
  float air = Quantize(lift / (0.22f * S + 1e-3f), fine / std::max(0.15f * S, 1e-3f));
  p.DrawPicture(PictureKey("die shadow").Add(S).Add(air).value(), Rect::Centered({0, 0.52f * S}, {0.92f * S + 4, 0.24f * S + 4}),
                [&](Painter& q) {
                  q.FillEllipse({0, 0.52f * S}, {0.46f * S * (1 - 0.3f * air), 0.12f * S * (1 - 0.3f * air)},
                                Color{0.05f, 0.05f, 0.15f, 0.25f});
                });
  if (look.glow) {
    p.DrawPicture(PictureKey("die glow").Add(S).Add(look.tint).value(), Rect::Centered({0, 0}, {S * 1.3f + 4, S * 1.3f + 4}),
                  [&](Painter& q) {
                    q.FillRoundRect(Rect::Centered({0, 0}, {S * 1.3f, S * 1.3f}), S * 0.32f, Faded(look.tint, 0.25f));
                    q.StrokeRoundRect(Rect::Centered({0, 0}, {S * 1.22f, S * 1.22f}), S * 0.3f, S * 0.05f,
                                      Faded(look.tint, 0.8f));
                  });
  }
  // The cube itself as one picture, turned and scaled as it tumbles.
  p.PushTransform(Transform2D::Translate({0, -lift}) * Transform2D::Rotate(rot) * Transform2D::Scale({scale, scale}));
  Rect body = Rect::Centered({0, 0}, {S, S});
  Rect bounds{body.x - 2, body.y - 2, body.w + 4, body.h + S * 0.07f + 4};
  p.DrawPicture(PictureKey("die face").Add(S).Add(face).Add(look.tint).value(), bounds, [&](Painter& q) {
    float r = S * 0.2f;
    // Depth: a darker slab under the face, then the face with a soft top light.
    q.FillRoundRect(body.Offset({0, S * 0.07f}), r, Rgb(0xC5CAD6));
    q.FillRoundRectGradient(body, r, Color::White(), Rgb(0xE8EBF2));
    q.StrokeRoundRect(body.Inset(S * 0.025f), r * 0.9f, S * 0.05f, look.tint);
    q.FillRoundRect({body.x + S * 0.16f, body.y + S * 0.08f, S * 0.68f, S * 0.12f}, S * 0.06f, Color{1, 1, 1, 0.8f});
    Vec2 pips[6];
    int n = DiePips(face, pips);
    float pr = face == 1 ? S * 0.13f : S * 0.085f;
    Color pipColor = face == 1 ? Rgb(0xE03A3E) : Rgb(0x2B2D42);
    for (int i = 0; i < n; ++i) {
      Vec2 c = pips[i] * S;
      q.FillEllipse(c + Vec2{0, S * 0.012f}, {pr, pr}, Color{1, 1, 1, 0.9f});
      q.FillEllipseGradient(c, {pr, pr}, Darker(pipColor, 0.25f), pipColor);
    }
  });
  p.PopTransform();
  p.PopTransform();
}

}  // namespace ui::art
