/*
 * Runs the choice of a die face: it checks the seat and its crystals, puts the player in the
 * rolling state and passes the face on as a gauge value. The price is only compared with the
 * balance here, not deducted.
 */
#include "app/stage/chance_ui.h"

#include "app/popup/message_box.h"
#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "match/player.h"
#include "net/wire/dice_gauge.h"
#include "ui/label.h"
#include "util/string_util.h"

void ChanceUI::SetPrice(int newPrice) {
  price = newPrice;
  if (ui::Label* l = priceLabel.Get()) l->SetText(StringUtil::Format("x{0}", price));
}

// Without a root the component's own object is toggled, and IsShown reads that same object.
void ChanceUI::Show() { Util::SetActiveObject(root ? root.Get() : gameObject(), true); }
void ChanceUI::Hide() { Util::SetActiveObject(root ? root.Get() : gameObject(), false); }

bool ChanceUI::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeSelf();
}

// A negative price is never payable, while a price of 0 passes even with 0 crystals.
bool ChanceUI::CheckResource() const { return targetPlayer && price >= 0 && targetPlayer->cash >= price; }

bool ChanceUI::Choose(int face) {
  // A refusal here leaves the panel open, unlike the later exits, which hide it.
  if (face < 1 || face > 6 || !targetPlayer || !targetPlayer->isRollable()) return false;
  if (!CheckResource()) {
    if (showAlert) {
      showAlert();
    } else if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) {
      const LocalizeManager* loc = LocalizeManager::Get();
      box->SetConfirmBox(loc ? loc->GetTXT("Alert") : "Alert", loc ? loc->GetTXT("Multi_0043") : "", nullptr);
    }
    Hide();
    return false;
  }
  targetPlayer->ChangeState(PlayerState::RollDice);
  if (sendDiceRoll) sendDiceRoll(wire::dice_gauge::Chance(face));
  Hide();
  return true;
}
