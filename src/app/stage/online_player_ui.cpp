/*
 * Fills an online player panel from its seat and keeps its changing parts up to date. SetUI binds
 * a seat and first clears what the previous one left behind; after that the setters change single
 * parts, such as the timer bar, caution marks, chance price and effects. Taps check their own
 * conditions and then call a callback or open the chance popup. Update does one job, counting down
 * the talk balloon. Widgets are reached through handles that are tested before use, so a panel may
 * lack some of them.
 */
#include "app/stage/online_player_ui.h"

#include <algorithm>

#include "app/room/game_data_info.h"
#include "data/localize_manager.h"
#include "data/tables/table_picture.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "app/stage/chance_ui.h"
#include "app/stage/ingame_profile_ui.h"
#include "app/stage/online_panel_art.h"
#include "ui/art/palette.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {

// Falls back to a built-in pattern when the localizer or its text is missing, so level 12 then
// reads "Lv.12".
std::string LevelText(int level) {
  const LocalizeManager* loc = LocalizeManager::Get();
  const std::string format = loc ? loc->GetTXT("Match_Level") : std::string();
  return StringUtil::Format(format.empty() ? std::string("Lv.{0}") : format, level);
}

// Tests the object's own active flag, so a part still counts as shown while a parent is hidden.
bool ObjShown(const eng::Handle<eng::GameObject>& h) { return h && h->activeSelf(); }

}  // namespace

// Accepts null to clear the panel: the resets up to the null test run in both cases, so a timer,
// balloon or effect of the earlier seat does not carry over. Everything after the test needs a
// seat.
void OnlinePlayerUI::SetUI(Player* player) {
  PlayerUI::SetUI(player);
  Util::SetActiveObject(chanceButton.Get(), player && chanceAllowed);
  if (ChanceUI* c = chanceUI.Get()) {
    c->targetPlayer = player;
    c->Hide();
  }
  HideEffects();
  SetProgress(0.0f);
  if (talkBalloon.root) Util::SetActiveObject(talkBalloon.root.Get(), false);
  talkBalloon.isActive = false;
  talkBalloon.activeSec = 0.0f;
  if (!player) return;

  // Only the user's own panel carries the auto-play switch and the quick chat; the others take
  // emoticons.
  const match::MatchHost* m = player->match.Get();
  // Without a match host no seat counts as the user's, and the panel gets the emoticon button.
  const bool mine = m && player->userId == m->signedInUserId;
  Util::SetActiveObject(autoPlay.root.Get(), mine);
  Util::SetActiveObject(chatButton.Get(), mine);
  Util::SetActiveObject(emotionButton.Get(), !mine);

  UpdateUI();
  // Passing the number of marks gives each of them the default colour, which is the full count of
  // wait points.
  SetCaution(static_cast<int>(cautionSpriteArr.size()));
  if (stage::OnlinePanelCard* c = card.Get()) c->seatColor = ui::art::SeatColor(player->colorIndex);
  if (ui::Sprite* f = flagSprite.Get()) f->spriteName = OnlineTexts::FlagSprite(player->nationCode);
  if (ui::Texture* t = picture.Get()) t->imageId = OnlineTexts::PicturePath(player->avatarIcon);

  // The tear sits on the picture's eyes: the picture's own offsets and horizontal scale.
  if (eng::GameObject* tear = tearObj.Get()) {
    // Starts again from the base place and scale, so offsets do not add up when the panel is bound
    // repeatedly and a picture without an entry gets the plain position.
    tear->localPosition = tearBasePosition;
    tear->localScale = {1.0f, 1.0f};
    const Table_Picture* pictures = Table_Picture::Get();
    if (const PictureInfo* info = pictures ? pictures->GetPictureInfo(player->avatarIcon) : nullptr) {
      tear->localPosition = tearBasePosition + Vec2{info->TearPosX, info->TearPosY};
      // A zero scale would flatten the tear to nothing, so it is taken as not set and the width
      // stays at 1.
      if (info->ScaleX != 0.0f) tear->localScale = {info->ScaleX, 1.0f};
    }
    if (auto* effect = tear->GetComponent<stage::TearEffect>()) {
      const GameDataInfo* data = GameDataInfo::Get();
      effect->color = data ? data->TearColor(player->colorIndex) : Color{0.45f, 0.75f, 1.0f, 1.0f};
    }
  }
}

void OnlinePlayerUI::UpdateUI() {
  if (!targetPlayer) return;
  if (ui::Label* l = coinLabel.Get()) l->SetText(StringUtil::Format("{0:n0}", targetPlayer->gameMoney));
  if (ui::Label* l = levelLabel.Get()) l->SetText(LevelText(targetPlayer->level));
}

// Clamps to the bar's range, so a value of 1.2 shows as full and a negative one as empty.
void OnlinePlayerUI::SetProgress(float value) {
  if (ui::ProgressBar* bar = timeProgress.Get()) bar->SetValue(std::clamp(value, 0.0f, 1.0f));
}

void OnlinePlayerUI::SetCaution(int value) {
  // With three marks and a value of 1, mark 0 keeps the default colour and marks 1 and 2 turn to
  // the caution colour. Zero or less turns them all, and a value above the count turns none.
  for (std::size_t i = 0; i < cautionSpriteArr.size(); ++i) {
    if (ui::Box* b = cautionSpriteArr[i].Get())
      b->color = static_cast<int>(i) < value ? cautionDefaultColor : cautionColor;
  }
}

void OnlinePlayerUI::ShowLastMissWarning(bool on) { Util::SetActiveObject(lastMissWarning.Get(), on); }

bool OnlinePlayerUI::LastMissWarningShown() const {
  const eng::GameObject* warning = lastMissWarning.Get();
  // Unlike the other checks, this one asks about the whole hierarchy, so a warning under a hidden
  // panel does not count as shown.
  return warning && warning->activeInHierarchy();
}

void OnlinePlayerUI::ShowTear() { Util::SetActiveObject(tearObj.Get(), true); }
void OnlinePlayerUI::ShowKidding() { Util::SetActiveObject(kiddingObj.Get(), true); }

void OnlinePlayerUI::HideEffects() {
  Util::SetActiveObject(tearObj.Get(), false);
  Util::SetActiveObject(kiddingObj.Get(), false);
}

bool OnlinePlayerUI::TearShown() const { return ObjShown(tearObj); }
bool OnlinePlayerUI::KiddingShown() const { return ObjShown(kiddingObj); }

// The popup receives the price in either case, even -1. That value then hides both button and
// popup and returns before the label is touched; a later price brings the button back, provided
// the match allows it and a seat is bound.
void OnlinePlayerUI::ChangeChancePrice(int price) {
  if (ChanceUI* c = chanceUI.Get()) c->SetPrice(price);
  if (price == -1) {
    Util::SetActiveObject(chanceButton.Get(), false);
    if (ChanceUI* c = chanceUI.Get()) c->Hide();
    return;
  }
  if (ui::Label* l = chancePriceLabel.Get()) l->SetText(StringUtil::Format("x{0}", price));
  Util::SetActiveObject(chanceButton.Get(), chanceAllowed && targetPlayer);
}

bool OnlinePlayerUI::ChanceButtonShown() const { return ObjShown(chanceButton); }

void OnlinePlayerUI::ShowTalkBalloon(const std::string& text) {
  if (ui::Label* l = talkBalloon.label.Get()) l->SetText(text);
  talkBalloon.isActive = true;
  talkBalloon.activeSec = kTalkBalloonSeconds;
  Util::SetActiveObject(talkBalloon.root.Get(), true);
}

void OnlinePlayerUI::OnClick_Chance() {
  // Tests the button as well as the permission, because a price of -1 hides the button while
  // chanceAllowed stays true.
  if (!chanceAllowed || !ChanceButtonShown()) return;
  if (ChanceUI* c = chanceUI.Get()) c->Show();
}

void OnlinePlayerUI::OnClick_Profile() {
  // The card is for other players; the user's own panel opens nothing.
  const match::MatchHost* m = targetPlayer ? targetPlayer->match.Get() : nullptr;
  // Without a match host the user's own seat cannot be told apart, so the card opens for whichever
  // seat is bound.
  if (!targetPlayer || (m && targetPlayer->userId == m->signedInUserId)) return;
  if (onProfile) onProfile(*targetPlayer);
}

void OnlinePlayerUI::OnClick_ChatBtn() {
  if (onQuickChat) onQuickChat();
}

void OnlinePlayerUI::OnClick_EmotionPopup() {
  if (targetPlayer && onEmotion) onEmotion(targetPlayer->userId);
}

void OnlinePlayerUI::Update() {
  if (!talkBalloon.isActive) return;
  // Counts down by frame time, so the balloon goes on the first frame at or past the limit: with
  // 0.5 second frames, two seconds end on the fourth. Clearing isActive makes later frames return
  // at once.
  talkBalloon.activeSec -= eng::Time::deltaTime();
  if (talkBalloon.activeSec <= 0.0f) {
    talkBalloon.activeSec = 0.0f;
    talkBalloon.isActive = false;
    Util::SetActiveObject(talkBalloon.root.Get(), false);
  }
}
