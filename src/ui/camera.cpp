#include "ui/camera.h"

#include <algorithm>

#include "engine/game_object.h"

namespace ui {

namespace {
constexpr float kMinSize = 0.05f;  // a smaller view would blow the board up to nothing useful
}

void Camera::Awake() {
  m_anchor = gameObject()->localPosition;
  m_baseScale = gameObject()->localScale;
  m_position = m_anchor;
  m_size = 1;
  m_awake = true;
}

void Camera::SetView(Vec2 position, float size) {
  m_position = position;
  m_size = std::max(size, kMinSize);
  Apply();
}

void Camera::ResetView() { SetView(m_anchor, 1); }

// With the camera at rest a point of the subtree is at P = anchor + baseScale * local (parent space).
// The view shows P at anchor + (P - position) / size, which is the object placed at
// anchor + (anchor - position) / size with scale baseScale / size.
void Camera::Apply() {
  if (!m_awake || !gameObject()) return;
  float inv = 1.0f / m_size;
  gameObject()->localScale = m_baseScale * inv;
  gameObject()->localPosition = m_anchor + (m_anchor - m_position) * inv;
}

Vec2 Camera::ToRestSpace(Vec2 worldPoint) const {
  eng::GameObject* go = gameObject();
  if (!go) return worldPoint;
  Vec2 local = go->InverseTransformPoint(worldPoint);
  Vec2 restLocalInParent = m_anchor + local.Scaled(m_baseScale);
  if (eng::GameObject* parent = go->parent()) return parent->TransformPoint(restLocalInParent);
  return restLocalInParent;
}

}  // namespace ui
