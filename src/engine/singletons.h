#pragma once

// The single-instance patterns that live on scene objects.
//
//   class SoundManager : public MonoSingleton<SoundManager> { ... };   // a component
//   SoundManager::Get()->Play(...);
//
//   class OptionManager : public eng::Component, public eng::TaggedManager<OptionManager, "Manager"> {};
//   OptionManager::Get();   // the OptionManager on the object tagged "Manager", cached
//
//   go->AddComponent<eng::DontDestroy>();   // the object survives scene changes
//
// All of them cache an eng::Handle, so a destroyed instance is found (or made) again, never used.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace eng {

namespace detail {
// The unqualified, readable name of a type ("SoundManager").
std::string TypeDisplayName(const std::type_info& type);
void ReportDuplicateSingleton();
}  // namespace detail

// Marks its object, as soon as it is attached, to survive scene changes.
class DontDestroy : public Component {
 protected:
  void OnAttach() override { gameObject()->DontDestroyOnLoad(); }
};

// A tag as a template argument: TaggedManager<T, "Manager">.
template <std::size_t N>
struct TagLiteral {
  constexpr TagLiteral(const char (&text)[N]) { std::copy_n(text, N, value); }  // NOLINT
  constexpr std::string_view view() const { return {value, N - 1}; }
  char value[N];
};

// Static Get() for a manager component on an object with a given tag. Finds the first object with
// the tag that carries a T, caches a handle in `em`, and looks again once that object is gone.
template <class T, TagLiteral Tag>
class TaggedManager {
 public:
  static T* Get() {
    if (T* cached = em.Get()) return cached;
    em.Reset();
    for (GameObject* object : GameObject::FindGameObjectsWithTag(Tag.view())) {
      if (T* found = object->GetComponent<T>()) {
        em = HandleOf(found);
        return found;
      }
    }
    return nullptr;
  }
  static constexpr std::string_view tag() { return Tag.view(); }

  static inline Handle<T> em;
};

}  // namespace eng

// A component type with one instance: Get() returns the first active T in the world; if there is
// more than one it logs an error and keeps the first; if there is none it creates an object named
// "(singleton) <type name>" carrying a new T that survives scene changes.
template <class T>
class MonoSingleton : public eng::Component {
 public:
  static T* Get() {
    if (T* cached = s_instance.Get()) return cached;
    auto all = eng::GameObject::FindObjectsOfType<T>();
    T* instance = nullptr;
    if (!all.empty()) {
      instance = all.front();
      if (all.size() > 1) eng::detail::ReportDuplicateSingleton();
    } else {
      eng::Handle<eng::GameObject> object =
          eng::GameObject::Create("(singleton) " + eng::detail::TypeDisplayName(typeid(T)));
      instance = object->template AddComponent<T>();
      object->DontDestroyOnLoad();
    }
    s_instance = eng::HandleOf(instance);
    return instance;
  }
  static T* Instance() { return Get(); }
  // The cached instance, without looking or creating.
  static T* Peek() { return s_instance.Get(); }

 private:
  static inline eng::Handle<T> s_instance;
};
