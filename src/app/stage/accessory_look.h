#pragma once

// How the accessory table's rows look on a marker character: each row's object name picks one of the
// drawn shapes of its slot, and its colour tints it.

#include <array>

#include "ui/art/art.h"

namespace AccessoryLook {

// The drawn accessories for head, face and necklace ids (0 or an unknown id: none).
ui::art::Accessories Of(const std::array<int, 3>& equip);

}  // namespace AccessoryLook
