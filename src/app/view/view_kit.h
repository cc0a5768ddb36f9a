#pragma once

// Small builders for the shell's screens and popups: objects with widgets placed in one call, the
// popup panel frame, and the common looks (title, body text, buttons).

#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "ui/widget.h"

namespace AppView {

// Logical screen.
inline constexpr float kScreenW = 720.0f;
inline constexpr float kScreenH = 1280.0f;
inline constexpr Vec2 kScreenCenter{360.0f, 640.0f};

// Draw depths of the layers above the scene (roots are ordered by depth).
inline constexpr int kPopupRootDepth = 1000;
inline constexpr int kMessageBoxDepth = 900000;
inline constexpr int kLoadingDepth = 950000;

// A child object at a local position.
eng::GameObject* Child(eng::GameObject* parent, std::string name, Vec2 localPosition = {}, int depth = 0);

ui::Label* AddLabel(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string text,
                    float fontSize, Color color, bool bold = false, ui::HAlign align = ui::HAlign::Center);
ui::Button* AddButton(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string text,
                      ui::ButtonStyle style, float fontSize = 30.0f);
ui::Box* AddBox(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, Color color, float radius);
// Gives a button the click sound (a PlayUISound on its object, told of every click and press while the
// button is interactable). AddButton does this for every button it makes.
void AttachClickSound(ui::Button* button);

// A popup frame: a white panel with a coloured title band and the title text on it.
class PopupFrame : public ui::Widget {
 public:
  std::string title;
  Color header = ui::Rgb(0x5B6CFF);
  void Draw(ui::Painter& painter) override;
};

// The look of a popup panel built on `popup` (the popup's own object, placed at the screen centre):
// a dim overlay over the whole screen that swallows taps, the frame of `size` with a title band,
// and an opening animation replayed at every showing. Returns the frame's object, the parent of the
// popup's content (its origin is the panel centre).
struct PopupPanel {
  eng::GameObject* content = nullptr;
  PopupFrame* frame = nullptr;
  Vec2 size;
  // Content y of the title band's centre and of the body's top edge.
  float titleY = 0.0f;
  float bodyTop = 0.0f;
};
PopupPanel BuildPopupPanel(eng::GameObject* popup, Vec2 size, std::string title, Color header);

// A round close button for the top-right corner of a panel.
ui::Button* AddCloseButton(const PopupPanel& panel);

// The ring around a profile picture: how much wider than the picture it is, its colour, whether it
// casts the soft shadow of the match screen's cards, and the draw depth of the whole card.
struct PictureRing {
  float padding = 12.0f;
  Color color = ui::Rgb(0xDDE2EE);
  bool shadow = false;
  int depth = 1;
};

// A player's round picture in a ring (the object `name`, its picture the child "Image"), showing the
// placeholder picture until one is set. Every profile card of the shell and the match screen is built
// here.
ui::Texture* AddProfilePicture(eng::GameObject* parent, const std::string& name, Vec2 position, float diameter,
                               const PictureRing& ring);
// The same in the pale ring, `ringPadding` wider than the picture.
ui::Texture* AddProfilePicture(eng::GameObject* parent, const std::string& name, Vec2 position, float diameter,
                               float ringPadding = 12.0f);

// A choice with a selected and an unselected look and an invisible button over both.
struct Choice {
  eng::GameObject* on = nullptr;
  eng::GameObject* off = nullptr;
  ui::Button* button = nullptr;
};

// A colour choice: a disc in the seat colour with a character on it; the selected look is larger and
// ringed, and carries a check mark when `checkMark` is set.
Choice AddColorChoice(eng::GameObject* parent, const std::string& name, Vec2 position, int colorIndex,
                      bool checkMark);

// The full-screen soft backdrop of the shell's scenes (under a parent at the screen's origin).
eng::GameObject* AddBackdrop(eng::GameObject* parent);

}  // namespace AppView
