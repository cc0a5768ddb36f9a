#pragma once

// The goal-in gem effect of an online match: when one of the user's own markers reaches the goal,
// crystals burst from the board's centre with a glow, rise and fade (about a second and a half), then
// the effect hides itself.

#include "ui/widget.h"

namespace stage {

class GoalGemEffect : public ui::Widget {
 public:
  float duration = 1.4f;  // seconds
  int gems = 8;

  // Shows the effect from its start (again, when it is still playing).
  void Play();
  bool IsPlaying() const;
  float elapsed() const { return m_time; }

  void Update() override;
  void Draw(ui::Painter& painter) override;

 private:
  float m_time = 0.0f;
};

}  // namespace stage
