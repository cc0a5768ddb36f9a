/*
 * Computes where the cells, home bases and plate of the board lie, and how a marker steps from
 * cell to cell. MakeBoardLayout works in units of one cell around (0, 0): it lays out arms and
 * bases, derives facings from NextCell and Find, wraps a plate around them and scales everything
 * into the given rectangle last. The facing pass needs the cells of all areas in place, because
 * cell 13 leads into the next area.
 */
#include "ui/art/board_layout.h"

#include <algorithm>
#include <cmath>

#include "ui/art/palette.h"

namespace ui::art {

namespace {

constexpr int kArmLength = 6;    // cells from the centre polygon outward
constexpr float kHalfArm = 1.5f; // half the arm's width in cells

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Monotone chain: one pass over the sorted points builds one side, a second pass backwards builds
// the other. A point is dropped when the turn at it is zero or negative, which removes collinear
// points. Fewer than three points come back just sorted.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<Vec2> hull(2 * pts.size());
  size_t k = 0;
  for (const auto& p : pts) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Starts at the second-last point, since the last one already ends the first chain; t keeps this
  // pass from popping that chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The backward pass ends on the starting point again, so the last entry is a duplicate.
  hull.resize(k - 1);
  return hull;
}

Facing FacingOf(Vec2 dir) {
  // y grows downwards; a tie between the axes goes to Up or Down.
  if (std::fabs(dir.x) > std::fabs(dir.y)) return dir.x < 0 ? Facing::Left : Facing::Right;
  return dir.y < 0 ? Facing::Up : Facing::Down;
}

struct Frame {
  Vec2 dir;      // outward along the arm
  Vec2 lateral;  // across the arm
  float angle;
  Vec2 At(float x, float r) const { return lateral * x + dir * r; }
};

}  // namespace

BoardAreaStyle BoardAreaStyle::FromBase(Color base) {
  AreaShades s = ShadesOf(base);
  return {s.base, s.pale, s.base, s.base, s.light, s.base};
}

// The pointer leads into cells, so it holds only until that vector is changed.
const BoardCell* BoardDesc::Find(int area, int index) const {
  for (const auto& c : cells) {
    if (c.area == area && c.index == index) return &c;
  }
  return nullptr;
}

std::vector<const BoardCell*> BoardDesc::HomeSpots(int area) const {
  std::vector<const BoardCell*> out;
  for (const auto& c : cells) {
    if (c.area == area && c.kind == CellKind::Home) out.push_back(&c);
  }
  return out;
}

Rect BoardDesc::Bounds() const {
  if (plate.empty()) return {center.x, center.y, 0, 0};
  float l = plate[0].x, t = plate[0].y, r = l, b = t;
  for (const auto& p : plate) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

CellRef NextCell(int areaCount, CellRef cell, int moverArea) {
  if (areaCount <= 0) return {cell.area, -1};
  if (cell.index == 0) return {cell.area, 9};
  // A moverArea that matches no area, such as -1, skips this turn and goes on from 7 to 8.
  if (cell.index == 7 && cell.area == moverArea) return {cell.area, 14};
  // The last area wraps to the first: with four areas, cell 13 of area 3 leads to cell 1 of area
  // 0.
  if (cell.index == 13) return {(cell.area + 1) % areaCount, 1};
  if (cell.index >= 19) return {cell.area, -1};
  return {cell.area, cell.index + 1};
}

BoardDesc MakeBoardLayout(int seats, const Rect& fit, const std::vector<Color>& colors) {
  int n = std::clamp(seats, 4, 6);
  // Distance from the centre to a side of an n-sided polygon whose sides are 3 cells long, so
  // neighbouring arms meet at their inner corners: 1.5 for four seats, about 2.6 for six.
  float apothem = kHalfArm / std::tan(kPi / static_cast<float>(n));
  std::vector<Frame> frames;
  for (int k = 0; k < n; ++k) {
    float angle = 360.0f * static_cast<float>(k) / static_cast<float>(n);
    frames.push_back({Rotated({0, 1}, angle), Rotated({1, 0}, angle), angle});
  }

  BoardDesc d;
  d.areaCount = n;
  // Cells and areas in cell units around (0, 0) first; scaled into `fit` at the end.
  std::vector<Vec2> hullPts;
  for (int k = 0; k < n; ++k) {
    const Frame& f = frames[static_cast<size_t>(k)];
    const Frame& next = frames[static_cast<size_t>((k + 1) % n)];
    auto ring = [&](int j) { return apothem + 0.5f + static_cast<float>(j); };
    auto add = [&](Vec2 pos, CellKind kind, int index) {
      d.cells.push_back({pos, kind, k, index, Facing::Down, f.angle});
    };
    for (int j = 0; j < kArmLength; ++j) {
      int index = 1 + j;
      add(f.At(1, ring(j)), index == 4 ? CellKind::Star : CellKind::Normal, index);
    }
    add(f.At(0, ring(kArmLength - 1)), CellKind::Arrow, 7);
    for (int j = kArmLength - 1; j >= 0; --j) {
      int index = 8 + (kArmLength - 1 - j);
      add(f.At(-1, ring(j)), index == 9 ? CellKind::Start : CellKind::Normal, index);
    }
    // Starts one step inside the tip, which cell 7 occupies: j = 4 gives index 14, j = 0 gives 18.
    for (int j = kArmLength - 2; j >= 0; --j) add(f.At(0, ring(j)), CellKind::Color, 14 + (kArmLength - 2 - j));
    add(f.At(0, apothem * 0.55f), CellKind::Goal, 19);

    // Home base between this arm and the next, beside the start cell.
    Vec2 v = f.At(-kHalfArm, apothem);
    // The classic square base on four seats; narrower wedges leave the arms room on more seats.
    float len = n == 4 ? 6.0f : n == 5 ? 5.2f : 4.6f;
    // A parallelogram along both arm directions; for area 0 of four it spans (-1.5, 1.5) to (-7.5,
    // 7.5).
    std::vector<Vec2> base = {v, v + f.dir * len, v + f.dir * len + next.dir * len, v + next.dir * len};
    Vec2 c = (base[0] + base[2]) * 0.5f;
    BoardArea area;
    // The drawn field shrinks to leave a gap beside the arms, while the plate is built from the
    // full corners.
    for (const auto& p : base) area.homeBase.push_back(c + (p - c) * 0.93f);
    area.homeCenter = c;
    area.armAngle = f.angle;
    Color baseColor = static_cast<size_t>(k) < colors.size() ? colors[static_cast<size_t>(k)] : SeatColor(k);
    area.style = BoardAreaStyle::FromBase(baseColor);
    d.areas.push_back(area);
    Vec2 b = (f.dir + next.dir).Normalized();
    Vec2 perp{-b.y, b.x};
    for (Vec2 s : {b + perp, b - perp, perp - b, b * -1.0f - perp}) {
      d.cells.push_back({c + s * (len / 6.0f) * 1.15f, CellKind::Home, k, 0, Facing::Down, f.angle});
    }
    for (const auto& p : base) hullPts.push_back(p);
    hullPts.push_back(f.At(-kHalfArm, apothem + kArmLength));
    hullPts.push_back(f.At(kHalfArm, apothem + kArmLength));
  }

  // Facings: the direction of travel on each track and column cell.
  for (auto& cell : d.cells) {
    if (cell.kind == CellKind::Home || cell.kind == CellKind::Goal) continue;
    CellRef nx = NextCell(n, {cell.area, cell.index}, cell.area);
    // Replaces the turn into the column, so the tip cell faces cell 8.
    if (cell.index == 7) nx = NextCell(n, {cell.area, 7}, -1);  // others go straight on
    if (const BoardCell* to = d.Find(nx.area, nx.index)) cell.facing = FacingOf(to->pos - cell.pos);
  }

  // The plate: hull of the arms and home bases with a margin.
  std::vector<Vec2> hull = ConvexHull(hullPts);
  Vec2 hc{0, 0};
  for (const auto& p : hull) hc = hc + p;
  hc = hc / static_cast<float>(std::max<size_t>(hull.size(), 1));
  for (auto& p : hull) p = p + (p - hc).Normalized() * 0.45f;
  d.plate = hull;

  // Scale into the fit rectangle, centring the plate's bounding box.
  Rect bounds = d.Bounds();
  // The smaller ratio keeps both sides inside: bounds of 16 x 15 in a fit of 800 x 600 give
  // min(50, 40) = 40.
  float scale = std::min(fit.w / std::max(bounds.w, 1e-3f), fit.h / std::max(bounds.h, 1e-3f));
  Vec2 offset = fit.Center() - bounds.Center() * scale;
  auto map = [&](Vec2 p) { return offset + p * scale; };
  for (auto& c : d.cells) c.pos = map(c.pos);
  for (auto& a : d.areas) {
    for (auto& p : a.homeBase) p = map(p);
    a.homeCenter = map(a.homeCenter);
  }
  for (auto& p : d.plate) p = map(p);
  d.center = map({0, 0});
  // A cell is one unit wide before scaling, so the scale is its side.
  d.cellSize = scale;
  return d;
}

}  // namespace ui::art
