#pragma once

// The one shared message box: a two-button form (OK and cancel) and a one-button form (confirm).
// It is not a popup: it is not in the open list and the back key does not close it. A new request
// while it is shown replaces its texts, buttons and actions at once.

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/services.h"

namespace ui {
class Label;
}

class UIComMessageBox : public eng::Component {
 public:
  using Action = std::function<void()>;

  Action m_onClickOk;
  Action m_onClickCancel;
  Action m_onClickConfirm;
  eng::Handle<ui::Label> m_labelTilte;
  eng::Handle<ui::Label> m_lableMessage;
  eng::Handle<eng::GameObject> m_goBtnOk;
  eng::Handle<eng::GameObject> m_goBtnCancel;
  eng::Handle<eng::GameObject> m_goBtnConfirm;

  void SetMessageBox(const std::string& title, const std::string& message, Action okEvent,
                     Action cancelEvent);
  void SetConfirmBox(const std::string& title, const std::string& message, Action confirmEvent);

  void OnClick_Ok();
  void OnClick_Cancel();
  void OnClick_Confirm();

  // What the box shows now (also without labels, for headless checks).
  const std::string& title() const { return m_title; }
  const std::string& message() const { return m_message; }
  bool isShown() const;

  // Deactivating the box forgets every remembered action.
  void OnDisable() override;

 private:
  void Show(const std::string& title, const std::string& message, bool twoButtons);
  void RunAndHide(Action action);

  std::string m_title;
  std::string m_message;
};

class UIHandler_MsgBox : public eng::Component, public eng::Service<UIHandler_MsgBox, "uiroot_popup"> {
 public:
  eng::Handle<UIComMessageBox> m_msgBox;

  // Both do nothing when there is no box.
  void SetMessageBox(const std::string& title, const std::string& message, UIComMessageBox::Action okEvent,
                     UIComMessageBox::Action cancelEvent);
  void SetConfirmBox(const std::string& title, const std::string& message,
                     UIComMessageBox::Action confirmEvent);
};
