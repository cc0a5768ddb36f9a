#pragma once
// Tweens animate one property of their object between `from` and `to` over `duration` seconds.
// A tween plays while its component is enabled: PlayForward / PlayReverse enable it, and it disables
// itself when a Once tween reaches its end (then runs onFinished). ResetToBeginning puts it back at
// the start of its current direction and applies that value.
//
//   auto* s = panel->AddComponent<ui::TweenScale>();
//   s->from = {0.8f, 0.8f}; s->to = {1, 1}; s->duration = 0.25f; s->ease = ui::Ease::OutBack;
//   UIHelper::PlayTween(panel);  // plays every tween of the object forward
#include <functional>
#include <vector>

#include "engine/component.h"
#include "ui/geometry.h"

namespace ui {

enum class TweenStyle { Once, Loop, PingPong };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutQuint, InSine, OutSine, OutBounce };

float ApplyEase(Ease ease, float t);

class Tween : public eng::Component {
 public:
  float duration = 0.3f;
  float delay = 0.0f;
  TweenStyle style = TweenStyle::Once;
  Ease ease = Ease::OutQuad;
  bool ignoreTimeScale = true;
  std::vector<std::function<void()>> onFinished;

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void ResetToBeginning();
  // Sets the raw factor (0 = from, 1 = to) and applies the eased value.
  void Sample(float factor);
  float factor() const { return m_factor; }
  bool forward() const { return m_forward; }
  bool isPlaying() const { return isActiveAndEnabled(); }

  void Update() override;

 protected:
  virtual void Apply(float easedFactor) = 0;

 private:
  float m_factor = 0;
  bool m_forward = true;
  float m_delayLeft = 0;
  bool m_started = false;
};

class TweenPosition : public Tween {
 public:
  Vec2 from, to;
 protected:
  void Apply(float t) override;
};

class TweenScale : public Tween {
 public:
  Vec2 from{1, 1}, to{1, 1};
 protected:
  void Apply(float t) override;
};

class TweenRotation : public Tween {
 public:
  float from = 0, to = 0;  // degrees about z
 protected:
  void Apply(float t) override;
};

// Animates the alpha of the object's first drawable (adding a ui::Group if it has none).
class TweenAlpha : public Tween {
 public:
  float from = 1, to = 1;
 protected:
  void Apply(float t) override;
};

}  // namespace ui
