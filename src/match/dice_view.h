#pragma once

// The die widget as the match controller sees it: it shows a throw and, when done, tells its match
// (MatchHost::RollingEnd). The match screen's die draws it; HeadlessDice only keeps time, for
// simulations and tests.

#include "engine/component.h"
#include "engine/handle.h"
#include "match/match_host.h"
#include "util/color.h"

namespace match {

class DiceView : public eng::Component {
 public:
  eng::Handle<MatchHost> match;  // the match whose throws this die shows (given by its Init)

  // Starts showing a throw of `value` (0 does nothing).
  virtual void SetDiceValue(int value) = 0;
  // The throw is still being shown: markers cannot be chosen yet.
  virtual bool RollAniPlaying() const = 0;
  virtual void SetColor(const Color& /*color*/) {}
  // Moves the die to the panel of the turn player's area.
  virtual void ChangePosition() {}

  // A tap on the die (isForce false), or the computer player and auto-roll (true).
  void RollDice(bool isForce);
  void OnClick_RollDice() { RollDice(false); }
};

// Shows nothing: the throw lasts rollAniTime, then the face diceResultWaitTime, then the match goes on.
class HeadlessDice : public DiceView {
 public:
  float rollAniTime = 0.5f;
  float diceResultWaitTime = 0.5f;

  void SetDiceValue(int value) override;
  bool RollAniPlaying() const override { return m_playing; }
  void SetColor(const Color& color) override { m_color = color; }
  void Update() override;

  int value() const { return m_value; }
  const Color& color() const { return m_color; }

 private:
  bool m_playing = false;
  float m_clock = 0.0f;
  int m_value = 0;
  Color m_color = Color::White();
};

}  // namespace match
