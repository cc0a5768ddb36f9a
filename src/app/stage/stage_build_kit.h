#pragma once

// Small helpers the stage builders share: make an object, a label, a button, a full-screen dim, the
// turn highlight and the Auto button of a player card.

#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "app/stage/player_ui.h"
#include "app/view/view_kit.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/tween.h"
#include "util/color.h"
#include "util/vec2.h"

namespace StageBuilder::kit {

inline constexpr Vec2 kScreen{720.0f, 1280.0f};

inline ui::Vec2 U(Vec2 v) { return {v.x, v.y}; }

inline eng::GameObject* Obj(const char* name, eng::GameObject* parent, Vec2 pos = {}, int depth = 0) {
  eng::GameObject* o = eng::GameObject::Create(name, parent).Get();
  o->localPosition = pos;
  o->depth = depth;
  return o;
}

inline ui::Label* AddLabel(eng::GameObject* parent, const char* name, Vec2 pos, Vec2 size, float fontSize,
                           Color colour, bool bold = false, ui::HAlign align = ui::HAlign::Center) {
  eng::GameObject* o = Obj(name, parent, pos);
  auto* l = o->AddComponent<ui::Label>();
  l->size = U(size);
  l->style.size = fontSize;
  l->style.color = colour;
  l->style.bold = bold;
  l->style.align = align;
  return l;
}

inline ui::Button* AddButton(eng::GameObject* parent, const char* name, Vec2 pos, Vec2 size,
                             const std::string& text, ui::ButtonStyle style) {
  eng::GameObject* o = Obj(name, parent, pos);
  auto* b = o->AddComponent<ui::Button>();
  b->size = U(size);
  b->text = text;
  b->style = style;
  AppView::AttachClickSound(b);
  return b;
}

// A full-screen dim that also takes every tap, so nothing under a popup can be touched.
inline eng::GameObject* AddDim(eng::GameObject* parent) {
  eng::GameObject* dim = Obj("Dim", parent, {kScreen.x * 0.5f, kScreen.y * 0.5f});
  auto* box = dim->AddComponent<ui::Box>();
  box->size = U(kScreen);
  box->radius = 0;
  box->color = Color{0.02f, 0.04f, 0.10f, 0.62f};
  dim->AddComponent<eng::TapTarget>(eng::Rect::Centered(kScreen.x, kScreen.y));
  return dim;
}

// The turn highlight: a glowing frame behind a player card of the given size, pulsing while it is the
// seat's turn.
struct TurnHighlight {
  eng::GameObject* object;
  ui::TweenAlpha* pulse;
};

inline TurnHighlight AddTurnHighlight(eng::GameObject* root, Vec2 cardSize) {
  eng::GameObject* turn = Obj("TurnObj", root, {}, -1);
  auto* glow = turn->AddComponent<ui::Box>();
  glow->size = U(cardSize + Vec2{18, 18});
  glow->radius = 30;
  glow->color = Color{1.0f, 0.86f, 0.25f, 0.9f};
  glow->shadowColor = Color{1.0f, 0.8f, 0.2f, 0.7f};
  glow->shadowSpread = 16;
  glow->shadowOffset = {0, 0};
  auto* pulse = turn->AddComponent<ui::TweenAlpha>();
  pulse->from = 0.45f;
  pulse->to = 1.0f;
  pulse->duration = 0.6f;
  pulse->style = ui::TweenStyle::PingPong;
  pulse->ease = ui::Ease::InOutQuad;
  return {turn, pulse};
}

// The Auto button of a player card, wobbling while auto-play is on. The caller sets applyAutoRoll.
inline ui::Button* AddAutoPlayButton(PlayerUI* panel, Vec2 pos, Vec2 size) {
  ui::Button* b = AddButton(panel->gameObject(), "AutoPlay", pos, size, "Auto", ui::ButtonStyle::Blue);
  b->textStyle.size = 22;
  b->Bind(panel, &PlayerUI::OnClick_Auto);
  panel->autoPlay.root = b->gameObject()->handle();
  panel->autoPlay.button = eng::HandleOf(b);
  auto* spin = b->gameObject()->AddComponent<ui::TweenRotation>();
  spin->from = -4;
  spin->to = 4;
  spin->duration = 0.35f;
  spin->style = ui::TweenStyle::PingPong;
  spin->SetEnabled(false);
  panel->autoPlay.tweens.push_back(eng::HandleOf(spin));
  return b;
}

}  // namespace StageBuilder::kit
