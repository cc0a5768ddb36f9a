#pragma once

// The world: owns every object of one application and runs its frames. See world.cpp for the frame
// order. One world per application; tests make their own and select it with World::ScopedCurrent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"

namespace eng {

class ServiceRegistry;

namespace detail {
// The registry lives in engine/services.cpp, which includes this header (not the other way round).
struct ServiceRegistryDeleter {
  void operator()(ServiceRegistry* registry) const;
};
std::unique_ptr<ServiceRegistry, ServiceRegistryDeleter> MakeServiceRegistry();
void DestroyPlainServices(ServiceRegistry& registry);
class RoutineScheduler;
class InputQueue;
struct SceneRegistry;
}  // namespace detail

// Frame time of one world, advanced once per RunFrame.
struct FrameClock {
  float deltaTime = 0.0f;          // scaled by Time::timeScale
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;               // scaled game time since the world started
  double unscaledTime = 0.0;
  std::int64_t frameCount = 0;     // frames started so far (1 during the first frame)
};

// The phases of a frame, in order (World::phase() tells the current one).
enum class FramePhase {
  Idle,         // between frames
  Input,
  FrameStart,   // frame-start hooks (services polled once per frame)
  Start,
  Update,
  Routines,
  LateUpdate,
  EndOfFrame,   // end-of-frame hooks, then routines waiting for EndOfFrame
  SceneLoad,
  Destruction,
  Draw,
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running application (null when none is selected).
  static World* Current();
  class ScopedCurrent {
   public:
    explicit ScopedCurrent(World& world);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

   private:
    World* m_previous;
  };

  // While a BuildScope lives, Awake and OnEnable of newly added components wait; when the outermost
  // scope ends they run in the order the components were added. Scene builders run inside one, so a
  // builder can set fields after AddComponent and Awake still sees them.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& m_world;
  };

  // Runs one frame; deltaTime is the unscaled frame time in seconds.
  void RunFrame(float deltaTime);
  // Between frames: finishes pending destruction and applies a requested scene load now.
  void ApplyPendingSceneLoad();

  using Hook = std::function<void()>;
  // Named hooks run in registration order. Re-adding a name replaces that hook in place. A hook with
  // an owner is dropped once the owner is destroyed.
  void AddFrameStartHook(std::string name, Hook fn, Component* owner = nullptr);
  void AddEndOfFrameHook(std::string name, Hook fn, Component* owner = nullptr);
  bool RemoveHook(std::string_view name);

  // Draws the world at the end of each frame (set by the renderer; empty when headless).
  void SetDrawer(std::function<void(World&)> drawer);
  void Draw();

  const FrameClock& clock() const { return m_clock; }
  FramePhase phase() const { return m_phase; }

  // Every object, in creation order (including those waiting for destruction).
  std::vector<GameObject*> Objects() const;
  std::vector<GameObject*> RootObjects() const;
  // Active objects in draw order: roots and siblings by depth (ties: creation / sibling order), each
  // object before its children. Later objects are drawn on top and receive taps first.
  std::vector<GameObject*> ObjectsInDrawOrder() const;
  // The same into `out` (cleared first), for callers that keep one buffer across frames.
  void ObjectsInDrawOrder(std::vector<GameObject*>& out) const;
  std::size_t ObjectCount() const { return m_objects.size(); }

  // Application end requested by the game (Application::Quit).
  void RequestQuit(int exitCode = 0);
  bool quitRequested() const { return m_quitRequested; }
  int exitCode() const { return m_exitCode; }

  detail::RoutineScheduler& routines() { return *m_routines; }
  detail::InputQueue& input() { return *m_input; }
  detail::SceneRegistry& scenes() { return *m_scenes; }
  // The shared services of this world (engine/services.h).
  ServiceRegistry& services() { return *m_services; }

 private:
  friend class GameObject;
  friend class Component;

  struct NamedHook {
    std::string name;
    Hook fn;
    Handle<Component> owner;
    bool owned = false;
  };
  using HookList = std::vector<std::unique_ptr<NamedHook>>;

  // The components one frame phase visits, in visit order (object creation number, then component
  // creation number). Kept up to date as components change state, so a phase touches only these.
  // A removed entry keeps its place with a null component until the list is compacted, so removal
  // during a phase never moves the entries after it.
  struct PhaseEntry {
    std::uint64_t objectOrder;
    std::uint64_t order;
    Component* component;
  };
  struct PhaseList {
    std::vector<PhaseEntry> entries;
    std::uint64_t insertions = 0;  // counts inserts, which move later entries
    std::size_t holes = 0;
    std::uint8_t bit = 0;          // Component::m_listed bit of this list
  };

  GameObject* NewObject(std::string name, GameObject* parent);
  void ComponentAttached(Component* component);
  void MarkForDestruction(GameObject* object);
  void MarkForDestruction(Component* component);
  void ActivationChanged(GameObject* root, bool wasActive);
  void AwakeAndEnable(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void FlushBuildQueue();

  void RunStarts();
  template <class Visit>
  void RunPhase(PhaseList& list, Visit&& visit);
  // Puts the component into, or takes it out of, each phase list as its state now asks.
  void Relist(Component* c);
  // Live and isActiveAndEnabled, inlined: a phase asks it at every visit.
  static bool LiveAndActive(const Component* c) {
    return c->m_live && c->m_enabled && !c->m_destroyed && c->m_inActiveHierarchy;
  }
  static bool Visitable(const Component* c) { return c->m_started && LiveAndActive(c); }
  void Unlist(Component* c);
  static void SetListed(PhaseList& list, Component* c, bool wanted);
  static void Compact(PhaseList& list);
  void RunHooks(HookList& hooks);
  void ApplySceneLoad();
  void DestroyPending();
  void DestroyNow(std::vector<GameObject*> objects, std::vector<Component*> components);
  void AddHook(HookList& hooks, std::string name, Hook fn, Component* owner);
  void RetireHook(std::unique_ptr<NamedHook> hook);

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::uint64_t m_objectsCreated = 0;
  std::uint64_t m_componentsCreated = 0;
  std::uint64_t m_destructionRounds = 0;
  PhaseList m_starting;  // live, not started, with a per-frame call
  PhaseList m_updating;  // live, started, with Update
  PhaseList m_lateUpdating;  // live, started, with LateUpdate
  // RunHooks runs the hooks registered when it began: a snapshot (reused buffer), and the hooks
  // replaced or removed meanwhile, kept alive until the run is over.
  std::vector<NamedHook*> m_hookSnapshot;
  HookList m_retiredHooks;
  int m_runningHooks = 0;
  mutable std::vector<GameObject*> m_drawScratch;  // reused by ObjectsInDrawOrder
  std::vector<GameObject*> m_pendingObjects;
  std::vector<Component*> m_pendingComponents;
  std::vector<Handle<Component>> m_buildQueue;
  int m_buildDepth = 0;
  HookList m_frameStartHooks;
  HookList m_endOfFrameHooks;
  std::function<void(World&)> m_drawer;
  std::unique_ptr<detail::RoutineScheduler> m_routines;
  std::unique_ptr<detail::InputQueue> m_input;
  std::unique_ptr<detail::SceneRegistry> m_scenes;
  std::unique_ptr<ServiceRegistry, detail::ServiceRegistryDeleter> m_services;
  FrameClock m_clock;
  FramePhase m_phase = FramePhase::Idle;
  bool m_quitRequested = false;
  int m_exitCode = 0;
  bool m_tearingDown = false;
};

}  // namespace eng
