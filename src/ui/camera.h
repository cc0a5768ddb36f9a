#pragma once
// The board camera: an orthographic view of its object's subtree with a position and a size.
// Size 1 shows the subtree as laid out; size 0.5 shows half as much (twice as large). `position` is
// the point, in rest space (where things are with the camera at rest), shown at the view centre;
// the view centre is where the object stood when the camera woke.
//
// The camera works by moving and scaling its own object, so drawing, tap targets and world
// positions all agree with what is on screen.
#include "engine/component.h"
#include "ui/geometry.h"

namespace ui {

class Camera : public eng::Component {
 public:
  // The rest-space point at the view centre, and the view size (1 = at rest).
  Vec2 position() const { return m_position; }
  float size() const { return m_size; }
  void SetView(Vec2 position, float size);
  void SetPosition(Vec2 position) { SetView(position, m_size); }
  void SetSize(float size) { SetView(m_position, size); }
  // Back to rest: position at the view centre, size 1.
  void ResetView();

  Vec2 viewCenter() const { return m_anchor; }
  // Where a world point (e.g. a marker's WorldPosition) would be with the camera at rest.
  Vec2 ToRestSpace(Vec2 worldPoint) const;

  void Awake() override;

 private:
  void Apply();

  Vec2 m_anchor;
  Vec2 m_baseScale{1, 1};
  Vec2 m_position;
  float m_size = 1;
  bool m_awake = false;
};

}  // namespace ui
