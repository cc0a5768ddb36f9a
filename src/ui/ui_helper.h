#pragma once
// The game's UIHelper operations: attaching prefab-like objects and driving the tweens of popup
// panels. Each tween operation acts on the scale, rotation, position and alpha tweens of the object
// itself (not its children), in that order.
#include "util/vec2.h"

namespace eng {
class GameObject;
}

namespace UIHelper {

// Child of `parent` with local position 0, no rotation, scale 1 and the parent's layer (the object
// only). Nothing if either is null.
void UIPrefabAddChild(eng::GameObject* obj, eng::GameObject* parent);
// Child of `parent` with local scale `scale`; position, rotation and layer are untouched.
void UIPrefabAddChild(eng::GameObject* obj, eng::GameObject* parent, Vec2 scale);

// Plays every tween forward.
void PlayTween(eng::GameObject* obj);
// Plays every tween backward.
void PlayReverseTween(eng::GameObject* obj);
// Plays every tween forward, resets it to its beginning, then enables it when `active` is set or
// disables it otherwise.
void ResetTween(eng::GameObject* obj, bool active);

}  // namespace UIHelper
