/*
 * Carries pointer, key and text input from the static Input calls to the game objects of the
 * current World. The Push calls hand events to that World's queue, and Dispatch later replays them
 * in order, calling TapTarget callbacks and the focused TextReceiver. A press chooses its target
 * by hit test, and the moves and release that follow go to that same target, wherever the pointer
 * is by then.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input_queue.h"
#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

namespace {
detail::InputQueue* Queue() {
  World* w = World::Current();
  return w ? &w->input() : nullptr;
}

void Push(detail::InputEvent event) {
  if (auto* q = Queue()) {
    q->Push(std::move(event));
  } else {
    DebugUtil::Error("Input: no current World; event dropped");
  }
}

// Keys passed on to the focused TextReceiver; other keys can only be polled.
bool IsEditingKey(Key key) {
  switch (key) {
    case Key::Backspace:
    case Key::Delete:
    case Key::Enter:
    case Key::Tab:
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
    case Key::SelectAll:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Takes the extremes of all four corners, since rotation or negative scale can make any corner the
// outermost. The result is an upright bounding box, so a rotated target reacts beyond its own
// shape: a 2 x 2 rect centred on its object, unscaled and turned 45 degrees, gives a box about
// 2.83 wide.
Rect TapTarget::WorldRect() const {
  const GameObject* o = gameObject();
  if (!o) return rect;
  const Vec2 corners[4] = {o->TransformPoint({rect.x, rect.y}),
                           o->TransformPoint({rect.x + rect.width, rect.y}),
                           o->TransformPoint({rect.x, rect.y + rect.height}),
                           o->TransformPoint({rect.x + rect.width, rect.y + rect.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void Input::PushTap(Vec2 p) {
  PushPointerDown(p);
  PushPointerUp(p);
}
void Input::PushPointerDown(Vec2 p) { Push({detail::InputEvent::Kind::PointerDown, p, Key::Unknown, {}}); }
void Input::PushPointerMove(Vec2 p) { Push({detail::InputEvent::Kind::PointerMove, p, Key::Unknown, {}}); }
void Input::PushPointerUp(Vec2 p) { Push({detail::InputEvent::Kind::PointerUp, p, Key::Unknown, {}}); }
void Input::PushKey(Key key) { Push({detail::InputEvent::Kind::Key, {}, key, {}}); }
void Input::PushText(std::string utf8) {
  Push({detail::InputEvent::Kind::Text, {}, Key::Unknown, std::move(utf8)});
}

bool Input::GetKeyDown(Key key) {
  auto* q = Queue();
  return q && q->KeyDown(key);
}
bool Input::AnyKeyDown() {
  auto* q = Queue();
  return q && q->AnyKeyDown();
}
Vec2 Input::PointerPosition() {
  auto* q = Queue();
  return q ? q->pointer() : Vec2{};
}
bool Input::PointerHeld() {
  auto* q = Queue();
  return q && q->held();
}

namespace detail {

void InputQueue::Dispatch(World& world) {
  // A key therefore counts as down from its dispatch until the next one begins.
  m_keysThisFrame.clear();
  // Handlers may queue more input; that waits for the next frame.
  std::vector<InputEvent> events = std::move(m_queue);
  m_queue.clear();
  for (InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        PointerDown(world, e.position);
        break;
      case InputEvent::Kind::PointerMove:
        PointerMove(e.position);
        break;
      case InputEvent::Kind::PointerUp:
        PointerUp(e.position);
        break;
      case InputEvent::Kind::Key:
        KeyPressed(e.key);
        break;
      case InputEvent::Kind::Text:
        // Focus is looked up per event, so a handler that moves it redirects text later in the
        // same batch.
        if (TextReceiver* r = Input::focused.Get(); r && r->isActiveAndEnabled()) r->OnTextInput(e.text);
        break;
    }
  }
}

bool InputQueue::KeyDown(Key key) const {
  return std::find(m_keysThisFrame.begin(), m_keysThisFrame.end(), key) != m_keysThisFrame.end();
}

// Searches from the last drawn object back, so the topmost target wins, and it blocks those
// beneath even if it has no callbacks.
TapTarget* InputQueue::HitTest(World& world, Vec2 p) {
  // No game code runs while hit-testing, so the order can live in a reused buffer.
  world.ObjectsInDrawOrder(m_drawOrder);
  TapTarget* hit = nullptr;
  for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend() && !hit; ++it) {
    const std::vector<TapTarget*> targets = (*it)->GetComponents<TapTarget>();
    for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
      if ((*t)->isActiveAndEnabled() && !(*t)->isDestroying() && (*t)->WorldRect().Contains(p)) {
        hit = *t;
        break;
      }
    }
  }
  m_drawOrder.clear();
  return hit;
}

void InputQueue::PointerDown(World& world, Vec2 p) {
  m_pointer = p;
  m_held = true;
  m_pressStart = p;
  m_maxTravel = 0.0f;
  TapTarget* target = HitTest(world, p);
  m_pressed = HandleOf(target);
  if (target && target->onPress) target->onPress();
}

void InputQueue::PointerMove(Vec2 p) {
  const Vec2 delta = p - m_pointer;
  m_pointer = p;
  if (!m_held) return;
  // Keeps the farthest distance, not the final one: a press dragged 60 units away and back still
  // has a travel of 60.
  m_maxTravel = std::max(m_maxTravel, Vec2::Distance(p, m_pressStart));
  if (TapTarget* t = m_pressed.Get(); t && t->isActiveAndEnabled() && t->onDrag) t->onDrag(delta);
}

void InputQueue::PointerUp(Vec2 p) {
  // Must run while m_held is still true, or PointerMove would return before counting this last
  // stretch towards the travel and onDrag.
  if (m_held && p != m_pointer) PointerMove(p);
  m_pointer = p;
  m_held = false;
  TapTarget* t = m_pressed.Get();
  m_pressed.Reset();
  if (!t || !t->isActiveAndEnabled()) return;
  // Keep the target alive across its own handlers: onTap may destroy it (deferred) or deactivate it.
  Handle<TapTarget> keep = HandleOf(t);
  if (m_maxTravel <= Input::kTapSlop && t->WorldRect().Contains(p) && t->onTap) {
    auto onTap = t->onTap;  // the handler may replace itself
    onTap();
  }
  // Runs with or without a tap, even if onTap has just deactivated the target.
  if (TapTarget* still = keep.Get(); still && still->onRelease) {
    auto onRelease = still->onRelease;
    onRelease();
  }
}

void InputQueue::KeyPressed(Key key) {
  // Recorded before forwarding, so the receiver's handler already sees the key as down.
  m_keysThisFrame.push_back(key);
  if (!IsEditingKey(key)) return;
  if (TextReceiver* r = Input::focused.Get(); r && r->isActiveAndEnabled()) r->OnKeyInput(key);
}

}  // namespace detail
}  // namespace eng
