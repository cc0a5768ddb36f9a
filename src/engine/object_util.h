#pragma once

// Object-tree helpers of the game's Util namespace (util/vec2.h holds Util::HorizontalAngle2D).

#include <string_view>

#include "engine/game_object.h"
#include "util/vec2.h"

namespace Util {

// Nothing for a null object; otherwise sets the active state only if it differs.
void SetActiveObject(eng::GameObject* go, bool value);
// The object's layer, and every descendant's when bChild is set.
void SetLayer(eng::GameObject* go, int layer, bool bChild);
// The same by layer name; nothing for a null object, an empty name or an unknown name (logged).
void SetLayer(eng::GameObject* go, std::string_view layerName, bool bChild);
// Makes obj a child of parent with local position 0, rotation 0, scale 1 and the parent's layer (the
// object only, not its children). Nothing if either is null.
void PrefabAddChild(eng::GameObject* obj, eng::GameObject* parent);

}  // namespace Util
