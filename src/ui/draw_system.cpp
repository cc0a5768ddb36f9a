#include "ui/draw_system.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "ui/widget.h"

namespace ui {

namespace {
struct NodeState {
  float alpha = 1;       // inherited alpha of the object's subtree
  bool clipped = false;  // a clip applies to this object's children
  Rect clip;             // in screen space
};
}  // namespace

DrawStats DrawWorld(eng::World& world, Painter& painter, const Transform2D& screenToTarget) {
  DrawStats stats;
  // Scratch kept across frames so a frame allocates nothing once the tree has settled; a Draw must not
  // draw the world again from inside.
  thread_local std::vector<eng::GameObject*> order;
  thread_local std::unordered_map<const eng::GameObject*, NodeState> states;
  thread_local std::vector<std::pair<eng::Component*, Drawable*>> drawables;
  states.clear();
  bool clipActive = false;
  Rect activeClip;

  world.ObjectsInDrawOrder(order);
  for (eng::GameObject* obj : order) {
    ++stats.objects;
    NodeState parent;
    if (obj->parent()) {
      auto it = states.find(obj->parent());
      if (it != states.end()) parent = it->second;
    }
    NodeState self = parent;
    drawables.clear();
    for (eng::Component* c : obj->components()) {
      auto* d = dynamic_cast<Drawable*>(c);
      if (!d) continue;
      self.alpha *= d->alpha;
      if (c->isActiveAndEnabled()) drawables.emplace_back(c, d);
    }

    Transform2D world2 = Transform2D::TRS(obj->WorldPosition(), obj->WorldRotation(), obj->WorldScale());
    // The clip that applies to this object comes from its ancestors.
    if (parent.clipped != clipActive || (parent.clipped && !(parent.clip == activeClip))) {
      if (clipActive) painter.PopClip();
      clipActive = parent.clipped;
      activeClip = parent.clip;
      if (clipActive) {
        painter.SetTransform(screenToTarget);
        painter.PushClip(activeClip);
      }
    }
    if (self.alpha > 0.002f) {
      painter.SetTransform(screenToTarget * world2);
      painter.SetAlpha(self.alpha);
      for (auto& [comp, d] : drawables) {
        d->Draw(painter);
        ++stats.drawables;
      }
    }
    for (auto& [comp, d] : drawables) {
      Rect local;
      if (d->ClipsChildren(local)) {
        Rect screen = world2.MapRectBounds(local);
        self.clip = self.clipped ? self.clip.Intersect(screen) : screen;
        self.clipped = true;
      }
    }
    states[obj] = self;
  }
  if (clipActive) painter.PopClip();
  painter.SetTransform({});
  painter.SetAlpha(1);
  return stats;
}

}  // namespace ui
