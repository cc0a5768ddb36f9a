#pragma once

// The level-up panel of the match screen: the new level and the experience the match gave, shown
// over the result screen when a finish reported a higher level. Its OK (or a tap on the dim) closes it.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Label;
}
namespace stage {
class LevelStar;
}

class UIPopup_LevelUp : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> levelLabel;
  eng::Handle<ui::Label> expLabel;
  eng::Handle<stage::LevelStar> star;

  // The level number and "EXP +{0}" with the experience gained.
  void SetData(int level, int exp);
  void Show();
  void Close();
  bool IsShown() const;
  void OnClick_OK() { Close(); }

  int shownLevel = 0;
  int shownExp = 0;
};
