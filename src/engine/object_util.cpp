/*
 * Helpers that activate, layer and reparent game objects and do nothing for null ones; the
 * SetLayer overload taking a name resolves it and calls the numeric one.
 */
#include "engine/object_util.h"

#include <string>

#include "engine/layers.h"
#include "util/debug_util.h"

namespace Util {

void SetActiveObject(eng::GameObject* go, bool value) {
  if (!go) return;
  if (go->activeSelf() != value) go->SetActive(value);
}

void SetLayer(eng::GameObject* go, int layer, bool bChild) {
  if (!go) return;
  go->layer = layer;
  if (!bChild) return;
  // Passing true on carries the layer to every depth.
  for (eng::GameObject* child : go->children()) SetLayer(child, layer, true);
}

void SetLayer(eng::GameObject* go, std::string_view layerName, bool bChild) {
  if (!go || layerName.empty()) return;
  const int layer = eng::Layers::NameToLayer(layerName);
  if (layer < 0) {
    DebugUtil::Warning("SetLayer: unknown layer name '" + std::string(layerName) + "'");
    return;
  }
  SetLayer(go, layer, bChild);
}

void PrefabAddChild(eng::GameObject* obj, eng::GameObject* parent) {
  if (!obj || !parent) return;
  obj->SetParent(parent, true);
  // Set after SetParent, so these are the final values under the new parent.
  obj->localPosition = {0.0f, 0.0f};
  obj->localRotation = 0.0f;
  obj->localScale = {1.0f, 1.0f};
  obj->layer = parent->layer;
}

}  // namespace Util
