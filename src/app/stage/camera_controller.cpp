/*
 * Runs the capture zoom as two timed phases on the board camera. AnimateCam records the target and
 * starts the forward phase; Update then eases the view towards it frame by frame, switches to the
 * reverse phase and ends at the whole board. All places are kept in the camera's rest space, and
 * ResetCamera can end the zoom at any moment.
 */
#include "app/stage/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "ui/camera.h"

namespace CameraEase {

float OutQuint(float t) {
  const float u = t - 1.0f;
  return 1.0f + u * u * u * u * u;
}

// Overshoots before settling: the value peaks near 1.1 at t = 0.58 and returns to 1 at t = 1.
float OutBack(float t) {
  const float u = t - 1.0f;
  return 1.0f + u * u * (1.70158f + 2.70158f * u);
}

float InSine(float t) { return 1.0f - std::cos(t * 3.14159265358979f / 2.0f); }

}  // namespace CameraEase

namespace {
::Vec2 ToVec(ui::Vec2 v) { return {v.x, v.y}; }
ui::Vec2 ToUi(::Vec2 v) { return {v.x, v.y}; }
}  // namespace

void CameraController::AnimateCam(eng::GameObject* viewTarget) {
  ui::Camera* cam = camera.Get();
  if (!cam || !viewTarget) return;
  m_target = viewTarget->handle();
  m_targetPos = ToVec(cam->ToRestSpace(ToUi(viewTarget->WorldPosition())));
  m_phase = Phase::Forward;
  m_time = 0.0f;
  m_animating = true;
}

void CameraController::ResetCamera() {
  m_animating = false;
  m_time = 0.0f;
  m_phase = Phase::Forward;
  if (ui::Camera* cam = camera.Get()) cam->SetView(cam->viewCenter(), camSizeDefault);
}

void CameraController::Update() {
  if (!m_animating) return;
  ui::Camera* cam = camera.Get();
  if (!cam) {
    m_animating = false;
    return;
  }
  // Follow the target while it hops (its rest-space place).
  if (eng::GameObject* target = m_target.Get(); target && m_phase == Phase::Forward)
    m_targetPos = ToVec(cam->ToRestSpace(ToUi(target->WorldPosition())));

  m_time += eng::Time::deltaTime();
  const ::Vec2 centre = ToVec(cam->viewCenter());
  if (m_phase == Phase::Forward) {
    // A duration of zero or less completes the phase in a single update.
    const float t = forawrdAniTime > 0 ? std::min(1.0f, m_time / forawrdAniTime) : 1.0f;
    const ::Vec2 pos = centre + (m_targetPos - centre) * CameraEase::OutQuint(t);
    // With sizes 1 and 0.3 the overshoot zooms in to about 0.23 before easing back out to 0.3.
    const float size = camSizeDefault + (camSizeMin - camSizeDefault) * CameraEase::OutBack(t);
    cam->SetView(ToUi(pos), size);
    if (t >= 1.0f) {
      m_phase = Phase::Reverse;
      // Time beyond the end of the forward phase is dropped, so the reverse phase gets its full
      // length from the next update.
      m_time = 0.0f;
    }
    return;
  }
  const float t = reverseAniTime > 0 ? std::min(1.0f, m_time / reverseAniTime) : 1.0f;
  const float size = camSizeMin + (camSizeDefault - camSizeMin) * CameraEase::InSine(t);
  // The way back starts from the last place followed; the target's later moves no longer matter.
  const ::Vec2 pos = m_targetPos + (centre - m_targetPos) * CameraEase::OutQuint(t);
  cam->SetView(ToUi(pos), size);
  if (t >= 1.0f) {
    m_animating = false;
    m_phase = Phase::Forward;
  }
}
