#pragma once

// The player panels of the stage: one per seat (panel i shows seat i). A panel shows the seat's name
// and marker picture, lights up while it is the seat's turn, carries the die's place for its area and,
// on the panel of a person (the user's online), the auto-play button.

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

class Player;

namespace stage {
class PanelCard;
}

namespace ui {
class Label;
class Sprite;
class TweenAlpha;
class TweenRotation;
class Button;
}  // namespace ui

// The auto-play switch of a panel.
struct AutoPlayButton {
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> label;
  eng::Handle<ui::Button> button;
  std::vector<eng::Handle<ui::TweenRotation>> tweens;
  bool isPlaying = false;
  std::string offText = "Auto";   // what the button says while auto-play is off (a tap switches it on)
  std::string onText = "Cancel";  // and while it is on
};

class PlayerUI : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> nameLabel;
  eng::Handle<eng::GameObject> dicePos;
  eng::Handle<eng::GameObject> turnObj;
  eng::Handle<ui::TweenAlpha> turnTween;
  AutoPlayButton autoPlay;
  Player* targetPlayer = nullptr;  // the seat shown; lives as long as the stage
  bool send2server = false;        // an auto-play request is outstanding

  // Asks for auto-play on or off (online: sent to the server, which answers with SwitchAutoPlay).
  std::function<void(bool on)> requestAutoPlay;
  // Starts or stops auto-roll for the seats the switch covers.
  std::function<void(bool on)> applyAutoRoll;

  virtual void SetUI(Player* player);
  virtual void UpdateUI() {}
  void SetActive(bool active);
  bool IsShown() const;
  void SetActiveTurnObj(bool active);
  bool TurnObjActive() const;

  void OnClick_Auto();
  void SwitchAutoPlay(bool onOff);
};

class LocalPlayerUI : public PlayerUI {
 public:
  eng::Handle<ui::Sprite> markerSprite;    // "Marker_0{0}"
  eng::Handle<ui::Sprite> markerBGSprite;  // "MarkerBG_0{0}"
  eng::Handle<stage::PanelCard> card;      // the card, in the seat's colour
  // "Choose a marker", shown while the seat's die rolls by itself and its marker choice waits.
  eng::Handle<eng::GameObject> chooseHint;

  void SetUI(Player* player) override;
  void Update() override;
  // A person's seat of a match decided on the device: its own auto-roll switch.
  static bool HasAutoRoll(const Player* player);
};
