// The frame. World::RunFrame runs these phases, in this order, every frame:
//
//   1. Input       clock advanced; queued input dispatched (keys of this frame, text to the focused
//                  receiver, pointer events to tap targets)
//   2. FrameStart  frame-start hooks in registration order (services polled once per frame: HTTP)
//   3. Start       Start() of every active, enabled component that has not started yet
//   4. Update      Update() of every started, active, enabled component
//   5. Routines    routines whose Wait / NextFrame / Until is due
//   6. LateUpdate  LateUpdate() of the same components
//   7. EndOfFrame  end-of-frame hooks in registration order (the match event queue, the back key,
//                  the main-thread message queue), then routines waiting for EndOfFrame
//   8. Destruction objects and components destroyed during the frame: OnDisable, OnDestroy, handles
//                  turn null, memory freed
//   9. SceneLoad   a requested scene: every object not kept by DontDestroyOnLoad is destroyed, then
//                  the scene's builder runs (Awake / OnEnable of its objects; Start next frame)
//  10. Draw        the drawer, if one is set
//
// Objects are visited in creation order and components in the order they were added. Components
// added during a frame get Start in the next frame, before their first Update.

#include "engine/world.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "engine/input_queue.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_registry.h"
#include "engine/time.h"
#include "util/debug_util.h"

namespace eng {

namespace {
World* g_current = nullptr;

// Marks the current phase for the duration of a scope.
class PhaseScope {
 public:
  PhaseScope(FramePhase& slot, FramePhase phase) : m_slot(slot) { m_slot = phase; }
  ~PhaseScope() { m_slot = FramePhase::Idle; }
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;

 private:
  FramePhase& m_slot;
};

constexpr int kMaxDestructionRounds = 16;
}  // namespace

World* World::Current() { return g_current; }

World::ScopedCurrent::ScopedCurrent(World& world) : m_previous(g_current) { g_current = &world; }
World::ScopedCurrent::~ScopedCurrent() { g_current = m_previous; }

World::BuildScope::BuildScope(World& world) : m_world(world) { ++m_world.m_buildDepth; }
World::BuildScope::~BuildScope() {
  if (--m_world.m_buildDepth == 0) m_world.FlushBuildQueue();
}

World::World()
    : m_routines(std::make_unique<detail::RoutineScheduler>(*this)),
      m_input(std::make_unique<detail::InputQueue>()),
      m_scenes(std::make_unique<detail::SceneRegistry>()) {}

World::~World() {
  ScopedCurrent current(*this);
  m_tearingDown = true;
  // OnDestroy handlers may create or destroy objects; repeat until nothing is left.
  for (int round = 0; round < kMaxDestructionRounds && !m_objects.empty(); ++round) {
    DestroyNow(Objects(), {});
  }
  if (!m_objects.empty()) {
    DebugUtil::Error("World: objects were still being created while the world was destroyed");
  }
  m_buildQueue.clear();
  m_frameStartHooks.clear();
  m_endOfFrameHooks.clear();
  m_routines.reset();
  m_objects.clear();
}

// ---- frame --------------------------------------------------------------------------------------

template <class Fn>
void World::ForEachLiveComponent(Fn&& fn) {
  std::vector<Component*> snapshot;
  for (const auto& o : m_objects) {
    for (const auto& c : o->m_components) snapshot.push_back(c.get());
  }
  // Destruction is deferred to the end of the frame, so every pointer stays valid during the phase.
  for (Component* c : snapshot) {
    if (c->m_started && c->m_live && c->isActiveAndEnabled()) fn(c);
  }
}

void World::RunFrame(float deltaTime) {
  if (m_phase != FramePhase::Idle) {
    DebugUtil::Error("World::RunFrame: called from inside a frame; ignored");
    return;
  }
  ScopedCurrent current(*this);
  if (!(deltaTime >= 0.0f)) deltaTime = 0.0f;  // also catches NaN
  const float scale = Time::timeScale > 0.0f ? Time::timeScale : 0.0f;
  m_clock.unscaledDeltaTime = deltaTime;
  m_clock.deltaTime = deltaTime * scale;
  m_clock.unscaledTime += deltaTime;
  m_clock.time += m_clock.deltaTime;
  ++m_clock.frameCount;

  {
    PhaseScope phase(m_phase, FramePhase::Input);
    m_input->Dispatch(*this);
  }
  {
    PhaseScope phase(m_phase, FramePhase::FrameStart);
    RunHooks(m_frameStartHooks);
  }
  {
    PhaseScope phase(m_phase, FramePhase::Start);
    RunStarts();
  }
  {
    PhaseScope phase(m_phase, FramePhase::Update);
    ForEachLiveComponent([](Component* c) { c->Update(); });
  }
  {
    PhaseScope phase(m_phase, FramePhase::Routines);
    m_routines->ResumeFrame();
  }
  {
    PhaseScope phase(m_phase, FramePhase::LateUpdate);
    ForEachLiveComponent([](Component* c) { c->LateUpdate(); });
  }
  {
    PhaseScope phase(m_phase, FramePhase::EndOfFrame);
    RunHooks(m_endOfFrameHooks);
    m_routines->ResumeEndOfFrame();
  }
  {
    PhaseScope phase(m_phase, FramePhase::Destruction);
    DestroyPending();
  }
  {
    PhaseScope phase(m_phase, FramePhase::SceneLoad);
    ApplySceneLoad();
  }
  {
    PhaseScope phase(m_phase, FramePhase::Draw);
    if (m_drawer) m_drawer(*this);
  }
}

void World::ApplyPendingSceneLoad() {
  ScopedCurrent current(*this);
  DestroyPending();
  ApplySceneLoad();
}

void World::RunStarts() {
  std::vector<Component*> snapshot;
  for (const auto& o : m_objects) {
    for (const auto& c : o->m_components) {
      if (!c->m_started) snapshot.push_back(c.get());
    }
  }
  for (Component* c : snapshot) {
    if (c->m_started || !c->m_live || !c->isActiveAndEnabled()) continue;
    c->m_started = true;
    c->Start();
  }
}

void World::AddHook(std::vector<NamedHook>& hooks, std::string name, Hook fn, Component* owner) {
  NamedHook hook{std::move(name), std::move(fn), HandleOf(owner), owner != nullptr};
  for (auto& h : hooks) {
    if (h.name == hook.name) {
      h = std::move(hook);
      return;
    }
  }
  hooks.push_back(std::move(hook));
}

void World::AddFrameStartHook(std::string name, Hook fn, Component* owner) {
  AddHook(m_frameStartHooks, std::move(name), std::move(fn), owner);
}

void World::AddEndOfFrameHook(std::string name, Hook fn, Component* owner) {
  AddHook(m_endOfFrameHooks, std::move(name), std::move(fn), owner);
}

bool World::RemoveHook(std::string_view name) {
  bool removed = false;
  for (auto* hooks : {&m_frameStartHooks, &m_endOfFrameHooks}) {
    removed |= std::erase_if(*hooks, [&](const NamedHook& h) { return h.name == name; }) > 0;
  }
  return removed;
}

void World::RunHooks(std::vector<NamedHook>& hooks) {
  std::erase_if(hooks, [](const NamedHook& h) { return h.owned && !h.owner; });
  // A hook may add or remove hooks; run the ones registered when the phase began.
  const std::vector<NamedHook> snapshot = hooks;
  for (const NamedHook& h : snapshot) {
    if (h.owned && !h.owner) continue;
    if (h.fn) h.fn();
  }
}

void World::SetDrawer(std::function<void(World&)> drawer) { m_drawer = std::move(drawer); }

void World::Draw() {
  ScopedCurrent current(*this);
  if (m_drawer) m_drawer(*this);
}

void World::RequestQuit(int exitCode) {
  m_quitRequested = true;
  m_exitCode = exitCode;
}

// ---- objects ------------------------------------------------------------------------------------

std::vector<GameObject*> World::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(m_objects.size());
  for (const auto& o : m_objects) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : m_objects) {
    if (!o->m_parent) out.push_back(o.get());
  }
  return out;
}

namespace {
void AppendDrawOrder(std::vector<GameObject*> siblings, std::vector<GameObject*>& out) {
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](const GameObject* a, const GameObject* b) { return a->depth < b->depth; });
  for (GameObject* o : siblings) {
    if (!o->activeSelf()) continue;
    out.push_back(o);
    AppendDrawOrder(o->children(), out);
  }
}
}  // namespace

std::vector<GameObject*> World::ObjectsInDrawOrder() const {
  std::vector<GameObject*> out;
  AppendDrawOrder(RootObjects(), out);
  return out;
}

GameObject* World::NewObject(std::string name, GameObject* parent) {
  if (parent && &parent->world() != this) {
    DebugUtil::Error("GameObject::Create: the parent belongs to another world; creating a root object");
    parent = nullptr;
  }
  auto object = std::make_unique<GameObject>(GameObject::ConstructKey{}, *this, std::move(name));
  GameObject* raw = object.get();
  m_objects.push_back(std::move(object));
  if (parent) {
    raw->m_parent = parent;
    parent->m_children.push_back(raw);
  }
  return raw;
}

// ---- component life cycle -----------------------------------------------------------------------

void World::ComponentAttached(Component* c) {
  c->OnAttach();
  if (m_buildDepth > 0) {
    m_buildQueue.push_back(HandleOf(c));
    return;
  }
  if (c->m_gameObject->activeInHierarchy()) AwakeAndEnable(c);
}

void World::FlushBuildQueue() {
  // Awake may add components (handled at once, the scope being over) or open and close another
  // BuildScope (which flushes what it queued itself); take the queue in batches.
  while (!m_buildQueue.empty() && m_buildDepth == 0) {
    std::vector<Handle<Component>> batch = std::move(m_buildQueue);
    m_buildQueue.clear();
    for (const Handle<Component>& h : batch) {
      Component* c = h.Get();
      if (c && c->m_gameObject->activeInHierarchy()) AwakeAndEnable(c);
    }
  }
}

void World::AwakeAndEnable(Component* c) {
  if (c->m_destroying || c->m_destroyed) return;
  if (!c->m_awoken) {
    c->m_awoken = true;
    c->Awake();
  }
  if (c->m_enabled && !c->m_live && !c->m_destroying && c->m_gameObject->activeInHierarchy()) Enable(c);
}

void World::Enable(Component* c) {
  c->m_live = true;
  c->OnEnable();
}

void World::Disable(Component* c) {
  if (c->m_live) {
    c->m_live = false;
    c->OnDisable();
  }
  m_routines->StopAllOf(c);
}

void World::ActivationChanged(GameObject* root, bool wasActive) {
  const bool nowActive = root->activeInHierarchy();
  if (nowActive == wasActive) return;
  // The objects whose state flips: the root and every descendant reached through active-self objects.
  std::vector<GameObject*> affected;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    affected.push_back(o);
    for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) {
      if ((*it)->m_activeSelf) stack.push_back(*it);
    }
  }
  for (GameObject* o : affected) {
    std::vector<Component*> components;
    for (const auto& c : o->m_components) components.push_back(c.get());
    for (Component* c : components) {
      // Handlers run in between may have changed the tree again; act on the state as it is now.
      const bool active = o->activeInHierarchy();
      if (active && nowActive) {
        if (m_buildDepth > 0 && !c->m_awoken) {
          m_buildQueue.push_back(HandleOf(c));
        } else {
          AwakeAndEnable(c);
        }
      } else if (!active && !nowActive) {
        Disable(c);
      }
    }
  }
}

// ---- destruction --------------------------------------------------------------------------------

void World::MarkForDestruction(GameObject* object) {
  if (object->m_destroying) return;
  object->m_destroying = true;
  m_pendingObjects.push_back(object);
}

void World::MarkForDestruction(Component* component) {
  if (component->m_destroying) return;
  component->m_destroying = true;
  m_pendingComponents.push_back(component);
}

void World::DestroyPending() {
  for (int round = 0; round < kMaxDestructionRounds; ++round) {
    if (m_pendingObjects.empty() && m_pendingComponents.empty()) return;
    std::vector<GameObject*> objects = std::move(m_pendingObjects);
    std::vector<Component*> components = std::move(m_pendingComponents);
    m_pendingObjects.clear();
    m_pendingComponents.clear();
    DestroyNow(std::move(objects), std::move(components));
  }
  if (!m_pendingObjects.empty() || !m_pendingComponents.empty()) {
    DebugUtil::Error("World: OnDestroy handlers keep destroying objects; the rest waits for the next frame");
  }
}

void World::DestroyNow(std::vector<GameObject*> objects, std::vector<Component*> components) {
  // Every object with its whole subtree, each once.
  std::unordered_set<GameObject*> doomed;
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack(objects.rbegin(), objects.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!doomed.insert(o).second) continue;
    order.push_back(o);
    for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) stack.push_back(*it);
  }
  // Single components, unless their object goes anyway.
  std::vector<Component*> single;
  for (Component* c : components) {
    if (!doomed.count(c->m_gameObject)) single.push_back(c);
  }
  std::vector<Component*> dying = single;
  for (GameObject* o : order) {
    o->m_destroying = true;
    for (const auto& c : o->m_components) dying.push_back(c.get());
  }
  for (Component* c : dying) c->m_destroying = true;

  for (Component* c : dying) Disable(c);
  for (Component* c : dying) {
    if (c->m_awoken && !c->m_destroyed) {
      c->m_destroyed = true;
      c->OnDestroy();
    } else {
      c->m_destroyed = true;
    }
    m_routines->StopAllOf(c);
  }
  for (Component* c : dying) c->InvalidateHandles();
  for (GameObject* o : order) o->InvalidateHandles();

  // Unlink from parents that stay, then free. Handlers may have moved other objects under a doomed
  // one (or created children there); those must not point at freed memory: they go next round.
  for (GameObject* o : order) {
    if (o->m_parent && !doomed.count(o->m_parent)) std::erase(o->m_parent->m_children, o);
    for (GameObject* child : o->m_children) {
      if (doomed.count(child)) continue;
      child->m_parent = nullptr;
      MarkForDestruction(child);
    }
  }
  for (Component* c : single) {
    std::erase_if(c->m_gameObject->m_components, [&](const auto& owned) { return owned.get() == c; });
  }
  std::erase_if(m_pendingObjects, [&](GameObject* o) { return doomed.count(o) > 0; });
  std::erase_if(m_objects, [&](const auto& owned) { return doomed.count(owned.get()) > 0; });
}

// ---- scenes -------------------------------------------------------------------------------------

void World::ApplySceneLoad() {
  if (!m_scenes->hasPending) return;
  const std::string name = std::exchange(m_scenes->pending, {});
  m_scenes->hasPending = false;
  auto it = m_scenes->builders.find(name);
  if (it == m_scenes->builders.end()) {
    DebugUtil::Error("SceneManager: scene '" + name + "' is not registered");
    return;
  }
  // Marked objects below unmarked roots are lifted to the top so they survive.
  for (GameObject* o : Objects()) {
    if (!o->m_dontDestroyOnLoad || !o->m_parent) continue;
    bool keptByAncestor = false;
    for (GameObject* a = o->m_parent; a; a = a->m_parent) keptByAncestor |= a->m_dontDestroyOnLoad;
    if (!keptByAncestor) o->SetParent(nullptr, false);
  }
  std::vector<GameObject*> doomed;
  for (GameObject* root : RootObjects()) {
    if (!root->m_dontDestroyOnLoad) doomed.push_back(root);
  }
  DestroyNow(std::move(doomed), {});
  DestroyPending();
  m_scenes->active = name;
  const std::function<void()> builder = it->second;  // the builder may register scenes
  BuildScope scope(*this);
  if (builder) builder();
}

}  // namespace eng
