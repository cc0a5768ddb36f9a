#pragma once

// Every popup the shell can show, by type: how to build its panel under the popup root. The popup
// root builds one panel per entry; the screen test walks the catalog, so a popup registered here is
// rendered by the tests without further work.

#include <functional>
#include <string_view>
#include <vector>

#include "app/popup/ui_popup.h"
#include "engine/game_object.h"

struct PopupFactory {
  POPUP_TYPE type = POPUP_TYPE::__MAX__;
  std::string_view className;  // "UIPopup_AiStep"
  // Builds the panel (an object under `root` carrying the popup component) and returns the popup.
  std::function<IUIPopup*(eng::GameObject* root)> build;
};

class PopupCatalog {
 public:
  // Registers a popup (a second entry for the same type replaces the first).
  static void Add(PopupFactory factory);
  static const std::vector<PopupFactory>& All();
  static const PopupFactory* Find(POPUP_TYPE type);
  // Registers every popup family of the shell (idempotent).
  static void RegisterAll();
};
