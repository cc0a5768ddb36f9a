/*
 * Assembles the online widgets of a stage as object trees and wires them to the components that
 * run them. Each builder creates an object with its component, hangs the children under it and
 * stores handles to them in the component's fields, which is how the component reaches its parts
 * later. Buttons are bound to the component's own click methods, while popups, the talk balloon
 * and the warning are built once and left inactive until needed. A panel's layout follows from two
 * facts, the screen half it stands in and whether it is in the top row, so one routine serves
 * every corner.
 */
#include "app/stage/online_stage_builder.h"

#include <string>

#include "data/localize_manager.h"
#include "match/ingame_manager.h"
#include "app/stage/scene_stage.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/chance_ui.h"
#include "app/stage/ingame_profile_ui.h"
#include "app/stage/online_panel_art.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/stage_build_kit.h"
#include "app/stage/stage_widgets.h"
#include "app/stage/top_panel_ui.h"
#include "app/view/view_kit.h"
#include "ui/art/palette.h"
#include "ui/sprite.h"
#include "ui/tween.h"

namespace StageBuilder {

namespace {

using eng::GameObject;
using kit::AddButton;
using kit::AddDim;
using kit::AddLabel;
using kit::AddAutoPlayButton;
using kit::AddTurnHighlight;
using kit::TurnHighlight;
using kit::Obj;
using kit::U;

const Color kInk{0.12f, 0.14f, 0.22f, 1};

// The seats' and the profile card's pictures: the shell's picture card in a white, shadowed ring.
ui::Texture* AddPicture(GameObject* parent, const char* name, Vec2 pos, float size) {
  AppView::PictureRing ring;
  ring.padding = 8;
  ring.color = Color::White();
  ring.shadow = true;
  ring.depth = 0;
  return AppView::AddProfilePicture(parent, name, pos, size, ring);
}

// The sprite name may stay empty, as it does for both flags here: the picture is then not chosen
// at build time but set later through the stored handle.
ui::Sprite* AddSprite(GameObject* parent, const char* name, Vec2 pos, Vec2 size, const std::string& sprite = "") {
  GameObject* o = Obj(name, parent, pos);
  auto* s = o->AddComponent<ui::Sprite>();
  s->size = U(size);
  s->spriteName = sprite;
  return s;
}

// The icon is square, so one size is enough. The flag picks the currency: true for crystals (the
// chance price), false for coins.
stage::CurrencyIcon* AddCurrency(GameObject* parent, const char* name, Vec2 pos, float size, bool crystal) {
  GameObject* o = Obj(name, parent, pos);
  auto* c = o->AddComponent<stage::CurrencyIcon>();
  c->size = {size, size};
  c->crystal = crystal;
  return c;
}

// The area goes only into the object's name, which tells the popups of several panels apart under
// their shared parent. The popup is returned hidden, with its root handle set so that it can be
// shown.
ChanceUI* BuildChancePopup(GameObject* parent, int area) {
  // LocalizeManager has to be ready before any builder here runs, because titles and captions are
  // read while the objects are made.
  const LocalizeManager* texts = LocalizeManager::Get();
  GameObject* root = Obj(("ChanceUI_" + std::to_string(area)).c_str(), parent, {}, 105);
  auto* chance = root->AddComponent<ChanceUI>();
  chance->root = root->handle();
  AddDim(root);
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  f->size = {580, 560};
  f->title = texts->GetTXT("Match_ChanceTitle");
  f->header = ui::Rgb(0xF2A516);
  AddCurrency(frame, "Crystal", {-40, -128}, 40, true);
  chance->priceLabel = eng::HandleOf(
      AddLabel(frame, "Price", {30, -128}, {120, 50}, 36, ui::Rgb(0x8E44AD), true, ui::HAlign::Left));
  // Bind takes a method without arguments, so each face needs its own. The order matters: entry k
  // belongs to the button that shows face k + 1.
  void (ChanceUI::*const faces[])() = {&ChanceUI::OnClick_1, &ChanceUI::OnClick_2, &ChanceUI::OnClick_3,
                                       &ChanceUI::OnClick_4, &ChanceUI::OnClick_5, &ChanceUI::OnClick_6};
  for (int k = 0; k < 6; ++k) {
    // Three columns and two rows, measured from the frame's centre. The row relies on the integer
    // division being done before the cast: k = 4 gives column 1 and row 1, so the face 5 button
    // stands at (0, 103).
    const Vec2 pos{-160.0f + 160.0f * static_cast<float>(k % 3), -25.0f + 128.0f * static_cast<float>(k / 3)};
    ui::Button* b = AddButton(frame, ("Face_" + std::to_string(k + 1)).c_str(), pos, {120, 116}, "",
                              ui::ButtonStyle::White);
    b->icon = "dice_0" + std::to_string(k + 1);
    b->Bind(chance, faces[k]);
  }
  ui::Button* cancel =
      AddButton(frame, "Cancel", {0, 215}, {240, 78}, texts->GetTXT("Btn_Cancel"), ui::ButtonStyle::Red);
  cancel->Bind(chance, &ChanceUI::OnClick_Cancel);
  root->SetActive(false);
  return chance;
}

}  // namespace

// All offsets below are relative to the panel's centre, with y growing downwards. Controls for
// every kind of seat are created here, and the handles let the panel decide later which of them to
// show.
OnlinePlayerUI* BuildOnlinePanel(GameObject* parent, GameObject* popupParent, int area, float x, float y,
                                 bool topRow) {
  const float w = kOnlinePanelWidth, h = kOnlinePanelHeight;
  GameObject* root = Obj(("OnlinePanel_" + std::to_string(area)).c_str(), parent, {x, y});
  auto* panel = root->AddComponent<OnlinePlayerUI>();
  panel->root = root->handle();
  const bool left = x < kit::kScreen.x * 0.5f;  // the picture on the screen's edge side
  const float side = left ? 1.0f : -1.0f;
  // The two halves mirror each other: a left panel has side 1, so the picture is at -64 and the
  // text at 40; a right panel has them at 64 and -40.
  const float picX = -side * 64.0f;
  const float textX = side * 40.0f;
  const float towardsBoard = topRow ? 1.0f : -1.0f;

  // The turn highlight, pulsing behind the card.
  const TurnHighlight highlight = AddTurnHighlight(root, {w, h});
  // The object and its tween are stored as a pair because SetActiveTurnObj uses both: it rewinds
  // the pulse as well as showing or hiding the object.
  panel->turnObj = highlight.object->handle();
  panel->turnTween = eng::HandleOf(highlight.pulse);

  // The card; a tap on it opens another player's profile card.
  GameObject* cardObj = Obj("Card", root);
  auto* card = cardObj->AddComponent<stage::OnlinePanelCard>();
  card->size = {w, h};
  card->pictureOnLeft = left;
  panel->card = eng::HandleOf(card);
  // The tap area is given separately from the drawn size, so a change to the card's size has to be
  // made in both.
  auto* cardTap = cardObj->AddComponent<eng::TapTarget>(eng::Rect::Centered(w, h));
  // The callback keeps a handle instead of the raw pointer and tests it on each tap, so a tap does
  // nothing once the panel can't be resolved.
  eng::Handle<OnlinePlayerUI> ph = eng::HandleOf(panel);
  cardTap->onTap = [ph] {
    if (OnlinePlayerUI* p = ph.Get()) p->OnClick_Profile();
  };

  panel->picture = eng::HandleOf(AddPicture(root, "Picture", {picX, -10}, 70));
  // The flag overlaps the picture's lower corner on the text side. In a left panel its centre is
  // at x = -38, while the 70 wide picture reaches from -99 to -29, so it needs the higher depth to
  // stay in front.
  panel->flagSprite = eng::HandleOf(AddSprite(root, "Flag", {picX + side * 26.0f, 30}, {36, 24}));
  panel->flagSprite->gameObject()->depth = 2;

  // The effects over the picture: the tear on the eyes, the teasing face at its top corner.
  panel->tearBasePosition = {picX, -8};
  // Placed from the stored base position, so the object and the resting place the panel remembers
  // can't differ.
  GameObject* tear = Obj("Tear", root, panel->tearBasePosition, 3);
  tear->AddComponent<stage::TearEffect>()->size = {66, 66};
  tear->SetActive(false);
  panel->tearObj = tear->handle();
  GameObject* kidding = Obj("Kidding", root, {picX + side * 26.0f, -40}, 4);
  kidding->AddComponent<stage::TeasingEffect>()->size = {46, 46};
  kidding->SetActive(false);
  panel->kiddingObj = kidding->handle();

  panel->nameLabel = eng::HandleOf(AddLabel(root, "Name", {textX, -40}, {124, 30}, 22, kInk, true));
  panel->levelLabel =
      eng::HandleOf(AddLabel(root, "Level", {textX, -14}, {124, 24}, 18, ui::Rgb(0x2F80ED), true));
  AddCurrency(root, "CoinIcon", {textX - 48, 11}, 22, false);
  panel->coinLabel = eng::HandleOf(
      AddLabel(root, "Coins", {textX + 12, 11}, {96, 24}, 19, ui::Rgb(0xC98A00), true, ui::HAlign::Left));

  // Five caution marks: the wait points left.
  panel->cautionDefaultColor = ui::Rgb(0x27AE60);
  panel->cautionColor = ui::Rgb(0xC8CED8);
  // The marks are centred on the text column, in a left panel at x = 0, 20, 40, 60 and 80. They
  // are pushed from left to right on both sides of the screen, so index i is the same mark in
  // every panel.
  for (int i = 0; i < 5; ++i) {
    GameObject* o = Obj(("Caution_" + std::to_string(i)).c_str(), root, {textX - 40.0f + 20.0f * i, 36});
    auto* dot = o->AddComponent<ui::Box>();
    dot->size = {14, 14};
    dot->radius = 7;
    dot->color = panel->cautionDefaultColor;
    dot->borderColor = Color::White();
    dot->borderWidth = 2;
    panel->cautionSpriteArr.push_back(eng::HandleOf(dot));
  }

  GameObject* barObj = Obj("TimeProgress", root, {0, 53}, 1);
  auto* bar = barObj->AddComponent<ui::ProgressBar>();
  // This is 188 wide, 14 short of the card's edge on each side. Centred at 53, the bar ends at
  // 57.5, just inside the card's lower edge at 62.
  bar->size = {w - 28, 9};
  bar->backColor = Color{0.82f, 0.86f, 0.92f, 1};
  bar->fillColor = ui::Rgb(0xF39C12);
  bar->value = 0;
  panel->timeProgress = eng::HandleOf(bar);

  // Chat (the user's panel) or emoticons (the others), at the card's inner top corner.
  ui::Button* chat = AddButton(root, "ChatBtn", {side * (w * 0.5f - 6), -h * 0.5f + 6}, {44, 44}, "",
                               ui::ButtonStyle::Blue);
  chat->icon = "glyph_chat";
  chat->Bind(panel, &OnlinePlayerUI::OnClick_ChatBtn);
  chat->gameObject()->depth = 5;
  panel->chatButton = chat->gameObject()->handle();
  // This button takes exactly the place of the chat button and neither is hidden here, so the
  // panel must not show both at once.
  ui::Button* emotion = AddButton(root, "EmotionBtn", {side * (w * 0.5f - 6), -h * 0.5f + 6}, {44, 44}, "",
                                  ui::ButtonStyle::Purple);
  emotion->icon = "glyph_smile";
  emotion->Bind(panel, &OnlinePlayerUI::OnClick_EmotionPopup);
  emotion->gameObject()->depth = 5;
  panel->emotionButton = emotion->gameObject()->handle();

  // The extra row towards the board: the chance button (POPULAR matches) and auto-play (the user's).
  const float rowY = towardsBoard * (h * 0.5f + 26.0f);
  // The row's centre is 88 from the panel's centre, just outside the card. The chance and
  // auto-play buttons are 104 apart and 100 wide, which leaves a gap of 4 between them.
  ui::Button* chanceBtn =
      AddButton(root, "ChanceBtn", {side * 52.0f, rowY}, {100, 42}, "", ui::ButtonStyle::Yellow);
  chanceBtn->Bind(panel, &OnlinePlayerUI::OnClick_Chance);
  GameObject* chanceObj = chanceBtn->gameObject();
  // The crystal and the price are children of the button, so hiding the button through its handle
  // hides them too.
  AddCurrency(chanceObj, "Crystal", {-26, 0}, 26, true);
  panel->chancePriceLabel =
      eng::HandleOf(AddLabel(chanceObj, "Price", {14, 0}, {58, 32}, 22, Color::White(), true));
  panel->chancePriceLabel->style.outline = Color{0.55f, 0.35f, 0.0f, 1};
  panel->chancePriceLabel->SetText("x0");
  panel->chanceButton = chanceObj->handle();
  panel->chanceUI = eng::HandleOf(BuildChancePopup(popupParent, area));

  AddAutoPlayButton(panel, {-side * 52.0f, rowY}, {100, 42});
  // Online, auto-play is the server's: the device's own auto-roll stays off (the driver sends
  // nothing for the seat while it is on).
  panel->applyAutoRoll = [](bool /*on*/) {};

  // The talk balloon, over the board side of the panel.
  GameObject* balloon = Obj("TalkBalloon", root, {0, towardsBoard * (h * 0.5f + 44.0f)}, 8);
  // The balloon covers 77 to 135 from the panel's centre and so overlaps the extra row, which
  // covers 67 to 109. Its depth of 8 puts it in front of those buttons.
  auto* bubble = balloon->AddComponent<stage::BalloonBubble>();
  bubble->size = {w + 10, 58};
  // Below a top panel the tail must point up to reach the speaker; above a bottom panel it points
  // down.
  bubble->tailUp = topRow;
  ui::Label* talk = AddLabel(balloon, "Text", {0, 0}, {w - 14, 44}, 21, kInk, true);
  talk->overflow = ui::Label::Overflow::Shrink;
  panel->talkBalloon.root = balloon->handle();
  panel->talkBalloon.label = eng::HandleOf(talk);
  balloon->SetActive(false);

  // The last-chance warning, between the panel and the board.
  GameObject* warning = Obj("LastMissWarning", root, {side * 120.0f, towardsBoard * (h * 0.5f + 84.0f)}, 9);
  auto* warningBox = warning->AddComponent<ui::Box>();
  // The box is about twice as wide as the panel, hence the shift of 120 towards the middle: in a
  // left panel it spans -95 to 335 and never passes the card's outer edge at -108.
  warningBox->size = {430.0f, 54.0f};
  warningBox->radius = 27.0f;
  warningBox->color = Color{0.86f, 0.18f, 0.22f, 0.95f};
  ui::Label* warningText = AddLabel(warning, "Text", {0, 0}, {410, 44}, 22, Color::White(), true);
  warningText->overflow = ui::Label::Overflow::Shrink;
  warningText->SetText(LocalizeManager::Get()->GetTXT("Match_LastMissWarning"));
  warningText->gameObject()->depth = 1;
  panel->lastMissWarning = warning->handle();
  warning->SetActive(false);

  // Where the die stands while it is this seat's turn: beside the panel, towards the middle.
  panel->dicePos = Obj("DicePos", root, {side * 176.0f, 0})->handle();
  return panel;
}

// The card is built empty and hidden; its picture, name, coins and records are filled in later
// through the handles stored here.
IngameProfileUI* BuildProfileCard(GameObject* parent) {
  const LocalizeManager* texts = LocalizeManager::Get();
  GameObject* root = Obj("IngameProfileUI", parent, {}, 108);
  auto* card = root->AddComponent<IngameProfileUI>();
  card->root = root->handle();
  AddDim(root);
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  f->size = {620, 600};
  f->title = texts->GetTXT("Profile_Title");
  f->header = ui::Rgb(0x2F80ED);
  card->picture = eng::HandleOf(AddPicture(frame, "Picture", {-180, -120}, 140));
  card->flagSprite = eng::HandleOf(AddSprite(frame, "Flag", {-126, -62}, {54, 36}));
  card->flagSprite->gameObject()->depth = 2;
  card->nameLabel =
      eng::HandleOf(AddLabel(frame, "Name", {70, -150}, {330, 52}, 36, kInk, true, ui::HAlign::Left));
  AddCurrency(frame, "CoinIcon", {-80, -92}, 34, false);
  card->coinLabel = eng::HandleOf(
      AddLabel(frame, "Coins", {70, -92}, {260, 44}, 30, ui::Rgb(0xC98A00), true, ui::HAlign::Left));

  // One row of the match records. The value member points at the card's own handle, so the loop
  // can store each row's label in a different field.
  struct Section {
    const char* name;
    std::string_view key;
    float y;
    eng::Handle<ui::Label>* value;
  };
  // The rows are 80 high and 90 apart, covering -30 to 50 and 60 to 140. The buttons start at 175,
  // so a third row at this spacing would run into them.
  const Section sections[] = {{"VsComputer", LocKey("Match_VsComputer"), 10, &card->aiRecordLabel},
                              {"VsPlayers", LocKey("Match_VsPlayers"), 100, &card->pvpRecordLabel}};
  for (const Section& s : sections) {
    GameObject* row = Obj(s.name, frame, {0, s.y});
    auto* bg = row->AddComponent<ui::Box>();
    bg->size = {540, 80};
    bg->radius = 20;
    bg->color = ui::Rgb(0xEEF3FA);
    AddLabel(row, "Title", {-150, 0}, {220, 44}, 26, ui::Rgb(0x4F5B76), true, ui::HAlign::Left)
        ->SetText(texts->GetTXT(s.key));
    *s.value = eng::HandleOf(AddLabel(row, "Record", {110, 0}, {290, 44}, 26, kInk, true, ui::HAlign::Right));
  }

  ui::Button* add = AddButton(frame, "Add", {-135, 215}, {240, 80}, texts->GetTXT("Friends_Add"),
                              ui::ButtonStyle::Green);
  add->Bind(card, &IngameProfileUI::OnClick_Add);
  ui::Button* close =
      AddButton(frame, "Close", {135, 215}, {240, 80}, texts->GetTXT("Btn_Close"), ui::ButtonStyle::White);
  close->Bind(card, &IngameProfileUI::OnClick_Close);
  root->SetActive(false);
  return card;
}

// Unlike the other builders this one returns nothing: it fills in the handles of a panel component
// that already exists.
void BuildPrizeBar(GameObject* top, TopPanelUI* panel) {
  const LocalizeManager* texts = LocalizeManager::Get();
  const Vec2 shown{372, 58};
  GameObject* bar = Obj("PrizeBar", top, shown);
  bar->AddComponent<stage::PrizeRibbon>()->size = {456, 78};
  const std::string_view keys[] = {LocKey("Match_Prize1"), LocKey("Match_Prize2")};
  for (int i = 0; i < 2; ++i) {
    // The middle of each half of the 456 wide bar, which puts rank, coin and amount of one prize
    // side by side in its own half.
    const float cx = i == 0 ? -114.0f : 114.0f;
    ui::Label* rank = AddLabel(bar, i == 0 ? "Rank1" : "Rank2", {cx - 66, 0}, {64, 40}, 24,
                               i == 0 ? ui::Rgb(0xFFD54F) : ui::Rgb(0xDDE6F5), true);
    rank->SetText(texts->GetTXT(keys[i]));
    AddCurrency(bar, i == 0 ? "Coin1" : "Coin2", {cx - 22, 0}, 28, false);
    ui::Label* amount = AddLabel(bar, i == 0 ? "FirstPrize" : "SecondPrize", {cx + 38, 0}, {100, 40}, 26,
                                 Color::White(), true, ui::HAlign::Left);
    amount->SetText("0");
    (i == 0 ? panel->firstPrizeLabel : panel->secondPrizeLabel) = eng::HandleOf(amount);
  }
  // The slide starts with the bar's centre at -60, so its lower edge is at -21, above the top
  // bar's origin. It is left disabled and the bar rests at the end position until the panel plays
  // it.
  auto* slide = bar->AddComponent<ui::TweenPosition>();
  slide->from = U(Vec2{shown.x, -60});
  slide->to = U(shown);
  slide->duration = 0.3f;
  slide->ease = ui::Ease::OutQuad;
  slide->SetEnabled(false);
  panel->prizeBar = bar->handle();
  panel->slide = eng::HandleOf(slide);

  // A child of the top bar and not of the prize bar, so it stays in place and can be tapped while
  // the bar slides or is hidden.
  ui::Button* toggle = AddButton(top, "PanelBtn", {662, 58}, {84, 84}, "", ui::ButtonStyle::White);
  toggle->icon = "glyph_plus";
  toggle->Bind(panel, &TopPanelUI::OnClick_Panel);
  panel->panelButton = toggle->gameObject()->handle();
}

}  // namespace StageBuilder
