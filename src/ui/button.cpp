/*
 * Turns a tap target's events into button behaviour and draws the result. Awake wires the target's
 * callbacks to Click, SetPressed and an enclosing scroll view; LateUpdate then keeps the hit
 * rectangle current and eases m_pressAnim towards the pressed state. Draw reads that one value for
 * shrink, face and caption offset, and takes the caption size from FitText.
 */
#include "ui/button.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "ui/art/art.h"
#include "ui/layout.h"
#include "ui/sprite_library.h"

namespace ui {

namespace {
Color FaceColor(ButtonStyle s) {
  switch (s) {
    case ButtonStyle::Green: return Rgb(0x35C26B);
    case ButtonStyle::Blue: return Rgb(0x3D8BFD);
    case ButtonStyle::Red: return Rgb(0xF0524F);
    case ButtonStyle::Yellow: return Rgb(0xFFC23D);
    case ButtonStyle::White: return Rgb(0xF4F6FA);
    case ButtonStyle::Purple: return Rgb(0x8E5CF0);
    case ButtonStyle::None: break;
  }
  return Color::Clear();
}
}  // namespace

Button::Button() { size = {260, 88}; }

TextStyle Button::DefaultTextStyle() {
  TextStyle s;
  s.size = 34;
  s.bold = true;
  s.color = Color::White();
  s.shadow = Color{0, 0, 0, 0.25f};
  s.shadowOffset = {0, 2};
  return s;
}

void Button::Awake() {
  eng::TapTarget* tap = GetComponent<eng::TapTarget>();
  if (!tap) tap = gameObject()->AddComponent<eng::TapTarget>();
  m_tap = eng::HandleOf(tap);
  // The callbacks capture a handle, not `this`, so an event arriving after the button is destroyed
  // does nothing.
  eng::Handle<Button> self = eng::HandleOf(this);
  tap->onTap = [self] {
    if (Button* b = self.Get()) b->Click();
  };
  tap->onPress = [self] {
    if (Button* b = self.Get()) b->SetPressed(true);
  };
  tap->onRelease = [self] {
    if (Button* b = self.Get()) b->SetPressed(false);
  };
  tap->onDrag = [self](Vec2 delta) {
    Button* b = self.Get();
    if (!b) return;
    // Buttons inside a scroll view pass drags on, so lists scroll from anywhere.
    if (auto* sv = b->gameObject()->GetComponentInParent<ScrollView>()) {
      b->SetPressed(false);
      sv->Drag(delta);
    }
  };
  SyncTapTarget();
}

void Button::SyncTapTarget() {
  if (eng::TapTarget* tap = m_tap.Get()) tap->rect = LocalEngRect();
}

void Button::SetPressed(bool p) {
  // A press on a disabled button counts as a release, and an unchanged state returns early, so
  // listeners hear only real changes.
  if (p && !interactable) p = false;
  if (m_pressed == p) return;
  m_pressed = p;
  for (const auto& fn : onPressChanged) {
    if (fn) fn(p);
  }
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  m_pressAnim = 1.0f;  // a short press flash even for instant taps
  // Copy first: a handler may change the bindings (or destroy this button's object).
  std::vector<Binding> bindings = m_onClick;
  for (const auto& b : bindings) {
    // Only Bind sets `bound`; a plain callback has an empty target too, and without the flag it
    // would be skipped as dead.
    if (b.bound && !b.target) continue;
    if (b.fn) b.fn();
  }
}

void Button::LateUpdate() {
  SyncTapTarget();
  float target = m_pressed ? 1.0f : 0.0f;
  float step = eng::Time::unscaledDeltaTime() * 8.0f;
  // Pressing moves at 16 per second and releasing at 8: about 1/16 s down and 1/8 s back up. The
  // flash set by Click fades the same way.
  m_pressAnim = m_pressAnim < target ? std::min(target, m_pressAnim + step * 2) : std::max(target, m_pressAnim - step);
}

void Button::OnDisable() {
  m_pressed = false;
  m_pressAnim = 0;
}

Button::TextFit Button::FitText(Painter& p) const {
  const Rect r = LocalRect();
  const float isz = iconSize > 0 ? iconSize : r.h * 0.6f;
  TextFit fit;
  // With the default 260 x 88 size and an icon, the room is 260 - 44 - (52.8 + 10) = 153.2.
  fit.room = r.w - r.h * 0.5f - (icon.empty() ? 0.0f : isz + 10.0f);
  fit.size = textStyle.size;
  if (text.empty()) return fit;
  const float smallest = textStyle.size * kMinTextScale;
  fit.width = p.MeasureText(text, fit.size, textStyle.bold).x;
  if (fit.width > fit.room && fit.width > 0) {
    // Proportional first, then small steps: glyph widths do not scale exactly with the size.
    fit.size = std::max(smallest, fit.size * fit.room / fit.width);
    fit.width = p.MeasureText(text, fit.size, textStyle.bold).x;
    // Each step cuts 5%, and `smallest` ends the loop even if the caption is still too wide;
    // ExcessWidth reports that remainder.
    while (fit.width > fit.room && fit.size > smallest) {
      fit.size = std::max(smallest, fit.size * 0.95f);
      fit.width = p.MeasureText(text, fit.size, textStyle.bold).x;
    }
  }
  return fit;
}

void Button::Draw(Painter& p) {
  Rect r = LocalRect();
  float press = std::clamp(m_pressAnim, 0.0f, 1.0f);
  float scale = 1.0f - 0.05f * press;
  // Read right to left: move the centre to the origin, scale, move back. The button thus shrinks
  // about its centre, by 5% at full press.
  p.PushTransform(Transform2D::Translate(r.Center()) * Transform2D::Scale({scale, scale}) *
                  Transform2D::Translate(r.Center() * -1.0f));
  float radius = cornerRadius < 0 ? r.h * 0.5f : cornerRadius;
  Color face = FaceColor(style) * color;
  if (style != ButtonStyle::None) art::DrawButtonFace(p, r, face, radius, press > 0.5f, interactable);

  // The strip kept free below the content is 7.04 for a height of 88 at rest and about 2.8 at full
  // press, so the caption sinks with the button.
  float lip = style == ButtonStyle::None ? 0.0f : r.h * 0.08f * (1.0f - press * 0.6f);
  Rect content{r.x + r.h * 0.25f, r.y, r.w - r.h * 0.5f, r.h - lip};
  TextStyle ts = textStyle;
  // Only the default white caption is swapped for ink; a caption colour chosen by the caller
  // stays.
  if (style == ButtonStyle::White && ts.color == Color::White()) {
    ts.color = art::palette::kInk;
    ts.shadow = Color::Clear();
  }
  if (!interactable) ts.color = Greyed(ts.color, 0.6f);
  float isz = iconSize > 0 ? iconSize : r.h * 0.6f;
  if (!icon.empty() && text.empty()) {
    Sprites::Draw(p, icon, Rect::Centered(content.Center(), {isz, isz}), interactable ? Color::White() : Color{1, 1, 1, 0.6f});
  } else if (!text.empty()) {
    // Long captions shrink to their room.
    const TextFit fit = FitText(p);
    ts.size = fit.size;
    if (!icon.empty()) {
      // Icon, gap of 10 and caption are centred as one group, so the caption must be left-aligned
      // right after the icon.
      float total = isz + 10 + std::min(fit.width, fit.room);
      float x0 = content.Center().x - total * 0.5f;
      Sprites::Draw(p, icon, {x0, content.Center().y - isz * 0.5f, isz, isz}, Color::White());
      ts.align = HAlign::Left;
      p.DrawText(text, {x0 + isz + 10, content.y, fit.room, content.h}, ts);
    } else {
      p.DrawText(text, content, ts);
    }
  }
  p.PopTransform();
}

}  // namespace ui
