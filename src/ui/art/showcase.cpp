/*
 * Builds a demonstration scene of the game's art as a tree of game objects under one root: a
 * backdrop, a board with markers in various poses, two dice, three player cards and, on request, a
 * popup. Small helpers create child objects and labels, and BuildShowcase sets fixed positions and
 * sample values on their components. The board comes first because the markers take their
 * positions and size from its layout. The caller receives pointers to the main objects.
 */
#include "ui/art/showcase.h"

#include <string>

#include "engine/game_object.h"
#include "ui/art/art_sprites.h"
#include "ui/art/views.h"
#include "ui/button.h"
#include "ui/camera.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace ui::art {

namespace {

// The position is relative to the parent, so moving a parent such as the popup's frame moves
// everything on it.
eng::GameObject* Child(eng::GameObject* parent, const char* name, Vec2 pos, int depth = 0) {
  eng::GameObject* go = eng::GameObject::Create(name, parent).Get();
  go->localPosition = pos;
  go->depth = depth;
  return go;
}

// Returns the label so that callers can adjust what the parameters do not cover, such as
// alignment, wrapping or a text shadow.
Label* AddLabel(eng::GameObject* go, std::string text, float size, Color c, Vec2 box, bool bold = false) {
  auto* l = go->AddComponent<Label>();
  l->text = std::move(text);
  l->style.size = size;
  l->style.color = c;
  l->style.bold = bold;
  l->size = box;
  return l;
}

// One seat number selects the border colour, the portrait and the marker picture, each with its
// own offset: seat 0 uses "Texture/ProfilePic/2" and "Marker_01".
void AddPlayerCard(eng::GameObject* parent, Vec2 pos, int seat, const char* name, bool turn) {
  eng::GameObject* card = Child(parent, "PlayerCard", pos);
  auto* box = card->AddComponent<Box>();
  box->size = {300, 96};
  box->radius = 24;
  box->color = Color::White();
  box->bottomColor = Rgb(0xEEF1F7);
  // A player who is not on turn gets a transparent border of the same width, so the card's
  // settings differ in colour only.
  box->borderColor = turn ? SeatColor(seat) : Color::Clear();
  box->borderWidth = 5;
  box->shadowColor = palette::kShadow;
  eng::GameObject* avatar = Child(card, "Avatar", {-100, 0});
  auto* pic = avatar->AddComponent<Sprite>();
  pic->spriteName = "Texture/ProfilePic/" + std::to_string(seat + 2);
  pic->size = {72, 72};
  eng::GameObject* label = Child(card, "Name", {40, -14});
  auto* l = AddLabel(label, name, 28, palette::kInk, {190, 36}, true);
  l->style.align = HAlign::Left;
  eng::GameObject* coins = Child(card, "Coins", {40, 22});
  auto* c = AddLabel(coins, "12,500", 24, palette::kInkSoft, {190, 30});
  c->style.align = HAlign::Left;
  eng::GameObject* marker = Child(card, "Marker", {120, 30});
  auto* m = marker->AddComponent<Sprite>();
  m->spriteName = "Marker_0" + std::to_string(seat + 1);
  m->size = {48, 56};
}

}  // namespace

Showcase BuildShowcase(int seats, bool withPopup) {
  // The sprites below refer to their pictures by name, so the art is registered before any of them
  // is created.
  RegisterArtSprites();
  Showcase s;
  s.root = eng::GameObject::Create("Showcase").Get();
  eng::GameObject* bg = Child(s.root, "Backdrop", {360, 640}, -10);
  auto* backdrop = bg->AddComponent<Sprite>();
  backdrop->spriteName = "backdrop";
  backdrop->size = {720, 1280};
  backdrop->cached = true;

  // Board with its camera.
  s.board = Child(s.root, "Board", {360, 640});
  auto* view = s.board->AddComponent<BoardView>();
  std::vector<Color> colors;
  // Seats 0 to 5 have colours of their own; from 6 on SeatColor returns the neutral one.
  for (int i = 0; i < seats; ++i) colors.push_back(SeatColor(i));
  view->SetBoard(MakeBoardLayout(seats, {0, 0, 700, 700}, colors));
  view->SetHighlightArea(0);
  s.board->AddComponent<Camera>();

  // Markers: home spots, the track, a shared cell, the column and the goal, in every pose.
  const BoardDesc& b = view->board();
  // Markers stand taller than a cell, and their height scales with the cells of the chosen board.
  float markerH = b.cellSize * 1.45f;
  int n = b.areaCount;
  // Index 0 means the home base, where homeSlot picks the spot; any other index is looked up as a
  // cell of that area and homeSlot is ignored. A hop of -1 means the marker is not hopping.
  auto place = [&](int area, int index, int homeSlot, Pose pose, float hop, bool selectable) {
    const BoardCell* cell = nullptr;
    if (index == 0) {
      auto spots = b.HomeSpots(area);
      if (homeSlot < static_cast<int>(spots.size())) cell = spots[static_cast<size_t>(homeSlot)];
    } else {
      cell = b.Find(area, index);
    }
    // A slot or cell that is not found simply gets no marker.
    if (!cell) return;
    // The feet go 0.32 of a cell below the cell's centre, so the tall body appears to stand in the
    // cell. Being children of the board, the markers share its coordinates.
    eng::GameObject* m = Child(s.board, "Marker", cell->pos + Vec2{0, b.cellSize * 0.32f}, 2);
    auto* body = m->AddComponent<MarkerBody>();
    body->height = markerH;
    body->look.body = SeatColor(area);
    body->look.pose = pose;
    body->look.facing = cell->facing;
    body->look.hop = hop;
    body->look.selectable = selectable;
    // A different time for each area puts the animations out of phase: area 3 starts at 1.2.
    body->look.time = 0.4f * static_cast<float>(area);
    if (area == 0) {
      body->look.wear.head = HeadWear::Crown;
      body->look.wear.headColor = palette::kGold;
      body->look.wear.neck = NeckWear::Scarf;
      body->look.wear.neckColor = Rgb(0xE8455A);
    } else if (area == 1) {
      body->look.wear.face = FaceWear::Sunglasses;
      body->look.wear.head = HeadWear::Cap;
      body->look.wear.headColor = Rgb(0xF2711C);
    } else if (area == 2) {
      body->look.wear.head = HeadWear::Bow;
      body->look.wear.headColor = Rgb(0xFF5FA2);
      body->look.wear.neck = NeckWear::Pearls;
      body->look.wear.neckColor = Color::White();
    }
  };
  // Three home spots are filled per area. Area 0 shows a selectable marker in the first, area 1 a
  // dead one in the second.
  for (int a = 0; a < n; ++a) {
    place(a, 0, 0, Pose::Idle, -1, a == 0);
    place(a, 0, 1, a == 1 ? Pose::Dead : Pose::Idle, -1, false);
    place(a, 0, 2, Pose::Idle, -1, false);
  }
  place(0, 11, 0, Pose::Idle, -1, true);
  // A hop of 0.5 is the top of the arc, where the body is stretched most.
  place(1, 3, 0, Pose::Moving, 0.5f, false);
  place(2, 16, 0, Pose::Moving, -1, false);
  place(3, 19, 0, Pose::Victory, -1, false);
  // Areas 4 and 5 exist only on boards with more than four or five areas.
  if (n > 4) place(4, 6, 0, Pose::Idle, -1, false);
  if (n > 5) place(5, 10, 0, Pose::Moving, -1, false);

  // Die and player cards.
  eng::GameObject* die = Child(s.root, "Die", {440, 1150}, 5);
  auto* dv = die->AddComponent<DiceView>();
  dv->SetFace(5);
  dv->look.tint = SeatColor(0);
  dv->look.glow = true;
  dv->size = {120, 120};
  AddPlayerCard(s.root, {190, 1150}, 0, "You", true);
  AddPlayerCard(s.root, {540, 160}, 2, "Mina", false);
  AddPlayerCard(s.root, {180, 160}, 1, "Computer", false);
  eng::GameObject* die2 = Child(s.root, "DieRolling", {600, 1130}, 5);
  auto* dv2 = die2->AddComponent<DiceView>();
  dv2->look.rolling = true;
  // A time shortly into the throw: DrawDie turns 0.12 into flicker step 1, which shows face 4,
  // with spin and lift still strong.
  dv2->look.rollTime = 0.12f;
  dv2->look.tint = SeatColor(2);
  dv2->size = {100, 100};

  if (withPopup) {
    // Depth 50 is well above the 5 of the dice, and the dimming box has the same size as the
    // backdrop, so the popup covers the whole scene. s.popup is assigned only in this branch.
    s.popup = Child(s.root, "Popup", {360, 640}, 50);
    auto* dim = s.popup->AddComponent<Box>();
    dim->size = {720, 1280};
    dim->radius = 0;
    dim->color = Color{0.02f, 0.02f, 0.1f, 0.45f};
    eng::GameObject* frame = Child(s.popup, "Frame", {0, 40});
    auto* panel = frame->AddComponent<Sprite>();
    panel->spriteName = "popup";
    panel->size = {600, 560};
    // Positions from here on count from the frame's centre. The panel is 560 high, so its top edge
    // is at -280 and the title at -222 lies just inside it.
    eng::GameObject* title = Child(frame, "Title", {0, -222});
    auto* tl = AddLabel(title, "Save the game?", 42, Color::White(), {520, 80}, true);
    tl->style.shadow = Color{0, 0, 0.2f, 0.35f};
    tl->style.shadowOffset = {0, 3};
    eng::GameObject* msg = Child(frame, "Message", {0, -90});
    auto* ml = AddLabel(msg, "You can continue this pass-and-play match later from the lobby.", 30,
                        palette::kInk, {500, 120});
    // The message is too long for one line of its 500-wide box, so it has to wrap.
    ml->overflow = Label::Overflow::Wrap;
    eng::GameObject* field = Child(frame, "Field", {0, 20});
    auto* input = field->AddComponent<TextInput>();
    input->placeholder = "Match name";
    input->size = {500, 76};
    eng::GameObject* bar = Child(frame, "Progress", {0, 100});
    auto* pb = bar->AddComponent<ProgressBar>();
    pb->size = {500, 26};
    pb->SetValue(0.62f);
    eng::GameObject* ok = Child(frame, "Ok", {-130, 200});
    auto* okb = ok->AddComponent<Button>();
    okb->text = "Save";
    okb->size = {230, 90};
    eng::GameObject* cancel = Child(frame, "Cancel", {130, 200});
    auto* cb = cancel->AddComponent<Button>();
    cb->text = "Leave";
    cb->style = ButtonStyle::Red;
    cb->size = {230, 90};
    // Centred near the panel's top right corner at (300, -280): with a size of 72 the button
    // reaches 298 to the right and -286 upwards, just over the top edge.
    eng::GameObject* close = Child(frame, "Close", {262, -250});
    auto* xb = close->AddComponent<Button>();
    xb->icon = "glyph_close";
    xb->style = ButtonStyle::Red;
    xb->size = {72, 72};
  }
  return s;
}

}  // namespace ui::art
