/*
 * Keeps a seat's panel in step with its player: name, turn highlight, auto-play switch and, on
 * local panels, marker pictures and the choice hint. A tap on auto-play either sends a request and
 * waits or switches at once; both ways end in SwitchAutoPlay, which ends the wait, updates the
 * button and hands the choice to applyAutoRoll. Most widgets are tested before use, so a panel may
 * lack some of them.
 */
#include "app/stage/player_ui.h"

#include "engine/object_util.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/rules/match_vocabulary.h"
#include "app/stage/stage_widgets.h"
#include "ui/art/palette.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "ui/tween.h"
#include "util/string_util.h"

void PlayerUI::SetUI(Player* player) {
  targetPlayer = player;
  if (ui::Label* l = nameLabel.Get()) l->SetText(player ? player->name : "");
}

void PlayerUI::SetActive(bool active) { Util::SetActiveObject(root ? root.Get() : gameObject(), active); }

bool PlayerUI::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeSelf();
}

void PlayerUI::SetActiveTurnObj(bool active) {
  eng::GameObject* obj = turnObj.Get();
  if (!obj) return;
  if (ui::TweenAlpha* t = turnTween.Get()) {
    if (active) {
      t->ResetToBeginning();
      t->PlayForward();
    } else {
      // Back to the start, so the next turn begins from the same look.
      t->ResetToBeginning();
      t->SetEnabled(false);
    }
  }
  Util::SetActiveObject(obj, active);
}

bool PlayerUI::TurnObjActive() const {
  const eng::GameObject* obj = turnObj.Get();
  return obj && obj->activeSelf();
}

void PlayerUI::OnClick_Auto() {
  // Taps are ignored while a request is open. Only SwitchAutoPlay clears the flag, so a refusal
  // has to be answered through it as well.
  if (send2server) return;
  if (requestAutoPlay) {
    // Set before the call: if the answer came during it, setting the flag afterwards would leave
    // the button blocked.
    send2server = true;
    requestAutoPlay(!autoPlay.isPlaying);
    return;
  }
  // A match decided on the device has nobody to ask: switch at once.
  SwitchAutoPlay(!autoPlay.isPlaying);
}

void PlayerUI::SwitchAutoPlay(bool onOff) {
  send2server = false;
  autoPlay.isPlaying = onOff;
  const std::string& text = onOff ? autoPlay.onText : autoPlay.offText;
  if (ui::Label* l = autoPlay.label.Get()) l->SetText(text);
  if (ui::Button* b = autoPlay.button.Get()) b->text = text;
  if (applyAutoRoll) applyAutoRoll(onOff);
  for (auto& h : autoPlay.tweens) {
    ui::TweenRotation* t = h.Get();
    if (!t) continue;
    if (onOff) {
      t->ResetToBeginning();
      t->PlayForward();
    } else {
      t->ResetToBeginning();
      t->SetEnabled(false);
    }
  }
}

void LocalPlayerUI::SetUI(Player* player) {
  PlayerUI::SetUI(player);
  if (!player) return;
  // Colour indexes start at 0 but the pictures are numbered from 1, so index 0 uses "Marker_01".
  const int n = player->colorIndex + 1;
  if (stage::PanelCard* c = card.Get()) c->seatColor = ui::art::SeatColor(player->colorIndex);
  if (ui::Sprite* s = markerSprite.Get()) s->spriteName = StringUtil::Format(IngameVariables::MarkerSpriteName, n);
  if (ui::Sprite* s = markerBGSprite.Get()) s->spriteName = StringUtil::Format(IngameVariables::MarkerBGName, n);
  Util::SetActiveObject(autoPlay.root.Get(), HasAutoRoll(player));
}

bool LocalPlayerUI::HasAutoRoll(const Player* player) {
  const match::MatchHost* m = player ? player->match.Get() : nullptr;
  if (!m || !m->isLocalPlay() || player->isEmpty() || player->isAI) return false;
  // In pass and play every person rolls for themselves; against the computer only the user.
  return m->roomInfo.type == GameType::Local || player == m->UserSeat();
}

void LocalPlayerUI::Update() {
  const Player* p = targetPlayer;
  const match::MatchHost* m = p ? p->match.Get() : nullptr;
  // Auto-roll only rolls: when a throw leaves a choice, the seat waits for its person to tap a marker.
  const bool waiting = m && m->TurnPlayer() == p && p->isMovable() && p->autoRollActive();
  eng::GameObject* hint = chooseHint.Get();
  // Runs every frame, so the object is touched only when its state has to change.
  if (hint && hint->activeSelf() != waiting) Util::SetActiveObject(hint, waiting);
}
