#pragma once

// Input of World::Current(). The platform layer (or a test) queues events; the world dispatches them
// at the start of the next frame.
//
// Screen space is the logical screen: 720 x 1280 portrait, origin top-left, y down. Object positions
// are in the same space (a root object at (360, 640) is at the centre of the screen).
//
// Pointer: a press picks the topmost hit TapTarget (the last one in World::ObjectsInDrawOrder whose
// world rect holds the point; a hit target swallows the press even without handlers). Moves while
// pressed go to its onDrag. A release on the same target after moving less than kTapSlop fires onTap.
// PushTap(p) is a press and release at p.
//
// Keys: GetKeyDown(key) is true during the frame that dispatched the key. Key::Escape is the back key.
// Text: PushText goes to Input::focused (a live, active TextReceiver), as do editing keys.

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/rect.h"
#include "util/vec2.h"

namespace eng {

enum class Key {
  Unknown,
  Escape,  // the back key
  Enter,
  Backspace,
  Delete,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  F1,
  F2,
  F12,
  SelectAll,  // Ctrl+A: select a text field's whole text
};

// A component that receives pointer presses inside `rect` (object space, scaled with the object;
// rotation is ignored). Only active and enabled targets are hit.
class TapTarget : public Component {
 public:
  TapTarget() = default;
  explicit TapTarget(Rect r) : rect(r) {}

  Rect rect;
  std::function<void()> onTap;
  std::function<void()> onPress;
  std::function<void(::Vec2 delta)> onDrag;
  std::function<void()> onRelease;

  // The target's rectangle in screen space.
  Rect WorldRect() const;
};

// A component that receives typed text while it is Input::focused (text fields).
class TextReceiver : public Component {
 public:
  virtual void OnTextInput(std::string_view utf8) = 0;
  // Editing keys (Backspace, Delete, Enter, arrows, Home, End, Tab) while focused.
  virtual void OnKeyInput(Key /*key*/) {}
};

class Input {
 public:
  static constexpr float kTapSlop = 16.0f;  // logical pixels a tap may move and still count

  static void PushTap(::Vec2 screenPos);
  static void PushPointerDown(::Vec2 screenPos);
  static void PushPointerMove(::Vec2 screenPos);
  static void PushPointerUp(::Vec2 screenPos);
  static void PushKey(Key key);
  static void PushText(std::string utf8);

  static bool GetKeyDown(Key key);
  static bool AnyKeyDown();
  static ::Vec2 PointerPosition();  // last known pointer position
  static bool PointerHeld();

  // The text field receiving typed text (null handle: none).
  static inline Handle<TextReceiver> focused;
};

}  // namespace eng
