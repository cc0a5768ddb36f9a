#pragma once

// Scene objects: a name, a tag, an active flag, a place in the tree, a 2D transform, a layer, a draw
// depth and a list of components. Every object belongs to a World, which owns it; code refers to
// objects across frames only through Handle<GameObject>.
//
// Transform: localPosition, localScale and localRotation (degrees about z) relative to the parent.
// World values compose parent first: world = parentWorld + rotate(parentRotation, parentScale * local).
//
// Destroy() is deferred to the end of the frame; until then the object keeps working, but the Find
// functions no longer return it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "util/vec2.h"

namespace eng {

using Vec2 = ::Vec2;

class World;
class ServiceRegistry;
namespace detail {
void AddServiceProvider(World& world, const std::type_info& type, Component* component);
}  // namespace detail

class GameObject : public TrackedObject {
 public:
  // Creates an object in World::Current(), as a child of `parent` when given (which must be in the
  // same world). The object starts active.
  static Handle<GameObject> Create(std::string name, GameObject* parent = nullptr);
  // Deferred destruction of an object with all its descendants, or of one component.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);

  // Look-ups in World::Current(), over active objects that are not being destroyed, in creation order.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* Find(std::string_view name);  // first active object with this name
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  // Objects are made by Create (or the world); the key keeps anyone else from constructing one.
  class ConstructKey {
    friend class World;
    ConstructKey() = default;
  };
  GameObject(ConstructKey, World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;
  Vec2 localPosition{0.0f, 0.0f};
  Vec2 localScale{1.0f, 1.0f};
  float localRotation = 0.0f;  // degrees about z
  int layer = 0;
  int depth = 0;  // draw order among siblings: higher is drawn later (on top)

  void SetActive(bool value);
  bool activeSelf() const { return m_activeSelf; }
  // Active itself and every ancestor active (kept up to date by SetActive and SetParent).
  bool activeInHierarchy() const { return m_activeInHierarchy; }

  GameObject* parent() const { return m_parent; }
  const std::vector<GameObject*>& children() const { return m_children; }
  // Moves the object under `newParent` (null: a root). keepLocal keeps the local transform; otherwise
  // the world position, rotation and scale are kept. Refuses (and logs) a parent inside this subtree.
  void SetParent(GameObject* newParent, bool keepLocal = true);
  // Direct child by name, or a path "a/b/c" through children; null if absent.
  GameObject* FindChild(std::string_view path) const;
  bool IsDescendantOf(const GameObject* ancestor) const;

  Vec2 WorldPosition() const;
  Vec2 WorldScale() const;
  float WorldRotation() const;
  void SetWorldPosition(Vec2 position);
  Vec2 TransformPoint(Vec2 local) const;         // object space -> world
  Vec2 InverseTransformPoint(Vec2 world) const;  // world -> object space

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = component.get();
    // A component declaring a shared service (engine/services.h) registers itself before Awake runs.
    if constexpr (requires { typename T::ServiceType; }) {
      if constexpr (std::is_base_of_v<Component, typename T::ServiceType>) {
        detail::AddServiceProvider(*m_world, typeid(typename T::ServiceType), raw);
      }
    }
    AttachComponent(std::move(component), detail::FrameCallsOf<T>());
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : m_children) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  std::vector<Component*> components() const;

  Handle<GameObject> handle() { return HandleOf(this); }
  World& world() const { return *m_world; }

  // Keeps this object (with its subtree) when another scene is loaded.
  void DontDestroyOnLoad() { m_dontDestroyOnLoad = true; }
  bool dontDestroyOnLoad() const { return m_dontDestroyOnLoad; }
  bool isDestroying() const { return m_destroying; }

 private:
  friend class World;
  friend class Component;
  friend class ServiceRegistry;

  void AttachComponent(std::unique_ptr<Component> component, std::uint8_t frameCalls);
  // Recomputes activeInHierarchy here and below after this object's flag or parent changed.
  void RefreshActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : m_components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (GameObject* child : m_children) child->CollectInChildren<T>(out, includeInactive);
  }
  // The objects of World::Current() in creation order (empty when there is none). Only for loops
  // that run no game code: the list changes when objects are created.
  static const std::vector<std::unique_ptr<GameObject>>& ObjectsOfCurrentWorld();

  World* m_world;
  GameObject* m_parent = nullptr;
  std::vector<GameObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  std::uint64_t m_order = 0;  // creation number in the world: the frame's visit order
  std::uint64_t m_doomMark = 0;  // the world's destruction round that takes this object
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_dontDestroyOnLoad = false;
  bool m_destroying = false;
};

template <class T>
T* Component::GetComponent() const {
  return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (const auto& owned : ObjectsOfCurrentWorld()) {
    const GameObject* o = owned.get();
    if (o->m_destroying || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->m_components) {
      if (c->isDestroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (const auto& owned : ObjectsOfCurrentWorld()) {
    const GameObject* o = owned.get();
    if (o->m_destroying || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->m_components) {
      if (c->isDestroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

}  // namespace eng
