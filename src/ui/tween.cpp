/*
 * Update moves a linear factor between 0 and 1, Sample eases it, and the subclass's Apply writes
 * the blended value to the game object. The factor is stored before easing, so direction changes
 * and looping work on plain progress.
 */
#include "ui/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/widget.h"

namespace ui {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // The result passes 1 before settling: t = 0.5 gives about 1.088, so Apply can receive values
    // beyond the target.
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * (1.70158f + 2.70158f * u);
    }
    case Ease::OutQuint: {
      float u = t - 1;
      return 1 + u * u * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::OutBounce: {
      const float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
      if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

// Progress and delay state are kept, so reversing midway continues from the current factor.
void Tween::Play(bool forward) {
  m_forward = forward;
  SetEnabled(true);
}

// The start depends on the current direction: a backward tween returns to 1. The delay will also
// run again.
void Tween::ResetToBeginning() {
  m_started = false;
  m_factor = m_forward ? 0.0f : 1.0f;
  Sample(m_factor);
}

void Tween::Sample(float factor) {
  m_factor = std::clamp(factor, 0.0f, 1.0f);
  if (gameObject()) Apply(ApplyEase(ease, m_factor));
}

void Tween::Update() {
  float dt = ignoreTimeScale ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
  if (!m_started) {
    m_started = true;
    m_delayLeft = delay;
  }
  if (m_delayLeft > 0) {
    m_delayLeft -= dt;
    if (m_delayLeft > 0) return;
    // Time beyond the delay is carried into the motion: 0.1 left and a step of 0.25 leaves 0.15.
    dt = -m_delayLeft;
    m_delayLeft = 0;
  }
  float step = duration > 0 ? dt / duration : 1.0f;
  float f = m_factor + (m_forward ? step : -step);
  bool finished = false;
  switch (style) {
    case TweenStyle::Once:
      if (f >= 1 || f <= 0) {
        f = std::clamp(f, 0.0f, 1.0f);
        finished = true;
      }
      break;
    case TweenStyle::Loop:
      // Works both ways: 1.2 wraps to 0.2 and -0.2 to 0.8.
      f -= std::floor(f);
      break;
    case TweenStyle::PingPong:
      if (f > 1) {
        // Overshoot is reflected, 1.2 to 0.8; the clamp below covers steps longer than the whole
        // range.
        f = 2 - f;
        m_forward = !m_forward;
      } else if (f < 0) {
        f = -f;
        m_forward = !m_forward;
      }
      f = std::clamp(f, 0.0f, 1.0f);
      break;
  }
  Sample(f);
  if (finished) {
    // Disabling comes before the callbacks, so one that calls Play leaves the tween enabled.
    SetEnabled(false);
    auto callbacks = onFinished;  // a callback may replay this tween
    for (auto& cb : callbacks) {
      if (cb) cb();
    }
  }
}

void TweenPosition::Apply(float t) { gameObject()->localPosition = Lerp(from, to, t); }
void TweenScale::Apply(float t) { gameObject()->localScale = Lerp(from, to, t); }
void TweenRotation::Apply(float t) { gameObject()->localRotation = Lerp(from, to, t); }

void TweenAlpha::Apply(float t) {
  Drawable* d = gameObject()->GetComponent<Drawable>();
  // An object without a Drawable gains a Group to hold the alpha, which later calls then find.
  if (!d) d = gameObject()->AddComponent<Group>();
  d->alpha = Lerp(from, to, t);
}

}  // namespace ui
