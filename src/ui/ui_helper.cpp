/*
 * Attaches objects to a parent and plays, reverses or resets the tweens on one object. The tween
 * helpers each pass a small lambda to ForEachTween, which makes the null check for them.
 */
#include "ui/ui_helper.h"

#include "engine/game_object.h"
#include "ui/tween.h"

namespace UIHelper {

namespace {
// The object's tweens in the order the helpers act on them: scale, rotation, position, alpha.
template <class Fn>
void ForEachTween(eng::GameObject* obj, Fn&& fn) {
  if (!obj) return;
  for (auto* t : obj->GetComponents<ui::TweenScale>()) fn(*t);
  for (auto* t : obj->GetComponents<ui::TweenRotation>()) fn(*t);
  for (auto* t : obj->GetComponents<ui::TweenPosition>()) fn(*t);
  for (auto* t : obj->GetComponents<ui::TweenAlpha>()) fn(*t);
}
}  // namespace

void UIPrefabAddChild(eng::GameObject* obj, eng::GameObject* parent) {
  if (!obj || !parent) return;
  // The parent is set first so that the local values written below are the ones that remain.
  obj->SetParent(parent, true);
  obj->localPosition = {0, 0};
  obj->localRotation = 0;
  obj->localScale = {1, 1};
  obj->layer = parent->layer;
}

void UIPrefabAddChild(eng::GameObject* obj, eng::GameObject* parent, Vec2 scale) {
  if (!obj || !parent) return;
  obj->SetParent(parent, true);
  obj->localScale = scale;
}

void PlayTween(eng::GameObject* obj) {
  ForEachTween(obj, [](ui::Tween& t) { t.PlayForward(); });
}

void PlayReverseTween(eng::GameObject* obj) {
  ForEachTween(obj, [](ui::Tween& t) { t.PlayReverse(); });
}

void ResetTween(eng::GameObject* obj, bool active) {
  ForEachTween(obj, [active](ui::Tween& t) {
    // PlayForward comes first because ResetToBeginning depends on the current direction.
    // SetEnabled comes last because PlayForward has just enabled the tween.
    t.PlayForward();
    t.ResetToBeginning();
    t.SetEnabled(active);
  });
}

}  // namespace UIHelper
