#pragma once
// A tappable button. It adds (or reuses) an eng::TapTarget on its object covering its rectangle;
// a tap runs every click binding in order. Bindings to components are held by handle, so a binding
// whose target was destroyed is skipped:
//
//   auto* ok = okObj->AddComponent<ui::Button>();
//   ok->text = "OK";
//   ok->Bind(this, &UIComMessageBox::OnClick_Ok);
//   ok->AddOnClick([] { ... });
//
// The look comes from `style` (a rounded, raised button with a bold label and optional icon);
// ButtonStyle::None draws nothing (an invisible hit area over other widgets). A disabled button
// (`interactable` false) is drawn greyed and ignores taps, but still takes them so they do not fall
// through to what lies below.
#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "ui/widget.h"

namespace eng {
class TapTarget;
}

namespace ui {

enum class ButtonStyle { Green, Blue, Red, Yellow, White, Purple, None };

class Button : public Widget {
 public:
  Button();

  std::string text;
  TextStyle textStyle = DefaultTextStyle();
  ButtonStyle style = ButtonStyle::Green;
  std::string icon;          // sprite drawn left of the text, or centred without text
  float iconSize = 0;        // 0: 60% of the button height
  float cornerRadius = -1;   // < 0: fully rounded ends (a pill)
  bool interactable = true;

  void AddOnClick(std::function<void()> fn) { m_onClick.push_back({std::move(fn), {}, false}); }
  // Calls (target->*method)() on click while the target component lives.
  template <class T>
  void Bind(T* target, void (T::*method)()) {
    eng::Handle<T> h = eng::HandleOf(target);
    m_onClick.push_back({[h, method] {
                           if (T* t = h.Get()) (t->*method)();
                         },
                         eng::Handle<eng::Component>(h), true});
  }
  void ClearOnClick() { m_onClick.clear(); }
  size_t bindingCount() const { return m_onClick.size(); }
  // Called with true on press and false on release (for click sounds and effects).
  std::vector<std::function<void(bool pressed)>> onPressChanged;

  // Runs the click bindings as a tap does (nothing when not interactable).
  void Click();
  bool pressed() const { return m_pressed; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void Draw(Painter& painter) override;

  static TextStyle DefaultTextStyle();

  // The caption's room (beside the icon when there is one) and the font size that fits it: the
  // style's size, shrunk as far as kMinTextScale of it when the caption is wider than its room.
  static constexpr float kMinTextScale = 0.5f;
  struct TextFit {
    float room = 0;       // width the caption may take
    float size = 0;       // font size it is drawn at
    float width = 0;      // its width at that size
  };
  TextFit FitText(Painter& painter) const;
  // How much wider than its room the caption draws (0 when it fits).
  float ExcessWidth(Painter& painter) const {
    const TextFit fit = FitText(painter);
    return fit.width > fit.room ? fit.width - fit.room : 0.0f;
  }

 private:
  struct Binding {
    std::function<void()> fn;
    eng::Handle<eng::Component> target;
    bool bound;  // skip once `target` is gone
  };
  void SetPressed(bool p);
  void SyncTapTarget();

  std::vector<Binding> m_onClick;
  eng::Handle<eng::TapTarget> m_tap;
  bool m_pressed = false;
  float m_pressAnim = 0;  // 0..1 visual press depth
};

}  // namespace ui
