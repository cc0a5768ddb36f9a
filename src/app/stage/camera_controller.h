#pragma once

// The board camera's zoom on a capture: a forward phase that moves towards the capturing marker and
// zooms in (size 1 -> 0.3), then a reverse phase back to the whole board. Drives the ui::Camera on
// the board root.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Camera;
}

namespace CameraEase {
// 1 + (t - 1)^5
float OutQuint(float t);
// 1 + (t - 1)^2 * (1.70158 + 2.70158 * (t - 1))
float OutBack(float t);
// 1 - cos(t * pi / 2)
float InSine(float t);
}  // namespace CameraEase

class CameraController : public eng::Component {
 public:
  enum class Phase { Forward = 0, Reverse = 1 };

  float camSizeMin = 0.3f;
  float camSizeDefault = 1.0f;
  float forawrdAniTime = 0.85f;
  float reverseAniTime = 0.4f;

  eng::Handle<ui::Camera> camera;  // the board camera

  // Starts the zoom on a target (the capturing marker).
  void AnimateCam(eng::GameObject* viewTarget);
  // Puts size and position back at once and ends any zoom.
  void ResetCamera();

  bool animating() const { return m_animating; }
  Phase phase() const { return m_phase; }

  void Update() override;

 private:
  eng::Handle<eng::GameObject> m_target;
  Vec2 m_targetPos;  // rest-space place of the target when the zoom began
  Phase m_phase = Phase::Forward;
  float m_time = 0.0f;
  bool m_animating = false;
};
