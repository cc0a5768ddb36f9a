/*
 * Builds the pieces of the shell's screens and popups by creating child objects and attaching
 * widgets set up for them. Child makes the objects, the Add functions put one widget on each, and
 * the larger builders combine those into popup panels, profile pictures and colour choices.
 * Callers get plain pointers back and may adjust the widgets further. Callbacks that stay behind
 * after a builder returns hold handles instead and check them at each call.
 */
#include "app/view/view_kit.h"

#include "data/play_ui_sound.h"

#include "app/popup/reset_tween.h"
#include "engine/input.h"
#include "ui/art/art.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/tween.h"

namespace AppView {

// Get unwraps the handle that Create returns, so the result is a plain pointer. Code that keeps
// the object for later should hold a handle, as AttachClickSound does.
eng::GameObject* Child(eng::GameObject* parent, std::string name, Vec2 localPosition, int depth) {
  eng::GameObject* object = eng::GameObject::Create(std::move(name), parent).Get();
  object->localPosition = localPosition;
  object->depth = depth;
  return object;
}

ui::Label* AddLabel(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string text,
                    float fontSize, Color color, bool bold, ui::HAlign align) {
  eng::GameObject* object = Child(parent, std::move(name), position);
  auto* label = object->AddComponent<ui::Label>();
  label->size = size;
  label->text = std::move(text);
  label->style.size = fontSize;
  label->style.color = color;
  label->style.bold = bold;
  label->style.align = align;
  return label;
}

// The object is made at depth 0. A caller that needs the button in front of its siblings sets the
// depth on its object afterwards, as AddColorChoice does.
ui::Button* AddButton(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string text,
                      ui::ButtonStyle style, float fontSize) {
  eng::GameObject* object = Child(parent, std::move(name), position);
  auto* button = object->AddComponent<ui::Button>();
  button->size = size;
  button->text = std::move(text);
  button->style = style;
  button->textStyle.size = fontSize;
  AttachClickSound(button);
  return button;
}

// An object that already has a PlayUISound is left alone, so calling this again on a button made
// by AddButton does not play the sound twice.
void AttachClickSound(ui::Button* button) {
  if (!button || button->gameObject()->GetComponent<PlayUISound>()) return;
  auto* sound = button->gameObject()->AddComponent<PlayUISound>();
  eng::Handle<ui::Button> b = eng::HandleOf(button);
  // Asked at the time of use, so a later change of interactable takes effect, and a button that is
  // gone counts as disabled.
  sound->buttonEnabled = [b] {
    const ui::Button* btn = b.Get();
    return btn && btn->interactable;
  };
  eng::Handle<PlayUISound> h = eng::HandleOf(sound);
  button->AddOnClick([h] {
    if (PlayUISound* s = h.Get()) s->OnClick();
  });
  button->onPressChanged.push_back([h](bool pressed) {
    if (PlayUISound* s = h.Get()) s->OnPress(pressed);
  });
}

// A radius of half the side turns a square box into a disc, for example 46 for a box of 92 by 92.
ui::Box* AddBox(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, Color color, float radius) {
  eng::GameObject* object = Child(parent, std::move(name), position);
  auto* box = object->AddComponent<ui::Box>();
  box->size = size;
  box->color = color;
  box->radius = radius;
  return box;
}

void PopupFrame::Draw(ui::Painter& painter) { ui::art::DrawPopupFrame(painter, LocalRect(), title, header); }

PopupPanel BuildPopupPanel(eng::GameObject* popup, Vec2 size, std::string title, Color header) {
  // Dim overlay over the whole screen; its tap target swallows taps meant for what lies below.
  ui::Box* dim = AddBox(popup, "Dim", {}, {kScreenW, kScreenH}, Color{0.05f, 0.04f, 0.15f, 0.55f}, 0.0f);
  auto* blocker = dim->gameObject()->AddComponent<eng::TapTarget>();
  blocker->rect = eng::Rect::Centered(kScreenW, kScreenH);

  // Depth 1 puts the panel in front of the dim overlay, which stays at depth 0.
  eng::GameObject* content = Child(popup, "Panel", {}, 1);
  auto* frame = content->AddComponent<PopupFrame>();
  frame->size = size;
  frame->title = std::move(title);
  frame->header = header;

  // Opening animation: the panel pops in, the whole popup fades in.
  auto* scale = content->AddComponent<ui::TweenScale>();
  // Only the panel is scaled. Scaling the popup itself would shrink the dim overlay too and
  // uncover the screen's edges during the opening. OutBack runs slightly past full size before it
  // settles.
  scale->from = {0.86f, 0.86f};
  scale->to = {1.0f, 1.0f};
  scale->duration = 0.22f;
  scale->ease = ui::Ease::OutBack;
  scale->SetEnabled(false);
  content->AddComponent<ResetTween>();
  // The fade sits on the popup's own object so that the overlay and the panel appear together.
  auto* fade = popup->AddComponent<ui::TweenAlpha>();
  fade->from = 0.0f;
  fade->to = 1.0f;
  fade->duration = 0.15f;
  fade->SetEnabled(false);
  popup->AddComponent<ResetTween>();

  PopupPanel panel;
  panel.content = content;
  panel.frame = frame;
  panel.size = size;
  // The frame's title band spans 12 to 116 below the panel's top edge.
  panel.titleY = -size.y * 0.5f + 64.0f;
  // For a panel 800 high the top edge is at -400, so titleY is -336 and bodyTop is -270, which
  // leaves 14 units between the title band and the body.
  panel.bodyTop = -size.y * 0.5f + 130.0f;
  return panel;
}

// The button shares the title band's centre line. Being 60 wide and centred 58 in from the right
// edge, it keeps 28 units of margin: on a panel 600 wide its centre is at x = 242.
ui::Button* AddCloseButton(const PopupPanel& panel) {
  ui::Button* close = AddButton(panel.content, "Btn_Close", {panel.size.x * 0.5f - 58.0f, panel.titleY},
                                {60.0f, 60.0f}, "", ui::ButtonStyle::Red);
  close->icon = "glyph_close";
  return close;
}

namespace {
class Backdrop : public ui::Widget {
 public:
  void Draw(ui::Painter& painter) override { ui::art::DrawBackdrop(painter, LocalRect()); }
};
}  // namespace

eng::GameObject* AddBackdrop(eng::GameObject* parent) {
  // Centred because widgets here draw around their object's position, and at depth -100 so that
  // siblings at the default depth appear in front.
  eng::GameObject* object = Child(parent, "Backdrop", kScreenCenter, -100);
  auto* backdrop = object->AddComponent<Backdrop>();
  backdrop->size = {kScreenW, kScreenH};
  return object;
}

// The ring is a filled disc with the picture one depth step in front of it, so only the padding
// shows. A diameter of 100 with a padding of 12 gives a disc of 112 and a visible rim of 6 on each
// side.
ui::Texture* AddProfilePicture(eng::GameObject* parent, const std::string& name, Vec2 position, float diameter,
                               const PictureRing& look) {
  eng::GameObject* object = Child(parent, name, position, look.depth);
  ui::Box* ring = object->AddComponent<ui::Box>();
  ring->size = {diameter + look.padding, diameter + look.padding};
  ring->radius = (diameter + look.padding) * 0.5f;
  ring->color = look.color;
  if (look.shadow) {
    ring->shadowColor = Color{0.0f, 0.0f, 0.0f, 0.25f};
    ring->shadowOffset = {0.0f, 3.0f};
    ring->shadowSpread = 4.0f;
  }
  auto* picture = Child(object, "Image", {}, 1)->AddComponent<ui::Texture>();
  picture->size = {diameter, diameter};
  picture->circular = true;
  picture->placeholderSprite = "Texture/ProfilePic/0";
  return picture;
}

// A call without the last argument comes here, since the other overload has no default for its
// look.
ui::Texture* AddProfilePicture(eng::GameObject* parent, const std::string& name, Vec2 position, float diameter,
                               float ringPadding) {
  PictureRing look;
  look.padding = ringPadding;
  return AddProfilePicture(parent, name, position, diameter, look);
}

// Both looks are built and neither is hidden here, so the caller must switch `on` and `off` to
// match the selection.
Choice AddColorChoice(eng::GameObject* parent, const std::string& name, Vec2 position, int colorIndex,
                      bool checkMark) {
  eng::GameObject* object = Child(parent, name, position, 1);
  const Color color = ui::art::SeatColor(colorIndex);
  Choice choice;
  ui::Box* off = AddBox(object, "Off", {}, {92.0f, 92.0f}, ui::Lighter(color, 0.55f), 46.0f);
  auto* offBody = Child(off->gameObject(), "Body", {0.0f, 30.0f}, 1)->AddComponent<ui::art::MarkerBody>();
  offBody->look.body = color;
  offBody->height = 60.0f;
  ui::Box* on = AddBox(object, "On", {}, {112.0f, 112.0f}, color, 56.0f);
  on->bottomColor = ui::Darker(color, 0.2f);
  on->borderColor = Color::White();
  on->borderWidth = 6.0f;
  on->shadowColor = ui::art::palette::kShadow;
  auto* onBody = Child(on->gameObject(), "Body", {0.0f, 36.0f}, 1)->AddComponent<ui::art::MarkerBody>();
  // The selected disc has the full seat colour, so its character is lightened to stand out. The
  // unselected look does the reverse, with a pale disc and a character in the full colour.
  onBody->look.body = ui::Lighter(color, 0.15f);
  onBody->look.pose = ui::art::Pose::Victory;
  onBody->height = 74.0f;
  if (checkMark) {
    // The offset lies about 54 units from the centre, close to the disc's radius of 56, so the
    // check mark straddles the rim at the upper right.
    ui::Box* tick = AddBox(on->gameObject(), "Check", {38.0f, -38.0f}, {40.0f, 40.0f}, ui::Rgb(0x27AE60), 20.0f);
    tick->borderColor = Color::White();
    tick->borderWidth = 3.0f;
    tick->gameObject()->depth = 3;
    auto* glyph = Child(tick->gameObject(), "Glyph", {}, 1)->AddComponent<ui::Sprite>();
    glyph->spriteName = "glyph_check";
    glyph->size = {26.0f, 26.0f};
  }
  choice.off = off->gameObject();
  choice.on = on->gameObject();
  // A sibling of both looks and not a child of either, so it keeps working whichever one is
  // hidden. It has the size of the larger look, so the tap area does not change with the
  // selection.
  choice.button = AddButton(object, "Btn", {}, {112.0f, 112.0f}, "", ui::ButtonStyle::None);
  choice.button->gameObject()->depth = 5;
  return choice;
}

}  // namespace AppView
