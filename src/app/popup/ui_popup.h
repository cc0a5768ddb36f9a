#pragma once

// Base of every popup panel. A panel sits, inactive, under the popup root and is shown and hidden by
// type through UIPopupHandler.

#include <functional>

#include "app/popup_type.h"
#include "engine/component.h"

class IUIPopup : public eng::Component {
 public:
  using OnCloseCallback = std::function<void()>;

  // The popup's type; the base reports __MAX__.
  virtual POPUP_TYPE GetPopupType() const { return POPUP_TYPE::__MAX__; }
  // Whether the back key may close this popup.
  virtual bool EnableCloseWithBackButton() const { return true; }
  // Called every time the popup is opened (also when it is open already). Overrides that do their
  // own set-up call the base to keep the callback.
  virtual void OnOpenPopup(OnCloseCallback callback) { m_closeCallback = std::move(callback); }
  // The data the popup shows has changed; it rebuilds on its next frame while active.
  virtual void UpdateDirtyInfo() { m_dirtyInfo = true; }

  // Runs the stored close callback once, then forgets it. The callback is taken out first, so a
  // callback that reopens this popup keeps the callback it gives.
  void OnClosePopup() {
    OnCloseCallback callback = std::move(m_closeCallback);
    m_closeCallback = nullptr;
    if (callback) callback();
  }

  bool hasCloseCallback() const { return static_cast<bool>(m_closeCallback); }

  bool m_dirtyInfo = false;

 protected:
  OnCloseCallback m_closeCallback;
};
