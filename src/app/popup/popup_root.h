#pragma once

// The popup root: one object for the whole run (tagged "uiroot_popup", kept across scenes) carrying
// the popup handler, the shared message box and the two loading overlays, with one panel per
// registered popup under it.

#include "engine/game_object.h"

namespace PopupRoot {

// Builds the root unless one exists; returns it.
eng::GameObject* Ensure();

}  // namespace PopupRoot
