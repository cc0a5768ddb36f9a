#pragma once

// What the economy reactions of Channel_Receiver do above the network layer: the daily-bonus, spin
// and video popups, the accessory data and the purchase boxes. The shell implements it and hands the
// receiver a provider; without one the reactions only close the loading overlay and record.

#include <cstdint>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/records.h"

class IEconomyShell {
 public:
  virtual ~IEconomyShell() = default;
  virtual void DailyBonusResult(const SC_DAILY_BONUS_RES& message) = 0;
  virtual void AdsRewardResult(const SC_ADS_REWARD_RES& message) = 0;
  virtual void SpinResult(const SC_SPIN_RES& message) = 0;
  virtual void EquippedAccessories(std::int32_t head, std::int32_t face, std::int32_t neck) = 0;
  virtual void AccessoryInventory(const std::vector<INVEN_INFO>& list) = 0;
  virtual void AccessoryBought(const SC_ACCESSORY_BUY_RES& message) = 0;
};
