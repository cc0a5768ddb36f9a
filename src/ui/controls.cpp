/*
 * Implements a text field and a progress bar. The field receives text and keys while
 * eng::Input::focused points at it, edits `value` at its end only, and reports through its
 * callbacks. m_allSelected is its whole selection state: typing, deleting and drawing all consult
 * it through allSelected().
 */
#include "ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/art/palette.h"

namespace ui {

namespace {
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  // Counts every byte except UTF-8 continuation bytes (binary 10xxxxxx), so the two bytes C3 A9
  // count as one character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
// Removes the last UTF-8 character.
void PopUtf8(std::string& s) {
  while (!s.empty()) {
    auto c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // For C3 A9 this drops A9, goes on, drops C3 and stops, as C3 is not a continuation byte.
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

// ---- TextInput -----------------------------------------------------------------------------------

TextInput::TextInput() {
  size = {440, 80};
  borderColor = art::palette::kCellEdge;
  focusColor = art::palette::kPopupHeader;
}

TextStyle TextInput::DefaultStyle() {
  TextStyle s;
  s.size = 32;
  s.color = art::palette::kInk;
  s.align = HAlign::Left;
  return s;
}

void TextInput::Awake() {
  eng::TapTarget* tap = GetComponent<eng::TapTarget>();
  if (!tap) tap = gameObject()->AddComponent<eng::TapTarget>();
  tap->rect = LocalEngRect();
  eng::Handle<TextInput> self = eng::HandleOf(this);
  tap->onTap = [self] {
    if (TextInput* t = self.Get()) t->OnTap();
  };
}

void TextInput::OnTap() {
  Focus();
  // The selection comes after Focus, which clears an old one when the field gains focus. An
  // inactive field stays unfocused and selects nothing.
  if (focused() && !value.empty() && (value == presetValue || value == placeholder)) SelectAll();
}

void TextInput::Focus() {
  if (!isActiveAndEnabled()) return;
  if (!focused()) m_allSelected = false;
  eng::Input::focused = eng::Handle<eng::TextReceiver>(eng::HandleOf(static_cast<eng::TextReceiver*>(this)));
}

void TextInput::Unfocus() {
  m_allSelected = false;
  // Focus is shared by all fields, so it is released only if this one holds it; disabling another
  // field must not end typing here.
  if (focused()) eng::Input::focused.Reset();
}

void TextInput::SelectAll() { m_allSelected = !value.empty(); }

bool TextInput::focused() const { return eng::Input::focused.Get() == this; }

void TextInput::OnTextInput(std::string_view utf8) {
  std::string added;
  // Keep printable text only; control characters (newlines, tabs) do not belong in a one-line field.
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
    if (c < 0x20 || c == 0x7F) continue;
    added.push_back(static_cast<char>(c));
  }
  if (added.empty()) return;
  // Typing over a selection replaces it.
  std::string next = allSelected() ? std::string() : value;
  m_allSelected = false;
  bool cut = false;
  // Append character by character so the limit never cuts a character in half.
  for (size_t i = 0; i < added.size();) {
    size_t len = 1;
    auto c = static_cast<unsigned char>(added[i]);
    // The lead byte gives the character's length in bytes: E2 82 AC starts with E2, so 3 are
    // copied together.
    if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
    // With maxLength 5 and four characters present, typing "ab" adds "a" and cuts "b". A replaced
    // selection starts from empty and has the full limit.
    if (maxLength > 0 && Utf8Length(next) >= maxLength) {
      cut = true;
      break;
    }
    next.append(added, i, len);
    i += len;
  }
  if (cut && onLimitReached) onLimitReached();
  if (next == value) return;
  value = std::move(next);
  if (onChange) onChange(value);
}

void TextInput::OnKeyInput(eng::Key key) {
  if (key == eng::Key::SelectAll) {
    SelectAll();
    return;
  }
  if (allSelected()) {
    // Any other key just ends the selection and carries on below, so Enter still submits the text.
    m_allSelected = false;
    if (key == eng::Key::Backspace || key == eng::Key::Delete) {
      value.clear();
      if (onChange) onChange(value);
      return;
    }
  }
  if (key == eng::Key::Backspace && !value.empty()) {
    PopUtf8(value);
    if (onChange) onChange(value);
  } else if (key == eng::Key::Enter) {
    // Focus is dropped before the callback runs, so a handler that focuses a field keeps that
    // focus.
    Unfocus();
    if (onSubmit) onSubmit(value);
  }
}

void TextInput::LateUpdate() {
  if (auto* tap = GetComponent<eng::TapTarget>()) tap->rect = LocalEngRect();
}

void TextInput::OnDisable() { Unfocus(); }

void TextInput::Draw(Painter& p) {
  Rect r = LocalRect();
  bool f = focused();
  float radius = std::min(18.0f, r.h * 0.5f);
  p.FillRoundRect(r, radius, boxColor);
  p.StrokeRoundRect(r.Inset(1.5f), radius, f ? 3.0f : 2.0f, f ? focusColor : borderColor);
  Rect inner{r.x + 18, r.y, r.w - 36, r.h};
  p.PushClip(inner);
  TextStyle s = style;
  std::string_view shown = value;
  if (value.empty()) {
    shown = placeholder;
    s.color = art::palette::kInkSoft;
  }
  Vec2 m = p.MeasureText(value, s.size, s.bold);
  Rect textBox = inner;
  // A 440 wide field has 404 inside; text 500 wide starts 96 left of the inner edge, and the clip
  // hides its beginning.
  if (!value.empty() && m.x > inner.w) textBox.x = inner.Right() - m.x;  // keep the end in view
  const bool selected = f && allSelected();
  if (selected) {
    Color mark = focusColor;
    mark.a = 0.28f;
    p.FillRect({textBox.x, r.Center().y - s.size * 0.62f, std::min(m.x, inner.w) + 4, s.size * 1.24f}, mark);
  }
  if (!shown.empty()) p.DrawText(shown, {textBox.x, textBox.y, std::max(textBox.w, m.x), textBox.h}, s);
  // The caret shows for the first 0.6 s of each second of unscaled time, and not while a selection
  // is marked.
  if (f && !selected && std::fmod(eng::Time::unscaledTime(), 1.0f) < 0.6f) {
    float cx = value.empty() ? inner.x + 2 : std::min(textBox.x + m.x + 3, inner.Right() - 2);
    p.FillRect({cx, r.Center().y - s.size * 0.55f, 3, s.size * 1.1f}, focusColor);
  }
  p.PopClip();
}

// ---- ProgressBar ---------------------------------------------------------------------------------

ProgressBar::ProgressBar() {
  size = {300, 24};
  backColor = Color{0, 0, 0, 0.25f};
  fillColor = Rgb(0x35C26B);
}

// std::clamp would let NaN through, so it is turned into 0 first.
void ProgressBar::SetValue(float v) { value = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void ProgressBar::Draw(Painter& p) {
  Rect r = LocalRect();
  float rad = radius < 0 ? r.h * 0.5f : radius;
  p.FillRoundRect(r, rad, backColor);
  // Checked again here because `value` is public and can be set without SetValue.
  float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (v > 0) {
    Rect inner = r.Inset(std::min(3.0f, r.h * 0.15f));
    // The inner corners stay concentric with the outer ones: at height 24 the inset is 3, so
    // radius 12 becomes 9.
    float innerRad = std::max(0.0f, rad - (r.h - inner.h) * 0.5f);
    // Clip a full-width rounded fill so a short bar keeps its rounded left end.
    p.PushClip({inner.x, inner.y, inner.w * v, inner.h});
    p.FillRoundRectGradient(inner, innerRad, Lighter(fillColor, 0.25f), fillColor);
    p.FillRoundRect({inner.x + innerRad * 0.5f, inner.y + inner.h * 0.12f, inner.w - innerRad, inner.h * 0.3f},
                    inner.h * 0.15f, Color{1, 1, 1, 0.3f});
    p.PopClip();
  }
  if (borderColor.a > 0) p.StrokeRoundRect(r, rad, 2, borderColor);
}

}  // namespace ui
