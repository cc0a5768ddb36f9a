#pragma once

// The large and small loading overlays that block input while a request is under way. There is no
// counting: the first close hides an overlay however many requests showed it.

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/services.h"

class UIHandler_LoadingPopup : public eng::Component,
                               public eng::Service<UIHandler_LoadingPopup, "uiroot_popup"> {
 public:
  eng::Handle<eng::GameObject> m_loadingPopup;       // large
  eng::Handle<eng::GameObject> m_loadingPopupSmall;  // small

  void ShowLoadingPopup();
  void CloseLoadingPopup();
  void ShowLoadingPopup_Small();
  void CloseLoadingPopup_Small();

  bool isLoadingShown() const;
  bool isSmallLoadingShown() const;
};

// Hides its object a fixed time after each activation.
class AutoSetActive : public eng::Component {
 public:
  float m_endMaxTime = 1.0f;  // seconds
  float m_endTime = 0.0f;     // engine time at which the object hides

  void OnEnable() override;
  void Update() override;
};
