#pragma once

// Layer names and numbers (0 to 31). Defaults: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
// "Water" 4, "UI" 5; more can be defined.

#include <string>
#include <string_view>

namespace eng {

class Layers {
 public:
  static constexpr int kCount = 32;
  // The layer's number, or -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // The layer's name, or empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a layer (replacing an earlier name); false for a number out of range or an empty name.
  static bool Define(int layer, std::string name);
};

}  // namespace eng
