/*
 * Holds the plain services a registry owns and the component providers it merely tracks, both
 * keyed by type. Plain objects are stored as untyped pointers with a matching deleter, and each
 * replacement or destruction advances a generation counter that Service<T>::Get() compares before
 * trusting its cached pointer. Components are held through handles, so dead ones read as null and
 * are pruned when the lists are next used. The functions in detail are the entry points for the
 * rest of the engine.
 */
#include "engine/services.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

namespace {
// Ids start at 1, so the 0 in a fresh Service<T> cache matches no registry.
std::uint64_t g_registriesMade = 0;

// An object counts as destroying when it or an ancestor is.
bool DestroyingInHierarchy(const GameObject* o) {
  for (; o; o = o->parent()) {
    if (o->isDestroying()) return true;
  }
  return false;
}
}  // namespace

ServiceRegistry::ServiceRegistry() : m_id(++g_registriesMade) {}

ServiceRegistry::~ServiceRegistry() { DestroyAllPlain(); }

ServiceRegistry& ServiceRegistry::Current() {
  if (World* world = World::Current()) return world->services();
  static ServiceRegistry processWide;
  return processWide;
}

// ---- plain services ---------------------------------------------------------------------------------

void* ServiceRegistry::FindPlain(std::type_index type) const {
  auto it = m_plain.find(type);
  return it == m_plain.end() ? nullptr : it->second.object;
}

void* ServiceRegistry::SetPlain(std::type_index type, void* object, Deleter deleter) {
  PlainEntry old;
  auto it = m_plain.find(type);
  if (it != m_plain.end()) old = it->second;
  m_plain[type] = PlainEntry{object, deleter, ++m_plainCreated};
  // A first creation leaves the generation alone, since no cached pointer can refer to an earlier
  // object.
  if (old.object) {
    ++m_plainGeneration;
    old.deleter(old.object);
  }
  return object;
}

void ServiceRegistry::DestroyPlain(std::type_index type) {
  auto it = m_plain.find(type);
  if (it == m_plain.end()) return;
  PlainEntry old = it->second;
  m_plain.erase(it);  // detach first, so that the destructor sees no instance
  ++m_plainGeneration;
  old.deleter(old.object);
}

void ServiceRegistry::DestroyAllPlain() {
  // The newest entry is searched for again on each pass because a destructor may add services
  // here. With A (order 1) and B (order 2), B goes first; if its destructor adds C (order 3), C
  // goes next, then A.
  while (!m_plain.empty()) {
    auto newest = std::max_element(m_plain.begin(), m_plain.end(),
                                   [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    DestroyPlain(newest->first);
  }
}

// ---- components -------------------------------------------------------------------------------------

void ServiceRegistry::Prune(Providers& providers) {
  std::erase_if(providers.all, [](const Handle<Component>& h) { return h.Get() == nullptr; });
}

void ServiceRegistry::AddProvider(std::type_index type, Component* component) {
  Providers& providers = m_providers[type];
  Prune(providers);
  providers.all.push_back(HandleOf(component));
}

Component* ServiceRegistry::ChooseProvider(std::type_index type, std::string_view tag, bool anyTag,
                                           bool* duplicates) {
  *duplicates = false;
  auto it = m_providers.find(type);
  if (it == m_providers.end()) return nullptr;
  Providers& providers = it->second;
  // Only liveness is checked here: a kept component is returned even if its object has since been
  // deactivated or retagged.
  if (Component* kept = providers.chosen.Get()) return kept;
  Prune(providers);
  // The first candidate in object creation order (then attach order): what a search of the world's
  // objects would find first.
  Component* best = nullptr;
  std::size_t candidates = 0;
  for (const Handle<Component>& h : providers.all) {
    Component* c = h.Get();
    GameObject* object = c->gameObject();
    if (!object || c->isDestroying() || !object->activeInHierarchy() || DestroyingInHierarchy(object)) continue;
    if (!anyTag && object->tag != tag) continue;
    ++candidates;
    // The strict comparison leaves ties to the earlier attached component: orders 7, 3, 3 select
    // the second entry.
    if (!best || object->m_order < best->gameObject()->m_order) best = c;
  }
  *duplicates = candidates > 1;
  // With no candidate the handle stays empty, so the next call searches again.
  providers.chosen = best ? HandleOf(best) : Handle<Component>();
  return best;
}

std::size_t ServiceRegistry::ProviderCount(std::type_index type) {
  auto it = m_providers.find(type);
  if (it == m_providers.end()) return 0;
  // Inactive providers count too, as pruning drops only dead handles.
  Prune(it->second);
  return it->second.all.size();
}

namespace detail {

void ServiceRegistryDeleter::operator()(ServiceRegistry* registry) const { delete registry; }
std::unique_ptr<ServiceRegistry, ServiceRegistryDeleter> MakeServiceRegistry() {
  return std::unique_ptr<ServiceRegistry, ServiceRegistryDeleter>(new ServiceRegistry());
}
void DestroyPlainServices(ServiceRegistry& registry) { registry.DestroyAllPlain(); }

void AddServiceProvider(World& world, const std::type_info& type, Component* component) {
  world.services().AddProvider(type, component);
}

GameObject* CreateKeptObject(const std::type_info& type) {
  Handle<GameObject> object = GameObject::Create("(singleton) " + TypeDisplayName(type));
  object->DontDestroyOnLoad();
  return object.Get();
}

std::string TypeDisplayName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; on failure the raw
  // type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop the namespaces (not those inside template arguments): "ns::Foo<a::B>" -> "Foo<a::B>".
  int angle = 0;
  std::size_t start = 0;
  // For "ns::Foo<a::B>", the "::" at index 2 sets start to 4, and the later one is skipped because
  // angle is 1.
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++angle;
    if (name[i] == '>') --angle;
    if (angle == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

void ReportDuplicateSingleton() {
  DebugUtil::Error(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
      "scene might fix it.");
}

}  // namespace detail

}  // namespace eng
