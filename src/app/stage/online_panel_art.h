#pragma once

// Drawing widgets of the online pieces of the stage: the online player card, the tear and teasing
// effects on a profile picture, the talk balloon's bubble, the top bar's prize ribbon and the chance
// popup's dice tray. Static art is drawn as a shared picture (Painter::DrawPicture) keyed by what it
// depends on, so a software backend paints it once.

#include "ui/widget.h"

namespace stage {

// The card of an online panel: a light card with a stripe of the seat's colour on the picture side.
class OnlinePanelCard : public ui::Widget {
 public:
  Color seatColor = Color::White();
  bool pictureOnLeft = true;
  void Draw(ui::Painter& painter) override;
};

// Tear drops running down a profile picture (a seat whose marker was just captured). Tinted by
// `color`; the drops slide while the effect is shown.
class TearEffect : public ui::Widget {
 public:
  void Update() override;
  void Draw(ui::Painter& painter) override;

 private:
  float m_time = 0.0f;
};

// The teasing effect over a profile picture: a grinning face with its tongue out and little "ha"
// sparks, bobbing while shown.
class TeasingEffect : public ui::Widget {
 public:
  void Update() override;
  void Draw(ui::Painter& painter) override;

 private:
  float m_time = 0.0f;
};

// A speech bubble whose tail points up (a balloon under a top panel) or down.
class BalloonBubble : public ui::Widget {
 public:
  bool tailUp = false;
  void Draw(ui::Painter& painter) override;
};

// The ribbon of the top bar behind the two prizes.
class PrizeRibbon : public ui::Widget {
 public:
  void Draw(ui::Painter& painter) override;
};

// A coin or crystal icon.
class CurrencyIcon : public ui::Widget {
 public:
  bool crystal = false;
  void Draw(ui::Painter& painter) override;
};

}  // namespace stage
