#pragma once
// A Painter that draws nothing and records what was asked of it, for headless tests. Text is
// measured with a fixed advance (0.55 x size per character, line height 1.2 x size).
#include <string>
#include <vector>

#include "ui/painter.h"

namespace ui {

struct PaintOp {
  enum class Kind { Shape, Image, Text };
  Kind kind = Kind::Shape;
  std::string name;  // "FillRoundRect", "FillEllipse", ... ; the image id; or the text
  Rect bounds;       // target-space bounds (after the transform)
  Color color;       // main colour (after alpha)
  float textSize = 0;  // target-space text size
};

class RecordingPainter : public Painter {
 public:
  void FillRoundRect(const Rect& r, float radius, Color c) override;
  void FillRoundRectGradient(const Rect& r, float radius, Color top, Color bottom) override;
  void StrokeRoundRect(const Rect& r, float radius, float width, Color c) override;
  void FillEllipse(Vec2 center, Vec2 radii, Color c) override;
  void FillEllipseGradient(Vec2 center, Vec2 radii, Color top, Color bottom) override;
  void StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c) override;
  void FillPolygon(std::span<const Vec2> pts, Color c) override;
  void FillPolygonGradient(std::span<const Vec2> pts, Color top, Color bottom) override;
  void StrokePolyline(std::span<const Vec2> pts, float width, Color c, bool closed) override;

  void DrawImage(std::string_view imageId, const Rect& dst, Color tint) override;
  void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, float size, bool bold) override;
  void RenderTriangles(std::span<const Vertex> vertices, std::span<const int> indices, bool opaque) override;

  const std::vector<PaintOp>& ops() const { return m_ops; }
  void Clear() { m_ops.clear(); m_triangles = 0; }
  size_t triangles() const { return m_triangles; }
  // Texts drawn, in order.
  std::vector<std::string> Texts() const;
  // The first text op with exactly this text, or nullptr.
  const PaintOp* FindText(std::string_view text) const;
  size_t CountShapes() const;

 private:
  void Record(PaintOp::Kind kind, std::string name, const Rect& local, Color c, float textSize = 0);
  Rect BoundsOf(std::span<const Vec2> pts) const;

  std::vector<PaintOp> m_ops;
  size_t m_triangles = 0;
};

}  // namespace ui
