#pragma once

// On a popup panel: replays the panel's opening tweens every time it is shown. Showing plays them
// forward from where they stand; hiding plays them forward, rewinds them to the start and switches
// them off, so the next showing starts the animation from the beginning.

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/ui_helper.h"

class ResetTween : public eng::Component {
 public:
  void OnEnable() override { UIHelper::PlayTween(gameObject()); }
  void OnDisable() override { UIHelper::ResetTween(gameObject(), false); }
};
