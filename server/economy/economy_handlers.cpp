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

// The worn mark is not part of the item: it is worked out by comparing the item's id with the slot
// for its type. Type 0 is the head, 1 the face, and every other value the neck.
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
    // Catches the economy being off as well as failures to store, which the video handler passes
    // in as kEconomyOff.
    default: return 4;
  }
}

// Returns a reference so that assigning to it changes the counters in place. The mapping from type
// to slot must stay the same as in InvenInfo, or an accessory would be worn in one slot and looked
// up in another.
int32_t& WornSlot(LobbyCounters& c, uint8_t equipType) {
  return equipType == 0 ? c.equipHead : equipType == 1 ? c.equipFace : c.equipNeck;
}

// On the storage worker: stores the state and the grant with its ledger row (nothing to store for a
// refusal that changed nothing: Ok).
MoneyResult CommitGrantIn(Storage& storage, int32_t uid, const EconomyState& state, const economy::Grant& grant,
                          int64_t now) {
  // This Ok carries no balances, as storage was not asked. Callers must look at the grant's code
  // before they use the money fields.
  if (grant.code != codes::kOk && !grant.stateChanged) return MoneyResult{StoreStatus::Ok};
  EconomyChange change;
  change.state = state;
  change.at = now;
  // A refusal that did change the state is still stored, but without amounts or a reason.
  if (grant.code == codes::kOk) {
    change.deltaGameMoney = grant.gameMoney;
    change.deltaCash = grant.cash;
    change.reason = grant.reason;
  }
  return storage.CommitEconomy(uid, change);
}

// The inventory answer from what the worker read.
SC_ACCESSORY_INVEN_RES InventoryAnswer(const std::optional<EconomyState>& state,
                                       const std::vector<InventoryItem>& items) {
  SC_ACCESSORY_INVEN_RES res;
  // Without a loaded state the items are compared with default counters.
  const LobbyCounters counters = state ? state->counters : LobbyCounters{};
  for (const InventoryItem& item : items) res.lstInvenInfo.push_back(InvenInfo(item, counters));
  return res;
}

// The worn set lives in the economy state and the owned items in the inventory, so an inventory
// answer needs both.
struct InventoryRead {
  std::optional<EconomyState> state;
  std::vector<InventoryItem> items;
};

InventoryRead ReadInventory(Storage& storage, int32_t uid) {
  InventoryRead r;
  r.state = storage.LoadEconomy(uid);
  r.items = storage.LoadInventory(uid);
  return r;
}

}  // namespace

// Loads the state and brings it up to date for the given time. The result is none when the
// account's state does not load, and the state as stored when there are no tables to refresh it
// by.
std::optional<EconomyState> FreshEconomyIn(Storage& storage, int32_t uid, const EconomyTables* tables, int64_t now) {
  auto state = storage.LoadEconomy(uid);
  if (!state || !tables) return state;
  if (economy::Refresh(*state, *tables, now)) {
    EconomyChange change;
    change.state = *state;
    change.at = now;
    // The refresh follows from the stored state and the clock alone: when it cannot be stored now
    // (a full disk) it is made again next time, so answering never depends on the write.
    if (storage.CommitEconomy(uid, change).status != StoreStatus::Ok) {
      LogWarn("account " + std::to_string(uid) + ": the day's economy refresh was not stored; it is made again");
    }
  }
  return state;
}

// Sends the balances after the grant, not the amounts added. The status and code tests both
// matter: a refusal can come with status Ok and no real balances, and a grant that failed to store
// must not be shown as money.
void Session::PushGrantMoney(const economy::Grant& grant, const MoneyResult& result) {
  if (result.status == StoreStatus::Ok && grant.code == codes::kOk && (grant.gameMoney != 0 || grant.cash != 0)) {
    SC_USER_MONEY_INFO money;
    money.iGameMoney = result.gameMoney;
    money.iCash = result.cash;
    Send(SC_USER_MONEY_INFO::kPacketId, money);
  }
}

// Works in the two steps the other handlers share: the first function passed to StoreThen uses
// only captured values and the storage, and the second sends the answers through the session. A
// missing economy is answered at once with an empty result.
bool Session::OnDailyBonusReq(const CS_DAILY_BONUS_REQ& m) {
  if (!m_context.economy) {
    Send(SC_DAILY_BONUS_RES::kPacketId, SC_DAILY_BONUS_RES{});
    return true;
  }
  struct Out {
    bool loaded = false;
    economy::DailyBonusAnswer a;
    MoneyResult money;
  };
  StoreThen<Out>(
      [uid = m_uid, tables = m_context.economy, now = m_context.unixNow(), video = m.byIsAction == 1](Storage& s) {
        Out out;
        auto state = s.LoadEconomy(uid);
        if (!state) return out;
        out.loaded = true;
        out.a = economy::ClaimDailyBonus(*state, *tables, now, video);
        // The claim and its storing use the same state object, so the counters and the coins go
        // into one commit.
        out.money = CommitGrantIn(s, uid, *state, out.a.grant, now);
        return out;
      },
      Out{}, [this](Out out) {
        SC_DAILY_BONUS_RES res;
        if (!out.loaded) {
          Send(SC_DAILY_BONUS_RES::kPacketId, res);
          return true;
        }
        PushGrantMoney(out.a.grant, out.money);
        if (out.money.status != StoreStatus::Ok || out.a.grant.code != codes::kOk) {
          // Refused or not stored: nothing was granted, and the answer says so with no coins.
          LogDebug("session " + std::to_string(m_id) + ": daily bonus refused, code " +
                   std::to_string(out.a.grant.code));
          // The next bonus is still reported on a refusal, while the other fields keep their
          // defaults.
          res.iNextBonusCoin = out.a.nextBonusCoin;
          Send(SC_DAILY_BONUS_RES::kPacketId, res);
          return true;
        }
        res.iBonusCoin = out.a.bonusCoin;
        res.iNextBonusCoin = out.a.nextBonusCoin;
        res.byViewCount = out.a.viewCount;
        res.byRemainView = out.a.remainView;
        Send(SC_DAILY_BONUS_RES::kPacketId, res);
        return true;
      });
  return Handled();
}

// Kind 0 asks for coins and 1 for crystals. The answer repeats the kind, and a refusal is
// explained by its last byte.
bool Session::OnAdsRewardReq(const CS_ADS_REWARD_REQ& m) {
  struct Out {
    bool loaded = false;
    economy::Grant grant;
    MoneyResult money;
    LobbyCounters counters;
  };
  const bool crystal = m.byIsCrystal == 1;
  // Read once and used in both steps, so the grant and the waiting time in the answer are worked
  // out from the same moment.
  const int64_t now = m_context.unixNow();
  const uint8_t kind = m.byIsCrystal;
  StoreThen<Out>(
      [uid = m_uid, tables = m_context.economy, now, crystal, kind, coin = m_context.tables.AdsRewardCoin(),
       gem = m_context.tables.AdsRewardCrystal()](Storage& s) {
        Out out;
        auto state = tables ? s.LoadEconomy(uid) : std::nullopt;
        if (!state) return out;
        out.loaded = true;
        // Checked after loaded is set, so that the answer can tell a bad kind (3) from an economy
        // that is off or an account that did not load (4). Without this test, kind 2 would be
        // treated as a coin video.
        if (kind > 1) return out;
        out.grant = economy::WatchVideo(*state, *tables, now, crystal, coin, gem);
        out.money = CommitGrantIn(s, uid, *state, out.grant, now);
        // Copied for refusals too, since the answer then still reports the views left and the
        // waiting time.
        out.counters = state->counters;
        return out;
      },
      Out{}, [this, crystal, kind, now](Out out) {
        SC_ADS_REWARD_RES res;
        res.byIsCrystal = kind;
        // This is the configured coin amount, sent even with a refusal; what was really granted
        // goes into iReward below.
        res.iAdsRewardCoin = m_context.tables.AdsRewardCoin();
        if (!out.loaded || kind > 1) {
          res.byReserved = VideoRefusalByte(out.loaded ? codes::kBadKind : codes::kEconomyOff);
          Send(SC_ADS_REWARD_RES::kPacketId, res);
          return true;
        }
        PushGrantMoney(out.grant, out.money);
        const bool stored = out.money.status == StoreStatus::Ok;
        const LobbyCounters& c = out.counters;
        res.byFreeAdsCount = crystal ? c.adsCrystalFreeCount : c.adsFreeCount;
        res.iAdsNextWaitSec = economy::WaitSeconds(crystal ? c.adsCrystalNextAt : c.adsNextAt, now);
        if (stored && out.grant.code == codes::kOk) {
          res.iReward = crystal ? out.grant.cash : out.grant.gameMoney;
        } else {
          // When storing failed, the grant's own code may still be kOk, which would map to 0 and
          // read as granted. kEconomyOff stands in for it and gives 4.
          res.byReserved = VideoRefusalByte(stored ? out.grant.code : codes::kEconomyOff);
        }
        Send(SC_ADS_REWARD_RES::kPacketId, res);
        return true;
      });
  return Handled();
}

bool Session::OnSpinReq(const CS_SPIN_REQ& m) {
  struct Out {
    bool loaded = false;
    economy::SpinAnswer a;
    MoneyResult money;
    LobbyCounters counters;
  };
  const int64_t now = m_context.unixNow();
  // The server draws the number, uniform from 0 up to but not including the total weight: a total
  // of 100 gives 0 to 99. Without economy tables the roll stays 0 and is not used.
  const uint32_t roll = m_context.economy ? randombytes_uniform(m_context.economy->SpinWeightTotal()) : 0;
  StoreThen<Out>(
      [uid = m_uid, tables = m_context.economy, now, type = m.byIsSpinType, roll](Storage& s) {
        Out out;
        auto state = tables ? s.LoadEconomy(uid) : std::nullopt;
        if (!state) return out;
        out.loaded = true;
        out.a = economy::Spin(*state, *tables, now, type, roll);
        out.money = CommitGrantIn(s, uid, *state, out.a.grant, now);
        // Taken after the spin, so the answer shows the free and video spins left once this one is
        // counted.
        out.counters = state->counters;
        return out;
      },
      Out{}, [this, type = m.byIsSpinType, now](Out out) {
        SC_SPIN_RES res;
        res.byIsSpinType = type;
        if (!out.loaded) {
          res.sErrorCode = codes::kEconomyOff;
        } else if (out.money.status != StoreStatus::Ok) {
          res.sErrorCode = codes::kStorageFailed;
        } else if (out.a.grant.code != codes::kOk) {
          res.sErrorCode = out.a.grant.code;
        } else {
          PushGrantMoney(out.a.grant, out.money);
          const LobbyCounters& c = out.counters;
          res.byIndex = out.a.slot;
          // The balance after the spin, not the amount won.
          res.iGameMoney = out.money.gameMoney;
          res.bySpinFreeCount = c.spinFreeCount;
          res.iSpinNextWaitSec = economy::WaitSeconds(c.spinNextAt, now);
          res.bySpinAdsCount = c.spinAdsCount;
          res.iSpinAdsNextWaitSec = economy::WaitSeconds(c.spinAdsNextAt, now);
        }
        Send(SC_SPIN_RES::kPacketId, res);
        return true;
      });
  return Handled();
}

// Sends nothing when the state does not load, unlike the inventory request, which is answered with
// whatever could be read.
bool Session::OnAccessoryInfo(const CS_ACCESSORY_INFO&) {
  StoreThen<std::optional<EconomyState>>([uid = m_uid](Storage& s) { return s.LoadEconomy(uid); }, std::nullopt,
                                         [this](std::optional<EconomyState> state) {
                                           if (state) SendEquipped(state->counters);
                                           return true;
                                         });
  return Handled();
}

bool Session::OnAccessoryInvenReq(const CS_ACCESSORY_INVEN_REQ&) {
  StoreThen<InventoryRead>([uid = m_uid](Storage& s) { return ReadInventory(s, uid); }, InventoryRead{},
                           [this](InventoryRead r) {
                             Send(SC_ACCESSORY_INVEN_RES::kPacketId, InventoryAnswer(r.state, r.items));
                             return true;
                           });
  return Handled();
}

// Sends all three slots at once; an accessory that is taken off leaves 0 in its slot.
void Session::SendEquipped(const LobbyCounters& c) {
  SC_EQUIPPED_ACCESSORY_INFO info;
  info.iEquipHead = c.equipHead;
  info.iEquipFace = c.equipFace;
  info.iEquipNeck = c.equipNeck;
  // Rooms read the worn set from storage when the account joins one.
  Send(SC_EQUIPPED_ACCESSORY_INFO::kPacketId, info);
}

// Checks the accessory against the table first, then charges and adds it in one commit. A server
// without economy tables gives the same answer as an unknown accessory.
bool Session::OnAccessoryBuy(const CS_ACCESSORY_BUY& m) {
  const AccessoryRow* row = m_context.economy ? m_context.economy->Accessory(m.nAccId) : nullptr;
  if (!row) {
    SC_ACCESSORY_BUY_RES res;
    res.sErrorCode = codes::kNoSuchItem;
    Send(SC_ACCESSORY_BUY_RES::kPacketId, res);
    return true;
  }
  struct Out {
    bool loaded = false;
    MoneyResult money;
    InventoryRead after;  // the inventory once bought
  };
  StoreThen<Out>(
      [uid = m_uid, index = row->index, equipType = row->equipType, price = row->price,
       now = m_context.unixNow()](Storage& s) {
        Out out;
        auto state = s.LoadEconomy(uid);
        if (!state) return out;
        out.loaded = true;
        // The change carries the whole state, so the loaded one is passed on unaltered. Price and
        // item travel in the same change: a price of 30 is sent as deltaCash -30 together with the
        // new item, so neither is stored without the other.
        EconomyChange change;
        change.state = *state;
        change.deltaCash = -price;
        change.reason = "accessory bought";
        change.at = now;
        change.addItem = InventoryItem{index, equipType};
        out.money = s.CommitEconomy(uid, change);
        // Must follow the commit, so that the list includes the accessory just bought.
        if (out.money.status == StoreStatus::Ok) out.after = ReadInventory(s, uid);
        return out;
      },
      Out{}, [this, price = row->price](Out out) {
        SC_ACCESSORY_BUY_RES res;
        // An account that did not load never reached the commit, so its money status says nothing
        // and is replaced by Failed. Too few crystals and an accessory already owned are found by
        // CommitEconomy and arrive here as statuses.
        switch (out.loaded ? out.money.status : StoreStatus::Failed) {
          case StoreStatus::Ok:
            res.sErrorCode = codes::kOk;
            res.iSpendGem = price;
            res.iHasGem = out.money.cash;
            break;
          case StoreStatus::Insufficient: res.sErrorCode = codes::kNotEnoughCrystals; break;
          case StoreStatus::AlreadyOwned: res.sErrorCode = codes::kAlreadyOwned; break;
          default: res.sErrorCode = codes::kStorageFailed; break;
        }
        Send(SC_ACCESSORY_BUY_RES::kPacketId, res);
        // The client learns what it owns only from the inventory answer.
        if (res.sErrorCode == codes::kOk) {
          Send(SC_ACCESSORY_INVEN_RES::kPacketId, InventoryAnswer(out.after.state, out.after.items));
        }
        return true;
      });
  return Handled();
}

// Puts an accessory on or takes it off. The table supplies its slot type, the inventory proves
// ownership, and the changed counters are stored before the client hears of them.
bool Session::OnAccessoryEquip(const CS_ACCESSORY_EQUIP& m) {
  const AccessoryRow* row = m_context.economy ? m_context.economy->Accessory(m.nAccId) : nullptr;
  if (!row) {
    SC_ACCESSORY_EQUIP_ERR res;
    res.sErrorCode = codes::kNoSuchItem;
    Send(SC_ACCESSORY_EQUIP_ERR::kPacketId, res);
    return true;
  }
  struct Out {
    // Stands unless a later step sets another code, so an account that does not load is answered
    // as a storage failure.
    int16_t code = codes::kStorageFailed;
    LobbyCounters counters;
  };
  StoreThen<Out>(
      [uid = m_uid, index = row->index, equipType = row->equipType, wear = m.byIsEquip != 0,
       now = m_context.unixNow()](Storage& s) {
        Out out;
        auto state = s.LoadEconomy(uid);
        if (!state) return out;
        bool owned = false;
        for (const InventoryItem& item : s.LoadInventory(uid)) owned = owned || item.accId == index;
        // A reference into the loaded state: writing to it below changes the very counters that
        // are then committed.
        int32_t& slot = WornSlot(state->counters, equipType);
        // Ownership is tested first, so taking off an accessory that is not owned gives kNotOwned.
        // For an owned one the slot must hold that same id: with 5 on the head, taking off head
        // accessory 7 gives kNotWorn and leaves 5 in place.
        if (!owned) {
          out.code = codes::kNotOwned;
        } else if (!wear && slot != index) {
          out.code = codes::kNotWorn;
        } else {
          // One accessory per slot: putting one on replaces what the slot held.
          slot = wear ? index : 0;
          EconomyChange change;
          change.state = *state;
          change.at = now;
          out.code = s.CommitEconomy(uid, change).status == StoreStatus::Ok ? codes::kOk : codes::kStorageFailed;
        }
        out.counters = state->counters;
        return out;
      },
      Out{}, [this](Out out) {
        // Despite its name this message also reports success, with kOk as its code.
        SC_ACCESSORY_EQUIP_ERR res;
        res.sErrorCode = out.code;
        Send(SC_ACCESSORY_EQUIP_ERR::kPacketId, res);
        // Only after a successful store: when the commit fails, the copied counters already
        // contain the change that was not saved.
        if (out.code == codes::kOk) SendEquipped(out.counters);
        return true;
      });
  return Handled();
}

}  // namespace server
