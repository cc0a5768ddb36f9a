#pragma once
// Named pictures drawn in code. A picture is a function that draws into a rectangle with a tint;
// names are exact ("dice_03") or prefixes ("Texture/Flags/" gets the rest of the name, "KR").
// The art (ui/art/art_sprites.h) registers the game's pictures; see UI_API.md for the list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/painter.h"

namespace ui {

class Sprites {
 public:
  using DrawFn = std::function<void(Painter&, const Rect&, Color tint)>;
  using PrefixDrawFn = std::function<void(Painter&, const Rect&, Color tint, std::string_view rest)>;

  static void Register(std::string name, DrawFn fn);
  static void RegisterPrefix(std::string prefix, PrefixDrawFn fn);
  static bool Has(std::string_view name);
  // Draws the picture; false (nothing drawn) for an unknown name.
  static bool Draw(Painter& painter, std::string_view name, const Rect& rect, Color tint);
  static std::vector<std::string> Names();
  static void Clear();
};

}  // namespace ui
