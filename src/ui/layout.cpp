/*
 * Positions children on a grid and moves a content object behind a clipped window. Grid turns an
 * item's index into a cell and writes its localPosition. ScrollView gets presses and drags through
 * its tap target and keeps them as m_offset and m_velocity; LateUpdate then continues the fling,
 * clamps the offset, moves the content and switches the items' tap targets on or off.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/world.h"

namespace ui {

// ---- Grid ----------------------------------------------------------------------------------------

namespace {
// Reposition and ContentSize both take their items from here, so the measured size agrees with the
// cells handed out.
std::vector<eng::GameObject*> GridItems(const eng::GameObject* obj, bool hideInactive, bool sortByName) {
  std::vector<eng::GameObject*> items;
  for (eng::GameObject* c : obj->children()) {
    if (c->isDestroying()) continue;
    if (hideInactive && !c->activeSelf()) continue;
    items.push_back(c);
  }
  if (sortByName) {
    // The stable sort leaves children with equal names in sibling order.
    std::stable_sort(items.begin(), items.end(),
                     [](const eng::GameObject* a, const eng::GameObject* b) { return a->name < b->name; });
  }
  return items;
}
}  // namespace

Vec2 Grid::ContentSize() const {
  if (!gameObject()) return {};
  auto n = static_cast<int>(GridItems(gameObject(), hideInactive, sortByName).size());
  if (n == 0) return {};
  int perLine = maxPerLine > 0 ? std::min(maxPerLine, n) : n;
  // Rounds up: 7 items at 3 per line give (7 + 2) / 3 = 3 lines.
  int lines = (n + perLine - 1) / perLine;
  if (arrangement == Arrangement::Horizontal) return {cellSize.x * perLine, cellSize.y * lines};
  return {cellSize.x * lines, cellSize.y * perLine};
}

void Grid::Reposition() {
  repositionNow = false;
  auto items = GridItems(gameObject(), hideInactive, sortByName);
  Vec2 origin{0, 0};
  if (centered) {
    Vec2 content = ContentSize();
    // Items sit at cell centres, so half a cell is taken off each side: 3 columns of 200 start at
    // -(600 - 200) / 2 = -200 and end at 200, around the object.
    origin = {-(content.x - cellSize.x) * 0.5f, -(content.y - cellSize.y) * 0.5f};
  }
  int perLine = maxPerLine > 0 ? maxPerLine : static_cast<int>(items.size());
  perLine = std::max(perLine, 1);
  for (size_t i = 0; i < items.size(); ++i) {
    int along = static_cast<int>(i) % perLine, across = static_cast<int>(i) / perLine;
    Vec2 cell = arrangement == Arrangement::Horizontal ? Vec2{static_cast<float>(along), static_cast<float>(across)}
                                                        : Vec2{static_cast<float>(across), static_cast<float>(along)};
    items[i]->localPosition = origin + Vec2{cell.x * cellSize.x, cell.y * cellSize.y};
  }
}

void Grid::LateUpdate() {
  if (repositionNow) Reposition();
}

// ---- ScrollView ----------------------------------------------------------------------------------

void ScrollView::Awake() {
  if (!m_content) {
    auto content = eng::GameObject::Create("Content", gameObject());
    m_content = content;
  }
  eng::TapTarget* tap = GetComponent<eng::TapTarget>();
  if (!tap) tap = gameObject()->AddComponent<eng::TapTarget>();
  m_tap = eng::HandleOf(tap);
  tap->rect = LocalEngRect();
  // The callbacks hold a handle instead of `this`, so a tap target that outlives the view gets
  // null rather than a dangling pointer.
  eng::Handle<ScrollView> self = eng::HandleOf(this);
  tap->onDrag = [self](Vec2 delta) {
    if (ScrollView* s = self.Get()) s->Drag(delta);
  };
  tap->onPress = [self] {
    if (ScrollView* s = self.Get()) s->m_velocity = 0;
  };
}

eng::GameObject* ScrollView::content() {
  if (!m_content && gameObject()) m_content = eng::GameObject::Create("Content", gameObject());
  return m_content.Get();
}

float ScrollView::MeasureContent() {
  if (contentLength > 0) return contentLength;
  eng::GameObject* c = content();
  if (!c) return 0;
  // Extent of the content's drawables along the direction, in content space, from its origin.
  float maxEnd = 0;
  bool vertical = direction == Direction::Vertical;
  Rect view = LocalRect();
  float start = vertical ? view.y : view.x;
  for (Drawable* d : c->GetComponentsInChildren<Drawable>()) {
    auto* comp = dynamic_cast<eng::Component*>(d);
    if (!comp || comp->gameObject() == c) continue;
    Vec2 pos = c->InverseTransformPoint(comp->gameObject()->WorldPosition());
    // The item's position is taken in content space, which scrolling does not change, so the
    // measured length stays the same while the content moves.
    Rect r = d->LocalRect().Offset(pos);
    maxEnd = std::max(maxEnd, vertical ? r.Bottom() : r.Right());
  }
  // Counted from the view's near edge: with view.y at -200 and the lowest item ending at 500, the
  // length is 700.
  return std::max(0.0f, maxEnd - start);
}

float ScrollView::MaxOffset() {
  Rect view = LocalRect();
  float viewLen = direction == Direction::Vertical ? view.h : view.w;
  // Content of 900 with padding 20 in a view of 600 scrolls up to 900 + 40 - 600 = 340. Content
  // that fits gives 0, which also keeps the clamp range in SetOffset valid.
  return std::max(0.0f, MeasureContent() + 2 * padding - viewLen);
}

void ScrollView::SetOffset(float o) {
  m_offset = std::clamp(o, 0.0f, MaxOffset());
  ApplyOffset();
}

void ScrollView::ScrollBy(float delta) { SetOffset(m_offset + delta); }

void ScrollView::ResetPosition() {
  m_velocity = 0;
  m_offset = 0;
  ApplyOffset();
}

void ScrollView::Drag(Vec2 delta) {
  // The content follows the finger: an upward drag has a negative delta.y, which raises the offset
  // and so moves the content up.
  float d = direction == Direction::Vertical ? -delta.y : -delta.x;
  ScrollBy(d);
  // The floor avoids dividing by a zero frame time and bounds the fling: a drag of 10 gives at
  // most 2400 per second.
  float dt = std::max(eng::Time::unscaledDeltaTime(), 1.0f / 240.0f);
  m_velocity = d / dt;
  m_dragging = true;
}

void ScrollView::ApplyOffset() {
  if (eng::GameObject* c = content()) {
    if (direction == Direction::Vertical) {
      c->localPosition = {0, padding - m_offset};
    } else {
      c->localPosition = {padding - m_offset, 0};
    }
  }
}

void ScrollView::LateUpdate() {
  if (eng::TapTarget* tap = m_tap.Get()) tap->rect = LocalEngRect();
  // Fling: keep moving after a drag ends, slowing down.
  if (m_dragging && !eng::Input::PointerHeld()) m_dragging = false;
  if (!m_dragging && std::fabs(m_velocity) > 1.0f) {
    float dt = eng::Time::unscaledDeltaTime();
    float before = m_offset;
    ScrollBy(m_velocity * dt);
    // Using dt as the exponent makes the slowdown independent of frame rate: two half-second steps
    // multiply by about 0.224 each, which is again 0.05.
    m_velocity *= std::pow(0.05f, dt);  // loses 95% of its speed per second
    if (m_offset == before) m_velocity = 0;  // hit an end
  } else if (!m_dragging) {
    m_velocity = 0;
  }
  if (m_offset > MaxOffset()) SetOffset(m_offset);  // content shrank
  ApplyOffset();
  // Must follow ApplyOffset, because the visibility test reads the targets' world rectangles after
  // the content has moved.
  UpdateTapTargets();
}

void ScrollView::UpdateTapTargets() {
  eng::GameObject* c = content();
  if (!c) return;
  eng::Rect viewWorld;
  {
    Rect local = LocalRect();
    Vec2 a = gameObject()->TransformPoint({local.x, local.y});
    Vec2 b = gameObject()->TransformPoint({local.Right(), local.Bottom()});
    // Minimum and absolute difference keep the size positive when a negative scale swaps the two
    // corners.
    viewWorld = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
  auto overlaps = [&](const eng::Rect& r) {
    return r.x < viewWorld.x + viewWorld.width && r.x + r.width > viewWorld.x && r.y < viewWorld.y + viewWorld.height &&
           r.y + r.height > viewWorld.y;
  };
  // Switch back on the targets that came into view again.
  for (auto it = m_hidden.begin(); it != m_hidden.end();) {
    eng::TapTarget* t = it->Get();
    if (!t) {
      it = m_hidden.erase(it);
      continue;
    }
    if (overlaps(t->WorldRect())) {
      t->SetEnabled(true);
      it = m_hidden.erase(it);
    } else {
      ++it;
    }
  }
  for (eng::TapTarget* t : c->GetComponentsInChildren<eng::TapTarget>()) {
    // Only targets that are enabled at this point are recorded, so one that other code had already
    // disabled is not switched on again by this view.
    if (t->enabled() && !overlaps(t->WorldRect())) {
      t->SetEnabled(false);
      m_hidden.push_back(eng::HandleOf(t));
    }
  }
}

void ScrollView::Draw(Painter&) {}

bool ScrollView::ClipsChildren(Rect& localClip) const {
  localClip = LocalRect();
  return true;
}

ScrollView* ScrollView::FindAt(Vec2 screenPos) {
  eng::World* w = eng::World::Current();
  if (!w) return nullptr;
  auto order = w->ObjectsInDrawOrder();
  // Walks the draw order backwards, so the first hit is the view drawn last, on top of the others.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ScrollView* sv = (*it)->GetComponent<ScrollView>();
    if (!sv || !sv->isActiveAndEnabled()) continue;
    Vec2 local = (*it)->InverseTransformPoint(screenPos);
    if (sv->LocalRect().Contains(local)) return sv;
  }
  return nullptr;
}

}  // namespace ui
