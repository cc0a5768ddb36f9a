#pragma once

// The online player panel: besides what every panel shows, the seat's level, coins, country flag and
// profile picture, a tear and a teasing effect on the picture, the turn timer bar, the row of caution
// marks (wait points left), the talk balloon, the chance button with its price and its chance popup,
// and the chat / emoticon button. The panel only shows; what a tap sends is connected by the online
// match through the callbacks.

#include <functional>
#include <string>
#include <vector>

#include "app/stage/player_ui.h"
#include "util/color.h"

class ChanceUI;

namespace ui {
class ProgressBar;
class Texture;
class Box;
}  // namespace ui

namespace stage {
class OnlinePanelCard;
}

// The talk balloon of an online panel: shows a quick-chat phrase for a while.
struct TalkBalloon {
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> label;
  bool isActive = false;
  float activeSec = 0.0f;  // remaining display time
};

class OnlinePlayerUI : public PlayerUI {
 public:
  static constexpr float kTalkBalloonSeconds = 2.0f;

  eng::Handle<ui::Label> levelLabel;
  eng::Handle<ui::Label> coinLabel;
  eng::Handle<ui::Sprite> flagSprite;
  eng::Handle<ui::Texture> picture;
  eng::Handle<eng::GameObject> tearObj;
  eng::Handle<eng::GameObject> kiddingObj;
  eng::Handle<ui::ProgressBar> timeProgress;  // 0-1
  std::vector<eng::Handle<ui::Box>> cautionSpriteArr;
  Color cautionDefaultColor = Color::White();
  Color cautionColor = Color::White();
  TalkBalloon talkBalloon;
  // "Miss one more turn and you leave the match": on the user's panel while one wait point is left.
  eng::Handle<eng::GameObject> lastMissWarning;
  eng::Handle<eng::GameObject> chanceButton;
  eng::Handle<ui::Label> chancePriceLabel;
  eng::Handle<ChanceUI> chanceUI;
  eng::Handle<stage::OnlinePanelCard> card;
  eng::Handle<eng::GameObject> chatButton;     // the user's own panel: opens the quick chat
  eng::Handle<eng::GameObject> emotionButton;  // other players' panels: opens the emoticons
  Vec2 tearBasePosition{};                     // the tear's place before the picture's offsets

  // Connected by the online match: the profile card for a seat, the quick chat, the emoticons aimed
  // at a user.
  std::function<void(Player&)> onProfile;
  std::function<void()> onQuickChat;
  std::function<void(int userId)> onEmotion;

  // Name, coins, level, cautions, chance button (POPULAR matches only), flag, picture, tear place
  // and tint; tear and teasing hidden, timer bar empty.
  void SetUI(Player* player) override;
  // Coins and level again from the seat.
  void UpdateUI() override;

  void SetProgress(float value);
  // The first `value` caution marks take the default colour, the rest the caution colour.
  void SetCaution(int value);
  void ShowLastMissWarning(bool on);
  bool LastMissWarningShown() const;
  void ShowTear();
  void ShowKidding();
  void HideEffects();
  bool TearShown() const;
  bool KiddingShown() const;
  // "x{0}" with the price on the button, the price kept by the popup; -1 hides the button.
  void ChangeChancePrice(int price);
  bool ChanceButtonShown() const;
  // Shows a phrase in the talk balloon for two seconds (a second phrase restarts the time).
  void ShowTalkBalloon(const std::string& text);

  void OnClick_Chance();
  void OnClick_Profile();
  void OnClick_ChatBtn();
  void OnClick_EmotionPopup();

  void Update() override;

  // Whether the chance button belongs in this match (POPULAR rooms).
  bool chanceAllowed = false;
};
