/*
 * Plays the click sound on the one widget event that trigger names; each handler checks trigger
 * itself, so the other events stay silent.
 */
#include "data/play_ui_sound.h"

#include "data/sound_manager.h"

void PlayUISound::PlayClick() {
  if (SoundManager* sound = SoundManager::Get()) sound->PlayEffectSound(EFFECTSOUND_TYPE::UI_CLICK);
}

bool PlayUISound::CanPlay() const { return enabled() && (!buttonEnabled || buttonEnabled()); }

void PlayUISound::OnWidgetEnable() {
  if (trigger == Trigger::OnEnable) PlayClick();
}

void PlayUISound::OnWidgetDisable() {
  if (trigger == Trigger::OnDisable) PlayClick();
}

void PlayUISound::OnHover(bool isOver) {
  if (trigger == Trigger::OnMouseOver) {
    // Repeated reports of one state are dropped: true, true, false plays once. The state is
    // recorded before CanPlay is asked, so a hover over a disabled button is not played later.
    if (mIsOver == isOver) return;
    mIsOver = isOver;
  }
  if (CanPlay() && ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))) {
    PlayClick();
  }
}

void PlayUISound::OnPress(bool isPressed) {
  if (trigger == Trigger::OnPress) {
    if (mIsOver == isPressed) return;
    mIsOver = isPressed;
  }
  if (CanPlay() && ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease))) {
    PlayClick();
  }
}

void PlayUISound::OnClick() {
  if (CanPlay() && trigger == Trigger::OnClick) PlayClick();
}

void PlayUISound::OnSelect(bool isSelected, bool controllerScheme) {
  // Selecting counts as hovering only under the controller scheme, but deselecting passes under
  // either, so mIsOver can return to false after a scheme change.
  if (CanPlay() && (!isSelected || controllerScheme)) OnHover(isSelected);
}
