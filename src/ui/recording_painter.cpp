/*
 * Each paint call becomes a PaintOp, built with the transform and alpha in force at that moment,
 * so later state changes leave recorded ops alone. Shape overrides record first and then run the
 * base Painter version, whose triangles arrive in RenderTriangles and are only counted. Images and
 * text end at the record. The op list and the triangle count grow together until Clear resets
 * both.
 */
#include "ui/recording_painter.h"

#include <algorithm>

namespace ui {

void RecordingPainter::Record(PaintOp::Kind kind, std::string name, const Rect& local, Color c, float textSize) {
  // The current clip plays no part here, so an op's bounds may reach outside it. Under a uniform
  // scale of 2, a text size of 28 is stored as 56; shapes and images keep 0.
  m_ops.push_back({kind, std::move(name), transform().MapRectBounds(local), Apply(c),
                   textSize * transform().UniformScale()});
}

Rect RecordingPainter::BoundsOf(std::span<const Vec2> pts) const {
  if (pts.empty()) return {};
  // Seeding from the first point, not from zero, keeps the origin out of the box: (10,10) and
  // (30,20) give x 10, y 10, w 20, h 10. An empty span has no first point, hence the early return.
  float l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
  for (const auto& p : pts) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

void RecordingPainter::FillRoundRect(const Rect& r, float radius, Color c) {
  Record(PaintOp::Kind::Shape, "FillRoundRect", r, c);
  Painter::FillRoundRect(r, radius, c);
}
void RecordingPainter::FillRoundRectGradient(const Rect& r, float radius, Color top, Color bottom) {
  // Only the top colour of a gradient is kept, so two gradients that differ at the bottom record
  // the same op.
  Record(PaintOp::Kind::Shape, "FillRoundRectGradient", r, top);
  Painter::FillRoundRectGradient(r, radius, top, bottom);
}
void RecordingPainter::StrokeRoundRect(const Rect& r, float radius, float width, Color c) {
  // The stroke width is not recorded, and the bounds are those of the rectangle passed in.
  Record(PaintOp::Kind::Shape, "StrokeRoundRect", r, c);
  Painter::StrokeRoundRect(r, radius, width, c);
}
void RecordingPainter::FillEllipse(Vec2 center, Vec2 radii, Color c) {
  // Radii are half extents, so they are doubled: radii (10,5) record a box 20 wide and 10 high.
  Record(PaintOp::Kind::Shape, "FillEllipse", Rect::Centered(center, radii * 2), c);
  Painter::FillEllipse(center, radii, c);
}
void RecordingPainter::FillEllipseGradient(Vec2 center, Vec2 radii, Color top, Color bottom) {
  Record(PaintOp::Kind::Shape, "FillEllipseGradient", Rect::Centered(center, radii * 2), top);
  Painter::FillEllipseGradient(center, radii, top, bottom);
}
void RecordingPainter::StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c) {
  Record(PaintOp::Kind::Shape, "StrokeEllipse", Rect::Centered(center, radii * 2), c);
  Painter::StrokeEllipse(center, radii, width, c);
}
void RecordingPainter::FillPolygon(std::span<const Vec2> pts, Color c) {
  Record(PaintOp::Kind::Shape, "FillPolygon", BoundsOf(pts), c);
  Painter::FillPolygon(pts, c);
}
void RecordingPainter::FillPolygonGradient(std::span<const Vec2> pts, Color top, Color bottom) {
  Record(PaintOp::Kind::Shape, "FillPolygonGradient", BoundsOf(pts), top);
  Painter::FillPolygonGradient(pts, top, bottom);
}
void RecordingPainter::StrokePolyline(std::span<const Vec2> pts, float width, Color c, bool closed) {
  Record(PaintOp::Kind::Shape, "StrokePolyline", BoundsOf(pts), c);
  Painter::StrokePolyline(pts, width, c, closed);
}

void RecordingPainter::DrawImage(std::string_view imageId, const Rect& dst, Color tint) {
  Record(PaintOp::Kind::Image, std::string(imageId), dst, tint);
}

void RecordingPainter::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
  // The bounds are the layout box, not the extent of the glyphs; alignment, shadow and outline are
  // not recorded.
  Record(PaintOp::Kind::Text, std::string(utf8), box, style.color, style.size);
}

Vec2 RecordingPainter::MeasureText(std::string_view utf8, float size, bool bold) {
  size_t chars = 0;
  // Continuation bytes have 10 as their top two bits, so a two-byte letter counts once.
  for (unsigned char ch : utf8) chars += (ch & 0xC0) != 0x80 ? 1 : 0;  // count UTF-8 lead bytes
  // Three characters at size 20 measure 33 by 24, or 36 by 24 in bold.
  return {static_cast<float>(chars) * size * (bold ? 0.6f : 0.55f), size * 1.2f};
}

void RecordingPainter::RenderTriangles(std::span<const Vertex>, std::span<const int> indices, bool) {
  m_triangles += indices.size() / 3;
}

std::vector<std::string> RecordingPainter::Texts() const {
  std::vector<std::string> out;
  for (const auto& op : m_ops) {
    if (op.kind == PaintOp::Kind::Text) out.push_back(op.name);
  }
  return out;
}

// The pointer refers into m_ops, so the next recorded call or Clear may invalidate it.
const PaintOp* RecordingPainter::FindText(std::string_view text) const {
  for (const auto& op : m_ops) {
    if (op.kind == PaintOp::Kind::Text && op.name == text) return &op;
  }
  return nullptr;
}

size_t RecordingPainter::CountShapes() const {
  return static_cast<size_t>(
      std::count_if(m_ops.begin(), m_ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Kind::Shape; }));
}

}  // namespace ui
