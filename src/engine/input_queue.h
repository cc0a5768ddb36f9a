#pragma once

// Internal: the queued input events of one world and the per-frame input state.

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/input.h"
#include "util/vec2.h"

namespace eng {
class GameObject;
class World;
}

namespace eng::detail {

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Key, Text };
  Kind kind = Kind::Key;
  ::Vec2 position{};
  Key key = Key::Unknown;
  std::string text;
};

class InputQueue {
 public:
  void Push(InputEvent event) { m_queue.push_back(std::move(event)); }
  // The input phase: hands every event queued before it to its receiver.
  void Dispatch(World& world);

  bool KeyDown(Key key) const;
  bool AnyKeyDown() const { return !m_keysThisFrame.empty(); }
  ::Vec2 pointer() const { return m_pointer; }
  bool held() const { return m_held; }

 private:
  void PointerDown(World& world, ::Vec2 p);
  void PointerMove(::Vec2 p);
  void PointerUp(::Vec2 p);
  void KeyPressed(Key key);
  TapTarget* HitTest(World& world, ::Vec2 p);

  std::vector<InputEvent> m_queue;
  std::vector<Key> m_keysThisFrame;
  std::vector<GameObject*> m_drawOrder;  // reused by HitTest
  Handle<TapTarget> m_pressed;
  ::Vec2 m_pointer{};
  ::Vec2 m_pressStart{};
  float m_maxTravel = 0.0f;
  bool m_held = false;
};

}  // namespace eng::detail
