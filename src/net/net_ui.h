#pragma once

// What the network layer shows the user goes through these small interfaces, implemented by the popup
// framework: the large and small loading overlays that block input while a request is under way, the
// shared confirm box, and the localized texts by key. The network manager holds providers that look
// the implementations up on each use, so a popup root that is rebuilt is never used after it is gone.

#include <functional>
#include <string>
#include <string_view>

class ILoadingOverlay {
 public:
  virtual ~ILoadingOverlay() = default;
  virtual void ShowLoadingPopup() = 0;  // large overlay
  virtual void CloseLoadingPopup() = 0;
  virtual void ShowLoadingPopup_Small() = 0;
  virtual void CloseLoadingPopup_Small() = 0;
};

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // The one-button box; confirmEvent (may be empty) runs when the user confirms.
  virtual void SetConfirmBox(const std::string& title, const std::string& message,
                             std::function<void()> confirmEvent) = 0;
};

// The popup framework's side of the network layer. Any provider may be empty or return null; the
// overlay or box is then skipped (and logged), the localizer then gives the key itself.
struct NetUi {
  std::function<ILoadingOverlay*()> loadingOverlay;
  std::function<IMessageBox*()> messageBox;
  std::function<std::string(std::string_view key)> localize;

  void ShowLarge() const;
  void CloseLarge() const;
  void ShowSmall() const;
  void CloseSmall() const;
  void ConfirmBox(const std::string& title, const std::string& message,
                  std::function<void()> confirmEvent = {}) const;
  std::string Text(std::string_view key) const;
};
