#include "match/dice_view.h"

#include "engine/time.h"

namespace match {

void DiceView::RollDice(bool isForce) {
  if (MatchHost* manager = match.Get()) manager->RollingDice(isForce);
}

void HeadlessDice::SetDiceValue(int value) {
  if (value == 0) return;
  m_value = value;
  m_clock = 0.0f;
  m_playing = true;
}

void HeadlessDice::Update() {
  if (!m_playing) return;
  m_clock += eng::Time::deltaTime();
  if (m_clock < rollAniTime + diceResultWaitTime) return;
  m_playing = false;
  // Only the match's own die ends its throws (a die left over from another match does not).
  if (MatchHost* manager = match.Get(); manager && manager->diceCom.Get() == this) manager->RollingEnd();
}

}  // namespace match
