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
// added during a frame get Start in the next frame, before their first Update. A component enabled
// (or whose object is activated) during a phase is visited in that phase if it comes later in that
// order; one disabled or deactivated is not visited again. Each phase walks a list kept up to date as
// components change state (only live components whose type has that call), not every component.

#include "engine/world.h"

#include <algorithm>
#include <cstdlib>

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
      m_scenes(std::make_unique<detail::SceneRegistry>()),
      m_services(detail::MakeServiceRegistry()) {
  m_starting.bit = 1;
  m_updating.bit = 2;
  m_lateUpdating.bit = 4;
}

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
  // Plain services go after the objects, whose OnDestroy may still use them; still current, so
  // their destructors reach this world's services, not another's.
  detail::DestroyPlainServices(*m_services);
}

// ---- frame --------------------------------------------------------------------------------------

// The phase lists. A phase walks the list by index; an insertion (a component becoming live or
// started during the phase) moves later entries, so the walk then finds its place again by the order
// of the entry it just visited. Entries past that place that were added during the phase are skipped:
// a component added during a frame waits for the next one. Destruction is deferred to the end of the
// frame, so every listed pointer stays valid during a phase.

namespace {
bool Before(std::uint64_t objectA, std::uint64_t a, std::uint64_t objectB, std::uint64_t b) {
  return objectA != objectB ? objectA < objectB : a < b;
}
}  // namespace

void World::SetListed(PhaseList& list, Component* c, bool wanted) {
  if (((c->m_listed & list.bit) != 0) == wanted) return;
  auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c, [](const PhaseEntry& e, const Component* k) {
    return Before(e.objectOrder, e.order, k->m_objectOrder, k->m_order);
  });
  const bool present = it != list.entries.end() && it->order == c->m_order;
  if (wanted) {
    c->m_listed |= list.bit;
    if (present) {  // its hole is still there
      it->component = c;
      --list.holes;
    } else {
      list.entries.insert(it, PhaseEntry{c->m_objectOrder, c->m_order, c});
      ++list.insertions;
    }
  } else {
    c->m_listed &= static_cast<std::uint8_t>(~list.bit);
    if (present && it->component) {
      it->component = nullptr;
      ++list.holes;
    }
  }
}

void World::Compact(PhaseList& list) {
  if (list.holes == 0) return;
  std::erase_if(list.entries, [](const PhaseEntry& e) { return e.component == nullptr; });
  list.holes = 0;
}

void World::Unlist(Component* c) {
  if (c->m_listed == 0) return;
  SetListed(m_starting, c, false);
  SetListed(m_updating, c, false);
  SetListed(m_lateUpdating, c, false);
}

void World::Relist(Component* c) {
  const bool live = c->m_live && !c->m_destroyed;
  SetListed(m_starting, c, live && !c->m_started && c->m_frameCalls != 0);
  SetListed(m_updating, c, live && c->m_started && (c->m_frameCalls & detail::kCallsUpdate) != 0);
  SetListed(m_lateUpdating, c, live && c->m_started && (c->m_frameCalls & detail::kCallsLateUpdate) != 0);
}

template <class Visit>
void World::RunPhase(PhaseList& list, Visit&& visit) {
  Compact(list);
  const std::uint64_t existing = m_componentsCreated;  // components numbered above were added during the phase
  std::size_t i = 0;
  while (i < list.entries.size()) {
    Component* c = list.entries[i].component;
    const std::uint64_t order = list.entries[i].order;
    if (!c || order > existing) {
      ++i;
      continue;
    }
    const std::uint64_t objectOrder = list.entries[i].objectOrder;
    const std::uint64_t insertions = list.insertions;
    visit(c);
    if (list.insertions == insertions) {
      ++i;
    } else {
      const auto next = std::upper_bound(list.entries.begin(), list.entries.end(), PhaseEntry{objectOrder, order, c},
                                         [](const PhaseEntry& k, const PhaseEntry& e) {
                                           return Before(k.objectOrder, k.order, e.objectOrder, e.order);
                                         });
      i = static_cast<std::size_t>(next - list.entries.begin());
    }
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
    RunPhase(m_updating, [](Component* c) {
      if (Visitable(c)) c->Update();
    });
  }
  {
    PhaseScope phase(m_phase, FramePhase::Routines);
    m_routines->ResumeFrame();
  }
  {
    PhaseScope phase(m_phase, FramePhase::LateUpdate);
    RunPhase(m_lateUpdating, [](Component* c) {
      if (Visitable(c)) c->LateUpdate();
    });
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
  RunPhase(m_starting, [this](Component* c) {
    if (c->m_started || !LiveAndActive(c)) return;
    c->m_started = true;
    Relist(c);
    c->Start();
  });
}

void World::RetireHook(std::unique_ptr<NamedHook> hook) {
  if (m_runningHooks > 0) m_retiredHooks.push_back(std::move(hook));
}

void World::AddHook(HookList& hooks, std::string name, Hook fn, Component* owner) {
  auto hook = std::make_unique<NamedHook>(NamedHook{std::move(name), std::move(fn), HandleOf(owner), owner != nullptr});
  for (auto& h : hooks) {
    if (h->name == hook->name) {
      RetireHook(std::exchange(h, std::move(hook)));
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
  for (HookList* hooks : {&m_frameStartHooks, &m_endOfFrameHooks}) {
    for (auto it = hooks->begin(); it != hooks->end();) {
      if ((*it)->name == name) {
        RetireHook(std::move(*it));
        it = hooks->erase(it);
        removed = true;
      } else {
        ++it;
      }
    }
  }
  return removed;
}

void World::RunHooks(HookList& hooks) {
  if (hooks.empty()) return;
  if (m_runningHooks == 0) std::erase_if(hooks, [](const auto& h) { return h->owned && !h->owner; });
  // A hook may add, replace or remove hooks; run the ones registered when the phase began.
  std::vector<NamedHook*> snapshot = std::move(m_hookSnapshot);  // a nested run gets a fresh buffer
  snapshot.clear();
  for (const auto& h : hooks) snapshot.push_back(h.get());
  {
    struct Running {
      World& w;
      explicit Running(World& world) : w(world) { ++w.m_runningHooks; }
      ~Running() {
        if (--w.m_runningHooks == 0) w.m_retiredHooks.clear();
      }
      Running(const Running&) = delete;
      Running& operator=(const Running&) = delete;
    } running(*this);
    for (NamedHook* h : snapshot) {
      if (h->owned && !h->owner) continue;
      if (h->fn) h->fn();
    }
  }
  m_hookSnapshot = std::move(snapshot);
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
// Appends `siblings` (a range at the end of `scratch`) in draw order, each active one followed by its
// subtree. The range is sorted in place; children are pushed after it, so it is addressed by index.
void AppendDrawOrder(std::vector<GameObject*>& scratch, std::size_t first, std::vector<GameObject*>& out) {
  const auto depthLess = [](const GameObject* a, const GameObject* b) { return a->depth < b->depth; };
  const auto begin = scratch.begin() + static_cast<std::ptrdiff_t>(first);
  if (!std::is_sorted(begin, scratch.end(), depthLess)) {
    constexpr std::ptrdiff_t kInsertionSortLimit = 32;
    if (scratch.end() - begin <= kInsertionSortLimit) {
      // Stable, and without the temporary buffer std::stable_sort allocates.
      for (auto it = begin + 1; it != scratch.end(); ++it) {
        GameObject* o = *it;
        auto hole = it;
        for (; hole != begin && depthLess(o, *(hole - 1)); --hole) *hole = *(hole - 1);
        *hole = o;
      }
    } else {
      std::stable_sort(begin, scratch.end(), depthLess);
    }
  }
  const std::size_t end = scratch.size();
  for (std::size_t i = first; i < end; ++i) {
    GameObject* o = scratch[i];
    if (!o->activeSelf()) continue;
    out.push_back(o);
    if (o->children().empty()) continue;
    const std::size_t childFirst = scratch.size();
    scratch.insert(scratch.end(), o->children().begin(), o->children().end());
    AppendDrawOrder(scratch, childFirst, out);
    scratch.resize(childFirst);
  }
}
}  // namespace

std::vector<GameObject*> World::ObjectsInDrawOrder() const {
  std::vector<GameObject*> out;
  ObjectsInDrawOrder(out);
  return out;
}

void World::ObjectsInDrawOrder(std::vector<GameObject*>& out) const {
  out.clear();
  std::vector<GameObject*>& scratch = m_drawScratch;
  scratch.clear();
  for (const auto& o : m_objects) {
    if (!o->m_parent) scratch.push_back(o.get());
  }
  AppendDrawOrder(scratch, 0, out);
  scratch.clear();
}

GameObject* World::NewObject(std::string name, GameObject* parent) {
  if (parent && &parent->world() != this) {
    DebugUtil::Error("GameObject::Create: the parent belongs to another world; creating a root object");
    parent = nullptr;
  }
  auto object = std::make_unique<GameObject>(GameObject::ConstructKey{}, *this, std::move(name));
  GameObject* raw = object.get();
  raw->m_order = ++m_objectsCreated;
  m_objects.push_back(std::move(object));
  if (parent) {
    raw->m_parent = parent;
    parent->m_children.push_back(raw);
    raw->m_activeInHierarchy = parent->m_activeInHierarchy;
  }
  return raw;
}

// ---- component life cycle -----------------------------------------------------------------------

void World::ComponentAttached(Component* c) {
  c->m_objectOrder = c->m_gameObject->m_order;
  c->m_order = ++m_componentsCreated;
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
  Relist(c);
  c->OnEnable();
}

void World::Disable(Component* c) {
  if (c->m_live) {
    c->m_live = false;
    Relist(c);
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
  // Every object with its whole subtree, each once; this round's objects carry its mark.
  const std::uint64_t mark = ++m_destructionRounds;
  const auto doomed = [mark](const GameObject* o) { return o->m_doomMark == mark; };
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack(objects.rbegin(), objects.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (doomed(o)) continue;
    o->m_doomMark = mark;
    order.push_back(o);
    for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) stack.push_back(*it);
  }
  // Single components, unless their object goes anyway.
  std::vector<Component*> single;
  for (Component* c : components) {
    if (!doomed(c->m_gameObject)) single.push_back(c);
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
    if (o->m_parent && !doomed(o->m_parent)) std::erase(o->m_parent->m_children, o);
    for (GameObject* child : o->m_children) {
      if (doomed(child)) continue;
      child->m_parent = nullptr;
      child->RefreshActiveInHierarchy();
      MarkForDestruction(child);
    }
  }
  // No phase list may keep a pointer to freed memory, not even to a component that a handler added
  // to a dying object just now.
  for (Component* c : single) Unlist(c);
  for (GameObject* o : order) {
    for (const auto& c : o->m_components) Unlist(c.get());
  }
  for (Component* c : single) {
    std::erase_if(c->m_gameObject->m_components, [&](const auto& owned) { return owned.get() == c; });
  }
  std::erase_if(m_pendingObjects, doomed);
  std::erase_if(m_objects, [&](const auto& owned) { return doomed(owned.get()); });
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
