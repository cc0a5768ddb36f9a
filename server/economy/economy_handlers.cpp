// The handlers of the economy: the daily bonus, rewarded videos, spins and the accessories. Every
// amount comes from the server's tables and clock; every grant is stored in one transaction with its
// ledger row, and the new balances are pushed to the client.

#include <sodium.h>

#include "economy/economy_codes.h"
#include "economy/economy_rules.h"
#include "log/log.h"
#include "net/wire/messages.h"
#include "session/session.h"

namespace server {

namespace {

INVEN_INFO InvenInfo(const InventoryItem& item, const LobbyCounters& c) {
  INVEN_INFO info;
  info.byEquipType = item.equipType;
  info.iAccId = item.accId;
  const int32_t worn = item.equipType == 0 ? c.equipHead : item.equipType == 1 ? c.equipFace : c.equipNeck;
  info.byIsEquip = worn == item.accId ? 1 : 0;
  return info;
}

// The video answer has no code field; its last byte says why nothing was granted: 0 granted,
// 1 none left today, 2 too early, 3 a kind the client never sends, 4 the economy is off or failed.
uint8_t VideoRefusalByte(int16_t code) {
  switch (code) {
    case codes::kOk: return 0;
    case codes::kNoneLeft: return 1;
    case codes::kTooEarly: return 2;
    case codes::kBadKind: return 3;
    default: return 4;
  }
}

int32_t& WornSlot(LobbyCounters& c, uint8_t equipType) {
  return equipType == 0 ? c.equipHead : equipType == 1 ? c.equipFace : c.equipNeck;
}

}  // namespace

std::optional<EconomyState> Session::LoadFreshEconomy() {
  auto state = m_context.storage.LoadEconomy(m_uid);
  if (!state || !m_context.economy) return state;
  if (economy::Refresh(*state, *m_context.economy, m_context.unixNow())) {
    EconomyChange change;
    change.state = *state;
    change.at = m_context.unixNow();
    // The refresh follows from the stored state and the clock alone: when it cannot be stored now
    // (a full disk) it is made again next time, so answering never depends on the write.
    if (m_context.storage.CommitEconomy(m_uid, change).status != StoreStatus::Ok) {
      LogWarn("session " + std::to_string(m_id) + ": the day's economy refresh was not stored; it is made again");
    }
  }
  return state;
}

bool Session::CommitGrant(const EconomyState& state, const economy::Grant& grant, MoneyResult& result) {
  result = {};
  if (grant.code != codes::kOk && !grant.stateChanged) {
    result.status = StoreStatus::Ok;
    return true;
  }
  EconomyChange change;
  change.state = state;
  change.at = m_context.unixNow();
  if (grant.code == codes::kOk) {
    change.deltaGameMoney = grant.gameMoney;
    change.deltaCash = grant.cash;
    change.reason = grant.reason;
  }
  result = m_context.storage.CommitEconomy(m_uid, change);
  if (result.status != StoreStatus::Ok) return false;
  if (grant.code == codes::kOk && (grant.gameMoney != 0 || grant.cash != 0)) {
    SC_USER_MONEY_INFO money;
    money.iGameMoney = result.gameMoney;
    money.iCash = result.cash;
    Send(SC_USER_MONEY_INFO::kPacketId, money);
  }
  return true;
}

bool Session::OnDailyBonusReq(const CS_DAILY_BONUS_REQ& m) {
  SC_DAILY_BONUS_RES res;
  auto state = m_context.economy ? m_context.storage.LoadEconomy(m_uid) : std::nullopt;
  if (!state) {
    Send(SC_DAILY_BONUS_RES::kPacketId, res);
    return true;
  }
  const auto a = economy::ClaimDailyBonus(*state, *m_context.economy, m_context.unixNow(), m.byIsAction == 1);
  MoneyResult money;
  if (!CommitGrant(*state, a.grant, money) || a.grant.code != codes::kOk) {
    // Refused or not stored: nothing was granted, and the answer says so with no coins.
    LogDebug("session " + std::to_string(m_id) + ": daily bonus refused, code " + std::to_string(a.grant.code));
    res.iNextBonusCoin = a.nextBonusCoin;
    Send(SC_DAILY_BONUS_RES::kPacketId, res);
    return true;
  }
  res.iBonusCoin = a.bonusCoin;
  res.iNextBonusCoin = a.nextBonusCoin;
  res.byViewCount = a.viewCount;
  res.byRemainView = a.remainView;
  Send(SC_DAILY_BONUS_RES::kPacketId, res);
  return true;
}

bool Session::OnAdsRewardReq(const CS_ADS_REWARD_REQ& m) {
  SC_ADS_REWARD_RES res;
  res.byIsCrystal = m.byIsCrystal;
  res.iAdsRewardCoin = m_context.tables.AdsRewardCoin();
  auto state = m_context.economy ? m_context.storage.LoadEconomy(m_uid) : std::nullopt;
  if (!state || m.byIsCrystal > 1) {
    res.byReserved = VideoRefusalByte(state ? codes::kBadKind : codes::kEconomyOff);
    Send(SC_ADS_REWARD_RES::kPacketId, res);
    return true;
  }
  const bool crystal = m.byIsCrystal == 1;
  const int64_t now = m_context.unixNow();
  const auto grant = economy::WatchVideo(*state, *m_context.economy, now, crystal, m_context.tables.AdsRewardCoin(),
                                         m_context.tables.AdsRewardCrystal());
  MoneyResult money;
  const bool stored = CommitGrant(*state, grant, money);
  const LobbyCounters& c = state->counters;
  res.byFreeAdsCount = crystal ? c.adsCrystalFreeCount : c.adsFreeCount;
  res.iAdsNextWaitSec = economy::WaitSeconds(crystal ? c.adsCrystalNextAt : c.adsNextAt, now);
  if (stored && grant.code == codes::kOk) {
    res.iReward = crystal ? grant.cash : grant.gameMoney;
  } else {
    res.byReserved = VideoRefusalByte(stored ? grant.code : codes::kEconomyOff);
  }
  Send(SC_ADS_REWARD_RES::kPacketId, res);
  return true;
}

bool Session::OnSpinReq(const CS_SPIN_REQ& m) {
  SC_SPIN_RES res;
  res.byIsSpinType = m.byIsSpinType;
  auto state = m_context.economy ? m_context.storage.LoadEconomy(m_uid) : std::nullopt;
  if (!state) {
    res.sErrorCode = codes::kEconomyOff;
    Send(SC_SPIN_RES::kPacketId, res);
    return true;
  }
  const int64_t now = m_context.unixNow();
  const uint32_t roll = randombytes_uniform(m_context.economy->SpinWeightTotal());
  const auto a = economy::Spin(*state, *m_context.economy, now, m.byIsSpinType, roll);
  MoneyResult money;
  if (!CommitGrant(*state, a.grant, money)) {
    res.sErrorCode = codes::kStorageFailed;
  } else if (a.grant.code != codes::kOk) {
    res.sErrorCode = a.grant.code;
  } else {
    const LobbyCounters& c = state->counters;
    res.byIndex = a.slot;
    res.iGameMoney = money.gameMoney;
    res.bySpinFreeCount = c.spinFreeCount;
    res.iSpinNextWaitSec = economy::WaitSeconds(c.spinNextAt, now);
    res.bySpinAdsCount = c.spinAdsCount;
    res.iSpinAdsNextWaitSec = economy::WaitSeconds(c.spinAdsNextAt, now);
  }
  Send(SC_SPIN_RES::kPacketId, res);
  return true;
}

bool Session::OnAccessoryInfo(const CS_ACCESSORY_INFO&) {
  if (const auto state = m_context.storage.LoadEconomy(m_uid)) SendEquipped(state->counters);
  return true;
}

bool Session::OnAccessoryInvenReq(const CS_ACCESSORY_INVEN_REQ&) {
  SendInventory();
  return true;
}

void Session::SendInventory() {
  SC_ACCESSORY_INVEN_RES res;
  const auto state = m_context.storage.LoadEconomy(m_uid);
  const LobbyCounters counters = state ? state->counters : LobbyCounters{};
  for (const InventoryItem& item : m_context.storage.LoadInventory(m_uid)) {
    res.lstInvenInfo.push_back(InvenInfo(item, counters));
  }
  Send(SC_ACCESSORY_INVEN_RES::kPacketId, res);
}

void Session::SendEquipped(const LobbyCounters& c) {
  SC_EQUIPPED_ACCESSORY_INFO info;
  info.iEquipHead = c.equipHead;
  info.iEquipFace = c.equipFace;
  info.iEquipNeck = c.equipNeck;
  // Rooms read the worn set from storage when the account joins one.
  Send(SC_EQUIPPED_ACCESSORY_INFO::kPacketId, info);
}

bool Session::OnAccessoryBuy(const CS_ACCESSORY_BUY& m) {
  SC_ACCESSORY_BUY_RES res;
  const AccessoryRow* row = m_context.economy ? m_context.economy->Accessory(m.nAccId) : nullptr;
  auto state = row ? m_context.storage.LoadEconomy(m_uid) : std::nullopt;
  if (!row || !state) {
    res.sErrorCode = row ? codes::kStorageFailed : codes::kNoSuchItem;
    Send(SC_ACCESSORY_BUY_RES::kPacketId, res);
    return true;
  }
  EconomyChange change;
  change.state = *state;
  change.deltaCash = -row->price;
  change.reason = "accessory bought";
  change.at = m_context.unixNow();
  change.addItem = InventoryItem{row->index, row->equipType};
  const MoneyResult money = m_context.storage.CommitEconomy(m_uid, change);
  switch (money.status) {
    case StoreStatus::Ok:
      res.sErrorCode = codes::kOk;
      res.iSpendGem = row->price;
      res.iHasGem = money.cash;
      break;
    case StoreStatus::Insufficient: res.sErrorCode = codes::kNotEnoughCrystals; break;
    case StoreStatus::AlreadyOwned: res.sErrorCode = codes::kAlreadyOwned; break;
    default: res.sErrorCode = codes::kStorageFailed; break;
  }
  Send(SC_ACCESSORY_BUY_RES::kPacketId, res);
  // The client learns what it owns only from the inventory answer.
  if (res.sErrorCode == codes::kOk) SendInventory();
  return true;
}

bool Session::OnAccessoryEquip(const CS_ACCESSORY_EQUIP& m) {
  SC_ACCESSORY_EQUIP_ERR res;
  const AccessoryRow* row = m_context.economy ? m_context.economy->Accessory(m.nAccId) : nullptr;
  auto state = row ? m_context.storage.LoadEconomy(m_uid) : std::nullopt;
  if (!row || !state) {
    res.sErrorCode = row ? codes::kStorageFailed : codes::kNoSuchItem;
    Send(SC_ACCESSORY_EQUIP_ERR::kPacketId, res);
    return true;
  }
  bool owned = false;
  for (const InventoryItem& item : m_context.storage.LoadInventory(m_uid)) owned = owned || item.accId == row->index;
  int32_t& slot = WornSlot(state->counters, row->equipType);
  if (!owned) {
    res.sErrorCode = codes::kNotOwned;
  } else if (m.byIsEquip == 0 && slot != row->index) {
    res.sErrorCode = codes::kNotWorn;
  } else {
    // One accessory per slot: putting one on replaces what the slot held.
    slot = m.byIsEquip != 0 ? row->index : 0;
    EconomyChange change;
    change.state = *state;
    change.at = m_context.unixNow();
    res.sErrorCode =
        m_context.storage.CommitEconomy(m_uid, change).status == StoreStatus::Ok ? codes::kOk : codes::kStorageFailed;
  }
  Send(SC_ACCESSORY_EQUIP_ERR::kPacketId, res);
  if (res.sErrorCode == codes::kOk) SendEquipped(state->counters);
  return true;
}

}  // namespace server
