#pragma once

// The on-screen die. A tap asks the match to roll; the match answers with SetDiceValue, which plays
// the throw; once the throw animation has stopped the face shows for diceResultWaitTime seconds, then
// the match goes on (IngameManager::RollingEnd).

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "match/dice_view.h"

namespace ui::art {
class DiceView;
}

class DiceCom : public match::DiceView {
 public:
  eng::Handle<eng::GameObject> m_resultObj;  // the face after the throw
  eng::Handle<eng::GameObject> m_aniObj;     // the throw animation
  eng::Handle<ui::art::DiceView> m_resultView;
  eng::Handle<ui::art::DiceView> m_aniView;
  std::string m_resultSpriteName = "dice_01";  // "dice_0{0}" of the value shown
  float diceResultWaitTime = 0.5f;

  // The die's place for an area (1-based), if that area's panel has one (set by the stage).
  std::function<bool(int area, Vec2& worldPos)> dicePosForArea;
  // When set, called instead of IngameManager::RollingEnd (tests of the widget alone).
  std::function<void()> onRollEnd;

  // Starts the throw that lands on `value` (0 does nothing).
  void SetDiceValue(int value) override;
  bool RollAniPlaying() const override { return rollAniPlaying; }
  // Tints the die with the turn player's colour.
  void SetColor(const Color& color) override;
  // Moves the die to the die place of the turn player's panel, when it has one.
  void ChangePosition() override;

  int value() const { return m_value; }
  // Shows the die as tappable (the user may roll now).
  void SetGlow(bool glow);

  void Update() override;

  float m_time = 0.0f;
  bool rollAniPlaying = false;

 private:
  bool ThrowAnimationPlaying() const;
  int m_value = 0;
};
