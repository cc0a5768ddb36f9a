#pragma once

// Base of the screen views of the shell's scenes (the login and lobby screens). The user data tells
// the current screen that the user's profile or numbers changed; a screen that shows them refreshes
// on its next frame.

#include "engine/component.h"

class IUIScene : public eng::Component {
 public:
  virtual void MarkProfileDirty() {}
  virtual void MarkPlayerInfoDirty() {}
};
