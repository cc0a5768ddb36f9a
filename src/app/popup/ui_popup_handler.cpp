#include "app/popup/ui_popup_handler.h"

#include <algorithm>

#include "engine/game_object.h"

IUIPopup* UIPopupHandler::GetPopup(POPUP_TYPE type) const {
  for (const auto& popup : m_popupList) {
    if (IUIPopup* p = popup.Get(); p && p->GetPopupType() == type) return p;
  }
  return nullptr;
}

IUIPopup* UIPopupHandler::GetOpenPopup(POPUP_TYPE type) const {
  for (const auto& popup : m_openPopupList) {
    if (IUIPopup* p = popup.Get(); p && p->GetPopupType() == type) return p;
  }
  return nullptr;
}

IUIPopup* UIPopupHandler::OpenPopup(POPUP_TYPE type, IUIPopup::OnCloseCallback callback) {
  IUIPopup* popup = GetPopup(type);
  if (!popup) return nullptr;
  if (!popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(true);
  popup->OnOpenPopup(std::move(callback));
  m_openPopupList.push_back(eng::HandleOf(popup));
  RestackOpenPopups();
  return popup;
}

void UIPopupHandler::ClosePopup(POPUP_TYPE type) {
  IUIPopup* popup = GetPopup(type);
  if (!popup) return;
  auto it = std::find_if(m_openPopupList.begin(), m_openPopupList.end(),
                         [&](const eng::Handle<IUIPopup>& h) { return h.Get() == popup; });
  if (it != m_openPopupList.end()) m_openPopupList.erase(it);
  // Keep a handle: the close callback may change scenes or destroy things.
  eng::Handle<IUIPopup> keep = eng::HandleOf(popup);
  popup->OnClosePopup();
  if (IUIPopup* p = keep.Get()) p->gameObject()->SetActive(false);
}

bool UIPopupHandler::CloseLastPopup() {
  // Entries whose panel is gone cannot be closed; drop them so they never block the walk.
  std::erase_if(m_openPopupList, [](const eng::Handle<IUIPopup>& h) { return !h; });
  for (auto it = m_openPopupList.rbegin(); it != m_openPopupList.rend(); ++it) {
    IUIPopup* popup = it->Get();
    if (popup && popup->EnableCloseWithBackButton()) {
      ClosePopup(popup->GetPopupType());
      return true;
    }
  }
  return false;
}

void UIPopupHandler::CloseAllPopup() {
  // Take the list first: a close callback that opens a popup puts it into the fresh list, where it
  // stays (it is shown, so it must be listed).
  std::vector<eng::Handle<IUIPopup>> closing;
  closing.swap(m_openPopupList);
  for (const auto& handle : closing) {
    if (IUIPopup* popup = handle.Get()) popup->OnClosePopup();
    if (IUIPopup* popup = handle.Get()) {
      const bool reopened = std::any_of(m_openPopupList.begin(), m_openPopupList.end(),
                                        [&](const eng::Handle<IUIPopup>& h) { return h.Get() == popup; });
      if (!reopened) popup->gameObject()->SetActive(false);
    }
  }
}

void UIPopupHandler::UpdateDirtyInfo(POPUP_TYPE type) {
  if (IUIPopup* popup = GetPopup(type)) popup->UpdateDirtyInfo();
}

void UIPopupHandler::RestackOpenPopups() {
  // The most recently opened popup is drawn on top (and takes the taps).
  int depth = kFirstOpenDepth;
  for (const auto& handle : m_openPopupList) {
    if (IUIPopup* popup = handle.Get()) popup->gameObject()->depth = depth++;
  }
}
