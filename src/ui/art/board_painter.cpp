// The board picture: plate, home bases, track, home columns and goal.
#include <algorithm>
#include <cmath>

#include "ui/art/art.h"
#include "ui/shape_path.h"

namespace ui::art {

namespace {

// An arrow pointing along +y in a unit box around the origin (shaft + head as two convex parts).
void DrawArrowMark(Painter& p, float size, Color c) {
  // The shaft ends at 0.02 * s, slightly past the head's base at 0, so the two parts overlap
  // without a seam.
  float s = size;
  std::vector<Vec2> head = {{-0.32f * s, 0.0f}, {0.32f * s, 0.0f}, {0.0f, 0.36f * s}};
  p.FillPolygon(head, c);
  p.FillRoundRect({-0.11f * s, -0.34f * s, 0.22f * s, 0.36f * s}, 0.05f * s, c);
}

void DrawCell(Painter& p, const BoardDesc& board, const BoardCell& cell) {
  // Home spots are drawn by DrawHomeBase and the goal by DrawGoal; both kinds leave before any
  // transform is pushed.
  if (cell.kind == CellKind::Home || cell.kind == CellKind::Goal) return;
  const BoardAreaStyle& st = board.areas[static_cast<size_t>(cell.area)].style;
  float s = board.cellSize;
  // A tile fills 90% of its cell: at a cell size of 50 it is 45 wide, which leaves 5 between
  // neighbours.
  float inner = s * 0.9f;
  // From here the cell's centre is the origin and +y points outward along its arm. The push is
  // undone at the end of the function, so the cases of the switch must break rather than return.
  p.PushTransform(Transform2D::Translate(cell.pos) * Transform2D::Rotate(cell.angle));
  Rect r = Rect::Centered({0, 0}, {inner, inner});
  float radius = s * 0.18f;
  // A faint drop under each cell makes the track read as tiles.
  p.FillRoundRect(r.Offset({0, s * 0.05f}), radius, Color{0.45f, 0.35f, 0.2f, 0.16f});
  switch (cell.kind) {
    case CellKind::Normal:
      p.FillRoundRectGradient(r, radius, Color::White(), Rgb(0xF3F4F8));
      break;
    case CellKind::Star:
      p.FillRoundRectGradient(r, radius, Color::White(), Rgb(0xF3F4F8));
      DrawStar(p, {0, 0}, s * 0.33f, palette::kStar, Darker(palette::kStar, 0.25f));
      break;
    case CellKind::Start: {
      p.FillRoundRectGradient(r, radius, Lighter(st.start, 0.12f), st.start);
      // The entrance: a white ring with the travel direction (inward along the arm, towards the centre).
      p.FillEllipse({0, 0}, {s * 0.27f, s * 0.27f}, Color{1, 1, 1, 0.95f});
      p.PushTransform(Transform2D::Rotate(180));
      DrawArrowMark(p, s * 0.42f, st.start);
      p.PopTransform();
      break;
    }
    case CellKind::Arrow:
      p.FillRoundRectGradient(r, radius, Color::White(), Rgb(0xF3F4F8));
      p.PushTransform(Transform2D::Rotate(180));  // points into the home column
      DrawArrowMark(p, s * 0.7f, st.arrow);
      p.PopTransform();
      break;
    case CellKind::Color:
      p.FillRoundRectGradient(r, radius, Lighter(st.column, 0.1f), st.column);
      p.FillRoundRect({r.x + inner * 0.18f, r.y + inner * 0.12f, inner * 0.64f, inner * 0.16f}, inner * 0.08f,
                      Color{1, 1, 1, 0.35f});
      break;
    default:
      break;
  }
  // Start and column cells get an edge in the area's own colour, the others a neutral one. Below a
  // cell size of about 33 the width stays at 1.
  p.StrokeRoundRect(r, radius, std::max(1.0f, s * 0.03f), cell.kind == CellKind::Color || cell.kind == CellKind::Start
                                                               ? Darker(st.start, 0.15f)
                                                               : palette::kCellEdge);
  p.PopTransform();
}

void DrawHomeBase(Painter& p, const BoardDesc& board, int areaIndex, bool highlight) {
  const BoardArea& area = board.areas[static_cast<size_t>(areaIndex)];
  const BoardAreaStyle& st = area.style;
  float s = board.cellSize;
  float scale = p.transform().UniformScale();
  auto outer = RoundPolygonPath(area.homeBase, s * 0.7f, scale);
  // The highlight goes under the field: the fill that follows covers the part of the stroke inside
  // the outline, and the rest shows as a rim.
  if (highlight) {
    p.StrokePolyline(outer, s * 0.22f, Faded(Lighter(st.homePanel, 0.3f), 0.8f), true);
  }
  p.FillPolygonGradient(outer, Lighter(st.homePanel, 0.12f), Darker(st.homePanel, 0.08f));
  // Inner field: the base shrunk towards its centre.
  std::vector<Vec2> innerCorners;
  // Scaling each corner about homeCenter keeps the field's shape, so homeCenter has to be the
  // middle of homeBase for an even border.
  for (const auto& c : area.homeBase) innerCorners.push_back(area.homeCenter + (c - area.homeCenter) * 0.72f);
  auto inner = RoundPolygonPath(innerCorners, s * 0.55f, scale);
  p.FillPolygon(inner, st.homeInner);
  p.StrokePolyline(inner, std::max(1.0f, s * 0.04f), Faded(Darker(st.homePanel, 0.1f), 0.35f), true);
  // The seat's shape between the home spots.
  DrawEmblem(p, static_cast<SeatEmblem>(area.emblem), area.homeCenter, s * 0.62f, Faded(st.homePanel, 0.55f),
             Faded(Darker(st.homePanel, 0.25f), 0.8f));
  // Drawn after the emblem, so a spot wins where they overlap. Each spot is layered as shadow,
  // white disc, coloured ring and faint inner tint; its diameter equals one cell.
  for (const BoardCell* spot : board.HomeSpots(areaIndex)) {
    p.FillEllipse(spot->pos + Vec2{0, s * 0.06f}, {s * 0.5f, s * 0.5f}, Color{0, 0, 0, 0.12f});
    p.FillEllipse(spot->pos, {s * 0.5f, s * 0.5f}, Color::White());
    p.StrokeEllipse(spot->pos, {s * 0.5f, s * 0.5f}, s * 0.08f, st.homePanel);
    p.FillEllipse(spot->pos, {s * 0.3f, s * 0.3f}, Faded(st.homePanel, 0.18f));
  }
}

void DrawGoal(Painter& p, const BoardDesc& board) {
  float s = board.cellSize;
  int n = board.areaCount;
  // The same polygon formula as in MakeBoardLayout, scaled to board units, so each triangle's
  // outer side meets the inner end of its arm. With four areas and a cell size of 50 the side lies
  // 75 from the centre and is 150 long.
  float apothem = 1.5f / std::tan(kPi / static_cast<float>(n)) * s;
  for (int k = 0; k < n; ++k) {
    const BoardArea& a = board.areas[static_cast<size_t>(k)];
    float angle = a.armAngle;
    Vec2 dir = Rotated({0, 1}, angle), lat = Rotated({1, 0}, angle);
    Vec2 c = board.center;
    std::vector<Vec2> tri = {c, c + dir * apothem - lat * (1.5f * s), c + dir * apothem + lat * (1.5f * s)};
    p.FillPolygonGradient(tri, Lighter(a.style.goal, 0.2f), a.style.goal);
    p.StrokePolyline(tri, std::max(1.0f, s * 0.04f), Color{1, 1, 1, 0.7f}, true);
  }
  // The finish: a white disc with a golden star.
  p.FillEllipse(board.center + Vec2{0, s * 0.05f}, {s * 0.62f, s * 0.62f}, Color{0, 0, 0, 0.15f});
  p.FillEllipse(board.center, {s * 0.6f, s * 0.6f}, Color::White());
  DrawStar(p, board.center, s * 0.45f, palette::kGold, Darker(palette::kGold, 0.3f));
}

}  // namespace

void DrawBoardBase(Painter& p, const BoardDesc& board) {
  if (board.areas.empty()) return;
  float s = board.cellSize;
  auto plate = RoundPolygonPath(board.plate, s * 0.9f, p.transform().UniformScale());
  std::vector<Vec2> shadow;
  // The shadow is the plate's own outline moved down by 0.28 of a cell, 14 at a cell size of 50.
  // It must be filled before the plate, which then hides all but its lower rim.
  for (const auto& q : plate) shadow.push_back(q + Vec2{0, s * 0.28f});
  p.FillPolygon(shadow, Color{0.05f, 0.02f, 0.2f, 0.28f});
  p.FillPolygon(plate, palette::kBoardEdge);
}

// Expects DrawBoardBase to have run first, as the plate's edge colour shows around the face. A
// highlightArea that matches no area, such as -1, highlights none.
void DrawBoardFace(Painter& p, const BoardDesc& board, int highlightArea) {
  if (board.areas.empty()) return;
  float s = board.cellSize;
  std::vector<Vec2> face;
  Vec2 c = board.center;
  // Pulls each corner 0.16 of a cell towards the centre, which leaves the rim of the plate
  // visible.
  for (const auto& q : board.plate) face.push_back(q + (c - q).Normalized() * (s * 0.16f));
  p.FillPolygonGradient(RoundPolygonPath(face, s * 0.8f, p.transform().UniformScale()), Rgb(0xFFFCF5),
                        palette::kBoardPlate);
  for (int k = 0; k < board.areaCount && k < static_cast<int>(board.areas.size()); ++k) {
    DrawHomeBase(p, board, k, k == highlightArea);
  }
  // Track cells go over the home bases, and the goal goes last over the inner ends of the arms.
  for (const auto& cell : board.cells) DrawCell(p, board, cell);
  DrawGoal(p, board);
}

void DrawBoard(Painter& p, const BoardDesc& board, int highlightArea) {
  DrawBoardBase(p, board);
  DrawBoardFace(p, board, highlightArea);
}

}  // namespace ui::art
