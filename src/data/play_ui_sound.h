#pragma once

#include <functional>

#include "engine/component.h"

// Plays the click sound on a widget. The widget toolkit reports the events below; which of them sounds
// depends on `trigger`. SoundIndex is kept for the scenes but not consulted: the sound is always
// EFFECTSOUND_TYPE::UI_CLICK.
class PlayUISound : public eng::Component {
 public:
  enum class Trigger {
    OnClick = 0,
    OnMouseOver = 1,
    OnMouseOut = 2,
    OnPress = 3,
    OnRelease = 4,
    Custom = 5,
    OnEnable = 6,   // when the widget becomes active
    OnDisable = 7,  // when the widget becomes inactive
  };

  Trigger trigger = Trigger::OnClick;
  bool mIsOver = false;
  int SoundIndex = 0;
  // Whether the widget's button is enabled; empty when the widget has no button.
  std::function<bool()> buttonEnabled;

  // True when the component is enabled and the widget has no button or an enabled one.
  bool CanPlay() const;

  // Widget events.
  void OnWidgetEnable();
  void OnWidgetDisable();
  void OnHover(bool isOver);
  void OnPress(bool isPressed);
  void OnClick();
  void OnSelect(bool isSelected, bool controllerScheme);
  // Does nothing.
  void Play() {}

 private:
  static void PlayClick();
};
