#pragma once

// Keeps the popups in the chosen language. The popups are built once, with the texts of the language
// of that moment; when the language changes, every text under the popup root that is the old
// language's text of a key (labels, buttons, popup titles, input hints) becomes that key's new text,
// open popups and hidden ones alike, and every popup is told its data changed so that composed texts
// are made again.

#include <map>
#include <string>

#include "data/localize_manager.h"
#include "engine/component.h"

class PopupTranslator : public eng::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  // Puts every text under this object into the language now loaded.
  void Retranslate();

 private:
  std::map<std::string, std::string, std::less<>> m_shownTexts;  // key -> text of the language shown
  LocalizeManager::ObserverId m_observer = 0;
};
