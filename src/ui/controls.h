#pragma once
// Input and value controls: a text field and a progress bar.
#include <functional>
#include <string>

#include "engine/input.h"
#include "ui/widget.h"

namespace ui {

// A one-line text field. A tap focuses it (eng::Input::focused); typed text is appended up to
// `maxLength` characters (UTF-8 characters, not bytes), Backspace removes the last character,
// Enter submits and unfocuses. The field draws a rounded box, the text (or the placeholder) and a
// blinking caret while focused.
class TextInput : public eng::TextReceiver, public Drawable {
 public:
  TextInput();

  std::string value;
  std::string placeholder;
  // A value the field was filled with for the user to replace (a default name, a date). A tap into the
  // field while it holds that value, or the placeholder text itself, selects it all, so typing
  // replaces it.
  std::string presetValue;
  size_t maxLength = 0;  // 0: no limit
  TextStyle style = DefaultStyle();
  Color boxColor = Color::White();
  Color borderColor;
  Color focusColor;
  std::function<void(const std::string&)> onChange;
  std::function<void(const std::string&)> onSubmit;
  // Typed text was cut because the field is at maxLength (so the screen can say so).
  std::function<void()> onLimitReached;

  void Focus();
  void Unfocus();
  bool focused() const;
  // Selects the whole text (nothing when the field is empty): the next typed text replaces it,
  // Backspace or Delete empties the field, a cursor key keeps the text and ends the selection.
  void SelectAll();
  bool allSelected() const { return m_allSelected && !value.empty(); }
  // What a tap does: focus, and select a preset value.
  void OnTap();

  void OnTextInput(std::string_view utf8) override;
  void OnKeyInput(eng::Key key) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void Draw(Painter& painter) override;

  static TextStyle DefaultStyle();

 private:
  bool m_allSelected = false;
};

// A horizontal bar filled from the left by `value` (0..1): timer bars, experience bars.
class ProgressBar : public Widget {
 public:
  ProgressBar();

  float value = 0;
  Color backColor;
  Color fillColor;
  Color borderColor = Color::Clear();
  float radius = -1;  // < 0: half the height

  void SetValue(float v);
  void Draw(Painter& painter) override;
};

}  // namespace ui
