#pragma once

// Opens and closes the popups under the popup root (the object tagged "uiroot_popup") and keeps the
// open ones in the order they were opened; the back key closes them from the most recent.

#include <vector>

#include "app/popup/ui_popup.h"
#include "engine/handle.h"
#include "engine/services.h"

class UIPopupHandler : public eng::Component, public eng::Service<UIPopupHandler, "uiroot_popup"> {
 public:
  // Every popup panel under the root; filled when the root is built.
  std::vector<eng::Handle<IUIPopup>> m_popupList;
  // The open popups, oldest first (a popup opened twice is in it twice).
  std::vector<eng::Handle<IUIPopup>> m_openPopupList;

  // The first panel of that type, open or not; null if there is none.
  IUIPopup* GetPopup(POPUP_TYPE type) const;
  // The first open popup of that type; null if that type is not open.
  IUIPopup* GetOpenPopup(POPUP_TYPE type) const;
  // Shows the panel, runs its opening set-up and appends it to the open list (always, even if it is
  // open already). Null when there is no panel of that type.
  IUIPopup* OpenPopup(POPUP_TYPE type, IUIPopup::OnCloseCallback callback = nullptr);
  // Removes the first occurrence from the open list, runs the close callback and hides the panel.
  // Works wherever the popup stands in the list; nothing for a type without a panel.
  void ClosePopup(POPUP_TYPE type);
  // Closes the most recent open popup that allows the back key (refusing ones are skipped). False if
  // nothing was closed.
  bool CloseLastPopup();
  // Closes every open popup, oldest first, and empties the list.
  void CloseAllPopup();
  // Tells the panel of that type (open or not) that its data changed.
  void UpdateDirtyInfo(POPUP_TYPE type);

  // The panel as its own class, or null when absent or of another class.
  template <class T>
  T* GetPopupAs(POPUP_TYPE type) const {
    return dynamic_cast<T*>(GetPopup(type));
  }
  // Whether a popup of that type is in the open list.
  bool IsOpen(POPUP_TYPE type) const { return GetOpenPopup(type) != nullptr; }

  // Draw depth of the oldest open popup under the root; later ones stack above it.
  static constexpr int kFirstOpenDepth = 10;

 private:
  void RestackOpenPopups();
};
