/*
 * Runs a throw in two phases: SetDiceValue arms it and swaps the face for the animation, then
 * Update waits for the animation to stop, holds the face and reports the end once. rollAniPlaying
 * stays true through both phases, so it covers the hold as well.
 */
#include "app/stage/dice_com.h"

#include "data/sound_manager.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "ui/art/views.h"
#include "util/string_util.h"

void DiceCom::SetDiceValue(int value) {
  if (value == 0) return;
  m_value = value;
  m_time = 0.0f;
  rollAniPlaying = true;
  m_resultSpriteName = StringUtil::Format("dice_0{0}", value);
  if (ui::art::DiceView* face = m_resultView.Get()) face->SetFace(value);
  Util::SetActiveObject(m_resultObj.Get(), false);
  Util::SetActiveObject(m_aniObj.Get(), true);
  if (ui::art::DiceView* ani = m_aniView.Get()) ani->Roll(value);
  if (SoundManager* sound = SoundManager::Get()) sound->PlayEffectSound(EFFECTSOUND_TYPE::DICE);
}

bool DiceCom::ThrowAnimationPlaying() const {
  const ui::art::DiceView* ani = m_aniView.Get();
  // A missing or disabled view counts as stopped, so the throw still comes to its end.
  return ani && ani->isActiveAndEnabled() && ani->rolling();
}

void DiceCom::Update() {
  if (!rollAniPlaying || ThrowAnimationPlaying()) return;
  // With a wait of 0.5 and frames of 0.2 s, three frames show the face (0, 0.2, 0.4) and the
  // fourth, at 0.6, ends the throw.
  if (m_time <= diceResultWaitTime) {
    Util::SetActiveObject(m_resultObj.Get(), true);
    Util::SetActiveObject(m_aniObj.Get(), false);
    m_time += eng::Time::deltaTime();
    return;
  }
  // Cleared before the callback, so a throw started from inside it keeps its flag.
  rollAniPlaying = false;
  if (onRollEnd) {
    onRollEnd();
  } else if (match::MatchHost* m = match.Get()) {
    m->RollingEnd();
  }
}

void DiceCom::SetColor(const Color& color) {
  if (ui::art::DiceView* v = m_resultView.Get()) v->look.tint = color;
  if (ui::art::DiceView* v = m_aniView.Get()) v->look.tint = color;
}

void DiceCom::SetGlow(bool glow) {
  if (ui::art::DiceView* v = m_resultView.Get()) v->look.glow = glow;
}

void DiceCom::ChangePosition() {
  if (!dicePosForArea) return;
  match::MatchHost* m = match.Get();
  Player* turn = m ? m->TurnPlayer() : nullptr;
  if (!turn) return;
  Vec2 pos;
  if (dicePosForArea(IngameVariables::AreaNumber(turn->ownArea), pos)) gameObject()->SetWorldPosition(pos);
}
