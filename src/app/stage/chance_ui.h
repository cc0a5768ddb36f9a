#pragma once

// The paid die-face choice of an online panel: six faces and a cancel button. Choosing face k rolls
// k for the price in crystals when the panel's seat may roll and can pay; with too few crystals the
// alert opens instead. Hidden until the panel's chance button opens it.

#include <functional>

#include "engine/component.h"
#include "engine/handle.h"

class Player;
namespace ui {
class Label;
}

class ChanceUI : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> priceLabel;
  Player* targetPlayer = nullptr;  // the panel's seat
  int price = 0;

  // Sends the roll of a chosen face (wire::dice_gauge::Chance(face)); connected by the online match.
  std::function<void(int gauge)> sendDiceRoll;
  // Shows the not-enough-crystals alert; defaults to the shared confirm box.
  std::function<void()> showAlert;

  void SetPrice(int newPrice);
  void Show();
  void Hide();
  bool IsShown() const;

  // Face k (1-6): see the class comment. Answers whether the roll was sent.
  bool Choose(int face);
  // Whether the seat's crystals cover the price.
  bool CheckResource() const;

  void OnClick_1() { Choose(1); }
  void OnClick_2() { Choose(2); }
  void OnClick_3() { Choose(3); }
  void OnClick_4() { Choose(4); }
  void OnClick_5() { Choose(5); }
  void OnClick_6() { Choose(6); }
  void OnClick_Cancel() { Hide(); }
};
