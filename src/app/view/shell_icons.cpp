/*
 * Draws the shell's button icons as vector shapes and registers each drawing function under its
 * sprite name. An icon function gets a painter, a target rectangle and one tint, and places its
 * parts as fractions of that rectangle, so the icon scales with it. Second shades come from fading
 * or darkening the tint. Later shapes cover earlier ones, so the order of the draw calls matters.
 * Y grows downward, and a sector from 0 to 180 degrees is the lower half of a disc.
 */
#include "app/view/shell_icons.h"

#include <array>
#include <cmath>

#include "ui/art/art.h"
#include "ui/sprite_library.h"

namespace {

using ui::Painter;
using ui::Rect;

constexpr float kPi = 3.14159265f;

// A head and shoulders centred at `c` of height `h`.
void Person(Painter& p, Vec2 c, float h, Color tint) {
  // With h = 100 the head spans 42 to 2 above the centre and the shoulders, an upper half disc, 6
  // to 42 below it, which leaves a gap of 8 between them.
  p.FillEllipse({c.x, c.y - h * 0.22f}, {h * 0.2f, h * 0.2f}, tint);
  p.FillSector({c.x, c.y + h * 0.42f}, 0.0f, h * 0.36f, 180.0f, 360.0f, tint);
}

void Friends(Painter& p, const Rect& r, Color tint) {
  const float h = r.h * 0.8f;
  Person(p, {r.Center().x + r.w * 0.16f, r.Center().y}, h * 0.85f, ui::Faded(tint, 0.75f));
  Person(p, {r.Center().x - r.w * 0.1f, r.Center().y + r.h * 0.04f}, h, tint);
}

void Profile(Painter& p, const Rect& r, Color tint) { Person(p, r.Center(), r.h * 0.85f, tint); }

// The side figures go first, so the larger middle one covers their inner edges.
void People(Painter& p, const Rect& r, Color tint) {
  const float h = r.h * 0.62f;
  Person(p, {r.Center().x - r.w * 0.28f, r.Center().y + r.h * 0.06f}, h, ui::Faded(tint, 0.8f));
  Person(p, {r.Center().x + r.w * 0.28f, r.Center().y + r.h * 0.06f}, h, ui::Faded(tint, 0.8f));
  Person(p, {r.Center().x, r.Center().y}, h * 1.15f, tint);
}

void Shop(Painter& p, const Rect& r, Color tint) {
  // A shopping bag with a handle.
  const Rect bag{r.x + r.w * 0.2f, r.y + r.h * 0.38f, r.w * 0.6f, r.h * 0.5f};
  p.FillRoundRect(bag, r.w * 0.06f, tint);
  // A full ellipse centred on the bag's top edge: its lower half falls on the bag in the same
  // tint, so the upper half reads as the handle.
  p.StrokeEllipse({r.Center().x, r.y + r.h * 0.38f}, {r.w * 0.16f, r.h * 0.18f}, r.w * 0.06f, tint);
}

void Bag(Painter& p, const Rect& r, Color tint) {
  // A chest: body, lid and clasp.
  const Rect body{r.x + r.w * 0.14f, r.y + r.h * 0.42f, r.w * 0.72f, r.h * 0.42f};
  const Rect lid{r.x + r.w * 0.14f, r.y + r.h * 0.2f, r.w * 0.72f, r.h * 0.2f};
  p.FillRoundRect(body, r.w * 0.06f, tint);
  p.FillRoundRect(lid, r.w * 0.08f, ui::Faded(tint, 0.8f));
  // The clasp runs from 0.34 to 0.5 of the height, bridging the gap between the lid's end at 0.4
  // and the body's start at 0.42.
  p.FillRoundRect({r.Center().x - r.w * 0.07f, r.y + r.h * 0.34f, r.w * 0.14f, r.h * 0.16f}, r.w * 0.03f,
                  ui::Darker(tint, 0.35f));
}

void Store(Painter& p, const Rect& r, Color tint) {
  // A shop front with a scalloped awning.
  p.FillRect({r.x + r.w * 0.18f, r.y + r.h * 0.45f, r.w * 0.64f, r.h * 0.4f}, ui::Faded(tint, 0.85f));
  // Four scallops of width 0.18 fill the awning's 0.72 exactly; the first is centred at 0.14 +
  // 0.09 = 0.23 of the width, the last at 0.77.
  for (int i = 0; i < 4; ++i) {
    const float x = r.x + r.w * (0.14f + 0.18f * static_cast<float>(i)) + r.w * 0.09f;
    p.FillSector({x, r.y + r.h * 0.36f}, 0.0f, r.w * 0.09f, 0.0f, 180.0f, tint);
  }
  p.FillRect({r.x + r.w * 0.14f, r.y + r.h * 0.2f, r.w * 0.72f, r.h * 0.16f}, tint);
  p.FillRoundRect({r.Center().x - r.w * 0.08f, r.y + r.h * 0.6f, r.w * 0.16f, r.h * 0.25f}, r.w * 0.03f,
                  ui::Darker(tint, 0.4f));
}

void Spin(Painter& p, const Rect& r, Color tint) {
  const Vec2 c = r.Center();
  const float radius = std::min(r.w, r.h) * 0.4f;
  // Eight slices of 45 degrees close the circle, and the even count keeps the shades alternating
  // where the last meets the first.
  for (int i = 0; i < 8; ++i) {
    const float from = static_cast<float>(i) * 45.0f;
    p.FillSector(c, 0.0f, radius, from, from + 45.0f, i % 2 == 0 ? tint : ui::Faded(tint, 0.55f));
  }
  p.FillEllipse(c, {radius * 0.22f, radius * 0.22f}, ui::Darker(tint, 0.3f));
  // In a square icon the wheel's top is at 0.1 of the height and this tip at 0.2, so the pointer
  // must be drawn after the slices to stay visible.
  const std::array<Vec2, 3> pointer{Vec2{c.x - radius * 0.18f, r.y + r.h * 0.04f},
                                    Vec2{c.x + radius * 0.18f, r.y + r.h * 0.04f},
                                    Vec2{c.x, r.y + r.h * 0.2f}};
  p.FillPolygon(pointer, ui::Darker(tint, 0.3f));
}

void Video(Painter& p, const Rect& r, Color tint) {
  p.FillRoundRect({r.x + r.w * 0.12f, r.y + r.h * 0.22f, r.w * 0.76f, r.h * 0.56f}, r.w * 0.1f, tint);
  const Vec2 c = r.Center();
  const std::array<Vec2, 3> play{Vec2{c.x - r.w * 0.1f, c.y - r.h * 0.14f}, Vec2{c.x + r.w * 0.14f, c.y},
                                 Vec2{c.x - r.w * 0.1f, c.y + r.h * 0.14f}};
  p.FillPolygon(play, ui::Darker(tint, 0.45f));
}

void Trophy(Painter& p, const Rect& r, Color tint) {
  const Vec2 c = r.Center();
  p.FillSector({c.x, r.y + r.h * 0.22f}, 0.0f, r.w * 0.28f, 0.0f, 180.0f, tint);
  // The rim covers the flat top of the bowl, which lies at 0.22, within the rim's 0.14 to 0.24.
  p.FillRect({c.x - r.w * 0.28f, r.y + r.h * 0.14f, r.w * 0.56f, r.h * 0.1f}, tint);
  p.StrokeEllipse({c.x - r.w * 0.28f, r.y + r.h * 0.3f}, {r.w * 0.1f, r.h * 0.1f}, r.w * 0.05f, tint);
  p.StrokeEllipse({c.x + r.w * 0.28f, r.y + r.h * 0.3f}, {r.w * 0.1f, r.h * 0.1f}, r.w * 0.05f, tint);
  p.FillRect({c.x - r.w * 0.05f, r.y + r.h * 0.48f, r.w * 0.1f, r.h * 0.2f}, tint);
  p.FillRoundRect({c.x - r.w * 0.22f, r.y + r.h * 0.68f, r.w * 0.44f, r.h * 0.14f}, r.w * 0.04f, tint);
}

void Rate(Painter& p, const Rect& r, Color tint) {
  ui::art::DrawStar(p, r.Center(), std::min(r.w, r.h) * 0.42f, tint, ui::Darker(tint, 0.2f));
}

void Globe(Painter& p, const Rect& r, Color tint) {
  const Vec2 c = r.Center();
  const float radius = std::min(r.w, r.h) * 0.38f;
  const float line = radius * 0.14f;
  p.StrokeEllipse(c, {radius, radius}, line, tint);
  p.StrokeEllipse(c, {radius * 0.45f, radius}, line, tint);
  const std::array<Vec2, 2> equator{Vec2{c.x - radius, c.y}, Vec2{c.x + radius, c.y}};
  p.StrokePolyline(equator, line, tint, false);
  // Half a radius away from the centre a circle reaches about 0.87 of its radius to each side, so
  // lines reaching 0.8 end within the outline.
  const std::array<Vec2, 2> north{Vec2{c.x - radius * 0.8f, c.y - radius * 0.5f},
                                  Vec2{c.x + radius * 0.8f, c.y - radius * 0.5f}};
  const std::array<Vec2, 2> south{Vec2{c.x - radius * 0.8f, c.y + radius * 0.5f},
                                  Vec2{c.x + radius * 0.8f, c.y + radius * 0.5f}};
  p.StrokePolyline(north, line, tint, false);
  p.StrokePolyline(south, line, tint, false);
}

void Page(Painter& p, const Rect& r, Color tint) {
  // A heart: the game's page on the social network.
  const Vec2 c = r.Center();
  const float s = std::min(r.w, r.h) * 0.4f;
  std::array<Vec2, 40> heart{};
  // The steps stop short of a full turn, so the first point is not repeated at the end.
  for (std::size_t i = 0; i < heart.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(heart.size()) * 2.0f * kPi;
    const float x = 16.0f * std::pow(std::sin(t), 3.0f);
    // The curve's y is 5 at t = 0, the notch, and -17 at t = pi, the lower tip, while x stays
    // within 16 either way.
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    // Scaled so that the half width is s, with y negated because the screen's y grows downward.
    // The tip lands 17/16 s + 0.1 s, about 1.16 s, below the centre; with s at 0.4 of the shorter
    // side that is 0.465 of it, still inside the rectangle.
    heart[i] = {c.x + x / 16.0f * s, c.y - y / 16.0f * s + s * 0.1f};
  }
  p.FillPolygon(heart, tint);
}

void Exit(Painter& p, const Rect& r, Color tint) {
  // A door with an arrow leaving through it.
  p.StrokeRoundRect({r.x + r.w * 0.18f, r.y + r.h * 0.16f, r.w * 0.4f, r.h * 0.68f}, r.w * 0.04f, r.w * 0.07f, tint);
  const float y = r.Center().y;
  const std::array<Vec2, 2> shaft{Vec2{r.x + r.w * 0.4f, y}, Vec2{r.x + r.w * 0.8f, y}};
  p.StrokePolyline(shaft, r.w * 0.08f, tint, false);
  // The head begins at 0.7, before the shaft's end at 0.8, so it hides the blunt end.
  const std::array<Vec2, 3> head{Vec2{r.x + r.w * 0.7f, y - r.h * 0.14f}, Vec2{r.x + r.w * 0.9f, y},
                                 Vec2{r.x + r.w * 0.7f, y + r.h * 0.14f}};
  p.FillPolygon(head, tint);
}

void Robot(Painter& p, const Rect& r, Color tint) {
  const Vec2 c = r.Center();
  const Rect head{r.x + r.w * 0.18f, r.y + r.h * 0.3f, r.w * 0.64f, r.h * 0.5f};
  p.FillRoundRect(head, r.w * 0.12f, tint);
  const Color dark = ui::Darker(tint, 0.55f);
  // Both radii use the width, so the eyes stay round in a rectangle that is not square.
  p.FillEllipse({c.x - r.w * 0.14f, r.y + r.h * 0.52f}, {r.w * 0.07f, r.w * 0.07f}, dark);
  p.FillEllipse({c.x + r.w * 0.14f, r.y + r.h * 0.52f}, {r.w * 0.07f, r.w * 0.07f}, dark);
  p.FillRoundRect({c.x - r.w * 0.14f, r.y + r.h * 0.66f, r.w * 0.28f, r.h * 0.05f}, r.w * 0.02f, dark);
  p.FillRect({c.x - r.w * 0.025f, r.y + r.h * 0.16f, r.w * 0.05f, r.h * 0.14f}, tint);
  p.FillEllipse({c.x, r.y + r.h * 0.14f}, {r.w * 0.06f, r.w * 0.06f}, tint);
}

void Rules(Painter& p, const Rect& r, Color tint) {
  // An open book.
  const Vec2 c = r.Center();
  // The left page ends at 0.48 of the width and the right one starts at 0.52; the gap between them
  // forms the spine.
  p.FillRoundRect({r.x + r.w * 0.12f, r.y + r.h * 0.24f, r.w * 0.36f, r.h * 0.54f}, r.w * 0.04f, tint);
  p.FillRoundRect({c.x + r.w * 0.02f, r.y + r.h * 0.24f, r.w * 0.36f, r.h * 0.54f}, r.w * 0.04f, tint);
  const Color line = ui::Darker(tint, 0.4f);
  for (int i = 0; i < 3; ++i) {
    const float y = r.y + r.h * (0.36f + 0.12f * static_cast<float>(i));
    const std::array<Vec2, 2> left{Vec2{r.x + r.w * 0.18f, y}, Vec2{r.x + r.w * 0.42f, y}};
    const std::array<Vec2, 2> right{Vec2{c.x + r.w * 0.08f, y}, Vec2{c.x + r.w * 0.32f, y}};
    p.StrokePolyline(left, r.w * 0.03f, line, false);
    p.StrokePolyline(right, r.w * 0.03f, line, false);
  }
}

}  // namespace

namespace ShellIcons {

void Register() {
  ui::Sprites::Register("icon_friends", Friends);
  ui::Sprites::Register("icon_profile", Profile);
  ui::Sprites::Register("icon_people", People);
  ui::Sprites::Register("icon_shop", Shop);
  ui::Sprites::Register("icon_bag", Bag);
  ui::Sprites::Register("icon_store", Store);
  ui::Sprites::Register("icon_spin", Spin);
  ui::Sprites::Register("icon_video", Video);
  ui::Sprites::Register("icon_trophy", Trophy);
  ui::Sprites::Register("icon_rate", Rate);
  ui::Sprites::Register("icon_globe", Globe);
  ui::Sprites::Register("icon_page", Page);
  ui::Sprites::Register("icon_exit", Exit);
  ui::Sprites::Register("icon_robot", Robot);
  ui::Sprites::Register("icon_rules", Rules);
}

}  // namespace ShellIcons
