#pragma once

// Checked weak references to engine objects (game objects and components).
//
// Every engine object owns a small shared "anchor". A Handle keeps the anchor alive, never the object;
// the world clears the anchor when it destroys the object, so Get() turns null instead of dangling.
//
//   eng::Handle<ChatView> view = eng::HandleOf(this);
//   ...next frame...
//   if (ChatView* v = view.Get()) v->Refresh();
//
// Handles are for the main thread only.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

namespace detail {
struct Anchor {
  bool alive = true;
};
[[noreturn]] void NullHandleAccess();
}  // namespace detail

// Base of everything a Handle can point at.
class TrackedObject {
 public:
  TrackedObject() : m_anchor(std::make_shared<detail::Anchor>()) {}
  TrackedObject(const TrackedObject&) = delete;
  TrackedObject& operator=(const TrackedObject&) = delete;
  virtual ~TrackedObject() { m_anchor->alive = false; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return m_anchor; }

 protected:
  // Turns every handle to this object null (the world calls it when the object is destroyed).
  void InvalidateHandles() { m_anchor->alive = false; }

 private:
  std::shared_ptr<detail::Anchor> m_anchor;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): `Handle<T> h = nullptr;`
  Handle(T* target, std::shared_ptr<detail::Anchor> anchor)
      : m_target(target), m_anchor(target ? std::move(anchor) : nullptr) {}

  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other)  // NOLINT(google-explicit-constructor): derived -> base
      : m_target(other.Get()), m_anchor(m_target ? other.anchor() : nullptr) {}

  // The target, or null once it has been destroyed.
  T* Get() const { return (m_anchor && m_anchor->alive) ? m_target : nullptr; }
  // Dereferencing a null handle is a programming error; it stops the program with a message
  // rather than touching freed memory.
  T* operator->() const {
    T* p = Get();
    if (!p) detail::NullHandleAccess();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset() {
    m_target = nullptr;
    m_anchor.reset();
  }

  // Two handles are equal when they name the same live target (all null handles are equal).
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Handle& a, const T* p) { return a.Get() == p; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return m_anchor; }

 private:
  T* m_target = nullptr;
  std::shared_ptr<detail::Anchor> m_anchor;
};

// A handle to any engine object (or to an interface implemented by one); null for a null pointer or
// for an object that is not an engine object.
template <class T>
Handle<T> HandleOf(T* target) {
  if (!target) return {};
  if constexpr (std::is_base_of_v<TrackedObject, T>) {
    return Handle<T>(target, target->anchor());
  } else {
    static_assert(std::is_polymorphic_v<T>, "HandleOf needs an engine object or a polymorphic interface");
    const auto* tracked = dynamic_cast<const TrackedObject*>(target);
    if (!tracked) return {};
    return Handle<T>(target, tracked->anchor());
  }
}

// Handle<Base> -> Handle<Derived> when the target is a Derived (null otherwise).
template <class U, class T>
Handle<U> DynamicHandleCast(const Handle<T>& h) {
  T* p = h.Get();
  if (!p) return {};
  U* u = dynamic_cast<U*>(p);
  if (!u) return {};
  return Handle<U>(u, h.anchor());
}

}  // namespace eng
