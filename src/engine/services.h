#pragma once

// Shared services: the one way game code reaches a manager, a table or a plain helper it shares.
//
// A service is declared by deriving from eng::Service, and reached with T::Get(). Every World holds a
// ServiceRegistry, so each application (and each test's AppRunner) has its own services and never sees
// another's. There are three kinds, decided by the declaration:
//
//   class RoomManager : public eng::Service<RoomManager> {...};
//     A plain service: the registry of the current world creates it (default constructor) on the first
//     Get() and owns it; it is destroyed with the world, after the world's objects. Outside any world
//     (plain unit tests) a process-wide registry holds it. A private constructor can befriend
//     eng::Service<RoomManager>.
//
//   class ConfigManager : public eng::Component, public eng::Service<ConfigManager, "Manager"> {...};
//     A component provided by a scene object: it registers itself when attached (AddComponent), and
//     Get() returns the one on the first active object tagged "Manager" (creation order), or null. The
//     choice is kept while that component lives; once it is destroyed Get() looks again, so a scene
//     change finds the new scene's instance, and a destroyed component is never returned.
//
//   class LocalizeManager : public eng::Component, public eng::Service<LocalizeManager> {...};
//     A component without a tag: Get() returns the first active one in the world (more than one logs
//     an error and keeps the first); when there is none it creates an object "(singleton) <type>" that
//     survives scene changes, carrying a new one.
//
// Every kind also has Find(): the instance if there is one, never creating it. In tests: a component
// service is replaced by attaching the test's own component to a tagged object (or destroying the
// app's); a plain one by Delete() (the next Get() makes a fresh one) or Provide(std::make_unique<T>(..)).
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace eng {

namespace detail {
// The unqualified, readable name of a type ("SoundManager").
std::string TypeDisplayName(const std::type_info& type);
void ReportDuplicateSingleton();

// A tag as a template argument: Service<T, "Manager">.
template <std::size_t N>
struct TagLiteral {
  constexpr TagLiteral(const char (&text)[N]) { std::copy_n(text, N, value); }  // NOLINT
  constexpr std::string_view view() const { return {value, N - 1}; }
  char value[N];
};
}  // namespace detail

// The services of one world (see the top of this file). Reached through Service<T>; tests may ask it
// directly whether something is registered.
class ServiceRegistry {
 public:
  ServiceRegistry();
  ~ServiceRegistry();
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // The current world's registry; the process-wide one when no world is selected.
  static ServiceRegistry& Current();
  // Unique per registry ever made (a new world may reuse an old one's address).
  std::uint64_t id() const { return m_id; }
  // Changes whenever a plain service is destroyed or replaced (cached pointers must be looked up again).
  std::uint64_t plainGeneration() const { return m_plainGeneration; }

  // ---- plain services, owned here --------------------------------------------------------------
  using Deleter = void (*)(void*);
  void* FindPlain(std::type_index type) const;
  // Stores `object` (taking ownership) in place of any previous one, which is destroyed after the
  // slot already holds the new one.
  void* SetPlain(std::type_index type, void* object, Deleter deleter);
  // Destroys the service of that type, if any; its destructor already sees the slot empty.
  void DestroyPlain(std::type_index type);
  // Destroys every plain service, newest first (those created meanwhile too).
  void DestroyAllPlain();

  // ---- components, provided by objects ---------------------------------------------------------
  void AddProvider(std::type_index type, Component* component);
  // The chosen provider: the cached one while it lives, else a fresh choice among the live, active
  // providers (on an object with `tag` unless anyTag). *duplicates is set when a fresh choice had
  // more than one candidate.
  Component* ChooseProvider(std::type_index type, std::string_view tag, bool anyTag, bool* duplicates);
  // The live providers registered for the type (for tests and diagnostics).
  std::size_t ProviderCount(std::type_index type);

 private:
  struct PlainEntry {
    void* object = nullptr;
    Deleter deleter = nullptr;
    std::uint64_t order = 0;
  };
  struct Providers {
    std::vector<Handle<Component>> all;  // in attach order
    Handle<Component> chosen;
  };
  void Prune(Providers& providers);

  std::uint64_t m_id;
  std::uint64_t m_plainCreated = 0;
  std::uint64_t m_plainGeneration = 0;
  std::unordered_map<std::type_index, PlainEntry> m_plain;
  std::unordered_map<std::type_index, Providers> m_providers;
};

namespace detail {
// Registers a component whose type declares a Service (called by GameObject::AddComponent).
void AddServiceProvider(World& world, const std::type_info& type, Component* component);
GameObject* CreateKeptObject(const std::type_info& type);
constexpr TagLiteral<1> kAnyTag("");
}  // namespace detail

// The base every shared service derives from; see the top of this file.
template <class T, detail::TagLiteral Tag = detail::kAnyTag>
class Service {
 public:
  using ServiceType = T;

  // The service; for a plain one, created on first use.
  static T* Get() {
    ServiceRegistry& registry = ServiceRegistry::Current();
    if constexpr (IsComponent()) {
      if (s_chosen.registry == registry.id()) {
        if (Component* c = s_chosen.component.Get()) return static_cast<T*>(c);
      }
      T* chosen = Choose(registry, /*create=*/!Tagged());
      s_chosen = {registry.id(), chosen ? HandleOf(static_cast<Component*>(chosen)) : Handle<Component>()};
      return chosen;
    } else {
      if (s_cache.registry == registry.id() && s_cache.generation == registry.plainGeneration() && s_cache.object) {
        return s_cache.object;
      }
      T* found = static_cast<T*>(registry.FindPlain(typeid(T)));
      if (!found) found = static_cast<T*>(registry.SetPlain(typeid(T), new T(), &DeleteAs));
      s_cache = {registry.id(), registry.plainGeneration(), found};
      return found;
    }
  }
  // The service if there is one, never creating it.
  static T* Find() {
    ServiceRegistry& registry = ServiceRegistry::Current();
    if constexpr (IsComponent()) {
      return Choose(registry, /*create=*/false);
    } else {
      return static_cast<T*>(registry.FindPlain(typeid(T)));
    }
  }
  static constexpr std::string_view tag() { return Tag.view(); }

  // Plain services: destroys the instance; the next Get() makes a fresh one. Pointers obtained earlier
  // dangle, so do not keep them.
  static void Delete()
    requires(!std::is_base_of_v<Component, T>)
  {
    ServiceRegistry::Current().DestroyPlain(typeid(T));
  }
  // Plain services: puts `replacement` in place of the current instance (a test's own set-up).
  static T* Provide(std::unique_ptr<T> replacement)
    requires(!std::is_base_of_v<Component, T>)
  {
    return static_cast<T*>(ServiceRegistry::Current().SetPlain(typeid(T), replacement.release(), &DeleteAs));
  }

 protected:
  Service() = default;
  ~Service() = default;

 private:
  static constexpr bool IsComponent() { return std::is_base_of_v<Component, T>; }
  static constexpr bool Tagged() { return !Tag.view().empty(); }
  static void DeleteAs(void* object) { delete static_cast<T*>(object); }

  static T* Choose(ServiceRegistry& registry, bool create) {
    bool duplicates = false;
    Component* chosen = registry.ChooseProvider(typeid(T), Tag.view(), !Tagged(), &duplicates);
    if (duplicates && !Tagged()) detail::ReportDuplicateSingleton();
    if (!chosen && create) {
      GameObject* object = detail::CreateKeptObject(typeid(T));
      object->template AddComponent<T>();
      chosen = registry.ChooseProvider(typeid(T), Tag.view(), !Tagged(), &duplicates);
    }
    return static_cast<T*>(chosen);
  }

  // Fast paths of Get(), checked against the current registry (and its plain generation) each time.
  struct PlainCache {
    std::uint64_t registry = 0;
    std::uint64_t generation = 0;
    T* object = nullptr;
  };
  struct ChosenCache {
    std::uint64_t registry = 0;
    Handle<Component> component;
  };
  static inline PlainCache s_cache;
  static inline ChosenCache s_chosen;
};

}  // namespace eng
