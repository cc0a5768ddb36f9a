// Marker characters: a round little creature in the seat colour, with poses and accessories.
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/art/art.h"
#include "ui/shape_path.h"

namespace ui::art {

namespace {

// Shared by the eyes, the mouth, the mask's pupils and the badge number, so a change here shows in
// all of them.
constexpr Color kFaceInk = Rgb(0x232338);
constexpr Color kCheek{1.0f, 0.47f, 0.58f, 0.5f};

// A gumdrop outline: an ellipse that is a little wider towards the bottom.
std::vector<Vec2> BodyPath(Vec2 c, float rx, float ry, int segments) {
  std::vector<Vec2> pts;
  for (int i = 0; i < segments; ++i) {
    float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float sn = std::sin(t);
    // The width factor depends on the height of the point: at 45 degrees, below the centre, it is
    // about 1.06, and at -45 degrees, above it, about 0.94. The height itself stays a plain
    // ellipse.
    pts.push_back({c.x + rx * std::cos(t) * (1.0f + 0.09f * sn), c.y + ry * sn});
  }
  return pts;
}

// Strokes an open arc. Angles are in degrees and run clockwise on screen, so 30 to 150 lies below
// c and reads as a smile, while 200 to 340 lies above it and reads as a raised brow.
void Arc(Painter& p, Vec2 c, float r, float fromDeg, float toDeg, float width, Color col) {
  std::vector<Vec2> pts;
  AppendArc(pts, c, {r, r}, fromDeg, toDeg, 10);
  p.StrokePolyline(pts, width, col, false);
}

// The ellipse is drawn around the origin after the move and turn, so the angle spins the limb
// about its own centre and never shifts it away from `at`.
void Limb(Painter& p, Vec2 at, Vec2 radii, float angle, Color fill, Color edge, float edgeW) {
  p.PushTransform(Transform2D::Translate(at) * Transform2D::Rotate(angle));
  p.FillEllipse({0, 0}, radii, fill);
  p.StrokeEllipse({0, 0}, radii, edgeW, edge);
  p.PopTransform();
}

// Like the other part painters here, this one works in a space with the feet at the origin and
// negative y going up, with every length a fraction of S. The facing only moves the pupils; the
// whites stay where they are.
void DrawEyes(Painter& p, float S, const MarkerLook& look, bool blink) {
  Vec2 look2{0, 0.012f * S};
  if (look.facing == Facing::Left) look2 = {-0.025f * S, 0.005f * S};
  if (look.facing == Facing::Right) look2 = {0.025f * S, 0.005f * S};
  if (look.facing == Facing::Up) look2 = {0, -0.02f * S};
  for (int side = -1; side <= 1; side += 2) {
    Vec2 e{side * 0.14f * S, -0.52f * S};
    // The pose is decided before the blink, so Dead and Victory keep their own eye shapes and
    // `blink` matters only for the remaining poses.
    switch (look.pose) {
      case Pose::Dead: {
        float k = 0.055f * S;
        p.StrokePolyline(std::vector<Vec2>{e + Vec2{-k, -k}, e + Vec2{k, k}}, 0.03f * S, kFaceInk, false);
        p.StrokePolyline(std::vector<Vec2>{e + Vec2{-k, k}, e + Vec2{k, -k}}, 0.03f * S, kFaceInk, false);
        break;
      }
      case Pose::Victory:
        Arc(p, e + Vec2{0, 0.03f * S}, 0.06f * S, 200, 340, 0.03f * S, kFaceInk);  // happy ^ ^
        break;
      default:
        if (blink) {
          Arc(p, e + Vec2{0, -0.03f * S}, 0.06f * S, 30, 150, 0.028f * S, kFaceInk);
        } else {
          p.FillEllipse(e, {0.085f * S, 0.105f * S}, Color::White());
          p.StrokeEllipse(e, {0.085f * S, 0.105f * S}, 0.012f * S, Color{0.1f, 0.1f, 0.2f, 0.25f});
          float pr = look.pose == Pose::Moving ? 0.056f * S : 0.05f * S;
          p.FillEllipse(e + look2, {pr, pr * 1.1f}, kFaceInk);
          // The glint is offset from the pupil rather than from the eye, so it travels with the
          // gaze.
          p.FillEllipse(e + look2 + Vec2{-0.02f * S, -0.025f * S}, {0.018f * S, 0.018f * S}, Color::White());
        }
        break;
    }
  }
}

// The mouth shifts by 0.02 S towards the facing side, close to the 0.025 S of the pupils, so that
// the face appears to turn as one. Facing up or down leaves it centred.
void DrawMouth(Painter& p, float S, const MarkerLook& look) {
  Vec2 m{0, -0.37f * S};
  if (look.facing == Facing::Left) m.x -= 0.02f * S;
  if (look.facing == Facing::Right) m.x += 0.02f * S;
  switch (look.pose) {
    case Pose::Idle:
      Arc(p, m + Vec2{0, -0.04f * S}, 0.06f * S, 30, 150, 0.026f * S, kFaceInk);
      break;
    case Pose::Moving:
      p.FillEllipse(m, {0.035f * S, 0.042f * S}, kFaceInk);
      break;
    case Pose::Victory: {
      std::vector<Vec2> d;
      // Angles 0 to 180 give the lower half of the circle. Filling the points as a polygon closes
      // them with a straight line, which becomes the flat upper lip.
      AppendArc(d, m + Vec2{0, -0.02f * S}, {0.085f * S, 0.085f * S}, 0, 180, 12);
      p.FillPolygon(d, Rgb(0x8A1C2B));
      p.FillEllipse(m + Vec2{0, 0.035f * S}, {0.045f * S, 0.025f * S}, Rgb(0xFF7A8A));
      break;
    }
    case Pose::Dead: {
      std::vector<Vec2> w;
      // Seven points across 0.14 S, alternately 0.012 S below and above the mouth line, make the
      // wavy mouth.
      for (int i = 0; i <= 6; ++i) {
        float x = -0.07f * S + 0.14f * S * static_cast<float>(i) / 6.0f;
        w.push_back({m.x + x, m.y + ((i % 2) ? -0.012f : 0.012f) * S});
      }
      p.StrokePolyline(w, 0.022f * S, kFaceInk, false);
      break;
    }
  }
}

// Hats are placed from `top`, 0.8 S above the feet. The body outline ends at 0.84 S (centre 0.44 S
// plus radius 0.4 S), so a hat overlaps the head a little instead of floating over it. Changing
// the body's height means moving this anchor too.
void DrawHeadWear(Painter& p, float S, const Accessories& a) {
  Color c = a.headColor;
  Color edge = Darker(c, 0.35f);
  float w = 0.022f * S;
  Vec2 top{0, -0.8f * S};
  switch (a.head) {
    case HeadWear::None: break;
    case HeadWear::Crown: {
      Color g = a.headColor;
      std::vector<Vec2> crown = {{-0.2f * S, top.y + 0.06f * S}, {-0.22f * S, top.y - 0.14f * S},
                                 {-0.1f * S, top.y - 0.04f * S}, {0, top.y - 0.19f * S},
                                 {0.1f * S, top.y - 0.04f * S},  {0.22f * S, top.y - 0.14f * S},
                                 {0.2f * S, top.y + 0.06f * S}};
      p.FillPolygonGradient(crown, Lighter(g, 0.3f), g);
      p.StrokePolyline(crown, w, Darker(g, 0.35f), true);
      p.FillEllipse({0, top.y - 0.01f * S}, {0.03f * S, 0.03f * S}, Rgb(0xE8345A));
      break;
    }
    case HeadWear::Cap: {
      std::vector<Vec2> dome;
      // Angles 180 to 360 trace the upper half of the ellipse; the closed stroke below adds the
      // straight rim.
      AppendArc(dome, top + Vec2{0, 0.08f * S}, {0.28f * S, 0.2f * S}, 180, 360, 16);
      p.FillPolygonGradient(dome, Lighter(c, 0.25f), c);
      p.StrokePolyline(dome, w, edge, true);
      p.FillEllipse(top + Vec2{0.2f * S, 0.07f * S}, {0.2f * S, 0.045f * S}, Darker(c, 0.15f));
      p.FillEllipse(top + Vec2{0, -0.12f * S}, {0.035f * S, 0.03f * S}, Lighter(c, 0.4f));
      break;
    }
    case HeadWear::TopHat: {
      // The brim goes first so that the hat's body covers its middle. The body ends at top.y +
      // 0.06 S, which is exactly the brim's centre line.
      p.FillEllipse(top + Vec2{0, 0.06f * S}, {0.27f * S, 0.06f * S}, Darker(c, 0.1f));
      Rect body{-0.16f * S, top.y - 0.28f * S, 0.32f * S, 0.34f * S};
      p.FillRoundRectGradient(body, 0.04f * S, Lighter(c, 0.15f), c);
      p.FillRect({body.x, body.Bottom() - 0.1f * S, body.w, 0.06f * S}, Rgb(0xF2C12E));
      p.StrokeRoundRect(body, 0.04f * S, w, edge);
      break;
    }
    case HeadWear::Bow: {
      Vec2 b = top + Vec2{0.16f * S, 0.04f * S};
      std::vector<Vec2> l = {b, b + Vec2{-0.16f * S, -0.1f * S}, b + Vec2{-0.16f * S, 0.1f * S}};
      std::vector<Vec2> r = {b, b + Vec2{0.16f * S, -0.1f * S}, b + Vec2{0.16f * S, 0.1f * S}};
      p.FillPolygon(l, c);
      p.FillPolygon(r, c);
      p.StrokePolyline(l, w, edge, true);
      p.StrokePolyline(r, w, edge, true);
      p.FillEllipse(b, {0.045f * S, 0.045f * S}, Lighter(c, 0.2f));
      break;
    }
    case HeadWear::Flower: {
      Vec2 f = top + Vec2{-0.16f * S, 0.05f * S};
      for (int i = 0; i < 5; ++i) {
        // One vector pointing up is turned in steps of 72 degrees, which spreads five petals
        // evenly. The yellow centre is drawn after them to hide where they meet.
        Vec2 o = Rotated({0, -0.07f * S}, 72.0f * static_cast<float>(i));
        p.FillEllipse(f + o, {0.055f * S, 0.055f * S}, c);
      }
      p.FillEllipse(f, {0.045f * S, 0.045f * S}, Rgb(0xFFD23F));
      break;
    }
    case HeadWear::Horns: {
      for (int side = -1; side <= 1; side += 2) {
        float x = side * 0.17f * S;
        // Both horns have a base 0.12 S wide, and `side` pushes the tip outwards: the right horn
        // stands at x = 0.17 S and its tip is at 0.23 S, the left one mirrors it.
        std::vector<Vec2> horn = {{x - 0.06f * S, top.y + 0.07f * S},
                                  {x + side * 0.06f * S, top.y - 0.16f * S},
                                  {x + 0.06f * S, top.y + 0.07f * S}};
        p.FillPolygonGradient(horn, Lighter(c, 0.4f), c);
        p.StrokePolyline(horn, w, edge, true);
      }
      break;
    }
  }
}

// The line y = -0.52 S and the side offset 0.14 S repeat the eye positions in DrawEyes. Move them
// together, or glasses and lenses no longer sit on the eyes.
void DrawFaceWear(Painter& p, float S, const Accessories& a) {
  Color c = a.faceColor;
  float y = -0.52f * S;
  switch (a.face) {
    case FaceWear::None: break;
    case FaceWear::Glasses:
      for (int side = -1; side <= 1; side += 2) {
        p.StrokeEllipse({side * 0.14f * S, y}, {0.1f * S, 0.1f * S}, 0.025f * S, c);
      }
      // The rings reach inwards to 0.04 S from the middle, so a bridge ending at 0.045 S meets
      // both of them without a gap.
      p.StrokePolyline(std::vector<Vec2>{{-0.045f * S, y}, {0.045f * S, y}}, 0.022f * S, c, false);
      break;
    case FaceWear::Sunglasses:
      for (int side = -1; side <= 1; side += 2) {
        Rect lens = Rect::Centered({side * 0.14f * S, y}, {0.2f * S, 0.13f * S});
        p.FillRoundRect(lens, 0.05f * S, c);
        p.FillRoundRect({lens.x + 0.03f * S, lens.y + 0.025f * S, 0.07f * S, 0.025f * S}, 0.01f * S,
                        Color{1, 1, 1, 0.45f});
      }
      p.StrokePolyline(std::vector<Vec2>{{-0.05f * S, y - 0.02f * S}, {0.05f * S, y - 0.02f * S}}, 0.025f * S, c,
                       false);
      break;
    case FaceWear::Mask: {
      Rect band = Rect::Centered({0, y}, {0.56f * S, 0.17f * S});
      p.FillRoundRect(band, 0.08f * S, c);
      // The mask paints its own eyes over the band. They are fixed, so they neither follow the
      // facing nor blink.
      for (int side = -1; side <= 1; side += 2) {
        p.FillEllipse({side * 0.14f * S, y}, {0.06f * S, 0.05f * S}, Color::White());
        p.FillEllipse({side * 0.14f * S, y + 0.005f * S}, {0.03f * S, 0.03f * S}, kFaceInk);
      }
      break;
    }
    case FaceWear::Monocle:
      p.StrokeEllipse({0.14f * S, y}, {0.1f * S, 0.1f * S}, 0.025f * S, c);
      // The cord starts on the lower right of the ring and hangs outwards down the cheek.
      p.StrokePolyline(std::vector<Vec2>{{0.22f * S, y + 0.06f * S}, {0.3f * S, y + 0.26f * S}}, 0.012f * S, c, false);
      break;
  }
}

void DrawNeckWear(Painter& p, float S, const Accessories& a, Color body) {
  Color c = a.neckColor;
  float y = -0.27f * S;
  switch (a.neck) {
    case NeckWear::None: break;
    case NeckWear::Scarf: {
      Rect band = Rect::Centered({0, y}, {0.64f * S, 0.1f * S});
      p.FillRoundRectGradient(band, 0.05f * S, Lighter(c, 0.2f), c);
      p.FillRoundRect({0.1f * S, y, 0.1f * S, 0.2f * S}, 0.04f * S, Darker(c, 0.1f));
      break;
    }
    case NeckWear::Medal: {
      // The ribbon is an open V whose point lies at y + 0.1 S. The disc is centred 0.03 S lower
      // and drawn later, so it covers that point.
      std::vector<Vec2> ribbon = {{-0.12f * S, y - 0.04f * S}, {0, y + 0.1f * S}, {0.12f * S, y - 0.04f * S}};
      p.StrokePolyline(ribbon, 0.05f * S, Rgb(0xE8345A), false);
      p.FillEllipse({0, y + 0.13f * S}, {0.065f * S, 0.065f * S}, c);
      p.StrokeEllipse({0, y + 0.13f * S}, {0.065f * S, 0.065f * S}, 0.016f * S, Darker(c, 0.3f));
      break;
    }
    case NeckWear::BowTie: {
      Vec2 k{0, y};
      std::vector<Vec2> l = {k, k + Vec2{-0.13f * S, -0.07f * S}, k + Vec2{-0.13f * S, 0.07f * S}};
      std::vector<Vec2> r = {k, k + Vec2{0.13f * S, -0.07f * S}, k + Vec2{0.13f * S, 0.07f * S}};
      p.FillPolygon(l, c);
      p.FillPolygon(r, c);
      p.FillEllipse(k, {0.035f * S, 0.035f * S}, Darker(c, 0.2f));
      break;
    }
    case NeckWear::Pearls: {
      for (int i = 0; i < 7; ++i) {
        // t runs from -1 to 1 over the seven pearls, and 1 - t * t makes the string sag: the outer
        // pearls sit at y, the middle one 0.06 S lower.
        float t = (static_cast<float>(i) - 3.0f) / 3.0f;
        Vec2 q{t * 0.26f * S, y + (1 - t * t) * 0.06f * S};
        p.FillEllipse(q, {0.032f * S, 0.032f * S}, c);
        p.FillEllipse(q + Vec2{-0.01f * S, -0.01f * S}, {0.01f * S, 0.01f * S}, Color{1, 1, 1, 0.8f});
      }
      break;
    }
  }
  (void)body;
}

// The pose of one frame, quantised so that a picture cache sees a small set of looks: each value
// moves the outline by at most about a fifth of a target pixel between steps.
struct Motion {
  // `lift` is a distance in the units of S, `sx` and `sy` are scale factors around the feet, and
  // `lean` is in degrees.
  float lift = 0, sx = 1, sy = 1, lean = 0;
  float step = 0;                    // feet shuffle (Moving)
  float armLeft = 20, armRight = -20;  // arm angles in degrees
  bool armsUp = false;
  bool blink = false;
  float air = 0;    // 0 on the ground .. 1 at the top of a hop (shadow size)
  float pulse = 0;  // selection ring pulse 0..1
  float bob = 0;    // pointer bob
};

// Turns time, pose and hop into one frame's pose. `fine` is a small distance, and the two steps
// below convert it into the scale change and the angle that move the outline by about that much.
// With S = 100 and fine = 0.2, scales move in steps of 0.002 and arms in steps of 0.2 / 12
// radians, about 0.95 degrees.
Motion ComputeMotion(float S, const MarkerLook& look, float fine) {
  Motion m;
  bool dead = look.pose == Pose::Dead;
  float t = look.time;
  float scaleStep = fine / std::max(S, 1e-3f);      // a point one size above the feet moves by `fine`
  float angleStep = fine / std::max(0.12f * S, 1e-3f) / kDegToRad;  // an arm's tip moves by `fine`
  // Hop arc and squash, victory bounce, idle breathing.
  if (look.hop >= 0) {
    // A hop of zero or more takes precedence over the bounce, breathing and slump of the poses; a
    // negative value means no hop. At both ends of the hop the arc is 0 and sy is 1 - 0.16 = 0.84,
    // a squash, while at 0.5 the arc is 1 and sy is 1.14, a stretch.
    float h = std::clamp(look.hop, 0.0f, 1.0f);
    float arc = std::sin(h * kPi);
    m.lift = arc * look.hopHeight * S;
    m.sy = 1 + 0.14f * arc - 0.16f * std::pow(1 - arc, 6.0f);
    // The width is the inverse of the height, which keeps the area constant. sy stays between
    // about 0.84 and 1.14 here, so the division is well behaved.
    m.sx = 1 / m.sy;
  } else if (look.pose == Pose::Victory) {
    // The lift needs no rounding for the body picture: DrawMarker applies it as a translation
    // outside that picture, and BodyKey leaves it out.
    m.lift = std::fabs(std::sin(t * 5.5f)) * 0.14f * S;
  } else if (look.pose == Pose::Idle) {
    m.sy = 1 + 0.025f * std::sin(t * 2.6f);
    m.sx = 1 - 0.015f * std::sin(t * 2.6f);
  } else if (dead) {
    m.sy = 0.9f;
    m.sx = 1.05f;
  }
  // Both scales are part of BodyKey. Without rounding, breathing would give nearly every frame a
  // new key, and cached pictures would hardly be reused.
  m.sx = Quantize(m.sx, scaleStep);
  m.sy = Quantize(m.sy, scaleStep);
  if (look.pose == Pose::Moving) {
    if (look.facing == Facing::Left) m.lean = -8;
    if (look.facing == Facing::Right) m.lean = 8;
    m.step = Quantize(std::sin(t * 14.0f) * 0.03f * S, fine);
  }
  if (look.pose == Pose::Victory) {
    float wave = Quantize(std::sin(t * 9.0f) * 8, angleStep);
    m.armsUp = true;
    // The wave is added on one side and subtracted on the other, so raised arms move as mirror
    // images.
    m.armLeft = -35 + wave;
    m.armRight = 35 - wave;
  } else {
    // Here both arms add the same swing, so they turn the same way, as in walking, rather than
    // opening together. A dead marker has a fixed swing of 25, which gives 45 degrees on the left
    // and 5 on the right.
    float swing = look.pose == Pose::Moving ? Quantize(std::sin(t * 14.0f) * 20, angleStep) : (dead ? 25.0f : 0.0f);
    m.armLeft = 20 + swing;
    m.armRight = -20 + swing;
  }
  // The eyes close for 0.13 out of every 3.4 units of time. The shift of 1.7 keeps them open at
  // time 0; the first blink starts at 1.7.
  m.blink = std::fmod(t + 1.7f, 3.4f) < 0.13f;
  if (look.selectable) {
    m.pulse = Quantize(0.5f + 0.5f * std::sin(t * 6.0f), fine / std::max(0.04f * S, 1e-3f));
    // The bob runs from 0 to 0.08 S and is used twice: in full by the pointer, and by half in the
    // lift below, which therefore ranges from about 0.14 S to 0.18 S. A running hop keeps its own
    // arc instead.
    m.bob = std::fabs(std::sin(t * 5.0f)) * 0.08f * S;
    // A marker that may be chosen stands lifted and bobs, so it reads as "pick me" on every board.
    if (look.hop < 0) m.lift = std::max(m.lift, Quantize(0.14f * S + 0.5f * m.bob, fine * 5.0f));
  }
  // Computed last because it needs the final lift. A height of 0.6 S or more counts as fully in
  // the air; a selectable marker resting at 0.14 S already gets about 0.23.
  m.air = Quantize(std::clamp(m.lift / (0.6f * S), 0.0f, 1.0f), fine / std::max(0.12f * S, 1e-3f));
  return m;
}

// Everything that moves with the character: feet, arms, body, face, accessories, number.
void DrawBody(Painter& p, float S, const MarkerLook& look, const Motion& m) {
  bool dead = look.pose == Pose::Dead;
  Color base = dead ? Lighter(Greyed(look.body, 0.85f), 0.15f) : look.body;
  Color edge = Darker(base, 0.38f);
  // The lower limit keeps the outline visible on small markers: below S = 40 the width stays at
  // 1.2.
  float edgeW = std::max(0.03f * S, 1.2f);
  // Scale and lean act around the origin at the feet, so a squashed or leaning marker stays
  // planted on its spot.
  p.PushTransform(Transform2D::Rotate(m.lean) * Transform2D::Scale({m.sx, m.sy}));

  // Feet.
  for (int side = -1; side <= 1; side += 2) {
    // The feet get opposite signs, so one rises while the other sinks.
    Vec2 f{side * 0.17f * S, -0.05f * S + (side < 0 ? m.step : -m.step)};
    p.FillEllipse(f, {0.12f * S, 0.065f * S}, Darker(base, 0.25f));
  }

  // Arms (behind the body at the sides; raised for a victory).
  Color arm = Lighter(base, 0.05f);
  if (m.armsUp) {
    Limb(p, {-0.41f * S, -0.66f * S}, {0.065f * S, 0.12f * S}, m.armLeft, arm, edge, edgeW);
    Limb(p, {0.41f * S, -0.66f * S}, {0.065f * S, 0.12f * S}, m.armRight, arm, edge, edgeW);
  } else {
    Limb(p, {-0.41f * S, -0.33f * S}, {0.07f * S, 0.11f * S}, m.armLeft, arm, edge, edgeW);
    Limb(p, {0.41f * S, -0.33f * S}, {0.07f * S, 0.11f * S}, m.armRight, arm, edge, edgeW);
  }

  // Body.
  Vec2 bc{0, -0.44f * S};
  // The number of segments follows the body's radius after the current scaling, held between 24
  // and 72, so that large markers stay smooth and small ones stay cheap.
  int seg = std::clamp(CurveSegments(0.42f * S * p.transform().UniformScale(), 360), 24, 72);
  auto body = BodyPath(bc, 0.41f * S, 0.4f * S, seg);
  p.FillPolygonGradient(body, Lighter(base, 0.32f), Darker(base, 0.08f));
  p.StrokePolyline(body, edgeW, edge, true);
  p.FillEllipse({0, -0.25f * S}, {0.24f * S, 0.14f * S}, Faded(Lighter(base, 0.6f), 0.75f));
  p.PushTransform(Transform2D::Translate({-0.17f * S, -0.67f * S}) * Transform2D::Rotate(-30));
  p.FillEllipse({0, 0}, {0.09f * S, 0.05f * S}, Color{1, 1, 1, 0.55f});
  p.PopTransform();

  // Neck wear comes before the emblem, so a scarf's tail or a medal cannot hide the shape that
  // identifies the seat.
  DrawNeckWear(p, S, look.wear, base);
  if (look.emblem != SeatEmblem::None) {
    // The seat's shape on the belly: white with a dark edge, large enough on the smallest board.
    DrawEmblem(p, look.emblem, {0, -0.2f * S}, 0.13f * S, Color{1, 1, 1, 0.92f}, Darker(base, 0.45f));
  }

  // Face.
  if (!dead) {
    p.FillEllipse({-0.26f * S, -0.41f * S}, {0.065f * S, 0.038f * S}, kCheek);
    p.FillEllipse({0.26f * S, -0.41f * S}, {0.065f * S, 0.038f * S}, kCheek);
  }
  // The order matters from here on: glasses and masks must cover the eyes, and hats come after
  // them to lie over the top of the head.
  DrawEyes(p, S, look, m.blink);
  DrawMouth(p, S, look);
  DrawFaceWear(p, S, look.wear);
  DrawHeadWear(p, S, look.wear);

  if (dead) {
    // A little halo: this one is out of the match.
    p.StrokeEllipse({0, -0.98f * S}, {0.19f * S, 0.055f * S}, 0.035f * S, Color{1.0f, 0.82f, 0.25f, 0.9f});
  }
  // Zero or a negative number means no badge. The badge lies inside the body's transform, so it
  // leans and squashes with the marker.
  if (look.number > 0) {
    Vec2 b{0.3f * S, -0.12f * S};
    p.FillEllipse(b, {0.11f * S, 0.11f * S}, Color::White());
    p.StrokeEllipse(b, {0.11f * S, 0.11f * S}, 0.02f * S, edge);
    TextStyle ts;
    ts.size = 0.16f * S;
    ts.bold = true;
    ts.color = kFaceInk;
    p.DrawText(std::to_string(look.number), Rect::Centered(b, {0.22f * S, 0.22f * S}), ts);
  }
  p.PopTransform();
}

// Must contain everything DrawBody and its helpers read; a value left out would let a cached
// picture with the old look be shown. Lift, air, pulse, bob and the raw time are absent on
// purpose, since they only affect things drawn outside the body picture. Whoever adds a field to
// the look or to Motion that changes the body has to add it here as well.
std::uint64_t BodyKey(float S, const MarkerLook& look, const Motion& m) {
  const Accessories& w = look.wear;
  return PictureKey("marker body")
      .Add(S)
      .Add(look.body)
      .Add(static_cast<int>(look.pose))
      .Add(static_cast<int>(look.facing))
      .Add(look.number)
      .Add(static_cast<int>(look.emblem))
      .Add(m.lean)
      .Add(m.sx)
      .Add(m.sy)
      .Add(m.step)
      .Add(m.armLeft)
      .Add(m.armRight)
      .Add(m.armsUp)
      .Add(m.blink)
      .Add(static_cast<int>(w.head))
      .Add(w.headColor)
      .Add(static_cast<int>(w.face))
      .Add(w.faceColor)
      .Add(static_cast<int>(w.neck))
      .Add(w.neckColor)
      .value();
}

}  // namespace

// `feet` is the point on the ground, and S the marker's size. The motion is computed once, then
// the layers are drawn from back to front: ring and shadow on the ground, the lifted body, the
// victory stars and the pointer. Ring, shadow, body and pointer are separate pictures with their
// own keys, so a change in one does not force the others to be painted again.
void DrawMarker(Painter& p, Vec2 feet, float S, const MarkerLook& look) {
  bool dead = look.pose == Pose::Dead;
  Motion m = ComputeMotion(S, look, PixelStep(p, 0.2f));

  p.PushTransform(Transform2D::Translate(feet));

  // Ground: selection ring and shadow.
  if (look.selectable) {
    float grow = 1 + 0.14f * m.pulse;
    Vec2 radii{0.56f * S * grow, 0.21f * S * grow};
    // The bounds depend on S alone and leave room for the ring at full pulse. Its width is then
    // 1.12 S * 1.14, about 1.28 S, against 1.34 S + 8 here.
    Rect bounds = Rect::Centered({0, 0}, {0.56f * S * 2.4f + 8, 0.21f * S * 2.4f + 8});
    p.DrawPicture(PictureKey("marker ring").Add(S).Add(m.pulse).value(), bounds, [&](Painter& q) {
      q.FillEllipse({0, 0}, radii, Color{1, 0.93f, 0.3f, 0.45f + 0.3f * m.pulse});
      q.StrokeEllipse({0, 0}, radii, std::max(2.0f, 0.06f * S), Color{1, 1, 1, 0.95f});
    });
  }
  {
    // The shadow shrinks and fades with height: at air = 1 its radii are 65 percent and a living
    // marker's alpha is 0.168. The alpha goes into the key because it also depends on whether the
    // marker is dead, which `air` does not tell.
    float k = 1 - 0.35f * m.air;
    Color shade{0.05f, 0.05f, 0.15f, dead ? 0.15f : 0.28f * (1 - 0.4f * m.air)};
    Rect bounds = Rect::Centered({0, 0}, {0.34f * S * 2 + 4, 0.1f * S * 2 + 4});
    p.DrawPicture(PictureKey("marker shadow").Add(S).Add(m.air).Add(shade.a).value(), bounds,
                  [&](Painter& q) { q.FillEllipse({0, 0}, {0.34f * S * k, 0.1f * S * k}, shade); });
  }

  // Only what follows is raised; ring and shadow are already drawn and stay on the ground, which
  // makes the lift readable as height.
  p.PushTransform(Transform2D::Translate({0, -m.lift}));
  // The character as one picture (it extends past its size: raised arms, hats, halo, squash).
  Rect bodyBounds{-0.8f * S, -1.35f * S, 1.6f * S, 1.6f * S};
  p.DrawPicture(BodyKey(S, look, m), bodyBounds, [&](Painter& q) { DrawBody(q, S, look, m); });
  if (look.pose == Pose::Victory) {
    // The stars orbit with the raw time, which is not in BodyKey, so they have to stay outside the
    // body picture. Repeating the lean and scale keeps them in step with the body.
    p.PushTransform(Transform2D::Rotate(m.lean) * Transform2D::Scale({m.sx, m.sy}));
    for (int i = 0; i < 3; ++i) {
      // The three stars are 120 degrees apart and move 90 degrees per unit of time around a point
      // 0.5 S above the feet.
      float a = look.time * 90.0f + 120.0f * static_cast<float>(i);
      Vec2 q = Vec2{0, -0.5f * S} + Rotated({0, -0.62f * S}, a);
      DrawStar(p, q, 0.08f * S, palette::kGold, Darker(palette::kGold, 0.3f));
    }
    p.PopTransform();
  }
  p.PopTransform();

  if (look.selectable) {
    // A bouncing pointer above the head, never smaller than a fingertip's mark. Whole pixels: its
    // flat top edge would otherwise blur differently from frame to frame.
    const float px = PixelStep(p, 1.0f);
    const float k = Quantize(std::max(0.3f * S, 24.0f), px);
    // The tip follows both the lift and the full bob, so it keeps clear of the head while the
    // marker rises. Rounding the position goes together with rounding k: either one alone would
    // still leave the top edge between pixels.
    Vec2 tip{0, Quantize(-1.08f * S - m.lift - m.bob, px)};
    p.PushTransform(Transform2D::Translate(tip));
    // Whole-number bounds with a margin for the stroke. For k = 24, left is 16 + 2 = 18 and top is
    // 26 + 2 = 28, while the arrow itself needs 14.4 and 24.
    const float left = std::floor(0.7f * k) + 2, top = std::floor(1.1f * k) + 2;
    Rect bounds{-left, -top, 2 * left, top + std::floor(0.1f * k) + 2};
    p.DrawPicture(PictureKey("marker pointer").Add(k).value(), bounds, [&](Painter& q) {
      std::vector<Vec2> arrow = {{0, 0}, {-0.6f * k, -k}, {0.6f * k, -k}};
      q.FillPolygon(arrow, Rgb(0xFFE066));
      // A stroke lies half on each side of its line, so a width that is a multiple of two pixels
      // puts whole pixels on both sides. At k = 24 and px = 1 the width is 2.
      q.StrokePolyline(arrow, std::max(2.0f * px, Quantize(0.08f * k, 2.0f * px)), Darker(Rgb(0xFFB800), 0.25f), true);
    });
    p.PopTransform();
  }
  p.PopTransform();
}

}  // namespace ui::art
