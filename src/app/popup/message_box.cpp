/*
 * Fills one reusable box with texts, chooses which buttons are visible and keeps the callbacks
 * until a button is pressed or the box is deactivated. A handler component passes requests on to
 * the box it holds. A press moves its callback out of the member, hides the box, which clears the
 * remaining callbacks, and only then runs the one that was moved out.
 */
#include "app/popup/message_box.h"

#include "engine/object_util.h"
#include "ui/label.h"

void UIComMessageBox::Show(const std::string& title, const std::string& message, bool twoButtons) {
  Util::SetActiveObject(gameObject(), true);
  m_title = title;
  m_message = message;
  if (ui::Label* label = m_labelTilte.Get()) label->SetText(title);
  if (ui::Label* label = m_lableMessage.Get()) label->SetText(message);
  // OK and cancel share one flag and confirm gets its opposite, so switching forms leaves no
  // button of the previous form visible.
  Util::SetActiveObject(m_goBtnOk.Get(), twoButtons);
  Util::SetActiveObject(m_goBtnCancel.Get(), twoButtons);
  Util::SetActiveObject(m_goBtnConfirm.Get(), !twoButtons);
}

void UIComMessageBox::SetMessageBox(const std::string& title, const std::string& message, Action okEvent,
                                    Action cancelEvent) {
  Show(title, message, true);
  // Actions are set after showing: activating the box must not forget them.
  m_onClickOk = std::move(okEvent);
  m_onClickCancel = std::move(cancelEvent);
  m_onClickConfirm = nullptr;
}

void UIComMessageBox::SetConfirmBox(const std::string& title, const std::string& message,
                                    Action confirmEvent) {
  Show(title, message, false);
  // Cleared by hand because a box that is already shown is replaced without being deactivated, so
  // OnDisable does not run in between.
  m_onClickOk = nullptr;
  m_onClickCancel = nullptr;
  m_onClickConfirm = std::move(confirmEvent);
}

// Takes the action by value: hiding the box triggers OnDisable, which empties the members but
// cannot touch this parameter.
void UIComMessageBox::RunAndHide(Action action) {
  // Hide first and run after: an action may show a new box, which must stay shown.
  Util::SetActiveObject(gameObject(), false);
  if (action) action();
}

void UIComMessageBox::OnClick_Ok() { RunAndHide(std::move(m_onClickOk)); }
void UIComMessageBox::OnClick_Cancel() { RunAndHide(std::move(m_onClickCancel)); }
void UIComMessageBox::OnClick_Confirm() { RunAndHide(std::move(m_onClickConfirm)); }

bool UIComMessageBox::isShown() const { return gameObject() && gameObject()->activeInHierarchy(); }

void UIComMessageBox::OnDisable() {
  m_onClickOk = nullptr;
  m_onClickCancel = nullptr;
  m_onClickConfirm = nullptr;
}

void UIHandler_MsgBox::SetMessageBox(const std::string& title, const std::string& message,
                                     UIComMessageBox::Action okEvent, UIComMessageBox::Action cancelEvent) {
  if (UIComMessageBox* box = m_msgBox.Get()) box->SetMessageBox(title, message, std::move(okEvent), std::move(cancelEvent));
}

void UIHandler_MsgBox::SetConfirmBox(const std::string& title, const std::string& message,
                                     UIComMessageBox::Action confirmEvent) {
  if (UIComMessageBox* box = m_msgBox.Get()) box->SetConfirmBox(title, message, std::move(confirmEvent));
}
