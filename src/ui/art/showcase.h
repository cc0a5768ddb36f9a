#pragma once
// A busy screen built from the toolkit and the art: backdrop, a board for `seats` areas with
// markers in every pose, the die, player cards, and a popup with a title, text, a field, a bar and
// buttons. Used by the render tests and the frame-time benchmark, and handy for looking at the art.
namespace eng {
class GameObject;
}

namespace ui::art {

struct Showcase {
  eng::GameObject* root = nullptr;
  eng::GameObject* board = nullptr;
  eng::GameObject* popup = nullptr;
};

// Builds the objects in eng::World::Current(). `withPopup` adds the dimmed popup on top.
Showcase BuildShowcase(int seats, bool withPopup);

}  // namespace ui::art
