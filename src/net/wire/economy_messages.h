#pragma once

// Messages of the daily bonus, rewarded videos, the spin wheel and the accessories.

#include <cstdint>
#include <vector>

#include "net/wire/limits.h"
#include "net/wire/message.h"
#include "net/wire/records.h"

// byIsAction: 0 claims the bonus plainly, 1 after the doubling video was watched to the end.
struct CS_DAILY_BONUS_REQ final : wire::ClientMessage<C2S::CS_DAILY_BONUS_REQ> {
  uint8_t byIsAction = 0;
  WIRE_MESSAGE(CS_DAILY_BONUS_REQ, byIsAction)
};

struct SC_DAILY_BONUS_RES final : wire::ServerMessage<S2C::SC_DAILY_BONUS_RES> {
  int32_t iBonusCoin = 0;
  int32_t iNextBonusCoin = 0;
  uint8_t byViewCount = 0;
  uint8_t byRemainView = 0;
  WIRE_MESSAGE(SC_DAILY_BONUS_RES, iBonusCoin | wire::kNonNegative, iNextBonusCoin | wire::kNonNegative,
               byViewCount, byRemainView)
};

// byIsCrystal: 0 a coin video was watched, 1 a crystal video.
struct CS_ADS_REWARD_REQ final : wire::ClientMessage<C2S::CS_ADS_REWARD_REQ> {
  uint8_t byIsCrystal = 0;
  WIRE_MESSAGE(CS_ADS_REWARD_REQ, byIsCrystal)
};

struct SC_ADS_REWARD_RES final : wire::ServerMessage<S2C::SC_ADS_REWARD_RES> {
  uint8_t byIsCrystal = 0;
  int32_t iReward = 0;         // coins or crystals granted
  uint8_t byFreeAdsCount = 0;  // videos of that kind still available
  int32_t iAdsNextWaitSec = 0;  // not used by the client
  int32_t iAdsRewardCoin = 0;   // not used by the client
  uint8_t byReserved = 0;       // read past by the client
  WIRE_MESSAGE(SC_ADS_REWARD_RES, byIsCrystal, iReward | wire::kNonNegative, byFreeAdsCount, iAdsNextWaitSec,
               iAdsRewardCoin, byReserved)
};

// byIsSpinType: 0 the free spin, 2 a spin earned by the spin-again video.
struct CS_SPIN_REQ final : wire::ClientMessage<C2S::CS_SPIN_REQ> {
  uint8_t byIsSpinType = 0;
  WIRE_MESSAGE(CS_SPIN_REQ, byIsSpinType)
};

struct SC_SPIN_RES final : wire::ServerMessage<S2C::SC_SPIN_RES> {
  uint8_t byIsSpinType = 0;
  int16_t sErrorCode = 0;
  // Only when sErrorCode is 0:
  uint8_t byIndex = 0;  // the winning wheel slot
  int32_t iGameMoney = 0;  // coins after the spin
  uint8_t bySpinFreeCount = 0;
  int32_t iSpinNextWaitSec = 0;
  uint8_t bySpinAdsCount = 0;
  int32_t iSpinAdsNextWaitSec = 0;
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.byIsSpinType, s.sErrorCode);
    if (s.sErrorCode == 0) {
      WIRE_VISIT(v, s.byIndex, s.iGameMoney | wire::kNonNegative, s.bySpinFreeCount, s.iSpinNextWaitSec,
                 s.bySpinAdsCount, s.iSpinAdsNextWaitSec);
    }
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_SPIN_RES)
};

struct CS_ACCESSORY_INFO final : wire::ClientMessage<C2S::CS_ACCESSORY_INFO> {
  WIRE_MESSAGE(CS_ACCESSORY_INFO)
};

struct SC_EQUIPPED_ACCESSORY_INFO final : wire::ServerMessage<S2C::SC_EQUIPPED_ACCESSORY_INFO> {
  int32_t iEquipHead = 0;
  int32_t iEquipFace = 0;
  int32_t iEquipNeck = 0;
  WIRE_MESSAGE(SC_EQUIPPED_ACCESSORY_INFO, iEquipHead | wire::kNonNegative, iEquipFace | wire::kNonNegative,
               iEquipNeck | wire::kNonNegative)
};

struct CS_ACCESSORY_INVEN_REQ final : wire::ClientMessage<C2S::CS_ACCESSORY_INVEN_REQ> {
  WIRE_MESSAGE(CS_ACCESSORY_INVEN_REQ)
};

struct SC_ACCESSORY_INVEN_RES final : wire::ServerMessage<S2C::SC_ACCESSORY_INVEN_RES> {
  std::vector<INVEN_INFO> lstInvenInfo;
  WIRE_MESSAGE(SC_ACCESSORY_INVEN_RES, lstInvenInfo)
};

// byIsEquip: 1 puts the accessory on, 0 takes it off.
struct CS_ACCESSORY_EQUIP final : wire::ClientMessage<C2S::CS_ACCESSORY_EQUIP> {
  int32_t nAccId = 0;
  uint8_t byIsEquip = 0;
  WIRE_MESSAGE(CS_ACCESSORY_EQUIP, nAccId | wire::kNonNegative, byIsEquip)
};

struct SC_ACCESSORY_EQUIP_ERR final : wire::ServerMessage<S2C::SC_ACCESSORY_EQUIP_ERR> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_ACCESSORY_EQUIP_ERR, sErrorCode)
};

struct CS_ACCESSORY_BUY final : wire::ClientMessage<C2S::CS_ACCESSORY_BUY> {
  int32_t nAccId = 0;
  WIRE_MESSAGE(CS_ACCESSORY_BUY, nAccId | wire::kNonNegative)
};

struct SC_ACCESSORY_BUY_RES final : wire::ServerMessage<S2C::SC_ACCESSORY_BUY_RES> {
  int16_t sErrorCode = 0;
  // Only when sErrorCode is 0:
  int32_t iSpendGem = 0;  // crystals spent
  int32_t iHasGem = 0;    // crystals left
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.sErrorCode);
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.iSpendGem | wire::kNonNegative, s.iHasGem | wire::kNonNegative);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_ACCESSORY_BUY_RES)
};
