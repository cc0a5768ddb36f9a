/*
 * Switches two independent overlay objects on and off and reports their state, and gives other
 * objects a timer that deactivates them once a deadline has passed.
 */
#include "app/popup/loading_popup.h"

#include "engine/object_util.h"
#include "engine/time.h"

void UIHandler_LoadingPopup::ShowLoadingPopup() { Util::SetActiveObject(m_loadingPopup.Get(), true); }
void UIHandler_LoadingPopup::CloseLoadingPopup() { Util::SetActiveObject(m_loadingPopup.Get(), false); }
void UIHandler_LoadingPopup::ShowLoadingPopup_Small() { Util::SetActiveObject(m_loadingPopupSmall.Get(), true); }
void UIHandler_LoadingPopup::CloseLoadingPopup_Small() {
  Util::SetActiveObject(m_loadingPopupSmall.Get(), false);
}

bool UIHandler_LoadingPopup::isLoadingShown() const {
  const eng::GameObject* o = m_loadingPopup.Get();
  return o && o->activeSelf();
}

bool UIHandler_LoadingPopup::isSmallLoadingShown() const {
  const eng::GameObject* o = m_loadingPopupSmall.Get();
  return o && o->activeSelf();
}

// Each activation restarts the countdown: enabled at 10.0 with m_endMaxTime 1.0, the object hides
// on the first update after 11.0.
void AutoSetActive::OnEnable() { m_endTime = eng::Time::time() + m_endMaxTime; }

void AutoSetActive::Update() {
  if (eng::Time::time() > m_endTime) gameObject()->SetActive(false);
}
