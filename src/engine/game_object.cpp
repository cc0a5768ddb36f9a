/*
 * Implements the object tree: look-ups, activation, parenting and transforms. A change of active
 * flag or parent first refreshes the cached active state down the subtree, then reports the
 * earlier state to the World through ActivationChanged. World transforms are not cached but
 * computed through the parents on each call, so the local fields can be written directly.
 * Destruction is only requested here and is carried out by the World.
 */
#include "engine/game_object.h"

#include <cmath>
#include <cstdlib>

#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

namespace {

World& CurrentWorldOrDie(const char* what) {
  World* world = World::Current();
  if (!world) {
    DebugUtil::Error(std::string(what) + ": no current World (select one with World::ScopedCurrent)");
    std::abort();
  }
  return *world;
}

// The ancestors are checked too, so an object counts as going away as soon as something above it
// is marked.
bool DestroyingInHierarchy(const GameObject* o) {
  for (; o; o = o->parent()) {
    if (o->isDestroying()) return true;
  }
  return false;
}

bool Findable(const GameObject* o) { return o->activeInHierarchy() && !DestroyingInHierarchy(o); }

Vec2 Rotate(Vec2 v, float degrees) {
  // Skipping the trigonometry returns unrotated vectors exactly, without rounding.
  if (degrees == 0.0f) return v;
  const float r = degrees * 0.017453292f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A zero scale cannot be inverted; giving 0 keeps infinities and NaN from a zero divisor out of
// the transforms.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

GameObject::GameObject(ConstructKey, World& world, std::string objectName) : name(std::move(objectName)), m_world(&world) {}

GameObject::~GameObject() = default;

Handle<GameObject> GameObject::Create(std::string name, GameObject* parent) {
  World& world = CurrentWorldOrDie("GameObject::Create");
  return world.NewObject(std::move(name), parent)->handle();
}

// Uses the object's own world, which need not be the current one. Null is ignored.
void GameObject::Destroy(GameObject* object) {
  if (object) object->m_world->MarkForDestruction(object);
}

void GameObject::Destroy(Component* component) {
  if (component && component->m_gameObject) component->m_gameObject->m_world->MarkForDestruction(component);
}

const std::vector<std::unique_ptr<GameObject>>& GameObject::ObjectsOfCurrentWorld() {
  // The function returns a reference, so the empty case needs a list that outlives the call.
  static const std::vector<std::unique_ptr<GameObject>> kNone;
  World* world = World::Current();
  return world ? world->m_objects : kNone;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (const auto& o : ObjectsOfCurrentWorld()) {
    if (o->tag == tag && Findable(o.get())) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (const auto& o : ObjectsOfCurrentWorld()) {
    if (o->tag == tag && Findable(o.get())) out.push_back(o.get());
  }
  return out;
}

GameObject* GameObject::Find(std::string_view objectName) {
  for (const auto& o : ObjectsOfCurrentWorld()) {
    if (o->name == objectName && Findable(o.get())) return o.get();
  }
  return nullptr;
}

void GameObject::SetActive(bool value) {
  if (m_activeSelf == value) return;
  // Read before the flag changes, because the World needs the earlier state to tell whether
  // anything really switched. Under an inactive parent, for example, the object is inactive both
  // before and after.
  const bool was = activeInHierarchy();
  m_activeSelf = value;
  RefreshActiveInHierarchy();
  m_world->ActivationChanged(this, was);
}

void GameObject::RefreshActiveInHierarchy() {
  // Below an object whose state stays the same nothing changes.
  const bool active = m_activeSelf && (!m_parent || m_parent->m_activeInHierarchy);
  if (active == m_activeInHierarchy) return;
  m_activeInHierarchy = active;
  // Components hold their own copy of the flag, so it has to be updated together with the
  // object's.
  for (const auto& c : m_components) c->m_inActiveHierarchy = active;
  for (GameObject* child : m_children) child->RefreshActiveInHierarchy();
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* o = m_parent; o; o = o->m_parent) {
    if (o == ancestor) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* newParent, bool keepLocal) {
  if (newParent == m_parent) return;
  // A cycle would make every walk up the parents endless, including the one in IsDescendantOf.
  if (newParent == this || (newParent && newParent->IsDescendantOf(this))) {
    DebugUtil::Error("GameObject::SetParent: '" + name + "' cannot become a child of its own subtree");
    return;
  }
  if (newParent && newParent->m_world != m_world) {
    DebugUtil::Error("GameObject::SetParent: the parent of '" + name + "' belongs to another world");
    return;
  }
  // These values are computed through m_parent, so they must be read before the parent changes.
  const Vec2 worldPos = WorldPosition();
  const Vec2 worldScale = WorldScale();
  const float worldRot = WorldRotation();
  const bool was = activeInHierarchy();

  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = newParent;
  // The object goes to the end of the new parent's list, which makes it the last candidate when
  // FindChild meets equal names.
  if (newParent) newParent->m_children.push_back(this);
  RefreshActiveInHierarchy();

  if (!keepLocal) {
    // Solves for the local values that reproduce the saved world values. With an unrotated parent
    // at (4, 0) and scale 2, an object at world (10, 0) with scale 1 gets local position (3, 0)
    // and local scale 0.5.
    if (newParent) {
      const Vec2 ps = newParent->WorldScale();
      localPosition = newParent->InverseTransformPoint(worldPos);
      localScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y)};
      localRotation = worldRot - newParent->WorldRotation();
    } else {
      localPosition = worldPos;
      localScale = worldScale;
      localRotation = worldRot;
    }
  }
  m_world->ActivationChanged(this, was);
}

// Follows one name per round: "a/b" finds child a, then b among its children. The first child with
// a matching name is taken and there is no backtracking, so a second sibling called a is not
// searched. A trailing slash is ignored, and an empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* child : current->m_children) {
      if (child->name == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

// Parent rotation does not enter the scale, so a rotated child under an unevenly scaled parent is
// not skewed.
Vec2 GameObject::WorldScale() const {
  return m_parent ? m_parent->WorldScale().Scaled(localScale) : localScale;
}

float GameObject::WorldRotation() const {
  return m_parent ? m_parent->WorldRotation() + localRotation : localRotation;
}

Vec2 GameObject::WorldPosition() const {
  return m_parent ? m_parent->TransformPoint(localPosition) : localPosition;
}

// Scale, then rotate, then move. For an object at world (5, 0) with scale 2 and rotation 90, local
// (1, 0) becomes (2, 0), then (0, 2), then (5, 2), up to rounding.
Vec2 GameObject::TransformPoint(Vec2 local) const {
  return WorldPosition() + Rotate(local.Scaled(WorldScale()), WorldRotation());
}

// Undoes the steps of TransformPoint in reverse order, so (5, 2) in that example returns to (1,
// 0). On an axis with zero scale the result is 0 and the original coordinate cannot be recovered.
Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
  const Vec2 d = Rotate(world - WorldPosition(), -WorldRotation());
  const Vec2 s = WorldScale();
  return {SafeDivide(d.x, s.x), SafeDivide(d.y, s.y)};
}

// The inverse uses the parent's space because localPosition is measured there, not in this
// object's own space.
void GameObject::SetWorldPosition(Vec2 position) {
  localPosition = m_parent ? m_parent->InverseTransformPoint(position) : position;
}

// Returns a separate list, so adding components while looping over it does not disturb the loop.
// The pointers remain owned by the object.
std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  out.reserve(m_components.size());
  for (const auto& c : m_components) out.push_back(c.get());
  return out;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint8_t frameCalls) {
  Component* raw = component.get();
  raw->m_gameObject = this;
  raw->m_frameCalls = frameCalls;
  raw->m_inActiveHierarchy = m_activeInHierarchy;
  m_components.push_back(std::move(component));
  // Comes last, so that the World gets a component that already has its object, frame calls and
  // active state, and is already in the object's list.
  m_world->ComponentAttached(raw);
}

}  // namespace eng
