#pragma once

// The save prompt of a pass-and-play match that is left before it ends: a name (the date and time
// of now at first), Yes saves, says "Saved" and leaves for the lobby, No leaves without saving, Back returns to the
// match. A save needs a name; a name typed past its longest length is cut, and the prompt says so.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace ui {
class TextInput;
class Label;
}  // namespace ui

class SaveGamePopup : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::TextInput> input;
  eng::Handle<ui::Label> errorLabel;  // says why a save failed (the popup stays open then)
  eng::Handle<ui::Label> noteLabel;   // says that the name was cut at its longest length

  void Show();
  void Hide();
  bool IsShown() const;

  void OnClick_Yes();
  void OnClick_No();
  void OnClick_Back();
  // The input's limit cut typed text.
  void OnNameLimitReached();
  // The match was saved: the prompt says "Saved" for a moment before the lobby opens.
  bool saved() const { return m_saved; }

  static constexpr float kSavedShowSeconds = 0.8f;

 private:
  eng::Routine GoToLobbyAfterSaved();
  bool m_saved = false;
};
