/*
 * Passes the server's economy answers on to the economy shell and clears the waiting overlay where
 * a request showed one. Reactions look the shell up through EconomyShell and reach the overlay
 * through CloseSmallOverlay; the equip refusal needs no shell and shows its own notice box.
 */
#include "engine/game_object.h"
#include "net/channel_receiver.h"
#include "net/network_handler.h"
#include "net/request_refusals.h"
#include "util/debug_util.h"

// Every claim and purchase answer closes the small overlay its request showed; the rest of each
// reaction belongs to the shell's economy screens.

IEconomyShell* Channel_Receiver::EconomyShell(const char* reaction) const {
  // An unset provider and one that returns null end the same way: a warning naming the reaction,
  // and null for the caller to test.
  IEconomyShell* shell = m_economyShell ? m_economyShell() : nullptr;
  if (!shell) DebugUtil::Warning("[Channel_Receiver] {0}: no economy shell is set", reaction);
  return shell;
}

void Channel_Receiver::CloseSmallOverlay() const {
  if (NetworkHandler* handler = Handler()) handler->ui().CloseSmall();
}

HandleStatus Channel_Receiver::React(const SC_DAILY_BONUS_RES& message) {
  // Closing comes before the shell lookup, so the overlay goes away even when no shell can take
  // the result.
  CloseSmallOverlay();
  if (IEconomyShell* shell = EconomyShell("SC_DAILY_BONUS_RES")) shell->DailyBonusResult(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_ADS_REWARD_RES& message) {
  CloseSmallOverlay();
  if (IEconomyShell* shell = EconomyShell("SC_ADS_REWARD_RES")) shell->AdsRewardResult(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_SPIN_RES& message) {
  CloseSmallOverlay();
  if (IEconomyShell* shell = EconomyShell("SC_SPIN_RES")) shell->SpinResult(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_EQUIPPED_ACCESSORY_INFO& message) {
  if (IEconomyShell* shell = EconomyShell("SC_EQUIPPED_ACCESSORY_INFO")) {
    shell->EquippedAccessories(message.iEquipHead, message.iEquipFace, message.iEquipNeck);
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_ACCESSORY_INVEN_RES& message) {
  if (IEconomyShell* shell = EconomyShell("SC_ACCESSORY_INVEN_RES")) shell->AccessoryInventory(message.lstInvenInfo);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_ACCESSORY_EQUIP_ERR& message) {
  CloseSmallOverlay();
  // Code 0 carries no refusal, so closing the overlay is then the whole reaction.
  if (message.sErrorCode != 0) {
    DebugUtil::Log("[Channel_Receiver] SC_ACCESSORY_EQUIP_ERR " + std::to_string(message.sErrorCode));
    // The wardrobe keeps what was worn; the notice says why the change did not happen.
    if (NetworkHandler* handler = Handler())
      handler->ui().ConfirmBox(handler->ui().Text("Notice"), handler->ui().Text(RequestRefusals::EquipKey(message.sErrorCode)));
  }
  // A refused equip still counts as handled: WrongForState or Malformed would make the socket
  // close the connection.
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_ACCESSORY_BUY_RES& message) {
  CloseSmallOverlay();
  if (IEconomyShell* shell = EconomyShell("SC_ACCESSORY_BUY_RES")) shell->AccessoryBought(message);
  return HandleStatus::Handled;
}
