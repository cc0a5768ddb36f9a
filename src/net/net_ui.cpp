/*
 * Forwards each user-interface request to whatever the matching provider returns at that moment.
 * The overlay calls share one lookup that logs a missing overlay and gives null, which turns them
 * into no-ops.
 */
#include "net/net_ui.h"

#include "util/debug_util.h"

namespace {

ILoadingOverlay* Overlay(const NetUi& ui) {
  ILoadingOverlay* overlay = ui.loadingOverlay ? ui.loadingOverlay() : nullptr;
  if (!overlay) DebugUtil::Warning("[NetUi] no loading overlay is set");
  return overlay;
}

}  // namespace

void NetUi::ShowLarge() const {
  if (ILoadingOverlay* o = Overlay(*this)) o->ShowLoadingPopup();
}
void NetUi::CloseLarge() const {
  if (ILoadingOverlay* o = Overlay(*this)) o->CloseLoadingPopup();
}
void NetUi::ShowSmall() const {
  if (ILoadingOverlay* o = Overlay(*this)) o->ShowLoadingPopup_Small();
}
void NetUi::CloseSmall() const {
  if (ILoadingOverlay* o = Overlay(*this)) o->CloseLoadingPopup_Small();
}

void NetUi::ConfirmBox(const std::string& title, const std::string& message,
                       std::function<void()> confirmEvent) const {
  IMessageBox* box = messageBox ? messageBox() : nullptr;
  if (!box) {
    // Logging title and text keeps the message from vanishing; confirmEvent is dropped and does
    // not run on this path.
    DebugUtil::Error("[NetUi] no message box for \"{0}\": {1}", title, message);
    return;
  }
  box->SetConfirmBox(title, message, std::move(confirmEvent));
}

std::string NetUi::Text(std::string_view key) const {
  return localize ? localize(key) : std::string(key);
}
