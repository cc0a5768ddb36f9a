#pragma once

// Small drawing widgets of the stage: the backdrop, player cards, popup frames and coins. Each draws
// one picture of the game's art in its rectangle.

#include <string>

#include "ui/widget.h"

namespace stage {

// The soft full-screen backdrop behind the board.
class Backdrop : public ui::Widget {
 public:
  void Draw(ui::Painter& painter) override;
};

// A player panel's card in the seat's colour.
class PanelCard : public ui::Widget {
 public:
  Color seatColor = Color::White();
  void Update() override { m_time += 1.0f / 60.0f; }
  void Draw(ui::Painter& painter) override;

 private:
  float m_time = 0.0f;
};

// A popup frame with a coloured title band.
class PopupFrame : public ui::Widget {
 public:
  std::string title;
  Color header = Color::White();
  void Draw(ui::Painter& painter) override;
};

// A coin (the capture burst), turning as its object rotates.
class CoinPicture : public ui::Widget {
 public:
  void Draw(ui::Painter& painter) override;
};

// Where a marker that may be chosen will land (and, during its move, where it is going): a pulsing
// target ring in the seat's colour with the seat's shape and the marker's number.
class LandingMark : public ui::Widget {
 public:
  Color seatColor = Color::White();
  int emblem = 0;  // ui::art::SeatEmblem
  int number = 0;
  void Update() override;
  void Draw(ui::Painter& painter) override;

 private:
  float m_time = 0.0f;
};

// A rank badge drawn for a rank number (used where no picture name is set).
class RankBadge : public ui::Widget {
 public:
  int rank = 1;
  void Draw(ui::Painter& painter) override;
};

// A gold star with a level number in it (the level-up panel).
class LevelStar : public ui::Widget {
 public:
  int level = 1;
  void Draw(ui::Painter& painter) override;
};

}  // namespace stage
